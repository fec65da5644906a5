#pragma once

// Where the benchmark's clinic lives: SQLite files in the cache folder, or databases on a PostgreSQL
// server, which the program reaches through the settings file an installation keeps beside its folder.

#include <QString>

namespace bench {

struct Place {
    QString server;      // host:port of a PostgreSQL server (logged in as its superuser); empty for SQLite
    int workplaces = 15; // the clinic's workplaces that get founded days
    bool onServer() const { return !server.isEmpty(); }
};

// The settings file of the installation under `root` (root/Kinemo.INI): the program and the filler reach
// the server at `dataSource` (host:port, maybe a relay) and keep their databases under `prefix`; `idPc`
// names the station in the lock rows.
void writeServerSettings(const QString& root, const QString& dataSource, const QString& prefix,
                         const QString& idPc = QString());

// The databases of `prefix` on the server, removed also while connections still use them.
void dropServerDatabases(const QString& server, const QString& prefix);
// The Kalendo database of `fromPrefix` copied to `toPrefix` (replacing what was there), with its
// statistics and visibility map, as a file copy would keep them.
void copyServerDatabase(const QString& server, const QString& fromPrefix, const QString& toPrefix);

} // namespace bench
