// The overview on a database server over a slow network: what a refresh costs in round trips to the
// server, and that the server reads the reservations by its indexes, never the whole table.

#include "PrehledProgram.h"
#include "support/Ovladac.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>
#include <vector>

using namespace kltest;

namespace {

bool naServeru(TDmKL& dm) {
    return dm.SpojeniKL->engine()->name() == QLatin1String("pgsql");
}

void zacniPocitat(TDmKL& dm) {
    QSqlDatabase db = dm.SpojeniKL->database();
    dm.SpojeniKL->engine()->countRoundTrips(db);
}

int obehy(TDmKL& dm) {
    return dm.SpojeniKL->engine()->roundTrips(dm.SpojeniKL->database());
}

// Two workplaces booked from 30.11. to 27.12.2026 (four slots a day, 9:00 to 10:20) with the day's
// marker row at midnight, and a public holiday on Monday 14.12.: 224 slots in all, more than a list reads
// in its first block.
void tydny(TDmKL& dm) {
    for (int d = 0; d < 28; ++d)
        for (const QString& obj : {QStringLiteral("00001"), QStringLiteral("00002")}) {
            const QDate den = QDate(2026, 11, 30).addDays(d);
            reservation(dm, obj, den, 0, 0, 0, QStringLiteral("1"), QStringLiteral("==Den=="));
            for (int s = 0; s < 4; ++s)
                reservation(dm, obj, den, 9 + s / 3, s % 3 * 20, 20, QStringLiteral("8551011234"),
                            QStringLiteral("Novák Jan"));
        }
    execKL(dm,
           QStringLiteral("insert into Svatek (Datum,Nazev) values ('2026-12-14 00:00:00.000','Svátek')"));
}

// One step of the user's: a spinner or button clicked, a code typed.
void krok(Prehled& t, const QString& k) {
    if (k == QLatin1String("den+") || k == QLatin1String("den-")) {
        auto* den = ovladac<TUpDown>(t.w(), "UpDwDen");
        kltest::klikni(k.endsWith(QLatin1Char('+')) ? den->upButton() : den->downButton());
    } else if (k == QLatin1String("tyden+")) {
        kltest::klikni(ovladac<TUpDown>(t.w(), "UpDwTyden")->upButton());
    } else if (k == QLatin1String("posledniCislice")) {
        // The last digit of the workplace's code selected, to be typed over.
        auto* kod = ovladac<QLineEdit>(t.w(), "EdVObj");
        kltest::klikni(kod);
        QTest::keyClick(kod, Qt::Key_End);
        QTest::keyClick(kod, Qt::Key_Left, Qt::ShiftModifier);
    } else if (k.size() == 1 && k.at(0).isDigit()) {
        QTest::keyClicks(ovladac<QLineEdit>(t.w(), "EdVObj"), k);
    } else {
        kltest::klikni(ovladac<QWidget>(t.w(), k.toLatin1().constData())); // a control by its name
    }
}

} // namespace

class TestServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A click that refreshes the list, the week calendar, its holidays and the day's kind costs one round
    // trip to the server, whether the day, week or workplace (and their statements) is new to the
    // connection or seen before, and when the list is long enough to be counted.
    void aDayRefreshTakesOneRoundTrip_data() {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QStringList>("steps"); // only the last one is counted
        QTest::addColumn<QDate>("to");
        QTest::addColumn<QString>("workplace"); // the calendar's (and the list's, where it has one)
        QTest::addColumn<int>("rows");          // of the list
        const QString prvni = QStringLiteral("00001");
        QTest::newRow("next day, same week")
            << dnes() << QStringList{"den+"} << dnes().addDays(1) << prvni << 5;
        QTest::newRow("into the next week")
            << QDate(2026, 12, 13) << QStringList{"den+"} << QDate(2026, 12, 14) << prvni << 5;
        QTest::newRow("back to a day seen before")
            << dnes() << QStringList{"den+", "den-"} << dnes() << prvni << 5;
        QTest::newRow("back into the week before")
            << QDate(2026, 12, 7) << QStringList{"den-"} << QDate(2026, 12, 6) << prvni << 5;
        QTest::newRow("a week on, all new to the connection")
            << dnes() << QStringList{"tyden+"} << dnes().addDays(7) << prvni << 5;
        QTest::newRow("the calendar's next week")
            << dnes() << QStringList{"BbTPo"} << dnes().addDays(7) << prvni << 5;
        QTest::newRow("a day of the calendar clicked")
            << dnes() << QStringList{"EdPo"} << QDate(2026, 12, 7) << prvni << 5;
        QTest::newRow("the workplace's code typed")
            << dnes() << QStringList{"posledniCislice", "2"} << dnes() << QStringLiteral("00002") << 5;
        QTest::newRow("all time of every workplace, counted")
            << dnes() << QStringList{"ChBVObj", "RBVVse"} << dnes() << prvni << 224;
    }
    void aDayRefreshTakesOneRoundTrip() {
        QFETCH(QDate, from);
        QFETCH(QStringList, steps);
        QFETCH(QDate, to);
        QFETCH(QString, workplace);
        QFETCH(int, rows);
        Prehled t(tydny);
        QVERIFY(t.ok);
        if (!naServeru(t.dm()))
            QSKIP("round trips are counted on a server");
        t.pracovisteDen(QStringLiteral("00001"), from);
        QElapsedTimer hodiny;
        for (int i = 0; i < steps.size(); ++i) {
            if (i == steps.size() - 1) {
                zacniPocitat(t.dm());
                hodiny.start();
            }
            krok(t, steps[i]);
        }
        const double ms = double(hodiny.nsecsElapsed()) / 1e6;
        const int pocet = obehy(t.dm());
        qInfo() << "round trips of the refresh:" << pocet << "in" << ms << "ms";
        QCOMPARE(ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), to);
        QCOMPARE(pocet, 1);

        // What the user sees came from that round trip: the list (the day's marker and four slots), four
        // slots in each day of the workplace's calendar (the marker rows left out), the holiday on its
        // Monday, the workplace's name.
        tk::Dataset& seznam = *t.dm().rezervace().QReserve;
        QCOMPARE(seznam.recordCount(), rows);
        if (rows == 5)
            for (int r = 1; r <= rows; ++r)
                QCOMPARE(seznam.rowValue(r, *t.dm().rezervace().QReserveObjekt).toString(), workplace);
        QCOMPARE(ovladac<QLabel>(t.w(), "LbVNazObj")->text(),
                 workplace == QLatin1String("00001") ? QStringLiteral("Vana") : QStringLiteral("Magnet"));
        QCOMPARE(ovladac<QLineEdit>(t.w(), "EdPracoviste")->text(), workplace);
        const auto dny = t.dm().rezervace().dnyTydne();
        for (int i = 0; i < 7; ++i) {
            tk::Dataset& q = *dny[size_t(i)];
            QCOMPARE(q.recordCount(), 4);
            q.first();
            QCOMPARE(tk::toDate(q.findField(QStringLiteral("DatumCas"))->asDateTime()),
                     t.w().PKalendar->datumy().front().addDays(i));
        }
        const auto svatky = t.dm().ciselniky().SvatkyTydne(t.w().PKalendar->datumy().front());
        for (int i = 0; i < 7; ++i)
            QCOMPARE(svatky[size_t(i)].has_value(),
                     t.w().PKalendar->datumy().front().addDays(i) == QDate(2026, 12, 14));
    }

    // What one refresh read ahead is never shown by a later one: another station's booking made between
    // two refreshes that send the same statements shows at once, in the list and in the calendar.
    void aRefreshShowsAnotherStationsBooking() {
        Prehled t([](TDmKL& dm) {
            tydny(dm);
            for (int d : {0, 1})
                reservation(dm, QStringLiteral("00001"), dnes().addDays(d), 11, 0, 20, QStringLiteral(" "),
                            QStringLiteral(" "));
        });
        QVERIFY(t.ok);
        auto druha = openKalendo(t.folder);
        const auto zamluv = [&](const QDate& den, const QString& jmeno) {
            execKL(*druha, QStringLiteral("update Reserve set RCPacienta='7001011234',JmenoPac='%1' where "
                                          "Objekt='00001' and DatumCas='%2'")
                               .arg(jmeno, stamp(den, 11, 0)));
        };
        const auto vSeznamu = [&](const QString& jmeno) { return t.seznam().contains("11:00 " + jmeno); };
        const auto vKalendari = [&](int den, const QString& jmeno) {
            tk::Dataset& q = *t.dm().rezervace().dnyTydne().at(size_t(den));
            for (int r = 1; r <= q.recordCount(); ++r)
                if (q.rowValue(r, *q.findField(QStringLiteral("JmenoPac"))).toString().trimmed() == jmeno)
                    return true;
            return false;
        };
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(vSeznamu(QStringLiteral(" ")));

        // Booked on the day shown, then on the next day, each seen by the next click.
        zamluv(dnes(), QStringLiteral("Dvořák Petr"));
        krok(t, QStringLiteral("den+"));
        QVERIFY(vKalendari(3, QStringLiteral("Dvořák Petr")));
        QVERIFY(vSeznamu(QStringLiteral(" ")));
        zamluv(dnes().addDays(1), QStringLiteral("Malá Eva"));
        krok(t, QStringLiteral("den-"));
        QVERIFY(vSeznamu(QStringLiteral("Dvořák Petr")));
        QVERIFY(vKalendari(4, QStringLiteral("Malá Eva")));
        krok(t, QStringLiteral("den+"));
        QVERIFY(vSeznamu(QStringLiteral("Malá Eva")));
    }

    // The statements the overview sends for a workplace's day, its week calendar and a client's
    // reservations, and the client's name looked up at each keystroke of a birth number, are read by an
    // index on a table large enough that the server would rather read it whole than read an index badly.
    void theServerReadsByIndex() {
        Prehled t([](TDmKL& dm) {
            if (!naServeru(dm))
                return;
            // 40 000 reservations: five workplaces, twenty slots a day over 400 days, 4 000 clients.
            execKL(dm,
                   QStringLiteral(
                       "insert into Reserve (Objekt,DatumCas,Doba,RCPacienta,JmenoPac,PKZadanky,KodPrac) "
                       "select lpad((1 + g % 5)::text, 5, '0'), timestamp '2026-12-10 08:00' + "
                       "(g / 100 - 200) * interval '1 day' + (g % 100 / 5) * interval '30 minutes', 30, "
                       "(8000000000 + g % 4000)::text, 'Klient', 0, '00' from generate_series(0, 39999) g"));
            execKL(dm, QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) select "
                                      "(8000000000 + g)::text, '', 'Klient' || g, 'Jan' "
                                      "from generate_series(0, 3999) g"));
            execKL(dm, QStringLiteral("analyze Reserve"));
            execKL(dm, QStringLiteral("analyze Pacienti"));
        });
        QVERIFY(t.ok);
        if (!naServeru(t.dm()))
            QSKIP("the server's plans are read on a server");
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        zacniPocitat(t.dm());
        kltest::klikni(ovladac<TUpDown>(t.w(), "UpDwDen")->upButton());
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 20);
        // A client's reservations over all time, chosen by typing the birth number.
        std::vector<double> uhozy;
        for (const QChar c : QStringLiteral("8000000123")) {
            QElapsedTimer hodiny;
            hodiny.start();
            QTest::keyClicks(ovladac<QLineEdit>(t.w(), "EdVRCP"), QString(c));
            uhozy.push_back(double(hodiny.nsecsElapsed()) / 1e6);
        }
        std::sort(uhozy.begin(), uhozy.end());
        qInfo() << "keystrokes in the birth number, median" << uhozy[uhozy.size() / 2] << "ms, slowest"
                << uhozy.back() << "ms";
        QCOMPARE(ovladac<QLabel>(t.w(), "LbVJmPac")->text(), QStringLiteral("Klient123 Jan "));
        kltest::klikni(ovladac<QCheckBox>(t.w(), "ChBVRCP"));
        kltest::klikni(ovladac<QCheckBox>(t.w(), "ChBVObj"));
        QVERIFY(ovladac<QCheckBox>(t.w(), "ChBVRCP")->isChecked() &&
                !ovladac<QCheckBox>(t.w(), "ChBVObj")->isChecked());
        kltest::klikni(ovladac<QRadioButton>(t.w(), "RBVVse"));
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 10);
        // The workplace's list over all time: 8 000 rows, read by blocks after a count.
        QVERIFY(zaskrtni(ovladac<QCheckBox>(t.w(), "ChBVObj"), true));
        QVERIFY(zaskrtni(ovladac<QCheckBox>(t.w(), "ChBVRCP"), false));
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 8000);

        const QStringList cteni = t.dm().SpojeniKL->engine()->readsCounted(t.dm().SpojeniKL->database());
        QStringList vysvetlene, celeTabulky;
        for (const QString& s : cteni) {
            if (!s.contains(QLatin1String("from Reserve"), Qt::CaseInsensitive) &&
                !s.contains(QLatin1String("from Pacienti"), Qt::CaseInsensitive))
                continue;
            QSqlQuery q(t.dm().SpojeniKL->database());
            QVERIFY2(q.exec(QStringLiteral("explain ") + s), qPrintable(s));
            QString plan;
            while (q.next())
                plan += q.value(0).toString() + QLatin1Char('\n');
            vysvetlene << s;
            if (plan.contains(QLatin1String("Seq Scan on reserve")) ||
                plan.contains(QLatin1String("Seq Scan on pacienti")))
                celeTabulky << s + QLatin1Char('\n') + plan;
        }
        QVERIFY2(celeTabulky.isEmpty(), qPrintable(celeTabulky.join(QLatin1Char('\n'))));
        // All four kinds were sent and explained.
        const auto poslano = [&](const QString& cast) {
            return !vysvetlene.filter(cast, Qt::CaseInsensitive).isEmpty();
        };
        QVERIFY(poslano(QStringLiteral("from Reserve\r\nwhere 1=1\r\nand (DatumCas>="))); // the day's list
        QVERIFY(poslano(QStringLiteral("<>'=='")));                                       // the calendar
        QVERIFY(poslano(QStringLiteral("from Pacienti where RC=")));                      // the client's name
        QVERIFY(poslano(QStringLiteral("and RCPacienta='8000000123'")));                  // the client's list
        QVERIFY(poslano(QStringLiteral("not in('1','2','3','4')")));                      // the workplace's
    }

    // A workplace's month and year among the rows of many workplaces, stored in the order of their days
    // as a clinic writes them: read through the workplace's own index, not as every workplace's year
    // through the date's, which reads the rows of the other workplaces too.
    void aWorkplacesMonthAndYearReadOnlyItsRows() {
        Prehled t([](TDmKL& dm) {
            if (!naServeru(dm))
                return;
            // 100 000 reservations: twenty-five workplaces, ten slots a day over 400 days.
            execKL(dm, QStringLiteral(
                           "insert into Reserve (Objekt,DatumCas,Doba,RCPacienta,JmenoPac,PKZadanky,KodPrac) "
                           "select lpad((1 + g / 10 % 25)::text, 5, '0'), timestamp '2026-12-10 08:00' + "
                           "(g / 250 - 200) * interval '1 day' + (g % 10) * interval '30 minutes', 30, "
                           "'8000000000', 'Klient', 0, '00' from generate_series(0, 99999) g"));
            execKL(dm, QStringLiteral("vacuum analyze Reserve"));
        });
        QVERIFY(t.ok);
        if (!naServeru(t.dm()))
            QSKIP("the server's plans are read on a server");
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        zacniPocitat(t.dm());
        kltest::klikni(ovladac<QRadioButton>(t.w(), "RBVMesic"));
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 310);
        kltest::klikni(ovladac<QRadioButton>(t.w(), "RBVRok"));
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 2220);
        QStringList spatne;
        int vysvetleno = 0;
        for (const QString& s : t.dm().SpojeniKL->engine()->readsCounted(t.dm().SpojeniKL->database())) {
            if (!s.contains(QLatin1String("from Reserve\r\nwhere 1=1"), Qt::CaseInsensitive))
                continue;
            QSqlQuery q(t.dm().SpojeniKL->database());
            QVERIFY2(q.exec(QStringLiteral("explain ") + s), qPrintable(s));
            QString plan;
            while (q.next())
                plan += q.value(0).toString() + QLatin1Char('\n');
            ++vysvetleno;
            if (!plan.contains(QLatin1String("ixreserveobjekt")))
                spatne << s + QLatin1Char('\n') + plan;
        }
        QVERIFY(vysvetleno >= 2);
        QVERIFY2(spatne.isEmpty(), qPrintable(spatne.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestServer)
#include "tst_server.moc"
