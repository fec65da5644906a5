#include "DBEdit.h"
#include "toolkit/widgets/Guarded.h"

#include <QEvent>
#include <QFocusEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

namespace tk {

namespace {
constexpr int kUnlimitedLength = 32767;
constexpr int kShortCode = 5; // the longest code typed whole: a workplace's

class MaskAsOnEntry : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // On the release the press has placed the cursor where the click was; a drag that selected
        // something is left alone.
        auto* e = qobject_cast<QLineEdit*>(watched);
        if (e && event->type() == QEvent::MouseButtonRelease && !e->inputMask().isEmpty() &&
            !e->hasSelectedText() && !e->isReadOnly()) {
            const QString shown = e->displayText();
            if (std::none_of(shown.begin(), shown.end(), [](QChar c) { return c.isLetterOrNumber(); }))
                e->setCursorPosition(0);
            else if (isShortCode(e))
                e->selectAll();
        }
        return false;
    }
};
} // namespace

void typeMaskAsOnEntry(QLineEdit* edit) {
    edit->installEventFilter(new MaskAsOnEntry(edit));
}

void refocusSelected(QLineEdit* edit) {
    QTimer::singleShot(0, edit, [edit] {
        edit->setFocus();
        edit->selectAll();
    });
}

bool isShortCode(const QLineEdit* edit) {
    return !edit->inputMask().isEmpty() && edit->displayText().size() <= kShortCode;
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), FieldControl(this) {
    setReadOnly(true);
    typeMaskAsOnEntry(this);
    // Connected first, so the field holds the typed value before anybody else hears of the change.
    connect(this, &QLineEdit::textChanged, this, &DBEdit::onTextChanged);
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Entered by Tab, an edit without a mask selects its text and typing replaces it; a masked one would
    // put the cursor at its first blank and the typed digits over the code there ("1" over "01" gives
    // "11"). Masked fields take the typing the same way.
    const Qt::FocusReason reason = event->reason();
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
         reason == Qt::ShortcutFocusReason) &&
        !inputMask().isEmpty() && canModify())
        selectAll();
}

QString DBEdit::shownText() const {
    return inputMask().isEmpty() ? text() : displayText();
}

QString DBEdit::editValue() const {
    Field* f = field();
    if (f && showsEditText() && !f->editMask().isEmpty())
        return f->editMask().value(displayText());
    return text();
}

bool DBEdit::canModify() const {
    Field* f = field();
    // Held back, it shows another row than the one being written: nothing of it goes into that row.
    return f && dataset()->isEditing() && !dataset()->controlsDisabled() && !f->readOnly();
}

bool DBEdit::showsEditText() const {
    return canModify();
}

void DBEdit::rebind() {
    link_.followRows(&DBEdit::showField);
    link_.listen(&Dataset::fieldChanged, &DBEdit::onFieldChanged);
    link_.listen(&Dataset::updateRecordRequested, &DBEdit::writeToField);
    showField();
}

void DBEdit::onFieldChanged(Field* changed) {
    Field* f = field();
    if (!f)
        return;
    // Derived values may follow any other field of the row.
    if (changed && changed != f && f->isData())
        return;
    // Our own write: the shown text is what the user typed and stays as it is (a handler that reformats
    // the value must not move the cursor under the user's fingers).
    if (writing_ && (changed == f || !changed))
        return;
    showField();
}

void DBEdit::showField() {
    const QString before = text();
    const QString shownBefore = displayText();
    Field* f = field();
    QString mask;
    QString newText;
    const bool editing = showsEditText();
    if (f && dataset()->isActive()) {
        if (editing) {
            const EditMask& m = f->editMask();
            if (m.isEmpty()) {
                newText = f->text();
            } else {
                mask = m.qtInputMask();
                newText = m.display(f->text());
            }
        } else {
            newText = f->displayText();
        }
    }

    refreshing_ = true;
    {
        // One textChanged for the whole swap of mask and text, not one per intermediate step.
        const QSignalBlocker blocker(this);
        if (inputMask() != mask)
            setInputMask(mask);
        if (mask.isEmpty()) {
            const bool limited = editing && f->type() == FieldType::String && f->size() > 0;
            setMaxLength(limited ? f->size() : kUnlimitedLength);
        }
        setText(newText);
        if (editing && !mask.isEmpty())
            setCursorPosition(0); // a full mask accepts no typing at its end
        if (editing && hasFocus())
            selectAll();
        setModified(false);
        updateReadOnly();
    }
    pending_ = false;
    if (text() != before || displayText() != shownBefore)
        Q_EMIT textChanged(text());
    refreshing_ = false;
}

void DBEdit::onTextChanged() {
    if (refreshing_ || writing_ || !canModify())
        return;
    pending_ = true;
    Field* f = field();
    const QString value = editValue();
    writing_ = true;
    guard([&] {
        try {
            f->setText(value);
            pending_ = false;
        } catch (const DatabaseError&) {
            // Not a value of the field yet (half a date, say): kept and written when the row is posted,
            // where the error is reported.
        }
    });
    writing_ = false;
}

void DBEdit::writeToField() {
    if (!pending_ || !canModify())
        return;
    Field* f = field();
    const QString value = editValue();
    writing_ = true;
    try {
        f->setText(value);
        pending_ = false;
    } catch (const DatabaseError& e) {
        dataset()->failUpdate(e.message()); // the post fails with the field's message
    } catch (const Abort&) {
        dataset()->failUpdate(QStringLiteral("Hodnotu nelze zapsat."));
    }
    writing_ = false;
}

void DBEdit::updateReadOnly() {
    setReadOnly(!canModify());
}

} // namespace tk
