/*
 * Connects a code edit to its picker and its name. An event filter on the edit turns a double
 * click or F7 into a pick request, after first setting the edit's pick mark to Waiting;
 * waitsForPick reads that mark and forgetPick clears it. The name widget is written and read only
 * when it is a QLabel.
 */
#include "CodeField.h"

#include "Guarded.h"
#include "Look.h"

#include <QKeyEvent>
#include <QLabel>

namespace tk {

CodeField::CodeField(QLineEdit* edit, QWidget* name, QWidget* owner)
    : QObject(owner), edit_(edit), name_(name) {
    edit_->installEventFilter(this);
}

bool CodeField::showName(const std::optional<QString>& name) {
    if (auto* label = qobject_cast<QLabel*>(name_)) {
        if (name)
            label->setText(*name);
        else
            label->clear();
    }
    // Tells whether a name was given, even when the name widget is no label and nothing was shown.
    return name.has_value();
}

QString CodeField::shownName() const {
    const auto* label = qobject_cast<const QLabel*>(name_);
    return label ? label->text() : QString();
}

bool CodeField::waitsForPick() const {
    return pickMarkOf(edit_) == PickMark::Waiting;
}

void CodeField::forgetPick() {
    setPickMark(edit_, PickMark::None);
}

bool CodeField::eventFilter(QObject* watched, QEvent* event) {
    if (watched != edit_)
        return QObject::eventFilter(watched, event);
    const bool byDoubleClick = event->type() == QEvent::MouseButtonDblClick;
    const bool byKey =
        event->type() == QEvent::KeyPress && static_cast<const QKeyEvent*>(event)->key() == Qt::Key_F7;
    if (!byDoubleClick && !byKey)
        return false;
    // The mark is set before the signal, so a receiver already sees the field as waiting.
    guard([&] {
        setPickMark(edit_, PickMark::Waiting);
        Q_EMIT pickRequested(byDoubleClick);
    });
    // The double click selects no word under it; F7 goes on to the window.
    return byDoubleClick;
}

} // namespace tk
