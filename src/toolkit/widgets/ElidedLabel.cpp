/*
 * Label that cuts its text with an ellipsis on the right when it is wider than the contents
 * rectangle. The whole text is then offered as a tool tip. shownText computes the cut text once
 * per use, and both painting and the tool tip compare it with the full text to decide what to do.
 */
#include "ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace tk {

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent* event) {
    const QString shown = shownText();
    // A text that fits is painted by QLabel itself, so its usual painting is kept.
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shown,
                          foregroundRole());
}

bool ElidedLabel::event(QEvent* event) {
    // Only a label without a tool tip of its own shows the whole text.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shownText() != text())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        // Taken either way, so QLabel never handles this tool-tip event itself.
        return true;
    }
    return QLabel::event(event);
}

} // namespace tk
