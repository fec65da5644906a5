/*
 * Drives the three list windows, workplaces, clients and workers, that t->c() holds as FoObjekt,
 * FoSeznamP and FoPracovP. They are reached from menu actions, from F7 or a double click in fields
 * of t->w(), or directly through otevri. A pick hides the list and stores the code in
 * t->w().VybranyKod. The asking field is tagged 2 while it waits; t->zpet() returns to t->w(),
 * delivers the code to a field still tagged 2 and resets the tag to 0. Other tests cover sorting
 * by title clicks, the search box, Czech ordering, and how an edited row blocks picks, sorts and
 * Esc. Every test starts from a fixture seeded by den.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoKlient.h"

#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

namespace {
// A founded day of workplace 00001 today with one free slot at 08:00.
void den(TDmKL& dm) {
    // Passed to the Ciselniky constructor in init, so each test gets these rows. The first and
    // last rows carry markers; the middle one, with empty marker and text, is the free slot.
    reservation(dm, QStringLiteral("00001"), dnes(), 8, 0, 0, QStringLiteral("1"),
                QStringLiteral("======ZPD======="));
    reservation(dm, QStringLiteral("00001"), dnes(), 8, 0, 30, QString(), QString());
    reservation(dm, QStringLiteral("00001"), dnes(), 16, 30, 0, QStringLiteral("4"),
                QStringLiteral("======KPD======="));
}

// Used as a column type in the data tables; Q_DECLARE_METATYPE below lets QTest::addColumn and
// QFETCH carry it.
enum Seznam { Objekty, Klienti, Pracovnici };
} // namespace

Q_DECLARE_METATYPE(Seznam)

// The list windows of workplaces, clients and workers: opening them, searching and sorting, and the pick
// that carries a code back to the main window's field that asked for it.
class TestSeznamy : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Ciselniky> t;

    // Opens the chosen list at offset (10,51) from t->w() through the matching Otevri* call of
    // t->c(), then returns the pointer that call leaves in t->c(). mode and code pass through
    // unchanged. nullptr comes back only for a value outside the enum.
    TFoSeznam* otevri(Seznam s, int mode, const QString& code = QString()) {
        TCiselniky& c = t->c();
        const int l = t->w().x() + 10, tp = t->w().y() + 51;
        switch (s) {
        case Objekty:
            c.OtevriObjekty(l, tp, mode, code);
            return c.FoObjekt;
        case Klienti:
            c.OtevriKlienty(l, tp, mode, code);
            return c.FoSeznamP;
        case Pracovnici:
            c.OtevriPracovniky(l, tp, mode, code);
            return c.FoPracovP;
        }
        return nullptr;
    }
    // New rows of a list by name, written through the list's dataset as its windows write them.
    void zapis(Seznam s, const QStringList& jmena) {
        // Workplace codes are zero-padded to five digits from 10 on (i=0 gives "00010", i=1 gives
        // "00011"). Worker codes are plain numbers from "10", and clients get only a surname. Each
        // row is appended and posted on its own.
        for (int i = 0; i < jmena.size(); ++i) {
            switch (s) {
            case Objekty:
                t->dm().ciselniky().QObjekt->append();
                t->dm().ciselniky().QObjektKod->setAsString(
                    QStringLiteral("%1").arg(10 + i, 5, 10, QLatin1Char('0')));
                t->dm().ciselniky().QObjektNazev->setAsString(jmena[i]);
                t->dm().ciselniky().QObjekt->post();
                break;
            case Klienti:
                t->dm().ciselniky().QPacienti->append();
                t->dm().ciselniky().QPacientiPrijmeni->setAsString(jmena[i]);
                t->dm().ciselniky().QPacienti->post();
                break;
            case Pracovnici:
                t->dm().ciselniky().QPracov->append();
                t->dm().ciselniky().QPracovKod->setAsString(QString::number(10 + i));
                t->dm().ciselniky().QPracovPrijmeni->setAsString(jmena[i]);
                t->dm().ciselniky().QPracov->post();
                break;
            }
        }
    }
    QLineEdit* vyberovePole(Seznam s) {
        // The selection field of t->w() that asks each list for a code: EdVObj for workplaces,
        // EdVRCP for clients, EdVKPr for workers.
        return s == Objekty   ? kltest::ovladac<QLineEdit>(t->w(), "EdVObj")
               : s == Klienti ? kltest::ovladac<QLineEdit>(t->w(), "EdVRCP")
                              : kltest::ovladac<QLineEdit>(t->w(), "EdVKPr");
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        // den seeds the day before the windows are built; a failed setup stops the slot.
        t = std::make_unique<Ciselniky>(den);
        QVERIFY(t->ok);
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void menuOpensEachList_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // mode is compared with the window's Tag, so workplaces opened from the menu carry 1 while
        // clients and workers carry 0.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("lbCo");
        // Tooltips in navigator button order, index 0 through ButtonCount-1.
        QTest::addColumn<QStringList>("hints");
        QTest::newRow("workplaces") << "N11Pracoviste"
                                    << "FoObjekt"
                                    << "Pracoviště" << 1 << "Kód"
                                    << QStringList{"První věta",     "Předchozí věta", "Následující věta",
                                                   "Poslední věta",  "Přidat větu",    "Smazat větu",
                                                   "Opravit údaje",  "Potvrdit změny", "Zrušit změny",
                                                   "Refresh na síti"};
        QTest::newRow("clients") << "N14Pacienti"
                                 << "FoSeznamP"
                                 << "Seznam klientů" << 0 << "Jméno"
                                 << QStringList{"První klient",          "Předchozí klient",
                                                "Následující klient",    "Poslední klient",
                                                "Přidat klienta",        "Smazat klienta",
                                                "Opravit údaje klienta", "Potvrdit změny",
                                                "Zrušit změny",          "Refresh na síti"};
        QTest::newRow("workers")
            << "N15Pracov"
            << "FoPracovP"
            << "Rehabilitační pracovníci" << 0 << "Jméno"
            << QStringList{"První pracovník",          "Předchozí pracovník", "Následující pracovník",
                           "Poslední pracovník",       "Přidat pracovníka",   "Smazat pracovníka",
                           "Opravit údaje pracovníka", "Potvrdit změny",      "Zrušit změny",
                           "Refresh na síti"};
    }
    void menuOpensEachList() {
        QFETCH(QString, item);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        QFETCH(int, mode);
        QFETCH(QString, lbCo);
        QFETCH(QStringList, hints);
        auto* action = t->w().findChild<QAction*>(item);
        QVERIFY(action);
        action->trigger();
        TFoSeznam* okno = nullptr;
        // Looks the window up by object name among the visible top-level widgets, not through
        // t->c(); if several match, the last one wins.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == window && w->isVisible())
                okno = qobject_cast<TFoSeznam*>(w);
        QVERIFY(okno);
        QCOMPARE(okno->windowTitle(), caption);
        QCOMPARE(okno->Tag, mode);
        QCOMPARE(kltest::ovladac<QLabel>(okno, "LbCo")->text(), lbCo);
        QCOMPARE(kltest::ovladac<QLabel>(okno, "LbHledat")->text(), QStringLiteral("Hledat"));
        QCOMPARE(okno->pos(), t->w().pos() + QPoint(10, 51));
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
        QStringList shown;
        // Reads the tooltip of every button index. The size check below then requires all ten to
        // be visible.
        for (int b = 0; b < N::ButtonCount; ++b)
            shown << kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->button(N::Button(b))->toolTip();
        QCOMPARE(shown, hints);
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->visibleButtons().size(), 10);
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->width(), 300);
        // A second call shows the same window where the user left it.
        okno->move(okno->pos() + QPoint(40, 30));
        const QPoint kde = okno->pos();
        // Triggering again must reuse the moved window, not rebuild it at the default offset.
        action->trigger();
        // QTRY_VERIFY allows the window to be shown again after a pass of the event loop.
        QTRY_VERIFY(okno->isVisible());
        QCOMPARE(okno->pos(), kde);
    }

    void aPickReachesTheSelectionFieldThatAsked_data() {
        QTest::addColumn<Seznam>("seznam");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("code");
        // row is the grid row clicked in column 1, and code is the value expected in VybranyKod
        // and finally in the field.
        QTest::newRow("workplaces") << Objekty << 1 << "00002";
        // A client without a birth number is picked by the identifier.
        QTest::newRow("clients by identifier") << Klienti << 1 << "123";
        QTest::newRow("clients by birth number") << Klienti << 2 << "8551011234";
        QTest::newRow("workers") << Pracovnici << 2 << "02";
    }
    // F7 tags the field 2 and opens its list; a click on a cell plus Return picks, hides the list
    // and fills VybranyKod. t->zpet() then copies the code into the field, empties VybranyKod and
    // resets the tag to 0. The last check shows the list was only hidden, since opening it again
    // returns the same pointer.
    void aPickReachesTheSelectionFieldThatAsked() {
        QFETCH(Seznam, seznam);
        QFETCH(int, row);
        QFETCH(QString, code);
        QLineEdit* pole = vyberovePole(seznam);
        // F7 in the field asks its list for a code.
        pole->setFocus();
        QTest::keyClick(pole, Qt::Key_F7);
        QCOMPARE(tagOf(pole), 2);
        TCiselniky& c = t->c();
        TFoSeznam* okno = seznam == Objekty   ? static_cast<TFoSeznam*>(c.FoObjekt)
                          : seznam == Klienti ? static_cast<TFoSeznam*>(c.FoSeznamP)
                                              : static_cast<TFoSeznam*>(c.FoPracovP);
        QVERIFY(okno && QTest::qWaitForWindowActive(okno));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), row, 1);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QVERIFY(!okno->isVisible());
        QCOMPARE(t->w().VybranyKod, code);
        QVERIFY(t->zpet());
        QCOMPARE(pole->text(), code);
        QCOMPARE(t->w().VybranyKod, QString());
        QCOMPARE(tagOf(pole), 0);
        // Hidden, not destroyed.
        QVERIFY(otevri(seznam, 1) == okno);
    }

    void aDoubleClickPicksAndTheClientsListCloses_data() {
        QTest::addColumn<Seznam>("seznam");
        QTest::addColumn<bool>("destroyed");
        // destroyed tells whether the list must be deleted after a double-click pick; only the
        // clients list is.
        QTest::newRow("workplaces") << Objekty << false;
        QTest::newRow("clients") << Klienti << true;
        QTest::newRow("workers") << Pracovnici << false;
    }
    void aDoubleClickPicksAndTheClientsListCloses() {
        QFETCH(Seznam, seznam);
        QFETCH(bool, destroyed);
        // A QPointer lets the test see the clients window being deleted instead of reading a
        // dangling pointer.
        QPointer<TFoSeznam> okno = otevri(seznam, 1);
        QVERIFY(QTest::qWaitForWindowActive(okno));
        Ciselniky::dvojklik(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), 0, 1);
        QVERIFY(!t->w().VybranyKod.isEmpty());
        // A click through the window lets the clients list go at once.
        QVERIFY(okno.isNull() || !okno->isVisible());
        if (destroyed)
            QTRY_VERIFY(okno.isNull());
        else
            QVERIFY(!okno.isNull());
    }

    void aDetailFieldReceivesOnlyWhileTheRowIsEdited() {
        // Shows the day of 00001 and selects record 2, the free slot whose worker code reads "00"
        // before anything is delivered.
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        tk::Dataset* q = t->dm().rezervace().QReserve;
        q->setRecNo(2);
        // Not edited: the pick stays undelivered. A double click on the field asks the workers' list.
        kltest::dvojklik(kltest::ovladac<tk::DBEdit>(t->w(), "EdDKPr"));
        TFoSeznam* okno = t->c().FoPracovP;
        QVERIFY(okno && QTest::qWaitForWindowActive(okno));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), 2, 1);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QVERIFY(t->zpet());
        // In Browse state the pick of row 2 is not written to the reservation. It stays in
        // VybranyKod as "02", and the field's tag still returns to 0.
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("00"));
        QCOMPARE(t->w().VybranyKod, QStringLiteral("02"));
        QCOMPARE(tagOf(kltest::ovladac<tk::DBEdit>(t->w(), "EdDKPr")), 0);
        // Edited: delivered into the reservation.
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        QCOMPARE(q->state(), tk::DatasetState::Edit);
        kltest::dvojklik(kltest::ovladac<tk::DBEdit>(t->w(), "EdDKPr"));
        QVERIFY(QTest::qWaitForWindowActive(okno));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), 1, 1);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QVERIFY(t->zpet());
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("01"));
        QCOMPARE(t->w().VybranyKod, QString());
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Cancel);
    }

    void escEmptiesThePick() {
        QLineEdit* pole = kltest::ovladac<QLineEdit>(t->w(), "EdVObj");
        // Sets up the state F7 would leave behind: text "00002" in the field and tag 2.
        pole->setText(QStringLiteral("00002"));
        setTag(pole, 2);
        TFoSeznam* okno = otevri(Objekty, 1, QStringLiteral("00002"));
        QVERIFY(QTest::qWaitForWindowActive(okno));
        // Opening with a code stores it in VybranyKod and moves the workplace dataset onto that
        // row.
        QCOMPARE(t->w().VybranyKod, QStringLiteral("00002"));
        QCOMPARE(t->dm().ciselniky().QObjektKod->asString(), QStringLiteral("00002"));
        // Esc hides the list and empties VybranyKod, so t->zpet() delivers nothing: the field
        // keeps its own "00002" and its tag returns to 0.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Escape);
        QVERIFY(!okno->isVisible());
        QCOMPARE(t->w().VybranyKod, QString());
        QVERIFY(t->zpet());
        QCOMPARE(pole->text(), QStringLiteral("00002"));
        QCOMPARE(tagOf(pole), 0);
    }

    void escInAnEditorWindowDoesNothing_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("clients") << "N14Pacienti";
        QTest::newRow("workers") << "N15Pracov";
    }
    void escInAnEditorWindowDoesNothing() {
        QFETCH(QString, item);
        t->w().findChild<QAction*>(item)->trigger();
        // Both items open their list with mode 0; in that state Esc must not hide the window.
        TFoSeznam* okno = item == QLatin1String("N14Pacienti") ? static_cast<TFoSeznam*>(t->c().FoSeznamP)
                                                               : t->c().FoPracovP;
        QVERIFY(okno && QTest::qWaitForWindowActive(okno));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Escape);
        QVERIFY(okno->isVisible());
    }

    void aPickAfterGoingBackToTheMainWindowReachesNobody() {
        QLineEdit* pole = kltest::ovladac<QLineEdit>(t->w(), "EdVKPr");
        const QString before = pole->text();
        // The field waits with tag 2 as after F7, and the list is opened as a picker.
        setTag(pole, 2);
        TFoSeznam* okno = otevri(Pracovnici, 1);
        QVERIFY(QTest::qWaitForWindowActive(okno));
        // The user goes back to the main window by a click on it, then returns to the list.
        QVERIFY(t->zpet());
        QCOMPARE(tagOf(pole), 0);
        QVERIFY(Ciselniky::aktivni(okno));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), 2, 1);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        // The pick still fills VybranyKod, but the field keeps the text it had before.
        QCOMPARE(t->w().VybranyKod, QStringLiteral("02"));
        QVERIFY(t->zpet());
        QCOMPARE(pole->text(), before);
        // Kept until the next opening overwrites it.
        QCOMPARE(t->w().VybranyKod, QStringLiteral("02"));
        // Only a new opening replaces the leftover "02", here with "01" passed as the code.
        otevri(Pracovnici, 1, QStringLiteral("01"));
        QCOMPARE(t->w().VybranyKod, QStringLiteral("01"));
    }

    void theWorkplacesListFromTheMenuPicksForNobody() {
        const QString before = kltest::ovladac<QLineEdit>(t->w(), "EdVObj")->text();
        // The menu opens the workplaces list in mode 1, so a pick hides it and sets VybranyKod to
        // "00002". No field is tagged, so EdVObj stays unchanged.
        kltest::ovladac<QAction>(t->w(), "N11Pracoviste")->trigger();
        TFoSeznam* okno = t->c().FoObjekt;
        QVERIFY(QTest::qWaitForWindowActive(okno));
        Ciselniky::klikNaBunku(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), 1, 1);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QVERIFY(!okno->isVisible());
        QVERIFY(t->zpet());
        QCOMPARE(kltest::ovladac<QLineEdit>(t->w(), "EdVObj")->text(), before);
        QCOMPARE(t->w().VybranyKod, QStringLiteral("00002"));
    }

    void theClientsPickerPositionsOnTheCallersCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("prijmeni");
        // Columns pair the code passed to the opening with the surname of the row it must land on.
        // An exact identifier or birth number finds its client, as does the start of a birth
        // number, while an unknown or empty code falls back to the first row.
        QTest::newRow("identifier") << "123"
                                    << "Dvořák";
        QTest::newRow("birth number") << "8551011234"
                                      << "Nováková";
        QTest::newRow("start of a birth number") << "700101123"
                                                 << "Adamová";
        QTest::newRow("unknown: first row") << "99"
                                            << "Adamová";
        QTest::newRow("empty: first row") << ""
                                          << "Adamová";
    }
    void theClientsPickerPositionsOnTheCallersCode() {
        QFETCH(QString, code);
        QFETCH(QString, prijmeni);
        // Away from the first row first, so that staying there is seen.
        t->dm().ciselniky().QPacienti->last();
        otevri(Klienti, 1, code);
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), prijmeni);
        // The code passed in is kept in VybranyKod even when no row matches it.
        QCOMPARE(t->w().VybranyKod, code);
    }

    void titleClicksSortByCodeOrName_data() {
        QTest::addColumn<Seznam>("seznam");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("lbCo");
        QTest::addColumn<int>("rezim");
        QTest::addColumn<QString>("sloupec");
        QTest::addColumn<QStringList>("poradi");
        // Columns: the column whose title is clicked, the label LbCo then shows, the expected
        // rezimHledani, the column read back and its expected order. Workplaces by name put
        // "00002" before "00001", the reverse of their codes.
        QTest::newRow("workplaces by name") << Objekty << "Nazev"
                                            << "Název" << 1 << "Kod" << QStringList{"00002", "00001"};
        QTest::newRow("workplaces by code") << Objekty << "Kod"
                                            << "Kód" << 0 << "Kod" << QStringList{"00001", "00002"};
        QTest::newRow("clients by birth number")
            << Klienti << "RC"
            << "RČ" << 0 << "IDPacienta" << QStringList{"123", "200", "5"};
        QTest::newRow("clients by name") << Klienti << "VCeleJmeno"
                                         << "Jméno" << 1 << "IDPacienta" << QStringList{"200", "123", "5"};
        QTest::newRow("workers by code") << Pracovnici << "Kod"
                                         << "Kód" << 0 << "Kod" << QStringList{"01", "02", "03"};
        QTest::newRow("workers by surname") << Pracovnici << "Prijmeni"
                                            << "Příjmení" << 1 << "Kod" << QStringList{"03", "01", "02"};
    }
    void titleClicksSortByCodeOrName() {
        QFETCH(Seznam, seznam);
        QFETCH(QString, pole);
        QFETCH(QString, lbCo);
        QFETCH(int, rezim);
        QFETCH(QString, sloupec);
        QFETCH(QStringList, poradi);
        // Opened in mode 0; a single click on the given title must bring label, search mode and
        // order to the expected values.
        TFoSeznam* okno = otevri(seznam, 0);
        // The other sort first, so that the click is seen.
        Ciselniky::klikNaTitulek(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
                                 Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), pole));
        QCOMPARE(kltest::ovladac<QLabel>(okno, "LbCo")->text(), lbCo);
        QCOMPARE(okno->rezimHledani(), rezim);
        QCOMPARE(Ciselniky::hodnoty(okno->dataset(), sloupec), poradi);
    }

    // F7 in a selection field while a new worker is being typed in the workers window: the row is stored
    // first when the user agrees, and the window then works as a picker; otherwise it stays being written.
    void aPickerNeverDropsARowBeingWritten_data() {
        // ulozit is the answer to the question F7 asks while a worker row is being inserted.
        QTest::addColumn<bool>("ulozit");
        QTest::newRow("stored, then picked") << true;
        QTest::newRow("kept for writing") << false;
    }
    void aPickerNeverDropsARowBeingWritten() {
        QFETCH(bool, ulozit);
        TFoSeznam* okno = otevri(Pracovnici, 0);
        QVERIFY(QTest::qWaitForWindowActive(okno));
        // Insert switches the grid to Edit mode, and the new row gets code "07" before the window
        // loses focus.
        kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Insert);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        t->dm().ciselniky().QPracovKod->setAsString(QStringLiteral("07"));
        t->dm().ciselniky().QPracovPrijmeni->setAsString(QStringLiteral("Nový"));
        // Back in the main window, F7 in the worker field.
        t->w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t->w()));
        QLineEdit* pole = vyberovePole(Pracovnici);
        pole->setFocus();
        dialogs->clear();
        dialogs->answerNext(ulozit);
        QTest::keyClick(pole, Qt::Key_F7);
        // Exactly one dialog, and it is a question, before the list takes focus again.
        QCOMPARE(dialogs->shown().size(), size_t(1));
        QVERIFY(dialogs->shown().front().isQuestion);
        QVERIFY(QTest::qWaitForWindowActive(okno));
        const int ulozeno =
            scalarKL(t->dm(), QStringLiteral("select count(*) from Pracov where Kod='07'")).toInt();
        // A "no" keeps the row unposted and still in insert, with its surname, and Cancel returns
        // the grid to Browse.
        if (!ulozit) {
            // Nothing lost: the row is still being written, and Cancel works.
            QCOMPARE(ulozeno, 0);
            QVERIFY(t->dm().ciselniky().QPracov->isEditing());
            QCOMPARE(t->dm().ciselniky().QPracovPrijmeni->asString(), QStringLiteral("Nový"));
            kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Cancel);
            QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
            return;
        }
        QCOMPARE(ulozeno, 1);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
        // The picker works: Enter on the new worker hands its code back.
        QVERIFY(t->dm().ciselniky().QPracov->locate(QStringLiteral("Kod"), QStringLiteral("07")));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QVERIFY(!okno->isVisible());
        QCOMPARE(t->w().VybranyKod, QStringLiteral("07"));
    }

    void otherTitlesAndTitlesWhileEditingDoNothing() {
        TFoSeznam* okno = otevri(Pracovnici, 0);
        // The order by code is kept to show that neither ignored click below re-sorted the list.
        const QStringList poradi = Ciselniky::hodnoty(okno->dataset(), QStringLiteral("Kod"));
        // The "Titul" title is neither code nor name, so the label stays "Jméno".
        Ciselniky::klikNaTitulek(
            kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), QStringLiteral("Titul")));
        QCOMPARE(kltest::ovladac<QLabel>(okno, "LbCo")->text(), QStringLiteral("Jméno"));
        kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Edit);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        // While the grid is in Edit mode even the Kod title is ignored.
        Ciselniky::klikNaTitulek(
            kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), QStringLiteral("Kod")));
        QCOMPARE(kltest::ovladac<QLabel>(okno, "LbCo")->text(), QStringLiteral("Jméno"));
        kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Cancel);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
        QCOMPARE(Ciselniky::hodnoty(okno->dataset(), QStringLiteral("Kod")), poradi);
    }

    void openingAgainRestoresTheDefaultOrder() {
        TFoSeznam* okno = otevri(Objekty, 1);
        // Sorting by name puts "00002" first; reopening must go back to the code label, mode 0 and
        // code order.
        Ciselniky::klikNaTitulek(
            kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), QStringLiteral("Nazev")));
        QCOMPARE(Ciselniky::hodnoty(okno->dataset(), QStringLiteral("Kod")), (QStringList{"00002", "00001"}));
        otevri(Objekty, 1);
        QCOMPARE(kltest::ovladac<QLabel>(okno, "LbCo")->text(), QStringLiteral("Kód"));
        QCOMPARE(okno->rezimHledani(), 0);
        QCOMPARE(Ciselniky::hodnoty(okno->dataset(), QStringLiteral("Kod")), (QStringList{"00001", "00002"}));
    }

    void theSearchBoxPositionsAsTyped_data() {
        QTest::addColumn<Seznam>("seznam");
        // Columns: the list, the title clicked first, the text typed into the search box, the
        // field read back and the value that field must then hold, trimmed.
        QTest::addColumn<QString>("titulek"); // clicked first; empty: the opening's mode
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("najde");
        QTest::newRow("workplaces by code") << Objekty << ""
                                            << "00002"
                                            << "Kod"
                                            << "00002";
        QTest::newRow("workplaces by name") << Objekty << "Nazev"
                                            << "Va"
                                            << "Kod"
                                            << "00001";
        QTest::newRow("clients by surname") << Klienti << ""
                                            << "Nov"
                                            << "Prijmeni"
                                            << "Nováková";
        QTest::newRow("clients by birth number") << Klienti << "RC"
                                                 << "7001"
                                                 << "Prijmeni"
                                                 << "Adamová";
        QTest::newRow("workers by surname") << Pracovnici << ""
                                            << "Vel"
                                            << "Kod"
                                            << "02";
        QTest::newRow("workers by code") << Pracovnici << "Kod"
                                         << "01"
                                         << "Kod"
                                         << "01";
        // Names are found without regard to case.
        QTest::newRow("workers, other case") << Pracovnici << ""
                                             << "vel"
                                             << "Kod"
                                             << "02";
    }
    void theSearchBoxPositionsAsTyped() {
        QFETCH(Seznam, seznam);
        QFETCH(QString, titulek);
        QFETCH(QString, text);
        QFETCH(QString, pole);
        QFETCH(QString, najde);
        // Opened as a picker, so the second Return at the end must hide the window.
        TFoSeznam* okno = otevri(seznam, 1);
        QVERIFY(QTest::qWaitForWindowActive(okno));
        if (!titulek.isEmpty())
            Ciselniky::klikNaTitulek(
                kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
                Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), titulek));
        // Searching starts from the first row, so the test shows the row the typed text finds, not
        // one left from earlier.
        okno->dataset()->first();
        // F3 sent to the window must move focus into EdHledat.
        QTest::keyClick(okno, Qt::Key_F3);
        QVERIFY(kltest::ovladac<QLineEdit>(okno, "EdHledat")->hasFocus());
        QTest::keyClicks(kltest::ovladac<QLineEdit>(okno, "EdHledat"), text);
        QCOMPARE(okno->dataset()->fieldByName(pole).asString().trimmed(), najde);
        // Enter goes to the grid; a second Enter picks.
        QTest::keyClick(kltest::ovladac<QLineEdit>(okno, "EdHledat"), Qt::Key_Return);
        QVERIFY(okno->isVisible());
        QVERIFY(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->hasFocus());
        QCOMPARE(kltest::ovladac<QLineEdit>(okno, "EdHledat")->text(), QString()); // emptied on leaving
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QVERIFY(!okno->isVisible());
    }

    void listsByNameFollowTheCzechAlphabet_data() {
        QTest::addColumn<Seznam>("seznam");
        QTest::addColumn<QStringList>("nova"); // written as the windows write them
        QTest::addColumn<QString>("nazev");    // the column of names, whose title sorts by name
        // The expected order puts "Ch" after "H", and Č, Ř, Š and Ž after their plain letters,
        // while á and ý sort as a and y: "Hrubý" comes before "Chalupa", "Cerha" before "ČERMÁK",
        // and "Adámek" before "Adamová".
        QTest::addColumn<QStringList>("poradi");
        // Among the list's own Adamová, Dvořák and Nováková.
        QTest::newRow("clients") << Klienti << QStringList{"Adámek",   "Cerha",   "Chalupa", "Hrubý",
                                                           "Novák",    "Zeman",   "ČERMÁK",  "Čermáková",
                                                           "ŘEZNÍČEK", "ŠŤASTNÁ", "Žák"}
                                 << "VCeleJmeno" << QStringList{"Adámek",        "Adamová Eva", "Cerha",
                                                                "ČERMÁK",        "Čermáková",   "Dvořák Petr",
                                                                "Hrubý",         "Chalupa",     "Novák",
                                                                "Nováková Jana", "ŘEZNÍČEK",    "ŠŤASTNÁ",
                                                                "Zeman",         "Žák"};
        // Among Malá, Velký and Adámek.
        QTest::newRow("workers") << Pracovnici << QStringList{"Čížek", "Cibulka", "Chytil", "Hora", "Říha"}
                                 << "Prijmeni" << QStringList{"Adámek", "Cibulka", "Čížek", "Hora",
                                                              "Chytil", "Malá",    "Říha",  "Velký"};
        // Among Vana and Magnet.
        QTest::newRow("workplaces") << Objekty
                                    << QStringList{"Šlapací pás", "Cvičebna", "Chodník", "Hydroterapie",
                                                   "Čistá vana",  "Rotoped",  "Řeč",     "Sauna"}
                                    << "Nazev"
                                    << QStringList{"Cvičebna",    "Čistá vana", "Hydroterapie", "Chodník",
                                                   "Magnet",      "Rotoped",    "Řeč",          "Sauna",
                                                   "Šlapací pás", "Vana"};
    }
    void listsByNameFollowTheCzechAlphabet() {
        QFETCH(Seznam, seznam);
        QFETCH(QStringList, nova);
        QFETCH(QString, nazev);
        QFETCH(QStringList, poradi);
        TFoSeznam* okno = otevri(seznam, 0);
        QVERIFY(QTest::qWaitForWindowActive(okno));
        // The rows are written after the window is open, then the title click sorts the whole list
        // including them.
        zapis(seznam, nova);
        const int sloupec = Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), nazev);
        Ciselniky::klikNaTitulek(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), sloupec);
        QStringList videt;
        // Reads the visible grid cells row by row, trimmed, so the check covers what the grid
        // shows and not only the dataset order.
        for (int r = 0; r < kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->model()->rowCount(); ++r)
            videt << kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->cellText(r, sloupec).trimmed();
        QCOMPARE(videt, poradi);
    }

    void theSearchBoxFindsANameByItsLetters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("najde");
        // Case does not matter but the háček does: "čer" and "Čer" find ČERMÁK while "cer" finds
        // Cerha. "hruby" finds Hrubý, and "adam" lands on Adámek, the first in order, before
        // "adamo" narrows to Adamová. Text with no match ("sta") leaves the row on Adámek.
        QTest::newRow("čer") << "čer"
                             << "ČERMÁK";
        QTest::newRow("Čer") << "Čer"
                             << "ČERMÁK";
        QTest::newRow("cer") << "cer"
                             << "Cerha";
        QTest::newRow("zem") << "zem"
                             << "Zeman";
        QTest::newRow("hruby") << "hruby"
                               << "Hrubý";
        QTest::newRow("ch") << "ch"
                            << "Chalupa";
        QTest::newRow("ř") << "ř"
                           << "ŘEZNÍČEK";
        QTest::newRow("sta: no such name, the row stays") << "sta"
                                                          << "Adámek";
        QTest::newRow("adam") << "adam"
                              << "Adámek";
        QTest::newRow("adamo") << "adamo"
                               << "Adamová";
    }
    void theSearchBoxFindsANameByItsLetters() {
        QFETCH(QString, text);
        QFETCH(QString, najde);
        kltest::ovladac<QAction>(t->w(), "N14Pacienti")->trigger();
        TFoSeznam* okno = t->c().FoSeznamP;
        QVERIFY(okno && QTest::qWaitForWindowActive(okno));
        // Adds the names the data rows expect to find to the client list's own three.
        zapis(Klienti, {"Adámek", "Cerha", "Chalupa", "Hrubý", "Novák", "Zeman", "ČERMÁK", "Čermáková",
                        "ŘEZNÍČEK", "ŠŤASTNÁ", "Žák"});
        // Sorted by name again, as the title's click sorts, on the first row.
        Ciselniky::klikNaTitulek(
            kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), QStringLiteral("VCeleJmeno")));
        // After the sort the current row is the first in order, Adámek, the row that text with no
        // match must leave in place.
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), QStringLiteral("Adámek"));
        QTest::keyClick(okno, Qt::Key_F3);
        QVERIFY(kltest::ovladac<QLineEdit>(okno, "EdHledat")->hasFocus());
        // The box must show exactly what was typed, diacritics included, before the dataset
        // position is checked.
        tktest::typeText(kltest::ovladac<QLineEdit>(okno, "EdHledat"), text);
        QCOMPARE(kltest::ovladac<QLineEdit>(okno, "EdHledat")->text(), text);
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), najde);
        // The grid's current row is the one found.
        const QString radek =
            kltest::ovladac<tk::DBGrid>(okno, "FoGrid")
                ->cellText(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->currentIndex().row(),
                           Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
                                              QStringLiteral("VCeleJmeno")));
        // The grid cell holds the full name, so the check tests only its start; the cell text is
        // printed on failure.
        QVERIFY2(radek.startsWith(najde), qPrintable(radek));
    }

    void enteringOrLeavingTheWorkplacesSearchNeverMoves() {
        // Opened positioned on "00002". Typing only spaces and then leaving the box must empty it
        // without moving off that row.
        TFoSeznam* okno = otevri(Objekty, 1, QStringLiteral("00002"));
        QVERIFY(QTest::qWaitForWindowActive(okno));
        kltest::ovladac<QLineEdit>(okno, "EdHledat")->setFocus();
        QTest::keyClicks(kltest::ovladac<QLineEdit>(okno, "EdHledat"), QStringLiteral("   "));
        QCOMPARE(t->dm().ciselniky().QObjektKod->asString(), QStringLiteral("00002"));
        kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->setFocus();
        QCOMPARE(kltest::ovladac<QLineEdit>(okno, "EdHledat")->text(), QString());
        QCOMPARE(t->dm().ciselniky().QObjektKod->asString(), QStringLiteral("00002"));
    }

    void f1ShowsTheHelp() {
        TNapoveda& napoveda = t->c().napoveda();
        // Hiding the help window first makes sure F1 is what shows it.
        napoveda.okno()->hide();
        TFoSeznam* okno = otevri(Pracovnici, 0);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_F1);
        QVERIFY(napoveda.okno() && napoveda.okno()->isVisible());
    }

    void closingDestroysTheWindowAndRereadsTheList() {
        QPointer<TFoSeznam> okno = otevri(Pracovnici, 0);
        // Sorts by code and moves to the last row, so the checks after the close show the list
        // re-read on its first row.
        Ciselniky::klikNaTitulek(
            kltest::ovladac<tk::DBGrid>(okno, "FoGrid"),
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), QStringLiteral("Kod")));
        t->dm().ciselniky().QPracov->last();
        okno->close();
        QTRY_VERIFY(okno.isNull());
        // Closing deletes the window and nulls the pointer held in t->c(). The workers dataset
        // stays active on "01", and a new window opens at the default offset.
        QVERIFY(t->c().FoPracovP.isNull());
        // Its current query, on the first row.
        QCOMPARE(t->dm().ciselniky().QPracovKod->asString(), QStringLiteral("01"));
        QVERIFY(t->dm().ciselniky().QPracov->isActive());
        TFoSeznam* nove = otevri(Pracovnici, 0);
        QCOMPARE(nove->pos(), t->w().pos() + QPoint(10, 51));
    }

    void insertAndEditSwitchTheGridToEditMode() {
        TFoSeznam* okno = otevri(Objekty, 1);
        // Edit puts the grid into Edit mode, where Return moves between cells instead of picking.
        kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Edit);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
        // Edit mode: Enter moves to the next cell, from the last back to the first, and picks nothing.
        kltest::ovladac<tk::DBGrid>(okno, "FoGrid")
            ->setSelectedIndex(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->columnCount() - 2);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->selectedIndex(),
                 kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->columnCount() - 1);
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Return);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->selectedIndex(), 0);
        QVERIFY(okno->isVisible());
        // Esc in edit mode leaves the picker where it is.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Escape);
        QVERIFY(okno->isVisible());
        // Cancel returns the grid to Browse; nothing was posted.
        kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Cancel);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(okno, "FoGrid")->mode(), tk::DBGrid::Mode::Browse);
    }

    void theClientsListOpensTheCard() {
        kltest::ovladac<QAction>(t->w(), "N14Pacienti")->trigger();
        TFoSeznam* okno = t->c().FoSeznamP;
        QVERIFY(QTest::qWaitForWindowActive(okno));
        // A double click on row 1 opens the client card at (10,10) from the list window and leaves
        // the clients dataset in Browse.
        Ciselniky::dvojklik(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), 1, 1);
        QPointer<TFoKlient> karta = t->c().FoKlient;
        QVERIFY(karta);
        QVERIFY(karta->isVisible());
        QCOMPARE(karta->pos(), okno->pos() + QPoint(10, 10));
        QCOMPARE(t->dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni")->text(),
                 QStringLiteral("DVOŘÁK")); // the surname's mask
        karta->close();
        QTRY_VERIFY(karta.isNull());
        // Insert opens it too and inserts nothing.
        QVERIFY(Ciselniky::aktivni(okno));
        // The Insert key opens the card without putting the dataset in insert state. The
        // navigator's Insert below does both, and closing the card brings the dataset back to
        // Browse.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(okno, "FoGrid"), Qt::Key_Insert);
        QVERIFY(t->c().FoKlient);
        QCOMPARE(t->dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
        t->c().FoKlient->close();
        QTRY_VERIFY(t->c().FoKlient.isNull());
        // The navigator's Insert puts the row into insert state and opens the card.
        kltest::ovladac<tk::DBNavigator>(okno, "Navigator")->click(N::Insert);
        QCOMPARE(t->dm().ciselniky().QPacienti->state(), tk::DatasetState::Insert);
        QVERIFY(t->c().FoKlient);
        t->c().FoKlient->close();
        QCOMPARE(t->dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
    }
};

// Runs each private slot of TestSeznamy between init and cleanup; the moc include supplies the
// Q_OBJECT code for this class.
QTEST_MAIN(TestSeznamy)
#include "tst_seznamy.moc"
