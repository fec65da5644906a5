// Windows: the program prints to the system's printers through Qt alone. The spooler takes every job Qt
// hands it and shows a stopped or refusing printer in its own queue window, so there is nothing to ask
// beforehand and no refusal to report here.

#include "reports/RvTiskarna.h"

namespace rv {

QString prekazkaTiskarny(const QString&) {
    return QString();
}

QString odmitnutiUlohy(const QString&) {
    return QString();
}

} // namespace rv
