#pragma once

// Several reception stations at once on one database: each a process of its own running the program's
// main window, refreshing a workplace-day every 200 ms and booking a free slot every few seconds on the
// same five workplaces; afterwards what the stations were told they stored is compared with the database.

#include "Server.h"

#include <QString>
#include <QTextStream>

namespace bench {

struct StationsRun {
    QString exe;        // this program, started again for each station
    QString runRoot;    // the run's folder: a copy of the clinic (SQLite) or the settings for its copy
    Place place;        // SQLite or the server
    QString dataSource; // the server's address the stations use (maybe a relay's)
    QString prefix;     // the databases' prefix of the run's copy on the server
    int stations = 20;
    int seconds = 300;
};

// Founds the days the stations book on, runs one station alone and then all of them together, checks
// the database and prints the figures. Returns 0 when nothing was lost, no station failed or stuck and
// no error was shown.
int runStations(const StationsRun& run, QTextStream& out, QTextStream& log);

// The processes the above starts (this program with --station-prepare / --station).
int prepareStationDays(const QString& root, const QString& daysFile);
int runStation(const QString& root, int id, int seconds, const QString& daysFile, const QString& resultFile);

} // namespace bench
