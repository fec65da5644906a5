/*
 * Tests the overview window's selection: which reservation rows its list shows for each period,
 * free/occupied filter and client mode, together with the universal button's caption and tag, the
 * navigator's buttons and the status count. Each test builds a Prehled fixture on the embedded
 * database, seeded where needed by a setup function such as rows, then drives the window's
 * controls found through ovladac and checks the list through seznam or the reservation query's SQL
 * text. zalozARezervuj founds today's day and books a slot through the navigator, and the tests
 * that call it need it to run before they switch filters. Other tests cover the date frame's
 * non-working-day score and colour, the date key filter and picker, focus-leave warnings, column
 * widths, paged reading of long lists, hiding the list on failure, and refresh speed.
 */
#include "PrehledProgram.h"
#include "support/Ovladac.h"
#include "support/tk_TestEngine.h"
#include "toolkit/widgets/DateKeyFilter.h"
#include "toolkit/widgets/Guarded.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace kltest;

namespace {
// Around Thursday 10.12.2026: the week runs from Monday 7.12. Today's day of "Vana" (08:00-09:00, 30-minute
// slots) is founded and booked through the window by zalozARezervuj.
void rows(TDmKL& dm) {
    // An 08:00-09:00 working day with the 30-minute interval set below gives a founded day two
    // free slots, 08:00 and 08:30, between its start and end markers.
    execKL(dm, QStringLiteral("update ParamP set PrOdH=8,PrOdM=0,PrDoH=9,PrDoM=0"));
    execKL(dm, QStringLiteral("update Objekt set Gpp=0,Gin=1,Interval=30 where Kod='00001'"));
    const QString v = QStringLiteral("00001");
    // Two bookings a minute apart on the week's Monday and one tomorrow at 09:00 all lie outside
    // today's day, so they only appear once the period widens or client mode spans all periods.
    reservation(dm, v, QDate(2026, 12, 7), 0, 0, 30, QStringLiteral("8551011234"),
                QStringLiteral("Novák Jan"));
    reservation(dm, v, QDate(2026, 12, 7), 0, 1, 30, QStringLiteral("8551011234"),
                QStringLiteral("Novák Jan"));
    reservation(dm, v, dnes().addDays(1), 9, 0, 30, QStringLiteral("8551011234"),
                QStringLiteral("Novák Jan"));
}

// Founds today's day of "Vana" and books its 08:30 slot, as a user does.
bool zalozARezervuj(Prehled& t) {
    // Adds the client to the records before any booking or typed field uses its number.
    klientVEvidenci(t.dm(), QStringLiteral("8551011234"), QStringLiteral("Novák"));
    // Selects workplace 00001 and today, so ZalozNovyDen founds exactly that day.
    t.pracovisteDen(QStringLiteral("00001"), dnes());
    // tk::guard reports the founding's failure as false, so the helper stops instead of booking
    // into a day that does not exist.
    if (!tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }))
        return false;
    // A booking at midnight, before the day's start, as another station may write it.
    reservation(t.dm(), QStringLiteral("00001"), dnes(), 0, 0, 30, QStringLiteral("8551011234"),
                QStringLiteral("Novák Jan"));
    // The midnight row was written straight into the database, so the selection is rebuilt to
    // include it before the locate below.
    t.w().ObnovVyber();
    // The key is today's date plus 08:30 in the toolkit's date-time encoding; if the founded day
    // has no such slot the helper fails.
    if (!t.dm().rezervace().QReserve->locate(QStringLiteral("DatumCas"),
                                             tk::fromDate(dnes()) + tk::encodeTime(8, 30)))
        return false;
    // Edit, type, Post follows the same path a user takes. The name is typed without diacritics,
    // so the lists later show this row's name differently from rows written directly, which tells
    // them apart.
    kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->click(tk::DBNavigator::Edit);
    QTest::keyClicks(kltest::ovladac<tk::DBEdit>(t.w(), "EdDRCP"), QStringLiteral("8551011234"));
    // Clearing first keeps keyClicks from appending to a name the field may already hold.
    kltest::ovladac<tk::DBEdit>(t.w(), "EdDJmPac")->clear();
    QTest::keyClicks(kltest::ovladac<tk::DBEdit>(t.w(), "EdDJmPac"), QStringLiteral("Novak Jan"));
    kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->click(tk::DBNavigator::Post);
    // Browse after Post shows the post went through; a refused post would leave the dataset in an
    // editing state.
    return t.dm().rezervace().QReserve->state() == tk::DatasetState::Browse;
}
} // namespace

// The selection and the list it yields on the embedded database, and the universal button's mode.
class TestVyber : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    // Runs before every test; dialogs collects the messages the window shows, so tests can read or
    // clear them.
    void init() { dialogs = &tktest::installTestEnvironment(); }

    void markersFreeAndOccupiedRows() {
        Prehled t(rows);
        QVERIFY(zalozARezervuj(t));
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        // Today's day: the midnight row sorts before the ZPD start marker, then the free 08:00
        // slot with an empty name, the booked 08:30 slot and the KPD end marker at 09:00.
        QCOMPARE(t.seznam(), (QStringList{"00:00 Novák Jan", "08:00 ======ZPD=======", "08:00 ",
                                          "08:30 Novak Jan", "09:00 ======KPD======="}));
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QStringLiteral("Tisk O"));
        // A writable day shows 10 navigator buttons; another period shows 5, as checked at the
        // end.
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->visibleButtons().size(), 10);
        // The count covers all five rows, markers included.
        QCOMPARE(t.w().statusText(2), QStringLiteral("Počet vybraných položek     5"));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBZVolno"), true));
        // The free filter keeps only the unnamed 08:00 slot; the markers and both booked rows drop
        // out.
        QCOMPARE(t.seznam(), QStringList{"08:00 "});
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBZObsazeno"), true));
        // The occupied filter keeps the markers alongside the booked rows.
        QCOMPARE(t.seznam(), (QStringList{"00:00 Novák Jan", "08:00 ======ZPD=======", "08:30 Novak Jan",
                                          "09:00 ======KPD======="}));
        // Another period: the markers go, and nothing can be written or founded.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBZVse"), true));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(t.w(), "RBVTyden"), true));
        // The week list has no markers and adds the Monday bookings and tomorrow's 09:00 row.
        QCOMPARE(t.seznam(), (QStringList{"00:01 Novák Jan", "00:00 Novák Jan", "08:00 ", "08:30 Novak Jan",
                                          "09:00 Novák Jan"}));
        // An empty caption: outside a writable day the button offers no action.
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QString());
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->visibleButtons().size(), 5);
    }

    void anEmptyWorkplaceDayOffersANewDay() {
        Prehled t(rows);
        t.pracovisteDen(QStringLiteral("00001"), dnes().addDays(5));
        QVERIFY(t.dm().rezervace().QReserve->isEmpty());
        // A day with no rows at a workplace turns the button into the offer to found it.
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QStringLiteral("Nový D"));
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->toolTip(),
                 QStringLiteral("Generování nového pracovního dne"));
        // Tag 1 is the new-day action; the other tests see tag 0 in day mode and tag 4 in client
        // mode.
        QCOMPARE(tagOf(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")), 1);
        QCOMPARE(t.w().statusText(2), QStringLiteral("Počet vybraných položek     0"));
    }

    void theClientModeShowsWhatIsStillToCome() {
        Prehled t(rows);
        QVERIFY(zalozARezervuj(t));
        TFoKL& w = t.w();
        // Sets up the client selection: workplace box off, free filter on, then the client's
        // number and name, before the period and client box switch into client mode.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QCheckBox>(w, "ChBVObj"), false));
        // The free filter is checked on purpose, to show that client mode resets it to RBZVse and
        // hides it.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBZVolno"), true));
        QTest::keyClicks(kltest::ovladac<QLineEdit>(w, "EdVRCP"), QStringLiteral("8551011234"));
        // The name label is set directly, as the test needs no lookup to fill it.
        kltest::ovladac<QLabel>(w, "LbVJmPac")->setText(QStringLiteral("Novák Jan"));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBVVse"), true));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QCheckBox>(w, "ChBVRCP"), true));
        QCOMPARE(tagOf(kltest::ovladac<QPushButton>(w, "BbTiskNovy")), 4);
        QCOMPARE(kltest::ovladac<QPushButton>(w, "BbTiskNovy")->text(), QStringLiteral("Tisk K"));
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBZVse")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBZVolno")->isHidden());
        QCOMPARE(kltest::ovladac<QRadioButton>(w, "RBZObsazeno")->text(), QStringLiteral("Aktuální"));
        QCOMPARE(kltest::ovladac<QRadioButton>(w, "RBZObsazeno")->toolTip(),
                 QStringLiteral("Od dnešního dne včetně"));
        // The client's five rows across all periods: two on Monday, today's 00:00 and 08:30, and
        // tomorrow's 09:00; the markers and the free slot carry no client and stay out.
        QCOMPARE(t.seznam().size(), 5);
        // "Aktuální": today and later, where 00:00 today already counts as past.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBZObsazeno"), true));
        // Of the five, today's 00:00 and both Monday rows are past, leaving 08:30 and tomorrow's
        // 09:00.
        QCOMPARE(t.seznam(), (QStringList{"08:30 Novak Jan", "09:00 Novák Jan"}));
        // Leaving the client mode drops the condition in the same refresh.
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBVDen"), true));
        QCOMPARE(tagOf(kltest::ovladac<QPushButton>(w, "BbTiskNovy")), 0);
        QVERIFY(!kltest::ovladac<QRadioButton>(w, "RBZVolno")->isHidden());
        QCOMPARE(kltest::ovladac<QRadioButton>(w, "RBZObsazeno")->text(), QStringLiteral("Obsazené"));
        // Still filtered by the client and by occupied, but back in today's day with the lower
        // time bound gone, so the 00:00 row returns next to 08:30.
        QCOMPARE(t.seznam(), (QStringList{"00:00 Novák Jan", "08:30 Novak Jan"}));
        // Checks the lower bound on DatumCas left the SQL itself and is not merely filtered
        // afterwards.
        QVERIFY(!t.dm().rezervace().QReserve->sqlText().contains(QStringLiteral("DatumCas>'")));
    }

    void theDateFrameShowsWhetherTheDayIsWorked_data() {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QString>("objekt");
        QTest::addColumn<int>("skore");
        QTest::addColumn<QColor>("barva");
        // The expected scores follow one pattern: 1 for Saturday and 2 for Sunday, plus 10 for a
        // holiday, so a Saturday holiday scores 1 + 10 = 11.
        QTest::newRow("Thursday") << dnes() << "" << 0 << QColor(166, 202, 240);
        QTest::newRow("Saturday") << QDate(2026, 12, 19) << "" << 1 << QColor(255, 255, 0);
        QTest::newRow("Sunday") << QDate(2026, 12, 20) << "" << 2 << QColor(254, 217, 129);
        QTest::newRow("Saturday and holiday") << QDate(2026, 12, 26) << "" << 11 << QColor(255, 0, 0);
        QTest::newRow("holiday on a weekday") << QDate(2026, 12, 24) << "" << 10 << QColor(255, 0, 0);
        // The same Saturday scores 0 at workplace 00002, whose working days include Saturdays.
        QTest::newRow("Saturday at a workplace working Saturdays")
            << QDate(2026, 12, 19) << "00002" << 0 << QColor(166, 202, 240);
    }

    void theDateFrameShowsWhetherTheDayIsWorked() {
        QFETCH(QDate, datum);
        QFETCH(QString, objekt);
        QFETCH(int, skore);
        QFETCH(QColor, barva);
        // Both holidays go into Svatek before the window opens, so the date frame can find them.
        Prehled t([](TDmKL& dm) {
            execKL(dm,
                   QStringLiteral(
                       "insert into Svatek (Datum,Nazev) values ('2026-12-24 00:00:00.000','Štědrý den')"));
            execKL(dm,
                   QStringLiteral(
                       "insert into Svatek (Datum,Nazev) values ('2026-12-26 00:00:00.000','2. svátek')"));
        });
        if (objekt.isEmpty()) {
            // Setting the date from the program does not refresh, as
            // aDateSetByTheProgramDoesNotRefresh shows, so the refresh is called explicitly.
            t.w().GBObdobi->NastavDatum(datum);
            t.w().ObnovVyber();
        } else {
            t.pracovisteDen(objekt, datum, QStringLiteral("Magnet"));
        }
        QCOMPARE(t.w().GBObdobi->NepracovniDen, skore);
        // The colour is read from the label's Window palette role.
        QCOMPARE(kltest::ovladac<QLabel>(t.w(), "LbZvyrazni")->palette().color(QPalette::Window), barva);
    }

    void theDateFieldsKeyFilter() {
        QString out;
        for (QChar c : QStringLiteral("12,5+8-30x*a/"))
            if (QChar m = tk::DateKeyFilter::map(c); !m.isNull())
                out += m;
        // Comma becomes a dot, plus a space, minus and star a colon; letters are dropped while
        // digits and the slash pass: "12,5+8-30x*a/" gives "12.5 8:30:/".
        QCOMPARE(out, QStringLiteral("12.5 8:30:/"));
        // Backspace passes unchanged, so editing keys keep working in the filtered fields.
        QCOMPARE(tk::DateKeyFilter::map(QChar(8)), QChar(8));
    }

    // The keypad's comma, plus, star and minus reach the picker as the separators it understands.
    void theDatePickerTakesTheKeypadKeys_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        // Plus is the blank after the day's name, comma the dot after the day and the month.
        QTest::newRow("plus and comma") << "+1,3" << QDate(2026, 3, 1);
        // The letters are dropped, so only "+2,11" reaches the picker: day 2, month 11.
        QTest::newRow("letters discarded") << "+x2a,b1c1" << QDate(2026, 11, 2);
    }

    void theDatePickerTakesTheKeypadKeys() {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        Prehled t;
        QDateEdit* picker = kltest::ovladac<QDateEdit>(t.w(), "EdVDatum");
        picker->setFocus();
        picker->setCurrentSectionIndex(0); // the day's name, where the picker starts
        QTest::keyClicks(picker, typed);
        QCOMPARE(picker->date(), date);
        // The picker's change ran the refresh for the typed day.
        QVERIFY(t.dm().rezervace().QReserve->sqlText().contains(
            t.dm().SpojeniKL->dialect().dayEquals(QStringLiteral("DatumCas"), date)));
    }

    void noHolidaysForTheYearIsSaidWhenTheDateIsLeft() {
        Prehled t;
        // Focus enters the date field and then leaves it; the fixture has no holidays for the
        // year, so leaving raises the warning.
        kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->setFocus();
        kltest::ovladac<QLineEdit>(t.w(), "EdVObj")->setFocus();
        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral(
                     "Pro tento rok nejsou zadány žádné svátky.\r\n1 Číselníky -> 2 Svátky -> Import")});
    }

    // Switching to another window is not leaving the control: no warning then, one when the focus moves
    // on inside the window.
    void aSwitchOfWindowsIsNotLeavingTheDate() {
        Prehled t;
        kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->setFocus();
        QVERIFY(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->hasFocus());
        // Cleared so that only warnings caused by the window switch are counted.
        dialogs->clear();
        // A second top-level window takes the activation away and gives it back, without the focus
        // moving inside the tested window.
        QWidget other;
        other.resize(100, 100);
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        t.w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t.w()));
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->hasFocus());
        kltest::ovladac<QLineEdit>(t.w(), "EdVObj")->setFocus();
        // A real move to EdVObj inside the window brings exactly one warning.
        QCOMPARE(dialogs->texts().size(), 1);
    }

    // The interface is Czech even on a machine whose locale is not.
    void dayNamesAreCzechWhateverTheMachine() {
        // The default locale is C, yet Czech day names appear, so the formatting does not follow
        // the default locale.
        QLocale::setDefault(QLocale::c());
        Prehled t;
        QCOMPARE(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->text(), QStringLiteral("čt 10.12.2026"));
        // In the toolkit's pattern, "mm" is the month, as the expected text shows.
        QCOMPARE(tk::formatDateTime(QStringLiteral("ddd dd.mm.yyyy"), tk::fromDate(dnes())),
                 QStringLiteral("čt 10.12.2026"));
    }

    // The short columns of the list show their values whole, the worker's code ("RP") among them.
    void theListsShortColumnsShowTheirValues_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("text");
        // The worker code "03" comes from the extra argument of the booking added in the test.
        QTest::newRow("RP") << "KodPrac"
                            << "03";
        QTest::newRow("Kde") << "Objekt"
                             << "00001";
        // The end is the booking's start plus its length: 08:00 + 30 minutes = 08:30.
        QTest::newRow("Do") << "VDatCasDo"
                            << "08:30";
        QTest::newRow("P") << "Hotovo"
                           << "N";
    }
    void theListsShortColumnsShowTheirValues() {
        QFETCH(QString, pole);
        QFETCH(QString, text);
        Prehled t(rows);
        QVERIFY(t.ok);
        // rows puts nothing else on today's day, so this booking is row 0 of the grid.
        reservation(t.dm(), QStringLiteral("00001"), dnes(), 8, 0, 30, QStringLiteral("8551011234"),
                    QStringLiteral("Novák Jan"), QStringLiteral("03"));
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(t.w(), "DBGridSeznam");
        int sloupec = 0;
        // Finds the column by field name; if none matches, sloupec ends at columnCount and the
        // check below fails.
        while (sloupec < grid->columnCount() && grid->columns()[sloupec].fieldName != pole)
            ++sloupec;
        QVERIFY(sloupec < grid->columnCount());
        QCOMPARE(grid->cellText(0, sloupec), text);
        // The width the view itself asks for the cells' texts.
        QVERIFY2(grid->columnWidth(sloupec) >=
                     static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(sloupec),
                 qPrintable(QStringLiteral("%1 < %2")
                                .arg(grid->columnWidth(sloupec))
                                .arg(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(sloupec))));
    }

    void aDateSetByTheProgramDoesNotRefresh() {
        Prehled t(rows);
        const QString before = t.dm().rezervace().QReserve->sqlText();
        t.w().GBObdobi->NastavDatum(dnes().addDays(3));
        QCOMPARE(t.dm().rezervace().QReserve->sqlText(), before);
        // setDate emits the picker's change signal just as a user's edit does, so this refresh
        // must run.
        kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->setDate(dnes().addDays(4)); // as the user's change
        QVERIFY(t.dm().rezervace().QReserve->sqlText() != before);
    }

    // A list longer than one block read at a time (sixteen founded days of "Vana") shows each row in its
    // place: the grid's first and last rows, Ctrl+End and Ctrl+Home, and the count, as the whole list
    // read in one go would; the writable day is read whole again.
    void aWideListShowsEveryRowInItsPlace() {
        Prehled t;
        for (int d = 0; d < 16; ++d) {
            t.pracovisteDen(QStringLiteral("00001"), dnes().addDays(d));
            QVERIFY(tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        }
        // Counts every booking row except those whose RCPacienta is one of the four listed values.
        const int all = scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve where RCPacienta "
                                                        "not in('1','2','3','4')"))
                            .toInt();
        // The threshold makes sure the list is long enough for the paging checked next to take
        // effect.
        QVERIFY2(all > 200, qPrintable(QString::number(all)));
        // All periods selects every founded day and switches the query to paged reading.
        kltest::klikni(kltest::ovladac<QRadioButton>(t.w(), "RBVVse"));
        QVERIFY(t.dm().rezervace().QReserve->isPaged());
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), all);
        QCOMPARE(t.w().statusText(2), QStringLiteral("Počet vybraných položek     ") + QString::number(all));

        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(t.w(), "DBGridSeznam");
        QAbstractItemModel* m = grid->model();
        QCOMPARE(m->rowCount(), all);
        const auto od = [&](int row) { return m->index(row, 0).data().toString(); };
        // The first row is today at 08:00 and the last is the last founded day at 16:00.
        QCOMPARE(od(0), QStringLiteral("čt 10.12.2026  08:00"));
        QCOMPARE(od(all - 1), QStringLiteral("pá 25.12.2026  16:00"));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // recNo counts from 1, so Ctrl+End lands on record number all.
        QCOMPARE(t.dm().rezervace().QReserve->recNo(), all);
        QCOMPARE(t.dm().rezervace().QReserveDatumCas->displayText(), QStringLiteral("pá 25.12.2026  16:00"));
        QTest::keyClick(grid, Qt::Key_Up);
        // One row up is the previous 30-minute slot, 16:00 - 30 = 15:30.
        QCOMPARE(t.dm().rezervace().QReserveDatumCas->displayText(), QStringLiteral("pá 25.12.2026  15:30"));
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(t.dm().rezervace().QReserve->recNo(), 1);
        // Each row once, in time order, across the blocks too.
        for (int r = 2; r <= all; ++r)
            QVERIFY2(
                t.dm().rezervace()
                        .QReserve->rowValue(r - 1, *t.dm().rezervace().QReserveDatumCas)
                        .toDouble() <
                    t.dm().rezervace().QReserve->rowValue(r, *t.dm().rezervace().QReserveDatumCas).toDouble(),
                qPrintable(od(r - 1)));

        kltest::klikni(kltest::ovladac<QRadioButton>(t.w(), "RBVDen"));
        // Back in the day mode, the writable day is read whole, not paged.
        QVERIFY(!t.dm().rezervace().QReserve->isPaged());
    }

    // A rebuild leaves the list where the user works: a double click in the list rebuilds it and the grid
    // keeps the focus. A list that cannot be built is hidden, with the server's text shown, until a
    // rebuild succeeds.
    void theListKeepsTheFocusAndHidesOnlyWhenItFails() {
        Prehled t(&rows);
        QVERIFY(t.ok);
        TFoKL& w = t.w();
        // The week's Monday, so the week holds the Monday bookings and today's.
        t.pracovisteDen(QStringLiteral("00001"), QDate(2026, 12, 7));
        kltest::klikni(kltest::ovladac<QRadioButton>(w, "RBVTyden"));
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(w, "DBGridSeznam");
        const int tyden = grid->model()->rowCount();
        QVERIFY(tyden >= 2);
        grid->setFocus();
        QVERIFY(QTest::qWaitFor([&] { return grid->hasFocus(); }));
        const QPoint p = grid->visualRect(grid->model()->index(1, 0)).center();
        kltest::klikni(grid->viewport(), p);
        // The double click on the second row switches to the day mode and rebuilds; the checks
        // below show the grid kept its focus.
        kltest::dvojklik(grid->viewport(), p);
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBVDen")->isChecked());
        QVERIFY(grid->isVisible());
        QVERIFY(grid->hasFocus());

        dialogs->clear();
        // With the table renamed, the next rebuild fails and the server's error is shown once.
        execKL(t.dm(), QStringLiteral("alter table Reserve rename to ReserveJinde"));
        kltest::klikni(kltest::ovladac<QRadioButton>(w, "RBVTyden"));
        QCOMPARE(dialogs->shown().size(), size_t(1));
        QVERIFY2(dialogs->last().contains(QLatin1String("reserve"), Qt::CaseInsensitive),
                 qPrintable(dialogs->last()));
        QVERIFY(!grid->isVisible());
        kltest::klikni(kltest::ovladac<QRadioButton>(w, "RBVMesic"));
        // A second failing period keeps the list hidden.
        QVERIFY(!grid->isVisible());

        execKL(t.dm(), QStringLiteral("alter table ReserveJinde rename to Reserve"));
        dialogs->clear();
        // With the table back, the rebuild succeeds silently and the grid shows the same week
        // again.
        kltest::klikni(kltest::ovladac<QRadioButton>(w, "RBVTyden"));
        QVERIFY(dialogs->shown().empty());
        QVERIFY(grid->isVisible());
        QCOMPARE(grid->model()->rowCount(), tyden);
    }

    // The refresh runs at every keystroke of a filter field: a workplace-day among many bookings must stay
    // well below a keystroke's time.
    void theRefreshStaysFast() {
        Prehled t([](TDmKL& dm) {
            // 400 days x 5 workplaces x 20 slots = 40000 rows, centred on today; slot s starts at
            // 8 + s/2 hours and (s%2)*30 minutes, so 08:00 to 17:30. Inserting inside one
            // transaction keeps the setup short.
            dm.SpojeniKL->inTransaction([&] {
                for (int d = 0; d < 400; ++d)
                    for (int obj = 1; obj <= 5; ++obj)
                        for (int s = 0; s < 20; ++s)
                            reservation(dm, QStringLiteral("0000%1").arg(obj), dnes().addDays(d - 200),
                                        8 + s / 2, (s % 2) * 30, 30, QStringLiteral("12"),
                                        QStringLiteral("Klient"));
            });
        });
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 20; ++i)
            t.w().ObnovVyber();
        // The average of the 20 refreshes, rounded down by integer division.
        const qint64 perRefresh = timer.elapsed() / 20;
        qInfo() << "refresh of a workplace-day among 40000 rows:" << perRefresh << "ms";
        // Workplace 00001 today has its 20 slots, so the query selected only that workplace-day.
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 20);
        // The time limit only applies when timed assertions are enabled; the timing is logged
        // either way.
        if (tktest::timedAssertions())
            QVERIFY2(perRefresh < 100, qPrintable(QString::number(perRefresh)));
    }
};

// Creates the application and runs each private slot as a test; the moc include is needed because
// Q_OBJECT is declared in this source file.
QTEST_MAIN(TestVyber)
#include "tst_vyber.moc"
