/*
 * Tests the workplaces list (QObjekt) and the workers list (QPracov), both edited in place in
 * their grids. It covers column titles and status-bar hints, F7 or a double click on KPr opening
 * the workers list as a picker, yes/no cells, codes filled with zeros, and posts that are refused.
 * init builds a fresh Ciselniky fixture for each test and clears the messages, and cleanup
 * destroys the fixture, so every test starts from the same data. objekty and pracovnici open a
 * list through its menu action and wait until it is active, while napis replaces the text of the
 * open cell editor. Checks compare recorded messages, dataset states, grid modes and SQL reads.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

// The workplaces and workers lists edited in place: column hints, the permanent worker's pick, codes
// filled with zeros and writes the database refuses.
class TestObjekty : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    // Owned by the test object; it is rebuilt in init and reset in cleanup, so no state from one
    // test reaches the next.
    std::unique_ptr<Ciselniky> t;

    // Triggers N11Pracoviste and returns the workplaces form only once it is active, and null
    // otherwise.
    TFoObjekt* objekty() {
        kltest::ovladac<QAction>(t->w(), "N11Pracoviste")->trigger();
        TFoObjekt* o = t->c().FoObjekt;
        return o && QTest::qWaitForWindowActive(o) ? o : nullptr;
    }
    // Does the same for the workers list through N15Pracov.
    TFoPracovP* pracovnici() {
        kltest::ovladac<QAction>(t->w(), "N15Pracov")->trigger();
        TFoPracovP* o = t->c().FoPracovP;
        return o && QTest::qWaitForWindowActive(o) ? o : nullptr;
    }
    // Types into the cell editor of the selected column.
    static void napis(tk::DBGrid* grid, const QString& text) {
        // Waits for the editor, which can appear only after pending events. Select-all followed by
        // Delete empties it, so the text replaces the cell's value instead of being added to it.
        QTRY_VERIFY(grid->cellEditor());
        QLineEdit* e = grid->cellEditor();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Ciselniky>();
        QVERIFY(t->ok);
        // Clears what building the fixture may have recorded, so only the test's own messages are
        // compared.
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void theWorkplacesColumns() {
        TFoObjekt* o = objekty();
        QVERIFY(o);
        QStringList titles;
        for (int i = 0; i < kltest::ovladac<tk::DBGrid>(o, "FoGrid")->columnCount(); ++i)
            titles << kltest::ovladac<tk::DBGrid>(o, "FoGrid")
                          ->model()
                          ->headerData(i, Qt::Horizontal)
                          .toString();
        // Only Kod and Název pracoviště carry an asterisk in their titles.
        QCOMPARE(titles, (QStringList{"Kód *", "Název pracoviště *", "Interval", "KPr", "Gpp", "Gin", "So",
                                      "Ne", "Sv"}));
        // Row 1 is Magnet; its Gpp (column 4) holds N and its Gin (column 5) holds A.
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellText(1, 4),
                 QStringLiteral("N")); // Gpp of Magnet
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellText(1, 5), QStringLiteral("A"));
        // Panel 0 shows the F1 key, and panel 1 holds the hint, here the plain text.
        QCOMPARE(o->panel(0)->text(), QStringLiteral(" F1"));
        QCOMPARE(o->panel(1)->text(), QStringLiteral(" Nápověda"));
    }

    // Kod and Nazev have no hint of their own and show the plain " Nápověda" text.
    void columnHints_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("hint");
        QTest::newRow("Kod") << "Kod"
                             << " Nápověda";
        QTest::newRow("Nazev") << "Nazev"
                               << " Nápověda";
        QTest::newRow("Interval") << "Interval"
                                  << " Obvyklá doba použití v minutách";
        QTest::newRow("KPr") << "KPr"
                             << " Kód stálého rehabilitačního pracovníka (pokud je)";
        QTest::newRow("Gpp") << "Gpp"
                             << " Generování polední pauzy při založení nového pracovního dne [A/N]";
        QTest::newRow("Gin") << "Gin"
                             << " Generování intervalů při založení nového pracovního dne [A/N]";
        QTest::newRow("So") << "So"
                            << " Pracovní sobota [A/N]";
        QTest::newRow("Ne") << "Ne"
                            << " Pracovní neděle [A/N]";
        QTest::newRow("Sv") << "Sv"
                            << " Práce ve svátek [A/N]";
    }
    // Clicks first on Ne, which has a hint, and then on the row's column. For Kod and Nazev this
    // shows the panel going back to the plain text instead of merely never changing.
    void columnHints() {
        QFETCH(QString, pole);
        QFETCH(QString, hint);
        TFoObjekt* o = objekty();
        QVERIFY(o);
        // From a hinted column, so that a column without a hint shows the plain text again.
        Ciselniky::klikNaBunku(
            kltest::ovladac<tk::DBGrid>(o, "FoGrid"), 0,
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("Ne")));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), 0,
                               Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), pole));
        QCOMPARE(o->panel(1)->text(), hint);
    }

    // Tag is checked to be 1 for the workplaces form on its own, 2 while its workers picker is
    // open, and 1 again after the pick, while the picker itself has Tag 1.
    void f7OnThePermanentWorkerPicksAWorker() {
        TFoObjekt* o = objekty();
        QVERIFY(o);
        QCOMPARE(o->Tag, 1);
        const int kpr = Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("KPr"));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), 1, kpr); // Magnet, worker 03
        // Browse mode: F7 does nothing.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), Qt::Key_F7);
        // In browse mode F7 opens no workers list.
        QVERIFY(t->c().FoPracovP.isNull());
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Edit);
        // In edit mode F7 is sent with the KPr column selected.
        kltest::ovladac<tk::DBGrid>(o, "FoGrid")->setSelectedIndex(kpr);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), Qt::Key_F7);
        TFoPracovP* p = t->c().FoPracovP;
        QVERIFY(p && QTest::qWaitForWindowActive(p));
        QCOMPARE(o->Tag, 2);
        QCOMPARE(p->Tag, 1);
        QCOMPARE(t->dm().ciselniky().QPracovKod->asString(), QStringLiteral("03")); // on the cell's worker
        // The picker opens at an offset of (10, 51) from the main window.
        QCOMPARE(p->pos(), t->w().pos() + QPoint(10, 51));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), 1, 1); // Malá, 01
        // Return on Malá (01) hides the picker and reactivates the workplaces form. The cell gets
        // 01 and the row stays in Edit, while VybranyKod stays empty, because the pick went into
        // the cell and not to a caller.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), Qt::Key_Return);
        QVERIFY(!p->isVisible());
        QVERIFY(Ciselniky::aktivni(o));
        QCOMPARE(t->dm().ciselniky().QObjektKPr->asString(), QStringLiteral("01"));
        QCOMPARE(t->dm().ciselniky().QObjekt->state(), tk::DatasetState::Edit);
        QCOMPARE(o->Tag, 1);
        QCOMPARE(o->PuvodniRezim, 0);
        QCOMPARE(t->w().VybranyKod, QString());
        // Post ends the edit, so the grid returns to Browse and 01 is stored for 00002.
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Post);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select KPr from Objekt where Kod='00002'")).toString(),
                 QStringLiteral("01"));
        // A picker again: a double click hands the workplace back.
        QCOMPARE(t->dm().ciselniky().QObjektKod->asString(), QStringLiteral("00002"));
        // After the post, a double click on row 1 hides the workplaces form and puts its code into
        // VybranyKod.
        Ciselniky::dvojklik(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), 1, 1);
        QVERIFY(!o->isVisible());
        QCOMPARE(t->w().VybranyKod, QStringLiteral("00002"));
    }

    // In edit mode, a double click on Nazev opens nothing, while one on KPr opens the picker.
    void aDoubleClickOnThePermanentWorkerInEditModePicksToo() {
        TFoObjekt* o = objekty();
        QVERIFY(o);
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Edit);
        const int kpr = Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("KPr"));
        Ciselniky::dvojklik(
            kltest::ovladac<tk::DBGrid>(o, "FoGrid"), 0,
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("Nazev")));
        QVERIFY(t->c().FoPracovP.isNull());
        Ciselniky::dvojklik(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), 0, kpr);
        TFoPracovP* p = t->c().FoPracovP;
        QVERIFY(p && QTest::qWaitForWindowActive(p));
        // Esc: the cell keeps its value.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), Qt::Key_Escape);
        QVERIFY(Ciselniky::aktivni(o));
        QCOMPARE(t->dm().ciselniky().QObjektKPr->asString(), QStringLiteral("00"));
        QCOMPARE(o->Tag, 1);
        // Cancel ends the edit without writing anything.
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Cancel);
    }

    // A yes/no cell takes A or N; anything else is said once. Enter and Post leave the refused text in the
    // cell to be put right; Tab moves on and the cell keeps its value.
    void aWrongYesNoIsSaidOnce_data() {
        QTest::addColumn<QString>("leave");
        QTest::addColumn<bool>("stays");
        QTest::newRow("Enter") << "enter" << true;
        QTest::newRow("Tab") << "tab" << false;
        QTest::newRow("Post") << "post" << true;
    }
    // Types x into the Gpp cell of row 0 and leaves it in the row's way. The message appears once
    // and the row stays in Edit. The selected column stays on Gpp for Enter and Post and moves to
    // gpp + 1 for Tab, and a cell editor stays open either way.
    void aWrongYesNoIsSaidOnce() {
        QFETCH(QString, leave);
        QFETCH(bool, stays);
        TFoObjekt* o = objekty();
        QVERIFY(o);
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Edit);
        const int gpp = Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("Gpp"));
        kltest::ovladac<tk::DBGrid>(o, "FoGrid")->setSelectedIndex(gpp);
        napis(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("x"));
        if (leave == "enter")
            QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(), Qt::Key_Return);
        else if (leave == "tab")
            QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(), Qt::Key_Tab);
        else
            kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Post);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("'x' není platná logická hodnota.")});
        QCOMPARE(t->dm().ciselniky().QObjekt->state(), tk::DatasetState::Edit);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->selectedIndex(), stays ? gpp : gpp + 1);
        QTRY_VERIFY(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor());
        if (stays)
            QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor()->text(), QStringLiteral("x"));
        // The refused text never reaches the field, so Gpp keeps its true value.
        QVERIFY(t->dm().ciselniky().QObjektGpp->asBoolean());
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Cancel);
        // Cancel with the x still in the cell shows no second message.
        QCOMPARE(dialogs->texts().size(), 1);
        // The database still has exactly one workplace with Gpp set.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Objekt where Gpp=1")).toInt(), 1);
    }

    // Inserts a workplace with code 2, which is filled to 00002 and collides with Magnet. The post
    // is refused with a message, the dataset stays in Insert and the grid in Edit, the typed name
    // is kept, and the stored row keeps its name.
    void aDuplicateWorkplaceIsRefusedAndStaysInEdit() {
        TFoObjekt* o = objekty();
        QVERIFY(o);
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Insert);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        kltest::ovladac<tk::DBGrid>(o, "FoGrid")->setSelectedIndex(0);
        napis(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("2"));
        // Return moves the editor from the code to the name column, where napis types next.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(), Qt::Key_Return);
        napis(kltest::ovladac<tk::DBGrid>(o, "FoGrid"), QStringLiteral("Druhy magnet"));
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Post);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Duplicitní kód pracoviště !")});
        QCOMPARE(t->dm().ciselniky().QObjekt->state(), tk::DatasetState::Insert);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        QCOMPARE(t->dm().ciselniky().QObjektNazev->asString(), QStringLiteral("Druhy magnet"));
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Nazev from Objekt where Kod='00002'")).toString(),
                 QStringLiteral("Magnet"));
        kltest::ovladac<tk::DBNavigator>(o, "Navigator")->click(N::Cancel);
    }

    // A new row is written from its first column that takes typing, whichever column was used last: the
    // code goes into the code, not into the name.
    void aNewRowStartsInItsFirstColumn_data() {
        QTest::addColumn<bool>("pracovnici");
        QTest::addColumn<QString>("kod");
        QTest::newRow("workplaces") << false << "00003";
        QTest::newRow("workers") << true << "03";
    }
    // Opens the editor on the name of row 0 so that the name is the last column used. After
    // Cancel, Insert must still select column 0. Typing 3 and Return then gives Kod 00003 for a
    // workplace or 03 for a worker, and the name stays empty.
    void aNewRowStartsInItsFirstColumn() {
        QFETCH(bool, pracovnici);
        QFETCH(QString, kod);
        // Both branches are cast to QWidget* so the conditional has one type.
        QWidget* o =
            pracovnici ? static_cast<QWidget*>(this->pracovnici()) : static_cast<QWidget*>(objekty());
        QVERIFY(o);
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(o, "FoGrid");
        tk::Dataset* d = pracovnici ? t->dm().ciselniky().QPracov : t->dm().ciselniky().QObjekt;
        const QString jmeno = pracovnici ? QStringLiteral("Prijmeni") : QStringLiteral("Nazev");
        const int sloupecJmena = Ciselniky::sloupec(grid, jmeno);
        // The last row edited in its name.
        Ciselniky::klikNaBunku(grid, 0, sloupecJmena);
        // klikni presses the navigator's button by mouse, the way a user would.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Edit));
        QTRY_VERIFY(grid->cellEditor());
        QCOMPARE(grid->selectedIndex(), sloupecJmena);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Cancel));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Insert));
        QCOMPARE(d->state(), tk::DatasetState::Insert);
        QCOMPARE(grid->selectedIndex(), 0);
        QTRY_VERIFY(grid->cellEditor());
        QTest::keyClicks(grid->cellEditor(), QStringLiteral("3"));
        QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
        QCOMPARE(d->fieldByName(QStringLiteral("Kod")).asString(), kod);
        QCOMPARE(d->fieldByName(jmeno).asString(), QString());
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Cancel));
    }

    // A short code's cell takes what is typed whole, however the cell was entered: "2" into the worker's
    // "00" gives the worker 02 (not "20"), "01" typed after a click in the middle of "00" gives 01.
    void aCodeTypedIntoItsCellReplacesIt_data() {
        QTest::addColumn<bool>("znovu"); // a second click, into the open cell's middle
        QTest::addColumn<QString>("napsano");
        QTest::addColumn<QString>("kpr");
        QTest::newRow("a click on the cell, one digit") << false << "2"
                                                        << "02";
        QTest::newRow("a click on the cell, two digits") << false << "01"
                                                         << "01";
        QTest::newRow("a click into the open cell") << true << "01"
                                                    << "01";
    }
    // Inserts a row with code 3 and name Lymfo, then clicks the KPr cell, whose editor shows 00,
    // and for one row clicks again into its middle. The typed digits must replace 00 whole, so
    // Post stores the row's kpr with no message.
    void aCodeTypedIntoItsCellReplacesIt() {
        QFETCH(bool, znovu);
        QFETCH(QString, napsano);
        QFETCH(QString, kpr);
        TFoObjekt* o = objekty();
        QVERIFY(o);
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(o, "FoGrid");
        const int sloupecKPr = Ciselniky::sloupec(grid, QStringLiteral("KPr"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Insert));
        QTRY_VERIFY(grid->cellEditor());
        QTest::keyClicks(grid->cellEditor(), QStringLiteral("3"));
        QTest::keyClick(grid->cellEditor(), Qt::Key_Return);
        // After Return on the code, the editor is in the name column, which receives Lymfo.
        QTest::keyClicks(grid->cellEditor(), QStringLiteral("Lymfo"));
        // The centre of the current row's KPr cell, in the viewport's coordinates, where the click
        // lands.
        const QPoint stred = Ciselniky::bunka(grid, grid->currentIndex().row(), sloupecKPr);
        kltest::klikni(grid->viewport(), stred);
        QTRY_VERIFY(grid->cellEditor());
        QCOMPARE(grid->selectedIndex(), sloupecKPr);
        QCOMPARE(grid->cellEditor()->text(), QStringLiteral("00"));
        if (znovu) {
            kltest::klikni(grid->viewport(), stred);
            QVERIFY(grid->cellEditor()->hasFocus());
        }
        QTest::keyClicks(grid->cellEditor(), napsano);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Post));
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select KPr from Objekt where Kod='00003'")).toString(),
                 kpr);
    }

    // A worker inserted with code 7 is stored as 07 with the surname Novak. After the post the
    // list shows him between Malá and Velký, so the codes read 03, 01, 07, 02 in the order of the
    // surnames Adámek, Malá, Novak, Velký, and the current record is the new worker.
    void aWorkerCodeIsFilledWithZerosAndShownInItsPlace() {
        TFoPracovP* p = pracovnici();
        QVERIFY(p);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->cellText(0, 2), QStringLiteral("Adámek"));
        kltest::ovladac<tk::DBNavigator>(p, "Navigator")->click(N::Insert);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        kltest::ovladac<tk::DBGrid>(p, "FoGrid")->setSelectedIndex(0);
        napis(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), QStringLiteral("7"));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->cellEditor(), Qt::Key_Return);
        // The two Returns carry the editor from the code to column 2, the surname.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->cellEditor(), Qt::Key_Return);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->selectedIndex(), 2);
        napis(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), QStringLiteral("Novak"));
        kltest::ovladac<tk::DBNavigator>(p, "Navigator")->click(N::Post);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Prijmeni from Pracov where Kod='07'")).toString(),
                 QStringLiteral("Novak"));
        QCOMPARE(Ciselniky::hodnoty(t->dm().ciselniky().QPracov, QStringLiteral("Kod")),
                 (QStringList{"03", "01", "07", "02"}));
        QCOMPARE(t->dm().ciselniky().QPracovKod->asString(), QStringLiteral("07"));
    }

    void aWorkerCodeTakenOrMeaningNobodyIsRefusedAndStaysInEdit_data() {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("zprava");
        QTest::addColumn<QString>("vDatabazi"); // the surname stored under the code
        QTest::newRow("taken") << "02"
                               << "Duplicitní kód pracovníka !"
                               << "Velký";
        QTest::newRow("00 means no worker") << "00"
                                            << "Kód pracovníka musí být nenulový"
                                            << "";
    }
    // Both codes are refused on Post with their own message. The dataset stays in Insert and the
    // grid in Edit, the typed surname is kept, and the database still holds Velký under 02 and
    // nothing under 00.
    void aWorkerCodeTakenOrMeaningNobodyIsRefusedAndStaysInEdit() {
        QFETCH(QString, kod);
        QFETCH(QString, zprava);
        QFETCH(QString, vDatabazi);
        TFoPracovP* p = pracovnici();
        QVERIFY(p);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(p, "Navigator")->button(N::Insert));
        kltest::ovladac<tk::DBGrid>(p, "FoGrid")->setSelectedIndex(0);
        napis(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), kod);
        kltest::ovladac<tk::DBGrid>(p, "FoGrid")->setSelectedIndex(2);
        napis(kltest::ovladac<tk::DBGrid>(p, "FoGrid"), QStringLiteral("Druhy"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(p, "Navigator")->button(N::Post));
        QCOMPARE(dialogs->texts(), QStringList{zprava});
        QCOMPARE(t->dm().ciselniky().QPracov->state(), tk::DatasetState::Insert);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(p, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        QCOMPARE(t->dm().ciselniky().QPracovPrijmeni->asString(), QStringLiteral("Druhy"));
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Prijmeni from Pracov where Kod='%1'").arg(kod))
                     .toString(),
                 vDatabazi);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(p, "Navigator")->button(N::Cancel));
        // After Cancel the list holds only the fixture's three workers.
        QCOMPARE(t->dm().ciselniky().QPracov->recordCount(), 3);
    }
};

// QTEST_MAIN creates the application and runs each private slot, with init and cleanup around each
// one.
QTEST_MAIN(TestObjekty)
#include "tst_objekty.moc"
