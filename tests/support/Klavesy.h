#pragma once

// Editing keys as the window system delivers them. QTest::keyClick gives Delete no text and Ctrl+A the
// text "a"; a real keyboard gives the control characters ("\x7f", "\x01"), which key filters must let
// through as well.

#include <QKeySequence>
#include <QTest>

namespace kltest {

inline QString textKlavesy(QKeyCombination k) {
    const Qt::Key key = k.key();
    if (k.keyboardModifiers() & Qt::ControlModifier)
        return key >= Qt::Key_A && key <= Qt::Key_Z ? QString(QChar(key - Qt::Key_A + 1)) : QString();
    switch (key) {
    case Qt::Key_Tab:
        return QStringLiteral("\t");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Return:
        return QStringLiteral("\r");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        break;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar(u'0' + (key - Qt::Key_0)));
    return {}; // moving keys (Home, arrows) carry no text
}

// Presses the keys of a sequence one after another, each with its modifiers.
inline void stiskni(QWidget* widget, const QKeySequence& keys) {
    for (int i = 0; i < keys.count(); ++i)
        QTest::sendKeyEvent(QTest::Click, widget, keys[i].key(), textKlavesy(keys[i]),
                            keys[i].keyboardModifiers());
}

} // namespace kltest
