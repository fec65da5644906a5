/*
 * Implements the recording dialogs and installs the test doubles. Each dialog call notes what it
 * would show and takes its answer from the front of a queue the test filled; an empty queue means
 * No or cancel. installTestEnvironment moves a fixed clock, the dialogs and a counting waiter into
 * the toolkit and keeps raw pointers to them. testClock and testWaiter return those pointers,
 * which stay null until the install has run.
 */
#include "tk_TestEnv.h"

#include "toolkit/core/DateTime.h"
#include "toolkit/widgets/WidgetDialogs.h"

#include <QLocale>
#include <QTest>

namespace tktest {

void TestDialogs::message(const QString& text, tk::MessageIcon icon, const QString& caption) {
    shown_.push_back({text, icon, caption, false, false});
}

// Each question uses up one queued answer, first in first out, so a test queues one answer per
// question, in the order the questions come.
bool TestDialogs::question(const QString& text, bool defaultNo, const QString& caption,
                           tk::MessageIcon icon) {
    shown_.push_back({text, icon, caption, true, defaultNo});
    if (answers_.empty())
        return false;
    bool yes = answers_.front();
    answers_.pop_front();
    return yes;
}

// A password prompt is recorded like a question with the Question icon. `text` is only written
// when a password is queued, so on cancel the caller's text stays as it was.
bool TestDialogs::password(const QString& prompt, const QString& caption, QString& text) {
    shown_.push_back({prompt, tk::MessageIcon::Question, caption, true, false});
    if (passwords_.empty())
        return false;
    text = passwords_.front();
    passwords_.pop_front();
    return true;
}

// Clears lastSuffix because an open dialog has none, so a suffix left by an earlier save dialog
// does not show here; lastProposedName is left as it was.
QString TestDialogs::openFile(const QString& title, const QString& filter, const QString& folder) {
    lastTitle = title;
    lastFilter = filter;
    lastFolder = folder;
    lastSuffix.clear();
    if (files_.empty())
        return {};
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QString TestDialogs::saveFile(const QString& title, const QString& filter, const QString& folder,
                              const QString& proposedName, const QString& defaultSuffix) {
    lastTitle = title;
    lastFilter = filter;
    lastFolder = folder;
    lastSuffix = defaultSuffix;
    lastProposedName = proposedName;
    if (files_.empty())
        return {};
    QString f = files_.front();
    files_.pop_front();
    return f;
}

QStringList TestDialogs::texts() const {
    QStringList out;
    for (const auto& s : shown_)
        out << s.text;
    return out;
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // Qt names a letter's key by the code of its capital.
        const auto key = Qt::Key(c.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

namespace {
TestDialogs* g_dialogs = nullptr;
tk::FixedClock* g_clock = nullptr;
TestWaiter* g_waiter = nullptr;
} // namespace

// Each call replaces all three doubles and their pointers, so a test calling it from init starts
// with empty queues, no recorded boxes and zero counters.
TestDialogs& installTestEnvironment() {
    QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
    tk::installCzechQtTexts();
    auto clock = std::make_unique<tk::FixedClock>(tk::encodeDate(2026, 12, 10) + tk::encodeTime(10, 0));
    g_clock = clock.get();
    tk::setClock(std::move(clock));
    auto dialogs = std::make_unique<TestDialogs>();
    g_dialogs = dialogs.get();
    tk::setDialogs(std::move(dialogs));
    auto waiter = std::make_unique<TestWaiter>();
    g_waiter = waiter.get();
    tk::setWaiter(std::move(waiter));
    return *g_dialogs;
}

tk::FixedClock& testClock() {
    return *g_clock;
}
TestWaiter& testWaiter() {
    return *g_waiter;
}

} // namespace tktest
