#pragma once

#include "Engine.h"

#include <QSqlDatabase>
#include <QString>

struct sqlite3;

// Whole-database work on SQLite files, done by the program itself: copies through SQLite's online backup,
// so that a copy is consistent even while other connections write, and restores that never leave the
// database half replaced.
namespace tk::sqlite {

// The driver's own handle of an open Qt SQLite connection.
sqlite3* nativeHandle(const QSqlDatabase& db);

// Gives the connection the program's Czech order as a collation (CzechOrder.h), which the statements and
// indexes of lists by name use.
void addCzechCollation(sqlite3* db);

// Why the database open on `db` cannot be read, or a null text when it can. Only damage counts (a cut-off
// file, pages that hold no database); a lock held too long does not. The thorough look reads every page,
// which takes seconds on a large file; the quick one reads the schema and both ends of every table and
// index.
QString damage(sqlite3* db, bool thorough);

// The text that tells the user a database file is damaged.
QString damagedFileText(const QString& file);

// A consistent copy of the open database into `file`, which is replaced only once the copy is complete.
void backupToFile(sqlite3* source, const QString& file, const Progress& progress);

// Replaces the database file `target` by the backup `request.file`: the backup is checked first
// (integrity, then request.check); the old content is kept aside until the new one is in place and
// passes the same checks, and is put back when it does not. A damaged database is not copied into: the
// restored one takes its place once it passes the checks, and the damaged file stays beside it as
// `target`.poskozena.
// Every copy of data the restore makes is readable by its owner alone, and removed however it ends.
void restoreFile(const QString& target, const RestoreRequest& request);

// Removes the work files of a restore of `target` that was stopped before it could remove them itself;
// called when `target` is known to be whole.
void removeRestoreLeftovers(const QString& target);

// Gives the pages freed by deletes back to the file system. A database that other stations keep busy
// stays as large as it is: the space is given back at the next chance.
void vacuum(QSqlDatabase& db, const Progress& progress);

} // namespace tk::sqlite
