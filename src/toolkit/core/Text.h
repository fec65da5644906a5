#pragma once

#include <QString>

namespace tk {

// Text as every reader can take it: half of a surrogate pair (a line edit cuts a pasted emoji by UTF-16
// units; a file may hold one) and NUL are dropped. SQLite reads a statement as UTF-16, where a lone half
// just before a closing quote would swallow the quote; PostgreSQL would store "?" for it.
QString validText(const QString& text);

// The first `width` UTF-16 units of a valid text, the cut moved back to the last character boundary: a
// half of a surrogate pair is invalid UTF-8 to every other reader, and a letter without its combining
// accent is another letter.
QString cutText(const QString& text, int width);

} // namespace tk
