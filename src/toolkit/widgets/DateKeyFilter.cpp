/*
 * Maps each typed key of a date field to the character it stands for. The key is then let through
 * unchanged, dropped, or replaced: a new key event carrying the mapped character is sent to the
 * target, and the original key is taken.
 */
#include "DateKeyFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace tk {

QChar DateKeyFilter::map(QChar c) {
    if (c == QLatin1Char(','))
        c = QLatin1Char('.');
    else if (c == QLatin1Char('+'))
        c = QLatin1Char(' ');
    else if (c == QLatin1Char('*') || c == QLatin1Char('-'))
        c = QLatin1Char(':');
    // Backspace, the blank and the run from "." through ":" pass. That run holds "." "/" "0"-"9"
    // ":". A "," has become "." by now, so it passes as well.
    if (c == QChar(8) || c == QLatin1Char(' ') || (c.unicode() >= 46 && c.unicode() <= 58))
        return c;
    return QChar();
}

bool DateKeyFilter::filter(const QKeyEvent* event, QWidget* target) {
    // Only the first character is read, so the event's text must not be empty when this is called.
    const QChar typed = event->text().at(0);
    const QChar c = map(typed);
    if (c.isNull())
        return true;
    if (c == typed)
        return false;
    // The key code is 0: the replacement carries only its text. sendEvent delivers it before
    // filter returns true.
    QKeyEvent mapped(event->type(), 0, event->modifiers(), QString(c));
    QCoreApplication::sendEvent(target, &mapped);
    return true;
}

} // namespace tk
