#pragma once

#include <QString>

namespace tk {

// Puts the file `from` in the place of `to` in one step, so that there is never a moment without either
// of them (a backup replacing an earlier one, a restored database its predecessor). Throws DatabaseError
// naming `to` and the system's reason.
void replaceFile(const QString& from, const QString& to);

} // namespace tk
