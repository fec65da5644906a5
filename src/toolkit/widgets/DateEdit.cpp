#include "DateEdit.h"

#include "toolkit/core/DateTime.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace tk {

namespace {

// The day's name the picker shows before the date ("po", "út", ...), and the blanks after it.
QString withoutDayName(const QString& text) {
    static const QRegularExpression name(QStringLiteral(R"(^\s*[^\d\s.]+\.?\s*)"));
    return text.trimmed().remove(name);
}

bool isText(const QKeyEvent* event) {
    const QString t = event->text();
    return t.size() == 1 && t.at(0).isPrint() &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

DateEdit::DateEdit(QWidget* parent) : QDateEdit(parent) {
    // Keys sent to the inner editor itself (a key mapping does that) are typed here too.
    lineEdit()->installEventFilter(this);
}

QDate DateEdit::parseTyped(const QString& text) {
    // A whole date, its year of two digits or four; read as every other date field reads it.
    static const QRegularExpression date(QStringLiteral(R"(^\d{1,2}\.\d{1,2}\.(?:\d{2}|\d{4})$)"));
    const QString bezJmena = withoutDayName(text);
    TDateTime value = 0;
    if (!date.match(bezJmena).hasMatch() || !parseDateTime(bezJmena, value, TwoDigitYear::Nearest))
        return {};
    return toDate(value);
}

void DateEdit::show(const QString& text, int cursor) {
    // Past the picker's own reading of the text, which would turn a half-typed date into another date.
    QLineEdit* e = lineEdit();
    const QSignalBlocker blocker(e);
    e->setText(text);
    e->setCursorPosition(cursor);
}

bool DateEdit::typeKey(QKeyEvent* event) {
    QLineEdit* e = lineEdit();
    const int key = event->key();
    // Typing over the whole text starts a date typed whole; a section selected alone is typed into as the
    // picker does it (the keypad's separators move between the sections).
    if (!typing_ && (!isText(event) || e->selectedText() != e->text()))
        return false;
    if (typing_ && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        finishTyping();
        return false; // Enter still does what the window makes of it
    }
    if (typing_ && key == Qt::Key_Escape) {
        cancelTyping();
        return true;
    }
    if (typing_ &&
        (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown)) {
        finishTyping();
        return false;
    }
    QString text = e->text();
    int from = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
    int length = e->hasSelectedText() ? int(e->selectedText().size()) : 0;
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
        if (length == 0) {
            if (key == Qt::Key_Backspace && from > 0)
                --from;
            length = from < text.size() ? 1 : 0;
        }
        text.remove(from, length);
    } else if (isText(event)) {
        text.replace(from, length, event->text());
        from += int(event->text().size());
    } else {
        return false; // cursor keys move within the typed text
    }
    typing_ = true;
    show(text, from);
    return true;
}

void DateEdit::finishTyping() {
    if (!typing_)
        return;
    typing_ = false;
    const QDate d = parseTyped(lineEdit()->text());
    if (d.isValid() && d >= minimumDate() && d <= maximumDate() && d != date())
        setDate(d);
    // The picker's own text for the date it holds, also when the typed text was no date.
    show(textFromDateTime(dateTime()), lineEdit()->cursorPosition());
}

void DateEdit::cancelTyping() {
    typing_ = false;
    show(textFromDateTime(dateTime()), 0);
}

bool DateEdit::event(QEvent* event) {
    // Ctrl+A selects the whole text, not the section under the cursor: what is typed next replaces the
    // date. The picker takes the shortcut before it reaches keyPressEvent.
    if ((event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::SelectAll)) {
        if (event->type() == QEvent::KeyPress)
            lineEdit()->selectAll();
        event->accept();
        return true;
    }
    return QDateEdit::event(event);
}

bool DateEdit::focusNextPrevChild(bool next) {
    // Tab after typing leaves the field with the typed date; otherwise it moves between the sections.
    if (typing_) {
        finishTyping();
        return QWidget::focusNextPrevChild(next);
    }
    return QDateEdit::focusNextPrevChild(next);
}

void DateEdit::keyPressEvent(QKeyEvent* event) {
    if (typeKey(event))
        return;
    QDateEdit::keyPressEvent(event);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lineEdit() && event->type() == QEvent::KeyPress && typeKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDateEdit::eventFilter(watched, event);
}

void DateEdit::focusOutEvent(QFocusEvent* event) {
    finishTyping();
    QDateEdit::focusOutEvent(event);
}

} // namespace tk
