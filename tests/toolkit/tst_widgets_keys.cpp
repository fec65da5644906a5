#include "support/Ovladac.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/CodeField.h"
#include "toolkit/widgets/DateKeyFilter.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"
#include "toolkit/widgets/WindowKeyFilter.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QtTest>

using namespace tk;

namespace {

// A form of three fields whose window filter lets Enter act as Tab, as the code-list windows do.
class Form : public QWidget {
public:
    Form() {
        auto* layout = new QVBoxLayout(this);
        for (QLineEdit* e : {a, b, c})
            layout->addWidget(e);
        a->setObjectName(QStringLiteral("a"));
        b->setObjectName(QStringLiteral("b"));
        c->setObjectName(QStringLiteral("c"));
    }
    QLineEdit* a = new QLineEdit;
    QLineEdit* b = new QLineEdit;
    QLineEdit* c = new QLineEdit;
    WindowKeyFilter keys{this, [this](QWidget*, QKeyEvent* key) { return enterAsTab(this, key); }};
};

// A window with its key filter: the keys it saw (control and text), X taken, a key handler that fails
// as asked; and the events' side holding the button's clicks back while asked to.
class Window : public QWidget {
public:
    Window() {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addWidget(button);
        edit->setObjectName(QStringLiteral("edit"));
        button->setObjectName(QStringLiteral("button"));
        filter = std::make_unique<WindowKeyFilter>(
            this,
            [this](QWidget* control, QKeyEvent* key) {
                seen.append(control->objectName() + QLatin1Char(':') + key->text());
                if (fail)
                    throw DatabaseError(QStringLiteral("Klávesa selhala."));
                return key->key() == Qt::Key_X;
            },
            [this](QObject* watched, QEvent* event) {
                return hold && watched == button && event->type() == QEvent::MouseButtonPress;
            });
    }
    QLineEdit* edit = new QLineEdit;
    QPushButton* button = new QPushButton(QStringLiteral("OK"));
    std::unique_ptr<WindowKeyFilter> filter;
    QStringList seen;
    bool fail = false;
    bool hold = false;
};

// A date field's typed characters pass the date key filter.
class DateField : public QLineEdit {
public:
    DateField() { installEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QLineEdit::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        return !typedCharacter(key).isNull() && DateKeyFilter::filter(key, this);
    }
};

// A window's handlers: one that fails as asked, one that takes the signal's value.
class Handlers : public QObject {
public:
    void click() {
        ++clicks;
        if (fail)
            fail();
    }
    void value(int v) { values.append(v); }
    int clicks = 0;
    std::function<void()> fail;
    QList<int> values;
};

// A box with a worker's code field as the main window's panels have it: the code, the name beside it.
class CodeBox : public QWidget {
public:
    CodeBox() {
        auto* edit = new QLineEdit(QStringLiteral("07"), this);
        edit->setObjectName(QStringLiteral("EdKod"));
        edit->setGeometry(20, 10, 40, 23);
        auto* name = new QLabel(QStringLiteral("Jméno"), this);
        name->setObjectName(QStringLiteral("LbJmeno"));
        name->setGeometry(63, 10, 120, 23);
        code = new CodeField(edit, name, this);
        resize(220, 50);
    }
    CodeField* code;
};

bool showActive(QWidget& w) {
    w.show();
    w.activateWindow();
    return QTest::qWaitForWindowActive(&w);
}

} // namespace

class TestWidgetsKeys : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    void init() { dialogs = &tktest::installTestEnvironment(); }

    // Return and keypad Enter move on as Tab does and type nothing; other keys keep their own work.
    void enterActsAsTab_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QString>("typed");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << "b"
                                << "";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "b"
                                      << "";
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier) << "b"
                             << "";
        QTest::newRow("Shift+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier) << "c"
                                   << "";
        QTest::newRow("a letter") << int(Qt::Key_X) << int(Qt::NoModifier) << "a"
                                  << "x";
    }
    void enterActsAsTab() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, focused);
        QFETCH(QString, typed);
        Form form;
        QVERIFY(showActive(form));
        form.a->setFocus();
        QTest::keyClick(form.a, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(form.a->text(), typed);
    }

    // Enter in another window is that window's business: the form's filter leaves it alone.
    void enterInAnotherWindowIsLeftAlone() {
        Form form;
        QVERIFY(showActive(form));
        form.a->setFocus();
        QLineEdit other;
        QVERIFY(showActive(other));
        QSignalSpy returned(&other, &QLineEdit::returnPressed);
        QTest::keyClick(&other, Qt::Key_Return);
        QCOMPARE(returned.size(), 1);
        QCOMPARE(form.focusWidget(), form.a);
    }

    // The window sees its controls' keys before they do and may take them; once its filter has gone, the
    // keys go straight to the controls.
    void theWindowSeesItsKeysFirst() {
        Window w;
        QVERIFY(showActive(w));
        w.edit->setFocus();
        QTest::keyClicks(w.edit, QStringLiteral("axb"));
        QCOMPARE(w.seen,
                 (QStringList{QStringLiteral("edit:a"), QStringLiteral("edit:x"), QStringLiteral("edit:b")}));
        QCOMPARE(w.edit->text(), QStringLiteral("ab"));
        w.filter.reset();
        QTest::keyClicks(w.edit, QStringLiteral("x"));
        QCOMPARE(w.edit->text(), QStringLiteral("abx"));
        QCOMPARE(w.seen.size(), 3);
    }

    // What the key handler throws ends in the error report; the key is not taken and does its own work.
    void aFailingKeyHandlerIsReported() {
        Window w;
        QVERIFY(showActive(w));
        w.edit->setFocus();
        w.fail = true;
        QTest::keyClick(w.edit, Qt::Key_X);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Klávesa selhala.")});
        QCOMPARE(w.edit->text(), QStringLiteral("x"));
    }

    // The events' side may hold a control's input back, and let it through again.
    void theEventsSideHoldsInputBack() {
        Window w;
        QVERIFY(showActive(w));
        QSignalSpy clicked(w.button, &QPushButton::clicked);
        w.hold = true;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, w.button->geometry().center());
        QCOMPARE(clicked.size(), 0);
        w.hold = false;
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, w.button->geometry().center());
        QCOMPARE(clicked.size(), 1);
    }

    // A code field's edit and name stay their owner's controls, where it placed them; the edit takes the
    // clicks and the typing as any other, and the name label follows the look-up of the code.
    void aCodeFieldKeepsItsControls() {
        CodeBox box;
        QVERIFY(showActive(box));
        auto* edit = kltest::ovladac<QLineEdit>(box, "EdKod");
        auto* name = kltest::ovladac<QLabel>(box, "LbJmeno");
        QCOMPARE(box.code->edit(), edit);
        QCOMPARE(box.code->name(), name);
        QCOMPARE(edit->parentWidget(), &box);
        QCOMPARE(edit->geometry(), QRect(20, 10, 40, 23));
        kltest::klikni(edit);
        QCOMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("12"));
        QCOMPARE(edit->text(), QStringLiteral("12"));
        QVERIFY(box.code->showName(QStringLiteral("Nováková")));
        QCOMPARE(name->text(), QStringLiteral("Nováková"));
        QCOMPARE(box.code->shownName(), QStringLiteral("Nováková"));
        QVERIFY(!box.code->showName(std::nullopt));
        QVERIFY(name->text().isEmpty());
    }

    // A double click into a code field or F7 in it asks for the picker and marks the field as waiting,
    // until the mark is dropped; the double click selects no word, other keys and clicks ask for nothing.
    void aCodeFieldAsksForItsPicker() {
        struct Case {
            const char* how;
            std::function<void(QLineEdit*)> act;
            bool asks, byDoubleClick;
        };
        const Case cases[] = {
            {"double click", [](QLineEdit* e) { kltest::dvojklik(e); }, true, true},
            {"F7", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F7); }, true, false},
            {"Shift+F7", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F7, Qt::ShiftModifier); }, true,
             false},
            {"F8", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_F8); }, false, false},
            {"a click", [](QLineEdit* e) { kltest::klikni(e); }, false, false},
        };
        for (const Case& c : cases) {
            CodeBox box;
            QVERIFY(showActive(box));
            QSignalSpy asked(box.code, &CodeField::pickRequested);
            QLineEdit* edit = box.code->edit();
            edit->setFocus();
            edit->deselect();
            c.act(edit);
            QVERIFY2(asked.size() == (c.asks ? 1 : 0), c.how);
            QVERIFY2(box.code->waitsForPick() == c.asks, c.how);
            QVERIFY2(!c.asks || asked.first().first().toBool() == c.byDoubleClick, c.how);
            QVERIFY2(!edit->hasSelectedText() && edit->text() == QLatin1String("07"), c.how);
            box.code->forgetPick();
            QVERIFY2(!box.code->waitsForPick(), c.how);
        }
    }

    // What the picker's handler throws ends in the error report; the field still waits for its code.
    void aFailingPickerIsReported() {
        CodeBox box;
        QVERIFY(showActive(box));
        QObject::connect(box.code, &CodeField::pickRequested, box.code,
                         [] { throw DatabaseError(QStringLiteral("Seznam nelze otevřít.")); });
        QTest::keyClick(box.code->edit(), Qt::Key_F7);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Seznam nelze otevřít.")});
        QVERIFY(box.code->waitsForPick());
    }

    // The keypad's comma, plus, star and minus become the separators; letters are discarded.
    void theDateFilterMapsTheKeypadKeys() {
        DateField field;
        QVERIFY(showActive(field));
        QTest::keyClicks(&field, QStringLiteral("12,5+8-30x*a/"));
        QCOMPARE(field.text(), QStringLiteral("12.5 8:30:/"));
        QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QStringLiteral("12.5 8:30:"));
    }

    // A guarded handler runs on the signal; what it throws ends in the error report, not in the event loop.
    void aGuardedHandlerKeepsItsFailureInside_data() {
        QTest::addColumn<bool>("silent");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("abort") << true << QStringList();
        QTest::newRow("error") << false << QStringList{QStringLiteral("Disk je plný.")};
    }
    void aGuardedHandlerKeepsItsFailureInside() {
        QFETCH(bool, silent);
        QFETCH(QStringList, shown);
        QPushButton button(QStringLiteral("OK"));
        Handlers h;
        h.fail = [silent] {
            if (silent)
                tk::abort();
            throw DatabaseError(QStringLiteral("Disk je plný."));
        };
        QObject::connect(&button, &QPushButton::clicked, &h, guarded(&h, &Handlers::click));
        QVERIFY(showActive(button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(h.clicks, 2);
        QCOMPARE(dialogs->texts(), silent ? shown : shown + shown);
    }

    // The signal's value reaches a handler that takes it.
    void aGuardedHandlerTakesTheSignalsValue() {
        QSpinBox box;
        Handlers h;
        QObject::connect(&box, &QSpinBox::valueChanged, &h, guarded(&h, &Handlers::value));
        QVERIFY(showActive(box));
        QTest::keyClick(&box, Qt::Key_Up);
        QTest::keyClick(&box, Qt::Key_Up);
        QCOMPARE(h.values, (QList<int>{1, 2}));
        QVERIFY(dialogs->texts().isEmpty());
    }
};

QTEST_MAIN(TestWidgetsKeys)
#include "tst_widgets_keys.moc"
