// Window keys of the main window, the delivery of a picked code and the closing of the window.

#include "FoKLProgram.h"
#include "support/Ovladac.h"
#include "toolkit/widgets/Look.h"

using namespace kltest;

// Registers both key types as metatypes so that they can be used as QTest data columns; QFETCH in
// serviceKeys needs them registered.
Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestFoKLKlavesy : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;
    // A fresh temporary installation is made in init and dropped in cleanup. Every Program a test
    // opens is built on it, so it has to outlive them.
    std::unique_ptr<ProgramFolder> folder;

    // A started and unlocked program showing a workplace-day with one reservation row, ready for writing.
    std::unique_ptr<Program> unlocked() {
        auto p = std::make_unique<Program>(*folder);
        // A failed activation gives null. Callers check with QVERIFY(p && ...) before they touch
        // the window.
        if (!p->activate())
            return nullptr;
        // An empty password is given here; each caller still checks isUnlocked before it relies on
        // the window.
        p->givePassword(QString());
        // Types the code and name of the Objekt row that init inserts, so the filter points at the
        // workplace that owns the reservation row.
        kltest::ovladac<QLineEdit>(p->w(), "EdVObj")->setText(QStringLiteral("00001"));
        kltest::ovladac<QLabel>(p->w(), "LbVNazObj")->setText(QStringLiteral("Vana"));
        // Runs only after both workplace fields are filled, so the reservation view is built for
        // workplace 00001.
        p->w().NastavRezervaci();
        return p;
    }

private Q_SLOTS:
    // Each test function has its own installation: what one writes or leaves open never reaches the next.
    void init() {
        // The returned recorder is kept so that tests can compare the texts of the boxes the
        // program raised.
        dialogs = &tktest::installTestEnvironment();
        folder = std::make_unique<ProgramFolder>();
        // Creates a database of data version 1, the version that starts without an upgrade notice.
        folder->createKalendo(1);
        // Workplace 00001 with a 30-minute interval and worker code '00': the same values that
        // unlocked() types into the filter.
        auto dm = openKalendo(*folder);
        execKL(*dm,
               QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr) values ('00001','Vana',30,'00')"));
        // Inserts one 30-minute reservation with a blank client. It gives unlocked() a row to show
        // and satisfies the recordCount() > 0 check in insertCopiesTheSelectionsClient.
        execKL(*dm, QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba,RCPacienta,JmenoPac,KodPrac) "
                                   "values ('00001','2026-12-10 08:00:00.000',30,'','','00')"));
    }
    // Each test keeps its Program in a local, so every window is gone before the installation is
    // removed here.
    void cleanup() { folder.reset(); }

    // The rows show that restore is enabled only by exactly Ctrl+F9, and the repair item is shown
    // only by exactly Ctrl+Shift+F8. A missing or extra modifier, such as F9 alone or Ctrl+Alt+F9,
    // leaves both actions as they started.
    void serviceKeys_data() {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<bool>("restoreEnabled");
        QTest::addColumn<bool>("repairVisible");
        QTest::newRow("Ctrl+F9") << Qt::Key_F9 << Qt::KeyboardModifiers(Qt::ControlModifier) << true << false;
        QTest::newRow("Ctrl+Shift+F9")
            << Qt::Key_F9 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false << false;
        QTest::newRow("F9") << Qt::Key_F9 << Qt::KeyboardModifiers() << false << false;
        QTest::newRow("Ctrl+Alt+F9") << Qt::Key_F9
                                     << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier) << false
                                     << false;
        QTest::newRow("Ctrl+Shift+F8")
            << Qt::Key_F8 << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier) << false << true;
        QTest::newRow("Ctrl+F8") << Qt::Key_F8 << Qt::KeyboardModifiers(Qt::ControlModifier) << false
                                 << false;
        QTest::newRow("Shift+F8") << Qt::Key_F8 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << false;
    }

    void serviceKeys() {
        QFETCH(Qt::Key, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(bool, restoreEnabled);
        QFETCH(bool, repairVisible);
        Program p(*folder);
        QVERIFY(p.activate());
        // Checks the starting state (restore disabled, repair hidden), so each row's expected
        // values can only come from the key press.
        QVERIFY(!kltest::ovladac<QAction>(p.w(), "N32Obnova")->isEnabled());
        QVERIFY(!kltest::ovladac<QAction>(p.w(), "N3X")->isVisible());
        // The window sees the key before the control that has the focus.
        kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->setFocus();
        // If the line edit consumed F8 or F9 first, the Ctrl+F9 and Ctrl+Shift+F8 rows would find
        // the actions unchanged and fail.
        QTest::keyClick(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo"), key, modifiers);
        QCOMPARE(kltest::ovladac<QAction>(p.w(), "N32Obnova")->isEnabled(), restoreEnabled);
        QCOMPARE(kltest::ovladac<QAction>(p.w(), "N3X")->isVisible(), repairVisible);
    }

    // The start controls are of different kinds (line edits, a date field and the list grid), and
    // Return must behave as Tab on each of them.
    void enterActsAsTab_data() {
        QTest::addColumn<QString>("start");
        QTest::newRow("workplace code") << "EdVObj";
        QTest::newRow("client field") << "EdVRCP";
        QTest::newRow("date") << "EdVDatum";
        QTest::newRow("list") << "DBGridSeznam";
    }

    void enterActsAsTab() {
        QFETCH(QString, start);
        auto p = unlocked();
        QVERIFY(p && p->w().isUnlocked());
        // Looks the control up by object name. The QVERIFY below fails the row if the window has
        // no such child.
        auto* from = p->w().findChild<QWidget*>(start);
        QVERIFY(from);
        // The next control in tab order (date fields and grids keep Tab for themselves, so it is looked
        // up in the focus chain rather than typed).
        auto takesTab = [&](QWidget* w) {
            // Rejects children of the start control, because a composite control can own inner
            // focusable widgets. Also rejects widgets that refuse Tab focus, are hidden or
            // disabled, or belong to another window.
            return !from->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() &&
                   w->isEnabled() && w->window() == &p->w();
        };
        // The focus chain is circular. Coming back to `from` means no control qualifies, and the
        // QVERIFY that follows fails in that case.
        QWidget* byTab = from->nextInFocusChain();
        while (byTab != from && !takesTab(byTab))
            byTab = byTab->nextInFocusChain();
        QVERIFY(byTab != from);
        from->setFocus();
        // Remembers the workplace code: Return may only move focus, never rewrite the filter text.
        const QString before = kltest::ovladac<QLineEdit>(p->w(), "EdVObj")->text();
        // Presses Return on the widget that actually holds focus, which for a composite control
        // may be an inner widget rather than `from`.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), byTab);
        QCOMPARE(kltest::ovladac<QLineEdit>(p->w(), "EdVObj")->text(), before);
    }

    // A client is copied only while the row is being edited. A field holding only spaces yields an
    // empty client after trimming, and browsing copies nothing at all.
    void insertCopiesTheSelectionsClient_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("expected");
        QTest::newRow("editing") << true << "8551011234"
                                 << "8551011234";
        QTest::newRow("editing, blank field") << true << "   "
                                              << "";
        QTest::newRow("browsing") << false << "8551011234"
                                  << "";
    }

    void insertCopiesTheSelectionsClient() {
        QFETCH(bool, editing);
        QFETCH(QString, client);
        QFETCH(QString, expected);
        auto p = unlocked();
        QVERIFY(p && p->w().isUnlocked());
        // Relies on the reservation row inserted in init being present in the dataset.
        QVERIFY(p->dm().rezervace().QReserve->recordCount() > 0);
        // The client is chosen in the selection while browsing; the row is then opened as a user does.
        kltest::ovladac<QLineEdit>(p->w(), "EdVRCP")->setText(client);
        auto* navigator = kltest::ovladac<tk::DBNavigator>(p->w(), "Navigator");
        if (editing) {
            // Uses the navigator's Edit button, as a user would, and then confirms the dataset
            // really entered edit mode.
            kltest::klikni(navigator->button(tk::DBNavigator::Edit));
            QVERIFY(p->dm().rezervace().QReserve->isEditing());
        }
        kltest::ovladac<QLineEdit>(p->w(), "EdVObj")->setFocus();
        // Insert is pressed with focus on the workplace code field, not on the client field that
        // holds the value.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
        // The comparison trims the result, so the "   " row expects "". In the browsing row the
        // blank client of init stays blank.
        QCOMPARE(p->dm().rezervace().QReserveRCPacienta->asString().trimmed(), expected);
        // Cancelling discards the copied client so the stored row keeps its blank client. The
        // final check also proves that Insert while browsing did not open an edit.
        if (editing)
            kltest::klikni(navigator->button(tk::DBNavigator::Cancel));
        QVERIFY(!p->dm().rezervace().QReserve->isEditing());
    }

    // Filter fields (EdV...) always accept a picked code. Row fields (EdD...) accept one only
    // while the reservation is being edited. An empty name means no field asked for a code.
    void pickedCodeDelivery_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<bool>("delivered");
        QTest::newRow("workplace filter") << "EdVObj" << false << true;
        QTest::newRow("client filter") << "EdVRCP" << false << true;
        QTest::newRow("worker filter") << "EdVKPr" << false << true;
        QTest::newRow("client of a browsed row") << "EdDRCP" << false << false;
        QTest::newRow("client of an edited row") << "EdDRCP" << true << true;
        QTest::newRow("worker of an edited row") << "EdDKPr" << true << true;
        QTest::newRow("no field asked") << "" << false << false;
    }

    void pickedCodeDelivery() {
        QFETCH(QString, field);
        QFETCH(bool, editing);
        QFETCH(bool, delivered);
        auto p = unlocked();
        QVERIFY(p && p->w().isUnlocked());
        TFoKL& w = p->w();
        if (editing)
            p->dm().rezervace().QReserve->edit();
        QLineEdit* target = field.isEmpty() ? nullptr : w.findChild<QLineEdit*>(field);
        QVERIFY(field.isEmpty() || target);
        if (target)
            tk::setTag(target, 2);
        const QString code =
            field.contains(QLatin1String("KPr")) ? QStringLiteral("07") : QStringLiteral("00012");
        w.VybranyKod = code;

        // The pending code is delivered on the next activation of the window.
        QVERIFY(p->activate());
        if (target) {
            // Row fields are data-bound, so their value is read from the bound field rather than
            // from the editor text.
            const QString shown = qobject_cast<tk::DBEdit*>(target)
                                      ? static_cast<tk::DBEdit*>(target)->field()->asString()
                                      : target->text();
            // A delivered code must be shown in the field; a refused one must not.
            QCOMPARE(shown.trimmed() == code, delivered);
        }
        // The picked code is cleared only when it was delivered. When it is refused, or no field
        // asked, it stays pending.
        QCOMPARE(w.VybranyKod.isEmpty(), delivered);
        // Every mark is cleared, whatever happened.
        for (const char* name : {"EdVObj", "EdVRCP", "EdVKPr", "EdDObj", "EdDRCP", "EdDKPr"})
            QCOMPARE(tk::tagOf(w.findChild<QWidget*>(QLatin1String(name))), 0);
        // Cancels the edit so the delivered code never reaches the stored row.
        if (editing)
            p->dm().rezervace().QReserve->cancel();
    }

    void closingWhileEditingKeepsTheWindow() {
        auto p = unlocked();
        QVERIFY(p && p->w().isUnlocked());
        p->dm().rezervace().QReserve->edit();
        // close() returns false while the reservation is in edit mode. The window stays open, the
        // edit survives, and exactly one box is raised.
        QVERIFY(!p->w().close());
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Ukončete nejprve úpravu rezervace!")});
        QVERIFY(p->w().isVisible());
        QVERIFY(p->dm().rezervace().QReserve->isEditing());
        // The program-ended counter stays at 0, so a refused close does not end the program.
        QCOMPARE(p->ended, 0);

        p->dm().rezervace().QReserve->cancel();
        dialogs->clear();
        // Opens the help window at 10,10 so the successful close also has a help window to free.
        p->w().Ciselniky->napoveda().otevri(10, 10);
        QVERIFY(p->w().Ciselniky->napoveda().okno());
        QVERIFY(p->w().close());
        // Once the edit is cancelled, closing raises no box at all and ends the program exactly
        // once.
        QCOMPARE(dialogs->texts(), QStringList{});
        QCOMPARE(p->ended, 1);
        QVERIFY(!p->w().Ciselniky->napoveda().okno()); // the help window is freed
        // Both connections are closed; the data module itself is freed by its owner, the program entry.
        QVERIFY(!p->dm().SpojeniKL->isOpen());
        QVERIFY(!p->dm().SpojeniKN->isOpen());
    }

    void f1ShowsOneHelpWindow() {
        Program p(*folder);
        QVERIFY(p.activate());
        // F1 is pressed while the password field has focus, before any unlocking.
        kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->setFocus();
        QTest::keyClick(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo"), Qt::Key_F1);
        TNapoveda& napoveda = p.w().Ciselniky->napoveda();
        QVERIFY(napoveda.okno() && napoveda.okno()->isVisible());
        TFoNapovedaP* first = napoveda.okno();
        // The first F1 leaves the help window active. The main window is made active again so the
        // second F1 reaches the main window's focused control.
        p.w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.w()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        // The second F1 must reuse the same help window object rather than open another one.
        QCOMPARE(napoveda.okno(), first);
        // Counts the help windows among all top-level widgets. Exactly one must exist, and it must
        // be brought back to the active state.
        int windows = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            windows += qobject_cast<TFoNapovedaP*>(top) ? 1 : 0;
        QCOMPARE(windows, 1);
        QVERIFY(QTest::qWaitForWindowActive(napoveda.okno()));
    }
};

// QTEST_MAIN creates the application object and runs every private slot of the class as a test
// function.
QTEST_MAIN(TestFoKLKlavesy)
#include "tst_FoKLKlavesy.moc"
