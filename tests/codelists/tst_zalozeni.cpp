/*
 * Goes end to end through a fresh installation using only the menus and windows: a workplace, a
 * worker, a client card, this year's holidays and a password, each posted and closed with the
 * dialog recorder expected to show nothing. The stored rows are then checked by SQL. A client is
 * booked into the 9:00 slot from the main window's list, and a second start over the same folder
 * must ask for the new password. The steps depend on their order: the booking needs workplace
 * 00001 and the client's RC, and the password only matters at the next start.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoKlient.h"
#include "codelists/FoParamP.h"
#include "codelists/FoSvatek.h"

#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

// A clinic sets itself up from the menu alone on a fresh installation, then books a client.
class TestZalozeni : public QObject {
    Q_OBJECT

    static void napis(tk::DBGrid* grid, int column, const QString& text) {
        // Selects the column, waits for its cell editor to appear and types into it; if no editor
        // appears, QTRY_VERIFY fails the test and returns before typing.
        grid->setSelectedIndex(column);
        QTRY_VERIFY(grid->cellEditor());
        QTest::keyClicks(grid->cellEditor(), text);
    }
    static void klikni(QAbstractButton* b) {
        // Clicks at most 8 pixels in from the left edge and at half height, so a wide check box or
        // radio button is hit near its left side rather than in the middle of its label.
        kltest::klikni(b, QPoint(std::min(8, b->width() / 2), b->height() / 2));
    }
    static void napis(QLineEdit* e, const QString& text) {
        // Gives the edit focus first, as a user entering the field would, before the keys arrive.
        e->setFocus();
        QTest::keyClicks(e, text);
    }

private Q_SLOTS:
    void aFreshInstallationSetUpThroughTheWindowsThenABooking() {
        tktest::TestDialogs& dialogs = tktest::installTestEnvironment();
        ProgramFolder folder;
        folder.createKalendo(1);
        auto program = std::make_unique<Program>(folder);
        QVERIFY(program->activate());
        // A fresh installation has no password, so the empty one unlocks; at the end the same call
        // no longer unlocks once a password is set.
        program->givePassword(QString());
        TFoKL& w = program->w();
        QVERIFY(w.isUnlocked());
        TCiselniky& c = *w.Ciselniky;

        // A workplace with its interval.
        kltest::ovladac<QAction>(w, "N11Pracoviste")->trigger();
        TFoObjekt* objekty = c.FoObjekt;
        QVERIFY(QTest::qWaitForWindowActive(objekty));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(objekty, "Navigator")->button(N::Insert));
        // The code is typed as "1" and stored as '00001' (see the Objekt check below); each Return
        // moves to the next column, and the interval cell's existing text is selected and replaced
        // with 30.
        napis(kltest::ovladac<tk::DBGrid>(objekty, "FoGrid"), 0, QStringLiteral("1"));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(objekty, "FoGrid")->cellEditor(), Qt::Key_Return);
        QTest::keyClicks(kltest::ovladac<tk::DBGrid>(objekty, "FoGrid")->cellEditor(),
                         QStringLiteral("Vana"));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(objekty, "FoGrid")->cellEditor(), Qt::Key_Return);
        kltest::ovladac<tk::DBGrid>(objekty, "FoGrid")->cellEditor()->selectAll();
        QTest::keyClicks(kltest::ovladac<tk::DBGrid>(objekty, "FoGrid")->cellEditor(), QStringLiteral("30"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(objekty, "Navigator")->button(N::Post));
        // An empty list means the post raised no message.
        QCOMPARE(dialogs.texts(), QStringList());
        objekty->close();

        // A worker.
        kltest::ovladac<QAction>(w, "N15Pracov")->trigger();
        TFoPracovP* pracovnici = c.FoPracovP;
        QVERIFY(QTest::qWaitForWindowActive(pracovnici));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(pracovnici, "Navigator")->button(N::Insert));
        // Column 1 is skipped; code 5 is stored as '05', as checked below.
        napis(kltest::ovladac<tk::DBGrid>(pracovnici, "FoGrid"), 0, QStringLiteral("5"));
        napis(kltest::ovladac<tk::DBGrid>(pracovnici, "FoGrid"), 2, QStringLiteral("Mala"));
        napis(kltest::ovladac<tk::DBGrid>(pracovnici, "FoGrid"), 3, QStringLiteral("Eva"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(pracovnici, "Navigator")->button(N::Post));
        QCOMPARE(dialogs.texts(), QStringList());
        pracovnici->close();

        // A client on the card.
        kltest::ovladac<QAction>(w, "N14Pacienti")->trigger();
        TFoSeznamP* klienti = c.FoSeznamP;
        QVERIFY(QTest::qWaitForWindowActive(klienti));
        // Insert in the client list opens the client card rather than a grid row.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(klienti, "Navigator")->button(N::Insert));
        TFoKlient* karta = c.FoKlient;
        QVERIFY(karta && QTest::qWaitForWindowActive(karta));
        napis(kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni"), QStringLiteral("Svoboda"));
        napis(kltest::ovladac<tk::DBEdit>(karta, "EdJmeno"), QStringLiteral("Jan"));
        napis(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), QStringLiteral("7551011237"));
        napis(kltest::ovladac<tk::DBEdit>(karta, "EdKodZP"), QStringLiteral("111"));
        // Typing the insurer code fills the label with its short name without a post.
        QCOMPARE(kltest::ovladac<QLabel>(karta, "LbZkrZP")->text(), QStringLiteral("VZP"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->button(N::Post));
        QCOMPARE(dialogs.texts(), QStringList());
        karta->close();
        klienti->close();

        // This year's holidays.
        kltest::ovladac<QAction>(w, "N12VolneDny")->trigger();
        TFoSvatek* svatky = c.FoSvatek;
        QVERIFY(QTest::qWaitForWindowActive(svatky));
        dialogs.answerNext(true);
        kltest::klikni(kltest::ovladac<QPushButton>(svatky, "BbImport"));
        // Only the confirmation question is shown; clearing afterwards keeps the later empty-list
        // checks honest.
        QCOMPARE(dialogs.texts().size(), 1); // the question only
        dialogs.clear();
        svatky->close();

        // A password.
        kltest::ovladac<QAction>(w, "N13Parametry")->trigger();
        TFoParamP* parametry = c.FoParamP;
        QVERIFY(QTest::qWaitForWindowActive(parametry));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(parametry, "Navigator")->button(N::Edit));
        kltest::klikni(kltest::ovladac<tk::DBEdit>(parametry, "EdHeslo"));
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(parametry, "EdHeslo"), QStringLiteral("recepce"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(parametry, "Navigator")->button(N::Post));
        parametry->close();
        QCOMPARE(dialogs.texts(), QStringList());

        // KPr '00' was never typed, so it comes from the window's defaults.
        QCOMPARE(
            scalarKL(program->dm(), QStringLiteral("select Nazev||'/'||Interval||'/'||KPr from Objekt where "
                                                   "Kod='00001'"))
                .toString(),
            QStringLiteral("Vana/30/00"));
        QCOMPARE(
            scalarKL(program->dm(), QStringLiteral("select Prijmeni from Pracov where Kod='05'")).toString(),
            QStringLiteral("Mala"));
        // The birth date 01.01.1975, asked for as a range that reads the same on every engine.
        QCOMPARE(
            scalarKL(program->dm(), QStringLiteral("select count(*) from Pacienti where RC='7551011237' and "
                                                   "DatNar>='1975-01-01' and DatNar<'1975-01-02'"))
                .toInt(),
            1);
        // The import took its year from the main window's selected date, which the test expects in
        // 2026.
        QCOMPARE(scalarKL(program->dm(),
                          QStringLiteral("select count(*) from Svatek where Datum>='2026-01-01' and "
                                         "Datum<'2027-01-01'"))
                     .toInt(),
                 13);
        QCOMPARE(scalarKL(program->dm(), QStringLiteral("select Heslo from ParamP")).toString(),
                 QStringLiteral("recepce"));

        // The booking: the workplace picked into the selection from its list, by a double click on the
        // code field and Enter in the list.
        TPanelVyberu& v = *w.GBObdobi;
        TPanelSeznamu& s = *w.PSeznam;
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A double click on the code field opens the workplace list; Enter in its grid picks the
        // current row into the selection.
        kltest::dvojklik(kltest::ovladac<QLineEdit>(v, "EdVObj"));
        QVERIFY(c.FoObjekt && QTest::qWaitForWindowActive(c.FoObjekt));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(c.FoObjekt, "FoGrid"), Qt::Key_Return);
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(kltest::ovladac<QLineEdit>(v, "EdVObj")->text(), QStringLiteral("00001"));
        QCOMPARE(kltest::ovladac<QLabel>(v, "LbVNazObj")->text(), QStringLiteral("Vana"));
        // With the workplace filter checked and the all-rows view chosen, the new-day button reads
        // "Nový D" and builds the day's list.
        klikni(kltest::ovladac<QCheckBox>(v, "ChBVObj"));
        klikni(kltest::ovladac<QRadioButton>(s, "RBZVse"));
        QCOMPARE(kltest::ovladac<QPushButton>(s, "BbTiskNovy")->text(), QStringLiteral("Nový D"));
        kltest::klikni(kltest::ovladac<QPushButton>(s, "BbTiskNovy"));
        tk::Dataset& q = *program->dm().rezervace().QReserve;
        int radek = -1;
        // Dataset rows count from 1; the loop keeps the last row whose start shows 09:00 and
        // leaves -1 when there is none.
        for (int i = 1; i <= q.recordCount(); ++i)
            if (q.rowDisplayText(i, *program->dm().rezervace().QReserveVDatCasOd) == QStringLiteral("09:00"))
                radek = i;
        QVERIFY(radek > 0);
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(s, "DBGridSeznam");
        // Model rows count from 0, hence radek - 1; scrolling first keeps visualRect on screen for
        // the click.
        grid->scrollTo(grid->model()->index(radek - 1, 2));
        kltest::klikni(grid->viewport(), grid->visualRect(grid->model()->index(radek - 1, 2)).center());
        QCOMPARE(q.recNo(), radek);
        // The row's ID is read before editing, so the saved row can later be found by SQL.
        const int id = program->dm().rezervace().QReserveIDRes->asInteger();
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Edit));
        QCOMPARE(q.state(), tk::DatasetState::Edit);
        TPanelDetailu& d = *w.GBDetail;
        // Home puts the cursor at the start before the RC is typed.
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d, "EdDRCP"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d, "EdDRCP"), QStringLiteral("7551011237"));
        QCoreApplication::processEvents(); // the window takes the keys
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d, "EdDJmPac")->text(),
                 QStringLiteral("SVOBODA Jan ")); // surname, name, title
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(s, "Navigator")->button(N::Post));
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QCOMPARE(dialogs.texts(), QStringList());
        // The stored name keeps the trailing space the detail edit showed.
        QCOMPARE(
            scalarKL(program->dm(),
                     QStringLiteral("select RCPacienta||'/'||JmenoPac from Reserve where IDRes=%1").arg(id))
                .toString(),
            QStringLiteral("7551011237/SVOBODA Jan "));
        // No row is left in BlokRes after the post.
        QCOMPARE(scalarKL(program->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);

        // The next start asks for the password set in the parameters.
        program.reset();
        // The first program was destroyed first, so only this one has the folder open.
        Program znovu(folder);
        QVERIFY(znovu.activate());
        znovu.givePassword(QString());
        QVERIFY(!znovu.w().isUnlocked());
        znovu.givePassword(QStringLiteral("recepce"));
        QVERIFY(znovu.w().isUnlocked());
    }
};

// Generates main, which runs the single private slot.
QTEST_MAIN(TestZalozeni)
#include "tst_zalozeni.moc"
