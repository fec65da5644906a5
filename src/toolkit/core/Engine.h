#pragma once

#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tk {

enum class FieldType { String, Integer, AutoInc, Float, Boolean, DateTime, Memo };

struct ConnectionPieces {
    // The pieces of an OLE DB style connection string "Key=Value;Key =Value;...", keys trimmed, in lower
    // case.
    static QString value(const QString& connectionString, const QString& key);
};

// Called between the steps of long work (a backup, a restore, freeing space), so that the caller's
// windows can repaint meanwhile.
using Progress = std::function<void()>;

// What a restore needs to know; the engine takes what applies to it.
struct RestoreRequest {
    QString catalog; // the database that is replaced
    QString file;    // the backup file
    // Where a server places the restored files, and their logical names inside the backup.
    QString dataName, dataFile, logName, logFile;
    // The program's own checks of the backup's content (its tables, its data version), run on engines
    // that can read a backup before it replaces anything; throws DatabaseError to refuse it.
    std::function<void(QSqlDatabase&)> check;
    // The program's checks of the values, run once the rows are in the program's own tables (where
    // `schema` is set) and before anything is replaced; throws DatabaseError to refuse them.
    std::function<void(QSqlDatabase&)> checkRows;
    // The program's last write into the restored database before it takes the old one's place (a record
    // of the restore itself), in the same all-or-nothing step as the rows; where `schema` is set.
    std::function<void(QSqlDatabase&)> finish;
    Progress progress;
    // The program's own tables. Where set, a restore brings back their rows alone, into an empty database
    // made by `schema` (the program's statements, no rows); nothing else of the file (other tables,
    // views, triggers, indexes, functions) reaches the database, and nothing of it runs.
    QStringList schema;
    std::vector<std::pair<QString, std::vector<ColumnDef>>> tables;
    // Tables of `tables` that a backup made before they existed lacks: such a table stays empty. When
    // the backup has it, it is checked and taken like the others.
    QStringList optionalTables;
};

// The rows of one run of a read statement, one at a time.
class Rows {
public:
    virtual ~Rows() = default;
    // Binds the values to the "?" in order and starts the run; false when it failed (see error()).
    virtual bool exec(const QVariantList& binds) = 0;
    // The next row; false after the last one, or when reading failed (error() is then set).
    virtual bool next() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    virtual FieldType columnType(int column) const = 0;
    // The value as the driver gives it, for Engine::fromDb.
    virtual QVariant value(int column) const = 0;
    virtual QSqlError error() const = 0;
    // Ends the run: nothing stays held; a prepared statement stays prepared.
    virtual void finish() = 0;
    // Forgets a result read ahead for this statement (Engine::readAhead) that no run took.
    virtual void dropAhead() {}
};

// One statement of a batch sent together (Engine::sendTogether): its values are bound to its "?" in order,
// as Engine::toDb gives them.
struct BatchStep {
    QString text;
    QVariantList binds;
    bool read = false; // its rows are kept in the answer
    // A write that must change a row: where it changes none, its group is undone and the answer's error
    // is RowChangedError.
    bool mustChange = false;
    // The last statement of a group. The statements of a group are stored together or not at all: one
    // that fails undoes the group, and those after it in the group do not run.
    bool endsGroup = false;
    QString unchanged; // the text of the RowChangedError of a mustChange write
};

struct BatchAnswer {
    bool ran = false;           // false: not run, an earlier statement of its group failed
    int changed = -1;           // the rows a write changed
    std::shared_ptr<Rows> rows; // a read's rows
    std::exception_ptr error;
};

// The texts SQL Server gets for the maintenance of a whole database.
namespace mssql {
QString backupStatement(const QString& catalog, const QString& file);
QString verifyStatement(const QString& file);
QString restoreStatement(const RestoreRequest& request);
QString truncateLogStatement(const QString& catalog);
// The texts of the operations of a catalogue (see Engine::useCatalog and the ones after it).
QString useStatement(const QString& catalog);
QString createCatalogStatement(const QString& catalog, const QString& folder);
QString ownerStatement(const QString& login, const QString& catalog);
QString firstWeekdayStatement(int day);
} // namespace mssql

// A database engine: how a connection string is opened, how the constructs are rendered, how the
// operations of a catalogue are carried out, and how values travel to and from it.
class Engine {
public:
    virtual ~Engine() = default;
    virtual QString name() const = 0; // "sqlite", "mssql", "pgsql"
    virtual const SqlDialect& dialect() const = 0;

    // Opens `db` (a fresh QSqlDatabase of this engine's driver) from the connection string; throws
    // DatabaseError with the reason when it cannot.
    virtual void open(QSqlDatabase& db, const QString& connectionString, bool readOnly) = 0;
    virtual QString driverName() const = 0;

    // Executes one statement as it is written: a statement the engine does not know fails with its error,
    // and PostgreSQL refuses "create database" (see createCatalog). Returns the number of rows the
    // statement changed (-1 when unknown). Throws DatabaseError.
    virtual int execute(QSqlDatabase& db, const QString& statement) = 0;

    // The operations of a catalogue. SQL Server is sent its statements for them (mssql::); the other
    // engines carry them out their own way, and refuse those statements as text like any they do not
    // know. Each throws DatabaseError.
    //
    // Connects `db` to another catalogue of the same server or folder ("master": the one on which
    // catalogues are created).
    virtual void useCatalog(QSqlDatabase& db, const QString& catalog) = 0;
    // Creates a catalogue; refused when it exists. A server told where to keep files puts its data and
    // log files into `folder` (ending with a separator; empty: where the server chooses); SQLite's file
    // goes into its folder of databases, and PostgreSQL chooses its place itself.
    virtual void createCatalog(QSqlDatabase& db, const QString& catalog, const QString& folder) = 0;
    // Makes the login the owner of the catalogue (empty: the one `db` is connected to). Engines without
    // owners leave the creator's.
    virtual void setOwner(QSqlDatabase& db, const QString& login, const QString& catalog) = 0;
    // The first day of the week (1 Monday ... 7 Sunday) of the connection's date functions; engines
    // without such a setting keep their own.
    virtual void setFirstWeekday(QSqlDatabase& db, int day) = 0;

    // Starts a transaction in which this connection may write at once: a read made inside it cannot be
    // overtaken by another station's write before this one commits.
    virtual void beginWriteTransaction(QSqlDatabase& db) = 0;

    virtual QVariant toDb(const QVariant& value, FieldType type) const = 0;
    virtual QVariant fromDb(const QVariant& raw, FieldType type) const = 0;
    // The type a result column has when a query defines no fields of its own.
    virtual FieldType columnType(const QSqlQuery& query, int column) const = 0;
    // The identity assigned by the last insert made through `query` (see SqlDialect::insertReturning).
    virtual QVariant lastIdentity(QSqlQuery& query) const = 0;

    // A read statement prepared on `db` to be kept and run again with its parse and plan reused, for
    // engines where a kept statement holds nothing between its runs (no cursor, lock or server-side
    // object). nullptr where the engine keeps none, or when the text cannot be prepared (the caller then
    // runs it the usual way, which reports why); an engine that prepares at the first run reports there.
    virtual std::unique_ptr<Rows> keepStatement(QSqlDatabase&, const QString&) const { return nullptr; }

    // Whether `db` can send several kept read statements at once (readAhead).
    virtual bool readsAhead(const QSqlDatabase&) const { return false; }
    // Sends the runs of kept statements of `db` (keepStatement) with their values (as exec takes them)
    // together, one round trip for all. Each statement keeps its result, and its next exec with the same
    // values takes it instead of going to the server; with other values, or once dropAhead is called, it
    // is forgotten. A run that fails here keeps nothing: its exec runs it again and reports what the
    // server says. Nothing is thrown.
    virtual void readAhead(QSqlDatabase&, const std::vector<std::pair<Rows*, QVariantList>>&) const {}

    // Counts the round trips `db` makes to its server from now on (each time it has sent and waits for
    // the answer, however much it sent), to measure what a slow network costs; roundTrips is -1 where the
    // engine counts none. The count ends when the link is opened again.
    virtual void countRoundTrips(QSqlDatabase&) {}
    virtual int roundTrips(const QSqlDatabase&) const { return -1; }
    // The kept read statements `db` ran while counting, each with its values written in (sqlText), as
    // the server's own tools can explain them.
    virtual QStringList readsCounted(const QSqlDatabase&) const { return {}; }

    // Whether several statements go to the server before their answers are read (sendTogether).
    virtual bool sendsTogether() const { return false; }
    // Whether a write transaction holds the whole database until its commit (no other station writes
    // meanwhile) and each commit costs a sync of the disk: what goes with a write is committed with it.
    virtual bool writesOneAtATime() const { return false; }
    // Sends the steps in one round trip and reads their answers; each group is one transaction of its own.
    // Only outside a transaction, on an engine that sendsTogether. A link that fails throws DatabaseError.
    virtual std::vector<BatchAnswer> sendTogether(QSqlDatabase& db, const std::vector<BatchStep>& steps);

    // What follows a column in an "order by" to order its texts in Czech (CzechOrder.h) on `db`:
    // " collate ..." of a collation that orders as tk::czech::compare does; empty where the engine keeps
    // its own order (SQL Server: its server's collation) or the server has no such collation.
    virtual QString czechCollation(QSqlDatabase&) { return {}; }

    // Whether the link to a server was lost (the server stopped or the network failed): the connection
    // must be opened again before it can be used.
    virtual bool isBroken(const QSqlDatabase&) const { return false; }
    // Whether the open link is on a server that takes no changes now (a standby): its reads work, its
    // writes are refused.
    virtual bool readOnlyServer(const QSqlDatabase&) const { return false; }
    // The text of a failed statement as the user sees it; a lost link says so first (and is then opened
    // again by the connection's next use).
    virtual QString failureText(const QSqlDatabase& db, const QSqlError& error,
                                const QString& serverText) const;
    // What a failed statement on `db` throws: DatabaseError with failureText's text; NotADatabaseError
    // naming the file when the engine tells that the database file itself is damaged.
    virtual std::exception_ptr failure(const QSqlDatabase& db, const QSqlError& error,
                                       const QString& serverText) const;
    // Maintenance of a whole database. Engines that do not have one throw DatabaseError.
    //
    // A consistent copy of the database `catalog` that `db` is connected to, written to `file` (replacing
    // what the file held), even while other stations write.
    virtual void backupDatabase(QSqlDatabase& db, const QString& catalog, const QString& file,
                                const Progress& progress);
    // Replaces the database `request.catalog` by the backup; `db` is connected to the server's master
    // catalogue, and no connection of this program is open on the database replaced.
    virtual void restoreDatabase(QSqlDatabase& db, const RestoreRequest& request);
    // Whether the catalogue exists; `db` is connected to the server's master catalogue. Throws
    // DatabaseError when that cannot be told.
    virtual bool catalogExists(QSqlDatabase& db, const QString& catalog);
    // Removes the work copies that a restore of `catalog` stopped by a crash or a kill left behind; `db`
    // is connected to that catalogue, which is whole. What cannot be removed now stays for the next time.
    virtual void removeRestoreLeftovers(QSqlDatabase&, const QString&) {}
    // Gives back what a large delete freed (the file's space, the server's transaction log).
    virtual void reclaimSpace(QSqlDatabase& db, const QString& catalog, const Progress& progress);
};

// "sqlite" (also for an empty name), "mssql" or "pgsql"; nullptr for any other name.
std::unique_ptr<Engine> makeEngine(const QString& name);
QStringList engineNames(); // the names makeEngine knows

// The message that heads the text of every failure on a lost link to the server.
QString lostConnectionText();

} // namespace tk
