#pragma once

#include <QString>

namespace bench {

// Runs the program's main window on the installation under `root` (offscreen) and times the start, the
// refreshes of the selection, the clients list, founding, booking and scrolling, each at most `runs`
// times. Writes one encoded sample a line to `resultFile`; returns the process's exit code. With
// `profileRefreshes` above 0 only the workplace-day refresh is repeated that many times. `quick` leaves
// out what fills tables of its own (history, waiting list) or reads a whole year or list (occupancy,
// scrolling): for a chain's ten million rows, where those would take the hour.
int measureInstallation(const QString& root, int runs, const QString& resultFile, int profileRefreshes = 0,
                        bool quick = false);

} // namespace bench
