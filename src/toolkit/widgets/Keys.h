#pragma once

#include <QKeyEvent>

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

} // namespace tk
