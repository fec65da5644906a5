/*
 * Tests the week calendar of the overview by building a fresh temporary installation in each test
 * slot, optionally seeding its database through the Prehled setup callback, then choosing a
 * workplace and day with pracovisteDen and reading the calendar's widgets back by object name. The
 * anonymous-namespace helpers turn palettes and grids into colours and "hh:nn mark" strings, so
 * each test compares plain values. Bookings are made either as a user does, through zaloz and
 * obsad, or straight in SQL, in which case ObnovVyber or pracovisteDen must run afterwards before
 * the calendar shows the change.
 */
#include "KalendarFixture.h"
#include "support/Ovladac.h"

#include <QtTest>

using namespace kltest;

namespace {

// Colours the calendar is expected to use: holiday, Saturday and Sunday headers, a plain header, a
// free and a full strip, and the shade of the selected day's grid.
const QColor kSvatek(255, 145, 145);
const QColor kSobota(255, 255, 0);
const QColor kNedele(254, 217, 129);
const QColor kBila(255, 255, 255);
const QColor kZelena(0, 255, 0);
const QColor kCervena(255, 0, 0);
const QColor kSeda(235, 235, 235);

// A header is a line edit, so its fill is the palette's Base role rather than Window.
QColor hlavicka(QLineEdit* e) {
    return e->palette().color(QPalette::Base);
}
// A strip is a frame, whose fill is the palette's Window role.
QColor pas(QFrame* p) {
    return p->palette().color(QPalette::Window);
}

// The grid's lines as "hh:nn mark".
QStringList radky(tk::DBGrid* g) {
    QStringList out;
    for (int r = 0; r < g->model()->rowCount(); ++r)
        out << g->cellText(r, 0) + QLatin1Char(' ') + g->cellText(r, 1);
    return out;
}

// The calendar's seven columns, Monday to Sunday, found by their names.
template <class T> std::array<T*, 7> sloupce(const QWidget* k, const char* predpona) {
    std::array<T*, 7> out{};
    // Names are built as prefix plus day, e.g. "Gr" + "Ct" gives "GrCt"; the order puts Monday at
    // index 0, so Thursday is index 3.
    const char* dny[] = {"Po", "Ut", "St", "Ct", "Pa", "So", "Ne"};
    for (int i = 0; i < 7; ++i)
        out[i] = ovladac<T>(k, (QByteArray(predpona) + dny[i]).constData());
    return out;
}
std::array<QLineEdit*, 7> hlavicky(const QWidget* k) {
    return sloupce<QLineEdit>(k, "Ed");
}
std::array<QFrame*, 7> pasy(const QWidget* k) {
    return sloupce<QFrame>(k, "P");
}
std::array<tk::DBGrid*, 7> mrizky(const QWidget* k) {
    return sloupce<tk::DBGrid>(k, "Gr");
}

} // namespace

// The week calendar of a workplace: its dates and names, the header colours, the free/full strips, the
// day grids and the shading of the selected day.
class TestKalendar : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    // Runs before every test slot, so each test gets its own dialogs object, and answers queued by
    // zaloz go to it.
    void init() { dialogs = &tktest::installTestEnvironment(); }

    void weekHoldingTheDate_data() {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("mesic");
        QTest::addColumn<QString>("tyden");
        QTest::addColumn<QString>("rok");
        // 28.12.2020 is a Monday whose week runs to 3.1.2021, so month and year are shown as pairs
        // joined by a slash and the week number is 53.
        const QStringList newYear{"Po 28", "Út 29", "St 30", "Čt 31", "Pá 1", "So 2", "Ne 3"};
        QTest::newRow("Monday 28.12.2020") << QDate(2020, 12, 28) << newYear << "prosinec/leden"
                                           << "53."
                                           << "2020/2021";
        QTest::newRow("Wednesday of that week") << QDate(2020, 12, 30) << newYear << "prosinec/leden"
                                                << "53."
                                                << "2020/2021";
        QTest::newRow("Sunday ends its week") << QDate(2021, 1, 3) << newYear << "prosinec/leden"
                                              << "53."
                                              << "2020/2021";
        // 4.1.2021 is the Monday after, which starts week 1 and lies wholly in one month and year.
        QTest::newRow("Monday starts its week")
            << QDate(2021, 1, 4) << QStringList{"Po 4", "Út 5", "St 6", "Čt 7", "Pá 8", "So 9", "Ne 10"}
            << "leden"
            << "1."
            << "2021";
        // 1.12.2026 is a Tuesday, so its week begins on 30.11: two months, but a single year, in
        // week 49.
        QTest::newRow("two months, one year")
            << QDate(2026, 12, 1) << QStringList{"Po 30", "Út 1", "St 2", "Čt 3", "Pá 4", "So 5", "Ne 6"}
            << "listopad/prosinec"
            << "49."
            << "2026";
    }
    void weekHoldingTheDate() {
        QFETCH(QDate, datum);
        QFETCH(QStringList, headers);
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", datum);
        TPKalendar* k = t.w().PKalendar;
        QStringList shown;
        for (QLineEdit* e : hlavicky(k))
            shown << e->text();
        QCOMPARE(shown, headers);
        QTEST(kltest::ovladac<QLineEdit>(k, "EdMesic")->text(), "mesic");
        QTEST(kltest::ovladac<QLineEdit>(k, "EdTyden")->text(), "tyden");
        QTEST(kltest::ovladac<QLineEdit>(k, "EdRok")->text(), "rok");
        // Whatever day is chosen, the held dates start on a Monday (dayOfWeek 1) and span exactly
        // seven days.
        QCOMPARE(k->datumy().front().dayOfWeek(), 1);
        QCOMPARE(k->datumy().back(), k->datumy().front().addDays(6));
        QVERIFY(k->datumy().front() <= datum && datum <= k->datumy().back());
        QCOMPARE(kltest::ovladac<QLineEdit>(k, "EdPracoviste")->text(), QStringLiteral("00001"));
        QCOMPARE(kltest::ovladac<QLabel>(k, "LbPracoviste")->text(), QStringLiteral("Vana"));
    }

    // Strips: green with no rows, with only marker rows or with a free slot; red when every slot is taken.
    void stripsFreeAndFull() {
        // With kratkyDen, workplace 00001 with its 30-minute interval has just two slots, 8:00 and
        // 8:30, so one booking half-fills a day and two fill it.
        Prehled t(&kratkyDen);
        QVERIFY(t.ok);
        TPKalendar* k = t.w().PKalendar;
        const QDate po(2026, 12, 7), ut(2026, 12, 8), st(2026, 12, 9);
        QVERIFY(zaloz(t, po));
        QVERIFY(zaloz(t, ut));
        // The workplace codebook is requeried after the direct update so that founding Wednesday
        // sees the changed Gin value.
        execKL(t.dm(), QStringLiteral("update Objekt set Gin=0 where Kod='00001'"));
        t.dm().ciselniky().QObjekt->requery();
        QVERIFY(zaloz(t, st)); // markers only
        t.pracovisteDen("00001", ut);
        // Booking one of Tuesday's two slots marks it "O" and leaves the strip green.
        QVERIFY(obsad(t, 8, 0, QStringLiteral("Nováková Jana")));
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PUt")), kZelena);
        QCOMPARE(radky(kltest::ovladac<tk::DBGrid>(k, "GrUt")), (QStringList{"08:00 O", "08:30  "}));
        // The second booking takes every slot, which turns the strip red.
        QVERIFY(obsad(t, 8, 30, QStringLiteral("Dvořák Petr")));
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PUt")), kCervena);
        QCOMPARE(radky(kltest::ovladac<tk::DBGrid>(k, "GrUt")), (QStringList{"08:00 O", "08:30 O"}));
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PPo")), kZelena);
        QCOMPARE(radky(kltest::ovladac<tk::DBGrid>(k, "GrPo")), (QStringList{"08:00  ", "08:30  "}));
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PSt")), kZelena);
        QVERIFY(radky(kltest::ovladac<tk::DBGrid>(k, "GrSt")).isEmpty()); // the marker rows are left out
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PCt")), kZelena);        // nothing founded
        QVERIFY(radky(kltest::ovladac<tk::DBGrid>(k, "GrCt")).isEmpty());
        // One slot freed again: green.
        execKL(t.dm(), QStringLiteral(
                           "update Reserve set JmenoPac='',RCPacienta='' where DatumCas>='2026-12-08 08:30'"
                           " and DatumCas<'2026-12-08 08:31'"));
        // The SQL update bypasses the dataset, so the selection is refreshed before the strip is
        // read; the one-minute range matches only the 8:30 row.
        t.w().ObnovVyber();
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PUt")), kZelena);
    }

    // Another workplace's rows stay out of the calendar; a code that names no workplace shows nothing.
    void onlyTheWorkplacesRows() {
        Prehled t(&kratkyDen);
        QVERIFY(t.ok);
        TPKalendar* k = t.w().PKalendar;
        // Only workplace 00002 gets Thursday founded, so 00001's Thursday grid must stay empty.
        QVERIFY(zaloz(t, dnes(), QStringLiteral("00002"), QStringLiteral("Magnet")));
        t.pracovisteDen("00001", dnes());
        QVERIFY(radky(kltest::ovladac<tk::DBGrid>(k, "GrCt")).isEmpty());
        t.pracovisteDen("00002", dnes(), QStringLiteral("Magnet"));
        // The hour from 8:00 to 9:00 with a 20-minute interval gives three slots.
        QCOMPARE(radky(kltest::ovladac<tk::DBGrid>(k, "GrCt")).size(),
                 3); // 20-minute slots: 8:00, 8:20, 8:40
        kltest::ovladac<QLineEdit>(t.w(), "EdVObj")->clear();
        // The code is typed as key events, as a user would enter it, instead of being set
        // directly.
        QTest::keyClicks(kltest::ovladac<QLineEdit>(t.w(), "EdVObj"), QStringLiteral("00000"));
        // An unknown code empties all seven grids, leaves every strip green and clears the
        // workplace name, yet the typed code is still shown.
        for (int i = 0; i < 7; ++i) {
            QVERIFY(radky(mrizky(k)[i]).isEmpty());
            QCOMPARE(pas(pasy(k)[i]), kZelena);
        }
        QCOMPARE(kltest::ovladac<QLabel>(k, "LbPracoviste")->text(), QString());
        QCOMPARE(kltest::ovladac<QLineEdit>(k, "EdPracoviste")->text(), QStringLiteral("00000"));
    }

    void headerColours_data() {
        QTest::addColumn<bool>("paramSo");
        QTest::addColumn<bool>("paramNe");
        QTest::addColumn<QString>("svatek"); // a holiday in the week of 10.12.2026, or empty
        QTest::addColumn<QString>("obj");
        QTest::addColumn<QList<QColor>>("colours");
        const QList<QColor> plain{kBila, kBila, kBila, kBila, kBila};
        // Each row sets the Saturday and Sunday parameters, optionally adds a holiday in the week
        // of 10.12.2026, and lists the seven expected header colours from Monday.
        QTest::newRow("weekend not worked") << false << false << ""
                                            << "00001" << (plain + QList<QColor>{kSobota, kNedele});
        // The parameters decide the weekend headers, whatever the workplace works.
        QTest::newRow("Saturday yellow for a workplace working Saturdays")
            << false << false << ""
            << "00002" << (plain + QList<QColor>{kSobota, kNedele});
        QTest::newRow("weekend worked") << true << true << ""
                                        << "00001" << (plain + QList<QColor>{kBila, kBila});
        // 12.12.2026 is that week's Saturday; with Saturday worked, its header takes the holiday
        // colour instead of white.
        QTest::newRow("holiday on a worked Saturday") << true << false << "2026-12-12"
                                                      << "00002" << (plain + QList<QColor>{kSvatek, kNedele});
        QTest::newRow("holiday on a weekday")
            << false << false << "2026-12-08"
            << "00001" << QList<QColor>{kBila, kSvatek, kBila, kBila, kBila, kSobota, kNedele};
    }
    void headerColours() {
        QFETCH(bool, paramSo);
        QFETCH(bool, paramNe);
        QFETCH(QString, svatek);
        QFETCH(QString, obj);
        QFETCH(QList<QColor>, colours);
        Prehled t([&](TDmKL& dm) {
            execKL(dm, QStringLiteral("update ParamP set So=%1,Ne=%2").arg(int(paramSo)).arg(int(paramNe)));
            // New Year's Day lies outside the tested week, so this holiday must not colour any
            // header.
            execKL(dm, QStringLiteral(
                           "insert into Svatek (Datum,Nazev) values ('2026-01-01 00:00:00.000','Nový rok')"));
            if (!svatek.isEmpty())
                execKL(dm,
                       QStringLiteral("insert into Svatek (Datum,Nazev) values ('%1 00:00:00.000','Svátek')")
                           .arg(svatek));
        });
        QVERIFY(t.ok);
        t.pracovisteDen(obj, dnes(), QStringLiteral("Pracoviště"));
        QList<QColor> shown;
        for (QLineEdit* e : hlavicky(t.w().PKalendar))
            shown << hlavicka(e);
        QCOMPARE(shown, colours);
    }

    // A busy week: founded days, most slots booked, Friday full. The picture of the window goes to
    // $KALENDO_UKAZKY/kalendar.png when that folder is given (the documentation's screenshot).
    void busyWeek() {
        // A holiday is put on Tuesday 8.12, and Sv=1 is set both in the parameters and for
        // workplace 00001, before Monday to Saturday are founded.
        Prehled t([](TDmKL& dm) {
            execKL(dm, QStringLiteral(
                           "insert into Svatek (Datum,Nazev) values ('2026-12-08 00:00:00.000','Zkušební "
                           "svátek')"));
            execKL(dm, QStringLiteral("update ParamP set Sv=1"));
            execKL(dm, QStringLiteral("update Objekt set Sv=1 where Kod='00001'"));
        });
        QVERIFY(t.ok);
        const QStringList jmena{"Nováková Jana", "Dvořák Petr",  "Šťastná Žofie",  "Černý Řehoř",
                                "Králová Běla",  "Holub Ondřej", "Marková Tereza", "Svoboda Jiří"};
        // Founds Monday 7.12 through Saturday 12.12.
        for (int d = 0; d < 6; ++d)
            QVERIFY(zaloz(t, QDate(2026, 12, 7).addDays(d)));
        int n = 0;
        for (int d = 0; d < 6; ++d) {
            const QString den = QDate(2026, 12, 7).addDays(d).toString(QStringLiteral("yyyy-MM-dd"));
            // Slot s stands for 8:00 plus s half-hours, so slot 0 is 8:00, slot 3 is 9:30 and slot
            // 16 is 16:00.
            for (int slot = 0; slot < 17; ++slot) {
                // Friday (d == 4) is booked in full; other days follow a pattern, e.g. Monday
                // books slots 0 and 1 (0 % 5 and 7 % 5 are below 3) but skips slot 2 (14 % 5 is
                // 4).
                const bool obsadit = d == 4 || (slot * 7 + d * 3) % 5 < 3;
                const int h = 8 + slot / 2, m = (slot % 2) * 30;
                if (!obsadit)
                    continue;
                // RCPacienta='' restricts the update to a still-free row, and the one-minute
                // window picks the row at h:m; each booking gets a distinct birth number
                // 8501011000 + n, while names repeat every eight bookings.
                execKL(t.dm(), QStringLiteral(
                                   "update Reserve set RCPacienta='%1',JmenoPac='%2' where RCPacienta='' and "
                                   "DatumCas>='%3 %4:%5:00.000' and DatumCas<'%3 %4:%5:59.000'")
                                   .arg(QString::number(8501011000 + n), jmena.at(n % jmena.size()), den)
                                   .arg(h, 2, 10, QLatin1Char('0'))
                                   .arg(m, 2, 10, QLatin1Char('0')));
                ++n;
            }
        }
        // Selecting the day after the direct SQL makes the calendar read the new rows.
        t.pracovisteDen("00001", dnes());
        TPKalendar* k = t.w().PKalendar;
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PPa")), kCervena);
        QCOMPARE(pas(kltest::ovladac<QFrame>(k, "PCt")), kZelena);
        QCOMPARE(hlavicka(kltest::ovladac<QLineEdit>(k, "EdUt")), kSvatek);
        // For Thursday (d = 3) the pattern books ten of its seventeen slots, such as 8:30 and
        // 9:30, so more than five "O" marks show while the strip stays green.
        QVERIFY(radky(kltest::ovladac<tk::DBGrid>(k, "GrCt")).filter(QStringLiteral(" O")).size() > 5);
        const QByteArray ukazky = qgetenv("KALENDO_UKAZKY");
        if (!ukazky.isEmpty()) {
            // The list is moved to its 10:00 row, and the short wait lets the window repaint
            // before it is grabbed.
            QVERIFY(naCas(t, 10, 0));
            QTest::qWait(50);
            t.w().grab().save(QString::fromLocal8Bit(ukazky) + QStringLiteral("/kalendar.png"));
        }
    }

    // The selected day's column is shaded; moving the date within the week moves the shade.
    void selectedDayShaded() {
        Prehled t(&kratkyDen);
        QVERIFY(t.ok);
        TPKalendar* k = t.w().PKalendar;
        // The test's today is a Thursday, so only grid index 3 is shaded, in both of its columns.
        t.pracovisteDen("00001", dnes());
        for (int i = 0; i < 7; ++i) {
            const QColor c = i == 3 ? kSeda : kBila;
            QCOMPARE(mrizky(k)[i]->columnStyle(0).color, c);
            QCOMPARE(mrizky(k)[i]->columnStyle(1).color, c);
        }
        // Two days later is Saturday 12.12, still in the same week, so the shade moves from the
        // Thursday grid to the Saturday grid.
        t.pracovisteDen("00001", dnes().addDays(2));
        QCOMPARE(kltest::ovladac<tk::DBGrid>(k, "GrCt")->columnStyle(0).color, kBila);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(k, "GrSo")->columnStyle(1).color, kSeda);
    }
};

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestKalendar)
#include "tst_kalendar.moc"
