#pragma once

#include <QString>

namespace bench {

// Runs the program's main window on the installation under `root` (offscreen) and times the start, the
// refreshes of the selection, the clients list, founding, booking and scrolling, each at most `runs`
// times. Writes one encoded sample a line to `resultFile`; returns the process's exit code. With
// `profileRefreshes` above 0 only the workplace-day refresh is repeated that many times.
int measureInstallation(const QString& root, int runs, const QString& resultFile, int profileRefreshes = 0);

} // namespace bench
