#pragma once

#include <QChar>

class QKeyEvent;
class QWidget;

namespace tk {

// The key filter of the date fields, made for the Czech numeric keypad: "," becomes ".", "+" a blank, "*"
// and "-" a colon; then only backspace, the blank and "." "/" "0"-"9" ":" pass.
class DateKeyFilter {
public:
    // The character a typed one becomes; a null character means the key is discarded.
    static QChar map(QChar c);
    // Filters the one typed character of a key press: a discarded key and a mapped one (sent on to target
    // as the character it becomes) are taken and the result is true; a character that passes as it is
    // is left to the field.
    static bool filter(const QKeyEvent* event, QWidget* target);
};

} // namespace tk
