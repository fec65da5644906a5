/*
 * Drives the TFoParamP parameters window and the TFoBlokRes window of blocked reservations through
 * their widgets with Qt Test. The checks cover positions, navigator buttons, dataset states, the
 * messages recorded by the test dialogs and the values that reach the ParamP and BlokRes tables.
 * init builds a new Ciselniky before every test slot and cleanup drops it, so no test sees
 * another's edits or locks. Dialog texts from startup are cleared, so each test compares only the
 * messages its own steps produce. Stored values are read straight from the database with scalarKL,
 * apart from any open dataset.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoBlokRes.h"
#include "codelists/FoParamP.h"
#include "data/KLConect.h"

#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

// The parameters window and the window of blocked workplace-days.
class TestParametry : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    // Rebuilt in init and reset in cleanup, so each test slot starts from a new Ciselniky and its
    // own database state.
    std::unique_ptr<Ciselniky> t;

    // Triggers the action named "N13Parametry" on t->w() and hands back the window only once it is
    // active. A null pointer, or a window that never becomes active within qWaitForWindowActive's
    // timeout, gives nullptr, which every caller stops on with QVERIFY.
    TFoParamP* parametry() {
        kltest::ovladac<QAction>(t->w(), "N13Parametry")->trigger();
        TFoParamP* o = t->c().FoParamP;
        return o && QTest::qWaitForWindowActive(o) ? o : nullptr;
    }
    // Replaces the text by focus, select-all, Delete and typed keys rather than setText, so the
    // edit receives real key events as a user would send them.
    static void prepis(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }
    // Counts every BlokRes row by direct SQL, so the result does not depend on whether the
    // QBlokRes dataset has been refreshed.
    int zamky() { return scalarKL(t->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(); }

private Q_SLOTS:
    void init() {
        // installTestEnvironment returns a reference; its address is kept for the slots and stays
        // valid across them.
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Ciselniky>();
        // A failed Ciselniky setup stops the slot here, before any window is touched.
        QVERIFY(t->ok);
        // Discards whatever was shown during construction, so later comparisons of
        // dialogs->texts() start from an empty list.
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void theParametersOpenInBrowseState() {
        TFoParamP* o = parametry();
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Parametry"));
        // The window opens 10 pixels right of and 51 pixels below the position of t->w(), the same
        // offset the list windows use.
        QCOMPARE(o->pos(), t->w().pos() + QPoint(10, 51));
        // Only Edit, Post and Cancel are visible; the parentheses keep the braced list a single
        // macro argument.
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->visibleButtons(),
                 (QList<N::Button>{N::Edit, N::Post, N::Cancel}));
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Edit)->toolTip(),
                 QStringLiteral("Opravit údaje"));
        QVERIFY(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->hasFocus());
        QCOMPARE(t->dm().ciselniky().QParamP->state(), tk::DatasetState::Browse);
        // "08" and "30" are the stored values shown with two digits; refusedHoursStayInEdit later
        // reads the same hour back as the integer 8.
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdPrOdH")->text(), QStringLiteral("08"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdPeDoM")->text(), QStringLiteral("30"));
        QVERIFY(kltest::ovladac<tk::DBCheckBox>(o, "ChBPP")->isChecked());
        QCOMPARE(kltest::ovladac<tk::DBCheckBox>(o, "ChBDbKN")->toolTip(),
                 QStringLiteral("Změna se projeví až po  novém spuštění programu !"));
    }

    // Each row types one hour that conflicts with the stored working day or pause. All three are
    // refused only at Post, with the same message.
    void refusedHoursStayInEdit_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("value");
        QTest::newRow("the day ends before it starts") << "EdPrOdH"
                                                       << "17";
        QTest::newRow("the pause starts before the day") << "EdPPOdH"
                                                         << "07";
        QTest::newRow("the pause ends after the day") << "EdPPDoH"
                                                      << "17";
    }
    // Edit, overwrite one field, Post. The single refusal leaves QParamP in Edit with the typed
    // text still in place. While editing, close() returns false and adds no dialog. After Cancel,
    // close() succeeds and the window is deleted.
    void refusedHoursStayInEdit() {
        QFETCH(QString, pole);
        QFETCH(QString, value);
        TFoParamP* o = parametry();
        QVERIFY(o);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Edit));
        auto* e = o->findChild<tk::DBEdit*>(pole);
        prepis(e, value);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Post));
        QCOMPARE(dialogs->texts(),
                 QStringList{"Tak takhle se pracovat nedá !\r\nNastavte nejdříve parametry pracovní doby."});
        QCOMPARE(t->dm().ciselniky().QParamP->state(), tk::DatasetState::Edit);
        QCOMPARE(e->text(), value);
        // Closing while edited is refused without a word.
        QVERIFY(!o->close());
        QVERIFY(o->isVisible());
        QCOMPARE(dialogs->texts().size(), 1);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Cancel));
        // A QPointer turns null when the window is deleted, possibly later from the event loop,
        // which QTRY_VERIFY then waits for.
        QPointer<TFoParamP> zavreno = o;
        QVERIFY(o->close());
        QTRY_VERIFY(zavreno.isNull());
        // 8 is the hour shown as "08" on opening, so none of the refused values reached the table.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select PrOdH from ParamP")).toInt(), 8);
    }

    // An hour above 23 or a minute above 59 is refused as the field is left: by a key the focus stays
    // there, by a click elsewhere the stored value comes back.
    void aTimeOutOfRangeIsRefusedOnLeaving_data() {
        // Columns: the field, the text typed, how the field is left ("tab", "enter", anything else
        // means a click), the expected message (empty: none) and the text shown afterwards.
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("leave");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        const QString hodiny = QStringLiteral("Hodiny zadejte v rozsahu 0 až 23.");
        const QString minuty = QStringLiteral("Minuty zadejte v rozsahu 0 až 59.");
        // The refusal keeps the typed "25" in the field because Tab leaves the focus there.
        QTest::newRow("hour 25, Tab") << "EdPrOdH"
                                      << "25"
                                      << "tab" << hodiny << "25";
        QTest::newRow("minute 60, Enter") << "EdPrOdM"
                                          << "60"
                                          << "enter" << minuty << "60";
        // Left by a click, the refused 24 gives way to the stored 12 and focus goes to the clicked
        // field.
        QTest::newRow("pause hour 24, a click") << "EdPPDoH"
                                                << "24"
                                                << "click" << hodiny << "12";
        QTest::newRow("pause minute 99, Tab") << "EdPPDoM"
                                              << "99"
                                              << "tab" << minuty << "99";
        // A non-number is refused with the hour message, like an out-of-range hour.
        QTest::newRow("letters") << "EdPrDoH"
                                 << "x"
                                 << "tab" << hodiny << "x";
        // 23 and 0 are the accepted edges of the hour and minute ranges: no message, and focus
        // moves on.
        QTest::newRow("hour 23 passes") << "EdPrDoH"
                                        << "23"
                                        << "tab"
                                        << ""
                                        << "23";
        QTest::newRow("minute 0 passes") << "EdPPOdM"
                                         << "0"
                                         << "enter"
                                         << ""
                                         << "0";
    }
    void aTimeOutOfRangeIsRefusedOnLeaving() {
        QFETCH(QString, pole);
        QFETCH(QString, value);
        QFETCH(QString, leave);
        QFETCH(QString, message);
        QFETCH(QString, shown);
        TFoParamP* o = parametry();
        QVERIFY(o);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Edit));
        auto* e = o->findChild<tk::DBEdit*>(pole);
        prepis(e, value);
        // The field clicked to leave is EdPrOdM when the edited field is EdPrOdH, otherwise
        // EdPrOdH, so the click never lands on the edited field itself.
        QWidget* jinam = e == kltest::ovladac<tk::DBEdit>(o, "EdPrOdH")
                             ? kltest::ovladac<tk::DBEdit>(o, "EdPrOdM")
                             : kltest::ovladac<tk::DBEdit>(o, "EdPrOdH");
        if (leave == "tab")
            QTest::keyClick(e, Qt::Key_Tab);
        else if (leave == "enter")
            QTest::keyClick(e, Qt::Key_Return);
        else
            kltest::klikni(jinam);
        // An empty message column means no dialog may appear at all.
        QCOMPARE(dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(e->text(), shown);
        // An accepted value must let focus go; a refused one keeps it in e after a key, but lets
        // it reach the clicked field after a click.
        if (message.isEmpty())
            QVERIFY(!e->hasFocus());
        else
            QCOMPARE(QApplication::focusWidget(), leave == "click" ? jinam : static_cast<QWidget*>(e));
        // Cancel drops the edit, so no value typed here is ever posted.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Cancel));
    }

    void enterMovesThroughTheTimeFields() {
        TFoParamP* o = parametry();
        QVERIFY(o);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Edit));
        // The eight time fields in the order Enter must visit them; EdPeDoM sits fourth, after
        // EdPrDoH.
        const QList<QWidget*> poradi{
            kltest::ovladac<tk::DBEdit>(o, "EdPrOdH"), kltest::ovladac<tk::DBEdit>(o, "EdPrOdM"),
            kltest::ovladac<tk::DBEdit>(o, "EdPrDoH"), kltest::ovladac<tk::DBEdit>(o, "EdPeDoM"),
            kltest::ovladac<tk::DBEdit>(o, "EdPPOdH"), kltest::ovladac<tk::DBEdit>(o, "EdPPOdM"),
            kltest::ovladac<tk::DBEdit>(o, "EdPPDoH"), kltest::ovladac<tk::DBEdit>(o, "EdPPDoM")};
        kltest::ovladac<tk::DBEdit>(o, "EdPrOdH")->setFocus();
        // Starts at 1 because focus is first put on poradi[0]; each Return goes to whatever has
        // focus, so a wrong hop fails at the next comparison.
        for (int i = 1; i < poradi.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), poradi[i]);
        }
        // No pause: the box clears by itself.
        for (QWidget* w : poradi.mid(4))
            prepis(static_cast<QLineEdit*>(w), QStringLiteral("0"));
        // Zeroing all four pause fields unchecks ChBPP, which opened checked.
        QVERIFY(!kltest::ovladac<tk::DBCheckBox>(o, "ChBPP")->isChecked());
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Post));
        QCOMPARE(dialogs->texts(), QStringList());
        // The sum is 0 only if all four pause fields were stored as 0, and the empty dialog list
        // shows that Post refused nothing.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select PPOdH+PPOdM+PPDoH+PPDoM from ParamP")).toInt(), 0);
    }

    void thePasswordShowsOnlyWhileEdited() {
        TFoParamP* o = parametry();
        QVERIFY(o);
        // Browse state: the click goes to the navigator.
        kltest::klikni(kltest::ovladac<tk::DBEdit>(o, "EdHeslo"));
        // In Browse state the password edit does not keep focus; the navigator has it.
        QVERIFY(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->hasFocus());
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->echoMode(), QLineEdit::Password);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Edit));
        kltest::klikni(kltest::ovladac<tk::DBEdit>(o, "EdHeslo"));
        QVERIFY(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->hasFocus());
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->echoMode(), QLineEdit::Normal);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(o, "EdHeslo"), QStringLiteral("ta jne"));
        // Typing "ta jne" yields "tajne", so the edit does not accept the space.
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->text(), QStringLiteral("tajne"));
        // Leaving masks it again, and so does any navigator button.
        kltest::ovladac<tk::DBEdit>(o, "EdPrOdH")->setFocus();
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->echoMode(), QLineEdit::Password);
        kltest::klikni(kltest::ovladac<tk::DBEdit>(o, "EdHeslo"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->echoMode(), QLineEdit::Normal);
        // Post is a navigator button, so it masks the password again and writes "tajne" to ParamP.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Post));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(o, "EdHeslo")->echoMode(), QLineEdit::Password);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Heslo from ParamP")).toString(),
                 QStringLiteral("tajne"));
    }

    // Opens the blocked-reservations window from the action "N21BlokRes". It checks its offset
    // (365,155) from t->w(), the station label built from t->dm().IdPc and column 2 headed as the
    // computer. A new fixture has no locks, so Delete is disabled.
    void theBlockedDaysWindowShowsTheLocks() {
        kltest::ovladac<QAction>(t->w(), "N21BlokRes")->trigger();
        TFoBlokRes* o = t->c().FoBlokRes;
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Blokované rezervace"));
        QCOMPARE(o->pos(), t->w().pos() + QPoint(365, 155));
        QCOMPARE(kltest::ovladac<QLabel>(o, "PanelPC")->text(), QStringLiteral("Local PC : ") + t->dm().IdPc);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->model()->headerData(2, Qt::Horizontal).toString(),
                 QStringLiteral("Počítač"));
        QCOMPARE(t->dm().rezervace().QBlokRes->recordCount(), 0);
        QVERIFY(!kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Delete)->isEnabled());
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Delete)->toolTip(),
                 QStringLiteral("Zrušit blokaci rezervace"));
    }

    void deletingAnotherStationsLockFreesTheDay() {
        // Three reservation rows for workplace 00001 today, two with markers and one without, give
        // t->pracovisteDen a day to show.
        reservation(t->dm(), QStringLiteral("00001"), dnes(), 8, 0, 0, QStringLiteral("1"),
                    QStringLiteral("======ZPD======="));
        reservation(t->dm(), QStringLiteral("00001"), dnes(), 8, 0, 30, QString(), QString());
        reservation(t->dm(), QStringLiteral("00001"), dnes(), 16, 30, 0, QStringLiteral("4"),
                    QStringLiteral("======KPD======="));
        // Writes a lock on workplace 00001 for today at 00:00 owned by the station "JINYPC", not
        // by this one.
        execKL(t->dm(),
               QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00001','%1','JINYPC')")
                   .arg(stamp(dnes(), 0, 0)));
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        // Record 2 is the unmarked row; Edit on it is refused while the other station's lock
        // exists, so QReserve stays in Browse.
        t->dm().rezervace().QReserve->setRecNo(2);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->dm().rezervace().QReserve->state(),
                 tk::DatasetState::Browse); // locked by the other station
        // Clears the messages of the refused edit, so dialogs->last() later returns the delete
        // question.
        dialogs->clear();

        kltest::ovladac<QAction>(t->w(), "N21BlokRes")->trigger();
        TFoBlokRes* o = t->c().FoBlokRes;
        QVERIFY(o);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "DBGrid1")->cellText(0, 2), QStringLiteral("JINYPC"));
        // Answers the next question yes; the question itself must default to No.
        dialogs->answerNext(true);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(o, "Navigator")->button(N::Delete));
        QCOMPARE(dialogs->last(), QStringLiteral("Zrušit blokaci rezervace ?"));
        QVERIFY(dialogs->shown().back().defaultNo);
        // Both the table and the open dataset must be empty, so the delete removed the row and
        // refreshed QBlokRes.
        QCOMPARE(zamky(), 0);
        QCOMPARE(t->dm().rezervace().QBlokRes->recordCount(), 0);

        t->dm().rezervace().QReserve->setRecNo(2);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        // With the foreign lock gone the same Edit now succeeds.
        QCOMPARE(t->dm().rezervace().QReserve->state(), tk::DatasetState::Edit);
        // The lock is now this station's, shown as in the status bar once the window is opened anew.
        o->close();
        // Waits for the window pointer in t->c() to turn null, so the next trigger builds a new
        // window that reads the current locks.
        QTRY_VERIFY(t->c().FoBlokRes.isNull());
        kltest::ovladac<QAction>(t->w(), "N21BlokRes")->trigger();
        // The only lock now belongs to this station, so column 2 of row 0 shows t->dm().IdPc.
        QCOMPARE(kltest::ovladac<tk::DBGrid>(t->c().FoBlokRes, "DBGrid1")->cellText(0, 2), t->dm().IdPc);
        // Cancels the edit begun above, so QReserve is no longer in Edit when cleanup runs.
        t->dm().rezervace().QReserve->cancel();
    }
};

// QTEST_MAIN builds the application and runs every private slot, wrapping each in init and
// cleanup. The moc include is needed because the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestParametry)
#include "tst_parametry.moc"
