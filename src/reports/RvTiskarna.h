#pragma once

// What the system's print service says of a printer and of the job just sent to it. Qt hands a job to
// the service without reporting whether it was taken, so a stopped printer or one that refuses jobs
// would print nothing without a word.

#include <QString>

namespace rv {

// Why the printer cannot print now (stopped, refusing jobs, gone), in Czech and naming it; empty when it
// can, or when the service cannot be asked.
QString prekazkaTiskarny(const QString& tiskarna);

// The service's refusal of the last job this thread sent, in Czech and naming the printer; empty when the
// job was taken.
QString odmitnutiUlohy(const QString& tiskarna);

} // namespace rv
