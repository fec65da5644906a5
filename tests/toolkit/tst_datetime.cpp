/*
 * Checks the toolkit's day-count date and time values, where the whole part counts days since 30
 * December 1899 and the fraction is the time of day. It covers conversion to and from Qt dates,
 * formatting by picture strings, parsing of typed text with its two-digit-year rules, edit masks
 * that turn stored text into shown text and typed text back into a value, and number pictures.
 * QtTest runs each test once per row of the _data function of the same name, and initTestCase
 * installs the shared test environment before any test runs.
 */
#include "support/tk_TestEnv.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/EditMask.h"
#include "toolkit/core/Field.h"

#include <QtTest>

using namespace tk;

class TestDateTime : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { tktest::installTestEnvironment(); }

    void dayCountsAndFractions() {
        // Day zero: 0.0 is midnight on 30 December 1899, and each later day adds exactly 1.0.
        QCOMPARE(fromDate(QDate(1899, 12, 30)), 0.0);
        // 10 December 2026 is 46366 whole days after day zero, and a date alone has no fraction.
        QCOMPARE(encodeDate(2026, 12, 10), 46366.0);
        // A time is a fraction of one day: 14:30 is 14/24 + 30/1440, about 0.6042.
        QCOMPARE(encodeTime(14, 30), 14.0 / 24 + 30.0 / 1440);
        const TDateTime t = encodeDate(2026, 12, 10) + encodeTime(23, 59);
        // The summed value converts back as UTC, and a minute before midnight must stay on the
        // same day.
        QCOMPARE(toDateTime(t), QDateTime(QDate(2026, 12, 10), QTime(23, 59), Qt::UTC));
        QCOMPARE(dateOf(t), encodeDate(2026, 12, 10));
        // Days are numbered from Monday as 1, so 7 December 2026 gives 1 and Sunday 13 December
        // gives 7.
        QCOMPARE(dayOfWeekMonday(encodeDate(2026, 12, 7)), 1);
        QCOMPARE(dayOfWeekMonday(encodeDate(2026, 12, 13)), 7);
        // A sum of day fractions that lands a hair below the minute still shows that minute.
        QCOMPARE(formatDateTime(QStringLiteral("hh:nn"), encodeTime(7, 0) + 9 * 30 * kMinute),
                 QStringLiteral("11:30"));
    }

    void formatsInTheCzechLocale_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        // Every row formats 10 December 2026 at 08:05. The rows show that nn is minutes, mm is the
        // month, doubled letters pad to two digits and yyyy gives the full year.
        QTest::newRow("list") << "ddd dd.mm.yyyy  hh:nn"
                              << "čt 10.12.2026  08:05";
        QTest::newRow("time") << "hh:nn"
                              << "08:05";
        QTest::newRow("date") << "dd.mm.yyyy"
                              << "10.12.2026";
        QTest::newRow("sortable") << "yyyymmdd"
                                  << "20261210";
        // Single letters drop the padding, so 8 hours and 5 minutes come out as 8:5, and yy keeps
        // the last two digits of the year.
        QTest::newRow("short") << "d.m.yy h:n"
                               << "10.12.26 8:5";
        QTest::newRow("long names") << "dddd d. mmmm"
                                    << "čtvrtek 10. prosinec";
    }

    void formatsInTheCzechLocale() {
        QFETCH(QString, format);
        QFETCH(QString, text);
        QCOMPARE(formatDateTime(format, encodeDate(2026, 12, 10) + encodeTime(8, 5)), text);
    }

    void parsesTypedDatesAndTimes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("date and time")
            << "26.5.2021 14:30" << true << encodeDate(2021, 5, 26) + encodeTime(14, 30);
        QTest::newRow("with day name")
            << "čt 10.12.2026  08:05" << true << encodeDate(2026, 12, 10) + encodeTime(8, 5);
        QTest::newRow("seconds") << "10.12.2026 08:05:30" << true
                                 << encodeDate(2026, 12, 10) + encodeTime(8, 5, 30);
        QTest::newRow("date only") << "1.1.2027" << true << encodeDate(2027, 1, 1);
        // November has 30 days, so a 31st is refused and not rolled over into December.
        QTest::newRow("31 November") << "31.11.2026" << false << 0.0;
        // Hours run from 0 to 23, so 24:00 is refused.
        QTest::newRow("hour 24") << "10.12.2026 24:00" << false << 0.0;
        QTest::newRow("letters") << "zítra" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
    }

    void parsesTypedDatesAndTimes() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        TDateTime out = -1;
        QCOMPARE(parseDateTime(text, out), ok);
        if (ok)
            QCOMPARE(out, value);
    }

    // Every date field reads a two-digit year by one rule: the nearest year for a visit, the latest year
    // not after today for a birth date.
    void twoDigitYears_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("minule"); // a date of the past
        QTest::addColumn<QDate>("datum");
        // Nearest mode with today at 2026-12-10: 27 becomes 2027, one year ahead, because 1927
        // lies 99 years back.
        QTest::newRow("visit next year") << "1.3.27" << false << QDate(2027, 3, 1);
        QTest::newRow("visit this year") << "1.3.26" << false << QDate(2026, 3, 1);
        // 2076-03-01 lies about 49 years ahead and 1976-03-01 about 51 back, so 76 reads forward.
        // For 77 the year back is nearer, which gives 1977.
        QTest::newRow("visit fifty years on") << "1.3.76" << false << QDate(2076, 3, 1);
        QTest::newRow("visit nearer back") << "1.3.77" << false << QDate(1977, 3, 1);
        // Past mode never gives a date after today. 2027-03-01 would be one, so 27 falls back to
        // 1927.
        QTest::newRow("birth last century") << "1.3.27" << true << QDate(1927, 3, 1);
        QTest::newRow("birth this year") << "1.3.26" << true << QDate(2026, 3, 1);
        // 2026-12-11 is one day after today, so Past mode makes it 1926.
        QTest::newRow("birth later this year") << "11.12.26" << true << QDate(1926, 12, 11);
        QTest::newRow("four digits stay") << "1.3.2099" << true << QDate(2099, 3, 1);
    }
    void twoDigitYears() {
        QFETCH(QString, text);
        QFETCH(bool, minule);
        QFETCH(QDate, datum);
        TDateTime out = 0;
        // The fourth argument fixes the reference day at 2026-12-10, and every expected year above
        // is worked out from that day.
        QVERIFY(parseDateTime(text, out, minule ? TwoDigitYear::Past : TwoDigitYear::Nearest,
                              encodeDate(2026, 12, 10)));
        QCOMPARE(toDate(out), datum);
    }

    void editMasks_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        // The field after the first ';' is 1 here, and the value keeps its blanks: typed "5 "
        // stays "5 ".
        QTest::newRow("worker code, literals stored") << "99;1; "
                                                      << "05"
                                                      << "05"
                                                      << "5 "
                                                      << "5 ";
        // With 0 the literal blank of 999 99 is shown and typed but left out of the value, so 110
        // 00 gives 11000.
        QTest::newRow("postcode without its blank") << "999 99;0; "
                                                    << "11000"
                                                    << "110 00"
                                                    << "110 00"
                                                    << "11000";
        // Stored text shorter than the mask is padded with the blank character to ten places, and
        // the trailing blanks are dropped again from the value.
        QTest::newRow("birth number, partly typed") << "9999999999;0; "
                                                    << "123"
                                                    << "123       "
                                                    << "123       "
                                                    << "123";
        QTest::newRow("surname upper case") << ">llllll;0; "
                                            << "novák"
                                            << "NOVÁK "
                                            << "NOVÁK "
                                            << "NOVÁK";
        QTest::newRow("given name capitalised") << ">l<lllll;0; "
                                                << "JANA"
                                                << "Jana  "
                                                << "Jana  "
                                                << "Jana";
        // A letter where 9 asks for a digit is shown as a blank, and a blank inside the value is
        // kept.
        QTest::newRow("digits only") << "999;0; "
                                     << "1a2"
                                     << "1 2"
                                     << "1 2"
                                     << "1 2";
    }

    void editMasks() {
        QFETCH(QString, mask);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        const EditMask m(mask);
        QCOMPARE(m.display(stored), shown);
        QCOMPARE(m.value(typed), value);
    }

    void qtInputMasks() {
        // The Qt mask turns 9 into 0 and l into a, drops the middle field and keeps the blank
        // character after ';'.
        QCOMPARE(EditMask(QStringLiteral("99;1; ")).qtInputMask(), QStringLiteral("00; "));
        QCOMPARE(EditMask(QStringLiteral("999 99;0; ")).qtInputMask(), QStringLiteral("000 00; "));
        QCOMPARE(EditMask(QStringLiteral(">l<ll;0; ")).qtInputMask(), QStringLiteral(">a<aa; "));
    }

    void numberFormats() {
        QCOMPARE(formatNumber(QStringLiteral("00"), 5), QStringLiteral("05"));
        QCOMPARE(formatNumber(QStringLiteral("00"), 23), QStringLiteral("23"));
        // The picture's decimal point comes out as a comma, and 1.5 gets its second decimal place.
        QCOMPARE(formatNumber(QStringLiteral("0.00"), 1.5), QStringLiteral("1,50"));
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
