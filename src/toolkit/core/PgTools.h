#pragma once

#include "Engine.h"

#include <QSqlDatabase>
#include <QString>

// Whole-database work on a PostgreSQL server through the server's own tools, pg_dump and pg_restore in
// their custom format, run with the login of the program's connection.
struct pg_conn;

namespace tk::pgsql {

// libpq's connection behind an open database of Qt's PostgreSQL driver; nullptr for any other.
pg_conn* nativeHandle(const QSqlDatabase& db);

// A consistent copy of the database `database` (pg_dump takes one snapshot, whatever other stations write
// meanwhile) into `file`, which is replaced only once the copy is complete.
void dumpToFile(const QSqlDatabase& link, const QString& database, const QString& file,
                const Progress& progress);

// Replaces the database `database` by the backup `request.file`. `master` is connected to the server's
// maintenance database. The backup is restored into a database of its own first and checked there
// (request.check); only then does it take the place of the old database, which is dropped. A backup that
// cannot be read or checked leaves the old database as it was.
// The dump's data is read from pg_restore's output as it comes, never written to a file.
void restoreDatabase(QSqlDatabase& master, const QString& database, const RestoreRequest& request);

// Whether the database exists on the server `master` is connected to.
bool databaseExists(QSqlDatabase& master, const QString& database);
// Drops the work database of a restore of `database` that was stopped before it could drop it itself.
void removeRestoreLeftovers(QSqlDatabase& db, const QString& database);

} // namespace tk::pgsql
