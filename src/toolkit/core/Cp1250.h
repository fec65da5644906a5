#pragma once

#include <QByteArray>
#include <QString>

namespace tk {

// Text in the Czech Windows code page (windows-1250), as the sibling program writes its settings file. Read
// by a table of the program's own: Qt converts this code page through ICU or the system, which a Windows
// build without ICU does not have, so the file would read differently on each platform.
QString fromCp1250(const QByteArray& bytes);

} // namespace tk
