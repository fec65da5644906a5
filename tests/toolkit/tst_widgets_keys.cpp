#include "support/tk_TestEnv.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/DateKeyFilter.h"
#include "toolkit/widgets/Guarded.h"
#include "toolkit/widgets/Keys.h"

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
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QKeyEvent* key = windowKeyPress(this, watched, event);
        return key && enterAsTab(this, key);
    }
    QLineEdit* a = new QLineEdit;
    QLineEdit* b = new QLineEdit;
    QLineEdit* c = new QLineEdit;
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
