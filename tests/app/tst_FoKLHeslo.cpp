// The access password and the unlocking of the main window.

#include "FoKLProgram.h"
#include "support/Ovladac.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>

using namespace kltest;

namespace {

// Edits and posts the parameter row of a separately opened Kalendo, so that a Program built
// afterwards reads this password.
void setPassword(ProgramFolder& folder, const QString& heslo) {
    auto dm = openKalendo(folder);
    dm->ciselniky().QParamP->edit();
    dm->ciselniky().QParamPHeslo->setAsString(heslo);
    dm->ciselniky().QParamP->post();
}

// Locked means all signs hold together. The window is not unlocked, and the password field and
// intro image are visible. The tabs and BbOpakovat are hidden. The period group and the code-list
// menu are disabled.
bool locked(TFoKL& w) {
    return !w.isUnlocked() && kltest::ovladac<QLineEdit>(w, "EdHeslo")->isVisible() &&
           kltest::ovladac<QLabel>(w, "ImgUvod")->isVisible() &&
           kltest::ovladac<QTabWidget>(w, "PgCReserve")->isHidden() &&
           !kltest::ovladac<QPushButton>(w, "BbOpakovat")->isVisible() && !w.GBObdobi->isEnabled() &&
           !menuEnabled(kltest::ovladac<QMenu>(w, "N1Ciselniky"));
}

} // namespace

// Each test builds its own folder and Program. The only shared state is the dialogs recorder,
// which init installs fresh.
class TestFoKLHeslo : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    // The recorder collects the texts of every box the program would show, so a test can demand
    // that none appeared.
    void init() { dialogs = &tktest::installTestEnvironment(); }

    // The comparison is exact and case-sensitive. An empty stored password is matched only by an
    // empty typed one.
    void comparison_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("same") << "Abc123"
                              << "Abc123" << true;
        QTest::newRow("lower case") << "Abc123"
                                    << "abc123" << false;
        QTest::newRow("upper case") << "Abc123"
                                    << "ABC123" << false;
        QTest::newRow("longer") << "Abc123"
                                << "Abc1234" << false;
        QTest::newRow("shorter") << "Abc123"
                                 << "Abc12" << false;
        QTest::newRow("empty for a password") << "Abc123"
                                              << "" << false;
        QTest::newRow("none stored, none typed") << ""
                                                 << "" << true;
        QTest::newRow("none stored, some typed") << ""
                                                 << "x" << false;
        // The row expects the blank to be dropped while typing, so the field ends up holding
        // Abc123 and matches.
        QTest::newRow("a blank is not typed") << "Abc123"
                                              << "Abc 123" << true;
    }

    // Builds a fresh installation per row, stores the password before the Program reads it, then
    // types and presses OK.
    void comparison() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, unlocks);
        ProgramFolder folder;
        folder.createKalendo(1);
        setPassword(folder, stored);
        Program p(folder);
        QVERIFY(p.activate());
        p.givePassword(typed);
        QCOMPARE(p.w().isUnlocked(), unlocks);
        // The locked signs must hold exactly when the password is refused.
        QCOMPARE(locked(p.w()), !unlocks);
        QCOMPARE(dialogs->texts(), QStringList{}); // a wrong password shows no message
    }

    // A wrong password turns the label red, keeps the text and focus for another try, and the
    // right one then unlocks.
    void wrongThenRight() {
        ProgramFolder folder;
        folder.createKalendo(1);
        setPassword(folder, QStringLiteral("Tajne"));
        Program p(folder);
        QVERIFY(p.activate());
        const QColor normal =
            kltest::ovladac<QLabel>(p.w(), "LbHeslo")->palette().color(QPalette::WindowText);
        // The label must not be red beforehand, so the later red check proves that a change took
        // place.
        QVERIFY(normal != QColor(255, 0, 0));

        p.givePassword(QStringLiteral("tajne"));
        QVERIFY(locked(p.w()));
        QCOMPARE(kltest::ovladac<QLabel>(p.w(), "LbHeslo")->palette().color(QPalette::WindowText),
                 QColor(255, 0, 0));
        QCOMPARE(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->text(),
                 QStringLiteral("tajne")); // the typed text stays
        // Password echo shows one asterisk per character: five for "tajne".
        QCOMPARE(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->displayText(), QStringLiteral("*****"));
        QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->hasFocus());

        p.givePassword(QStringLiteral("Tajne"));
        QVERIFY(p.w().isUnlocked());
        // After unlocking, the password label is hidden along with the field.
        QVERIFY(kltest::ovladac<QLabel>(p.w(), "LbHeslo")->isHidden());
    }

    // Nothing lies over OK while the window is locked: a click at its place on the window reaches it.
    void okIsOnTopOfTheLockedWindow() {
        ProgramFolder folder;
        folder.createKalendo(1);
        setPassword(folder, QStringLiteral("Tajne"));
        Program p(folder);
        QVERIFY(p.activate());
        auto* ok = kltest::ovladac<QPushButton>(p.w(), "BtOK");
        // childAt at OK's centre, in window coordinates, must be OK itself and not some widget
        // lying over it.
        QCOMPARE(p.w().childAt(ok->mapTo(&p.w(), ok->rect().center())), ok);
        QTest::keyClicks(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo"), QStringLiteral("Tajne"));
        kltest::klikni(ok);
        QVERIFY(p.w().isUnlocked());
    }

    // Enter in the password field gives the password at once; on OK, reached by Tab, it presses OK.
    void enterGivesThePassword_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("byTab");
        QTest::addColumn<bool>("unlocks");
        QTest::newRow("right, in the field") << "Tajne" << false << true;
        QTest::newRow("wrong, in the field") << "tajne" << false << false;
        QTest::newRow("right, on OK") << "Tajne" << true << true;
    }

    // Enter works in both places: in the field it gives the password, and on OK it presses OK. A
    // refused password leaves the focus in the field.
    void enterGivesThePassword() {
        QFETCH(QString, typed);
        QFETCH(bool, byTab);
        QFETCH(bool, unlocks);
        ProgramFolder folder;
        folder.createKalendo(1);
        setPassword(folder, QStringLiteral("Tajne"));
        Program p(folder);
        QVERIFY(p.activate());
        auto* heslo = kltest::ovladac<QLineEdit>(p.w(), "EdHeslo");
        heslo->setFocus();
        QTest::keyClicks(heslo, typed);
        if (byTab) {
            QTest::keyClick(heslo, Qt::Key_Tab);
            QVERIFY(kltest::ovladac<QPushButton>(p.w(), "BtOK")->hasFocus());
        }
        // Return goes to whatever holds the focus: the field, or OK after Tab.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(p.w().isUnlocked(), unlocks);
        QCOMPARE(locked(p.w()), !unlocks);
        if (!unlocks) {
            QVERIFY(heslo->hasFocus());
            QCOMPARE(kltest::ovladac<QLabel>(p.w(), "LbHeslo")->palette().color(QPalette::WindowText),
                     QColor(255, 0, 0));
        }
        // Neither a refused nor an accepted password shows a box.
        QCOMPARE(dialogs->texts(), QStringList{});
    }

    // Three reservation rows are inserted before start to check the caption's count and what
    // becomes visible after unlocking.
    void unlockingShowsTheWorkingWindow() {
        ProgramFolder folder;
        folder.createKalendo(1);
        {
            auto dm = openKalendo(folder);
            // Free slots and marker rows count as well.
            for (const char* rc : {"1", "", "8551011234"})
                execKL(*dm,
                       QStringLiteral("insert into Reserve (Objekt,Doba,RCPacienta) values ('00001',30,'%1')")
                           .arg(QLatin1String(rc)));
        }
        Program p(folder);
        QVERIFY(p.activate());
        QVERIFY(!p.dm().rezervace().QReserve->sqlText().contains(QStringLiteral("where 1=1")));
        // The start reads no row of the table: its count is made beside it.
        QVERIFY(p.dm().rezervace().QReserve->isEmpty());
        p.givePassword(QString());
        QVERIFY(p.w().isUnlocked());
        // Until the count arrives the caption holds no number, never a wrong one.
        QVERIFY2(p.w().windowTitle() == QStringLiteral("Kalendo") ||
                     p.w().windowTitle() == QStringLiteral("Kalendo    (3 rezervací)"),
                 qPrintable(p.w().windowTitle()));
        QTRY_COMPARE(p.w().windowTitle(), QStringLiteral("Kalendo    (3 rezervací)"));
        // The first list: today's named reservations of all workplaces, shown with its count.
        QVERIFY(p.dm().rezervace().QReserve->sqlText().contains(QStringLiteral("where 1=1")));
        QVERIFY(kltest::ovladac<tk::DBGrid>(p.w(), "DBGridSeznam")->isVisible());
        // The status part counts the first list's items, which here is zero, while the caption
        // counts all three rows.
        QCOMPARE(p.w().statusText(2), QStringLiteral("Počet vybraných položek     0"));
        QCOMPARE(p.w().width(), 1220);

        TFoKL& w = p.w();
        for (QWidget* shown : std::initializer_list<QWidget*>{
                 kltest::ovladac<QLineEdit>(w, "EdVObj"), kltest::ovladac<QLineEdit>(w, "EdVRCP"),
                 kltest::ovladac<QLineEdit>(w, "EdVKPr"), w.GBDetail,
                 kltest::ovladac<QGroupBox>(w, "GBZobraz"), kltest::ovladac<tk::DBNavigator>(w, "Navigator"),
                 kltest::ovladac<QPushButton>(w, "BbTiskNovy"), kltest::ovladac<QTabWidget>(w, "PgCReserve"),
                 w.PKalendar})
            QVERIFY2(shown->isVisible(), qPrintable(shown->objectName()));
        // The password controls and intro image must be hidden, not merely covered.
        for (QWidget* hidden : std::initializer_list<QWidget*>{kltest::ovladac<QLabel>(w, "LbHeslo"),
                                                               kltest::ovladac<QLineEdit>(w, "EdHeslo"),
                                                               kltest::ovladac<QLabel>(w, "ImgUvod")})
            QVERIFY2(hidden->isHidden(), qPrintable(hidden->objectName()));
        QVERIFY(w.GBObdobi->isEnabled());
        for (QMenu* m : {kltest::ovladac<QMenu>(w, "N1Ciselniky"), kltest::ovladac<QMenu>(w, "N2Rezervace"),
                         kltest::ovladac<QMenu>(w, "N3Servis"), kltest::ovladac<QMenu>(w, "N4Napoveda")})
            QVERIFY(menuEnabled(m));
        // The OK button lies under the list from now on.
        QVERIFY(vOkne(kltest::ovladac<QTabWidget>(w, "PgCReserve"))
                    .contains(vOkne(kltest::ovladac<QPushButton>(w, "BtOK")).center()));
        QVERIFY(kltest::ovladac<QPushButton>(w, "BtOK")->isHidden());
    }

    // Whatever face stands in for Tahoma, the working window shows its texts whole.
    void theWorkingWindowShowsItsTextsWhole() {
        // With no stored password, an empty one unlocks. processEvents lets the layout settle
        // before widths are measured.
        ProgramFolder folder;
        folder.createKalendo(1);
        Program p(folder);
        QVERIFY(p.activate());
        p.givePassword(QString());
        QVERIFY(p.w().isUnlocked());
        QCoreApplication::processEvents();
        TFoKL& w = p.w();
        tk::DBGrid* g = kltest::ovladac<tk::DBGrid>(w, "DBGridSeznam");
        QHeaderView* titles = g->horizontalHeader();
        const int margin = titles->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, titles);
        // Negative: the least width; the column may grow to what its title, code or yes/no values need
        // in the face at hand.
        const int widths[] = {175, 55, 141, -34, 52, 115, -22, -15};
        // A positive entry is the exact width. A negative one is a minimum: -34 means at least 34
        // pixels. Every column must also fit its trimmed title plus a header margin on each side.
        for (int i = 0; i < 8; ++i) {
            const QString title = g->columns().at(i).title.trimmed();
            if (widths[i] > 0)
                QCOMPARE(g->columnWidth(i), widths[i]);
            else
                QVERIFY(g->columnWidth(i) >= -widths[i]);
            QVERIFY2(g->columnWidth(i) >= titles->fontMetrics().horizontalAdvance(title) + 2 * margin,
                     qPrintable(title));
        }
        // No horizontal scroll bar and a zero maximum mean the columns together fit the grid.
        QVERIFY(!g->horizontalScrollBar()->isVisible());
        QCOMPARE(g->horizontalScrollBar()->maximum(), 0);
        // The workplace's name in the detail has its fixed width inside the panel, after the code.
        QCOMPARE(kltest::ovladac<QLabel>(w, "LbDNazObj")->width(), 120);
        QVERIFY(kltest::ovladac<QLabel>(w, "LbDNazObj")->geometry().right() < w.GBDetail->width());
        // The name label starts right of the code edit's right edge and ends inside the detail
        // panel.
        QVERIFY(kltest::ovladac<QLabel>(w, "LbDNazObj")->x() >
                kltest::ovladac<tk::DBEdit>(w, "EdDObj")->geometry().right());
        QCOMPARE(kltest::ovladac<QLabel>(w, "LbDJmPr")->width(), 120);
        QVERIFY(kltest::ovladac<QLabel>(w, "LbDJmPr")->geometry().right() < w.GBDetail->width());
    }

    void passwordAfterStoppedStartTriesTheStartAgain() {
        // After a refused start nothing is open: OK first tries the start again and unlocks nothing while
        // the database stays unusable.
        ProgramFolder folder;
        folder.createKalendo(2);
        // This installation makes the start fail, and the recorder starts empty so the
        // activation's messages can be counted.
        clearDialogs();
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        // Activation shows exactly two messages for the refused start.
        QCOMPARE(dialogs->texts().size(), 2);
        dialogs->clear();
        p.givePassword(QString());
        // OK repeats the start rather than checking the password, and the same failure is shown
        // again in this order.
        QCOMPARE(dialogs->texts(),
                 (QStringList{QStringLiteral("Data pochází z vyšší verze programu Kalendo."),
                              QStringLiteral("Chybná verze datového souboru.\r\n"
                                             "     Databázi nelze použít!")}));
        QVERIFY(locked(p.w()));
        // The window stays locked and still marks the start as not completed.
        QVERIFY(p.w().StartNeprobehl);
    }

    void passwordAfterSiblingReturnsUnlocks() {
        // The sibling database missing at the first activation and present when OK is pressed: the start
        // completes and the password then unlocks.
        ProgramFolder folder;
        folder.createKalendo(1);
        {
            auto dm = openKalendo(folder);
            // DbKN set to 1 makes the start need the sibling database, which does not exist yet.
            execKL(*dm, QStringLiteral("update ParamP set DbKN=1"));
        }
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        // Two messages are shown for the missing sibling at activation.
        QCOMPARE(dialogs->texts().size(), 2);
        // The sibling is created between activation and OK, so the retried start succeeds.
        folder.createKinemo();
        dialogs->clear();
        p.givePassword(QString());
        QCOMPARE(dialogs->texts(), QStringList{});
        QVERIFY(p.w().isUnlocked());
        // Unlocking leaves the reservation query open.
        QVERIFY(p.dm().rezervace().QReserve->isActive());
    }
};

// Builds the application and runs every private slot as a test; each _data slot feeds rows to the
// slot of the same name.
QTEST_MAIN(TestFoKLHeslo)
#include "tst_FoKLHeslo.moc"
