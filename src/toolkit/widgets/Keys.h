#pragma once

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QKeyEvent>
#include <QWidget>

namespace tk {

// The character a key press types into a field, or a null character for a key that types nothing: keys
// that move or edit (Tab, Delete, Backspace, Enter, Esc; the window system gives them control characters
// such as "\t" and "\x7f" as their text) and shortcuts with Ctrl or Alt (Ctrl+A comes as "\x01"). A key
// filter of a field refuses typed characters only, so that these keys keep doing their work.
inline QChar typedCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() != 1 || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return {};
    return text.at(0);
}

// Return on the main keyboard and Enter on the numeric keypad, which the windows treat alike.
inline bool isEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Moves the focus from a window's focused control to the next one, as Tab does.
inline void focusNext(QWidget* window) {
    // The widget's own step is protected; a derived name makes it reachable from here.
    struct Step : QWidget {
        using QWidget::focusNextPrevChild;
    };
    (window->*&Step::focusNextPrevChild)(true);
}

// Enter acts as Tab in the windows that fill in a form: returns whether the key was Enter and so taken.
inline bool enterAsTab(QWidget* window, const QKeyEvent* event) {
    if (!isEnterKey(event))
        return false;
    focusNext(window);
    return true;
}

// The key press that a window's key filter sees for one of its own controls; null for any other event,
// for objects that are no widgets and for controls of other windows (popups, dialogs).
inline QKeyEvent* windowKeyPress(const QWidget* window, QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != window)
        return nullptr;
    return static_cast<QKeyEvent*>(event);
}

// A window's key filter in one call: `handler` sees the window's own key presses (windowKeyPress) and says
// whether it took the key; what it throws stays out of Qt's event loop (guard).
template <class Handler>
bool handleWindowKey(const QWidget* window, QObject* watched, QEvent* event, Handler&& handler) {
    QKeyEvent* key = windowKeyPress(window, watched, event);
    if (!key)
        return false;
    bool consumed = false;
    guard([&] { consumed = handler(key); });
    return consumed;
}

} // namespace tk
