#include "toolkit/core/Proces.h"

#include <QByteArray>
#include <QtGlobal>

namespace tk {

bool pripravProces() {
    // Qt keeps the regular expressions' JIT stack in a thread_local object; with MinGW its destructor runs
    // after the thread's storage is gone, and a worker thread that used a pattern (the server engine checks
    // each statement by one) crashes as it ends. Without the JIT no such stack is made. Read by Qt once, at
    // the first pattern, so set before any code runs; a value given from outside is kept.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", QByteArrayLiteral("0"));
    return true;
}

} // namespace tk
