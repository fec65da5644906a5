/*
 * Cleans text and cuts it to a width: validText keeps whole surrogate pairs and drops lone halves
 * and NUL, and cutText cleans first, then moves its cut back to a grapheme boundary.
 */
#include "Text.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace tk {

QString validText(const QString& text) {
    if (text.isValidUtf16() && !text.contains(QChar(0)))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out += c;
            out += text.at(++i);
        } else if (!c.isSurrogate() && !c.isNull()) {
            out += c;
        }
    }
    return out;
}

QString cutText(const QString& text, int width) {
    const QString s = validText(text);
    if (s.size() <= width)
        return s;
    QTextBoundaryFinder boundaries(QTextBoundaryFinder::Grapheme, s);
    boundaries.setPosition(width);
    // Example: width 3 on "abe" plus a combining accent (4 units) falls inside the last cluster,
    // so the cut moves back to 2, giving "ab".
    const qsizetype cut = boundaries.isAtBoundary() ? width : boundaries.toPreviousBoundary();
    return s.left(std::max<qsizetype>(0, cut));
}

} // namespace tk
