/*
 * Tests WidgetDialogs against real, blocking Qt dialogs, plus the filter conversion and the
 * reporting of exceptions. A test arms whenModal before the blocking call. A 10 ms timer then
 * polls for the active modal widget, and the answer reads it and closes it by keys, accept or
 * reject, so the call can return. init installs the test environment before each test, keeps its
 * TestDialogs recorder and sets the display name that message uses for its caption. main builds a
 * tk::Application instead of using QTEST_MAIN, and noExceptionLeavesTheEventLoop checks the
 * recorder for what that application reports.
 */
#include "support/tk_TestEnv.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/WidgetDialogs.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace tk;

// QTest data columns and QFETCH need MessageIcon registered as a metatype.
Q_DECLARE_METATYPE(tk::MessageIcon)

namespace {

// Runs `answer` on the modal dialog as soon as it is up.
void whenModal(std::function<void(QWidget*)> answer) {
    // The timer has no parent; it deletes itself once it has found a dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer stops before the answer runs, because an answer may open a nested modal
            // box and spin an event loop, during which this timer would otherwise fire again and
            // answer the nested box as well.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// A QObject whose event() runs onEvent for QEvent::User, so a test can throw from inside event
// delivery; every event still goes on to QObject::event.
class Thrower : public QObject {
public:
    std::function<void()> onEvent;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User)
            onEvent();
        return QObject::event(e);
    }
};

} // namespace

class TestWidgetDialogs : public QObject {
    Q_OBJECT

    tktest::TestDialogs* recorder = nullptr;

private Q_SLOTS:
    void init() {
        recorder = &tktest::installTestEnvironment();
        QApplication::setApplicationDisplayName(QStringLiteral("Kalendo"));
    }

    void fileFiltersInQtsForm_data() {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("qt");
        // Pairs of text|patterns become text (patterns), with a pattern list split at ';' joined
        // by spaces and pairs joined by ';;'. For example, "Texty|*.txt;*.ini|Vše|*.*" becomes
        // "Texty (*.txt *.ini);;Vše (*.*)"; a filter already in Qt's form and an empty one come
        // back unchanged.
        QTest::newRow("one pair") << QString::fromUtf8("Záloha dat *.bak|*.bak")
                                  << QString::fromUtf8("Záloha dat *.bak (*.bak)");
        QTest::newRow("two pairs, several patterns") << "Texty|*.txt;*.ini|Vše|*.*"
                                                     << "Texty (*.txt *.ini);;Vše (*.*)";
        QTest::newRow("already Qt's form") << "Obrázky (*.jpg)"
                                           << "Obrázky (*.jpg)";
        QTest::newRow("empty") << ""
                               << "";
    }

    void fileFiltersInQtsForm() {
        QFETCH(QString, filter);
        QFETCH(QString, qt);
        QCOMPARE(qtFileFilter(filter), qt);
    }

    void messageShowsTextIconAndTheApplicationsCaption() {
        WidgetDialogs d;
        QString caption, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = 0;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = int(box->buttons().size());
            QTest::keyClick(box, Qt::Key_Return);
        });
        // An empty caption must fall back to the display name set in init, and the \r\n must reach
        // the box as a single \n.
        d.message(QStringLiteral("První řádek\r\nDruhý"), MessageIcon::Error, QString());
        QCOMPARE(caption, QStringLiteral("Kalendo"));
        QCOMPARE(text, QStringLiteral("První řádek\nDruhý"));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(buttons, 1);
    }

    void questionReturnTakesTheDefaultButton_data() {
        QTest::addColumn<bool>("defaultNo");
        QTest::addColumn<MessageIcon>("icon");
        QTest::addColumn<QMessageBox::Icon>("boxIcon");
        QTest::newRow("No is the default") << true << MessageIcon::Question << QMessageBox::Question;
        QTest::newRow("Yes is the default") << false << MessageIcon::Question << QMessageBox::Question;
        QTest::newRow("a warning") << true << MessageIcon::Warning << QMessageBox::Warning;
    }

    void questionReturnTakesTheDefaultButton() {
        QFETCH(bool, defaultNo);
        QFETCH(MessageIcon, icon);
        QFETCH(QMessageBox::Icon, boxIcon);
        WidgetDialogs d;
        QString caption;
        QStringList buttons;
        QMessageBox::Icon shownIcon = QMessageBox::NoIcon;
        whenModal([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            QVERIFY(box);
            caption = box->windowTitle();
            shownIcon = box->icon();
            buttons = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
            QTest::keyClick(w, Qt::Key_Return);
        });
        // Return takes the default button, and question returns true for Yes, so the answer is the
        // opposite of defaultNo.
        QCOMPARE(d.question(QStringLiteral("Smazat?"), defaultNo, QStringLiteral("Pozor"), icon), !defaultNo);
        QCOMPARE(caption, QStringLiteral("Pozor"));
        QCOMPARE(shownIcon, boxIcon);
        // The & marks each button's keyboard mnemonic.
        QCOMPARE(buttons, (QStringList{QStringLiteral("&Ano"), QStringLiteral("&Ne")}));
        // Esc always answers No.
        whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
        // Escape is checked with each data row's default, and with an empty caption.
        QVERIFY(!d.question(QStringLiteral("Smazat?"), defaultNo, QString(), icon));
    }

    void theFileDialogsSpeakCzech() {
        QTemporaryDir dir;
        const QString existing = QDir(dir.path()).filePath(QStringLiteral("Kalendo.bak"));
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        WidgetDialogs d;
        // An existing file chosen to save over. (A name of no file typed in the open dialog comes back to
        // the caller, which says so in its own words: see openHandsBackATypedNameThatIsNoFile.)
        QString saved;
        const auto typeAndAccept = [](QWidget* w, const QString& name, QString& replied) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            // The name field is found by the object name Qt's own widget file dialog gives it;
            // QVERIFY stops the answer if it is missing.
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(edit);
            edit->setText(name);
            // The nested answer is armed before Return, because Return opens the overwrite
            // question modally and blocks until that box closes.
            whenModal([&replied](QWidget* box) {
                replied =
                    qobject_cast<QMessageBox*>(box) ? qobject_cast<QMessageBox*>(box)->text() : QString();
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QTest::keyClick(edit, Qt::Key_Return);
            // Escape has refused the overwrite, which leaves the file dialog open, so it is
            // rejected here; saveFile then returns an empty string.
            dialog->reject();
        };
        whenModal([&](QWidget* w) { typeAndAccept(w, QStringLiteral("Kalendo.bak"), saved); });
        QCOMPARE(d.saveFile(QStringLiteral("Záloha"), QStringLiteral("Záloha dat *.bak|*.bak"), dir.path(),
                            QStringLiteral("Kalendo"), QStringLiteral("bak")),
                 QString());
        // qPrintable puts the text actually shown into the failure message.
        QVERIFY2(saved.contains(QStringLiteral("již existuje.\nChcete jej nahradit?")), qPrintable(saved));
    }

    void saveProposesTheNameInTheFolder() {
        QTemporaryDir dir;
        WidgetDialogs d;
        whenModal([](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            // Accepting without typing takes the proposed name and adds the extension inside the
            // given folder.
            QMetaObject::invokeMethod(dialog, "accept");
        });
        const QString chosen =
            d.saveFile(QStringLiteral("Záloha"), QStringLiteral("Záloha dat *.bak|*.bak"), dir.path(),
                       QStringLiteral("Kalendo_261210_1000"), QStringLiteral("bak"));
        QCOMPARE(chosen, QDir(dir.path()).filePath(QStringLiteral("Kalendo_261210_1000.bak")));
        whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
        // The second call has no filter and no extension; a rejected dialog returns an empty
        // string.
        QCOMPARE(d.saveFile(QStringLiteral("Záloha"), QString(), dir.path(), QStringLiteral("x"), QString()),
                 QString());
    }

    // A name typed into the open dialog that names no file is handed back, so that the caller can say so.
    void openHandsBackATypedNameThatIsNoFile() {
        QTemporaryDir dir;
        WidgetDialogs d;
        whenModal([](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(name);
            QTest::keyClicks(name, QStringLiteral("chybi.bak"));
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString chosen =
            d.openFile(QStringLiteral("Obnova Dat"), QStringLiteral("Obnova dat *.bak|*.bak"), dir.path());
        // The path comes back even though no such file exists in the folder.
        QCOMPARE(chosen, QDir(dir.path()).filePath(QStringLiteral("chybi.bak")));
    }

    void noExceptionLeavesTheEventLoop() {
        Thrower target;
        target.onEvent = [] { throw DatabaseError(QStringLiteral("Chyba serveru")); };
        QEvent e(QEvent::User);
        // The exception is thrown inside sendEvent; the test expects it not to reach this function
        // and its text to be recorded as an Error message instead.
        QCoreApplication::sendEvent(&target, &e);
        QCOMPARE(recorder->texts(), QStringList{QStringLiteral("Chyba serveru")});
        QCOMPARE(recorder->shown().front().icon, MessageIcon::Error);

        target.onEvent = [] { tk::abort(); };
        QCoreApplication::sendEvent(&target, &e);
        // The recorder still holds one text, so tk::abort reaches it as nothing.
        QCOMPARE(recorder->texts().size(), 1); // the silent abort shows nothing

        // A queued call that throws ends in the report too.
        QTimer::singleShot(0, [] { throw std::runtime_error("jiná chyba"); });
        // QTRY_COMPARE spins the event loop until the queued call has run and been reported, or
        // its timeout ends.
        QTRY_COMPARE(recorder->texts().size(), 2);
        QCOMPARE(recorder->last(), QStringLiteral("jiná chyba"));
    }
};

int main(int argc, char** argv) {
    // A tk::Application is built because the exception reporting under test is expected from it.
    tk::Application app(argc, argv);
    TestWidgetDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widgets_dialogs.moc"
