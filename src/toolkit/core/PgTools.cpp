#include "PgTools.h"

#include "Errors.h"
#include "Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <libpq-fe.h>
#include <optional>

namespace tk::pgsql {

pg_conn* nativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    // The driver's handle, named after libpq's type or its struct depending on where it is asked.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

namespace {

// The tool shipped beside the program, else on the PATH, else from the newest server installation.
QString tool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name, {QCoreApplication::applicationDirPath()});
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty())
        return path;
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it)});
        if (!path.isEmpty())
            return path;
    }
    throw DatabaseError(QStringLiteral("Program %1 (klient PostgreSQL) nebyl nalezen.").arg(name));
}

void prepare(QProcess& p, const QSqlDatabase& link, QStringList& login);

// A link of its own to another database of the server `master` is connected to. With a list of servers in
// the settings that server, not the list again: libpq stops at the first server that refuses the login, and
// a standby listed first may not have replayed a database just made on the primary.
QSqlDatabase cloneOnSameServer(const QSqlDatabase& master, const QString& name, const QString& database) {
    QSqlDatabase copy = QSqlDatabase::cloneDatabase(master, name);
    PGconn* conn = master.isOpen() ? nativeHandle(master) : nullptr;
    if (conn && PQhost(conn) && PQport(conn)) {
        copy.setHostName(QString::fromUtf8(PQhost(conn)));
        copy.setPort(QString::fromUtf8(PQport(conn)).toInt());
        QStringList options = master.connectOptions().split(QLatin1Char(';'), Qt::SkipEmptyParts);
        options.removeIf([](const QString& o) {
            const QString key = o.section(QLatin1Char('='), 0, 0).trimmed();
            return key == QLatin1String("port") || key == QLatin1String("target_session_attrs");
        });
        copy.setConnectOptions(options.join(QLatin1Char(';')));
    }
    copy.setDatabaseName(database);
    return copy;
}

// Runs a tool against the server of `link`; throws DatabaseError with what the tool said when it fails.
void run(const QSqlDatabase& link, const QString& name, QStringList arguments, const Progress& progress) {
    QStringList login;
    QProcess p;
    prepare(p, link, login);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(tool(name), login + arguments);
    if (!p.waitForStarted())
        throw DatabaseError(QStringLiteral("Program %1 nelze spustit: %2").arg(name, p.errorString()));
    while (!p.waitForFinished(100))
        if (progress)
            progress();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        throw DatabaseError(said.isEmpty() ? QStringLiteral("Program %1 skončil s chybou.").arg(name) : said);
    }
}

void exec(QSqlDatabase& db, const QString& statement) {
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw DatabaseError(q.lastError().databaseText().isEmpty() ? q.lastError().text()
                                                                   : q.lastError().databaseText());
}

// The database a restore fills and checks before it takes the place of `database`.
QString workDatabase(const QString& database) {
    return database + QStringLiteral("_obnova");
}

bool exists(QSqlDatabase& master, const QString& database) {
    QSqlQuery q(master);
    q.prepare(QStringLiteral("select count(*) from pg_database where datname=?"));
    q.addBindValue(database);
    if (!q.exec() || !q.next())
        throw DatabaseError(q.lastError().text());
    return q.value(0).toInt() > 0;
}

// Runs the program's check on the restored copy through a connection of its own, closed afterwards.
void check(const QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    if (!request.check && !request.checkRows)
        return;
    const QString name = master.connectionName() + QStringLiteral(":check");
    QString failure;
    {
        QSqlDatabase copy = cloneOnSameServer(master, name, database);
        if (!copy.open()) {
            failure = copy.lastError().text();
        } else {
            try {
                if (request.check)
                    request.check(copy);
                if (request.checkRows && !request.schema.isEmpty())
                    request.checkRows(copy);
            } catch (const DatabaseError& e) {
                failure = e.message();
            }
            copy.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

// The login of a tool run against the server of `link`, and its environment.
void prepare(QProcess& p, const QSqlDatabase& link, QStringList& login) {
    // The server the link is connected to: with a list of servers in the settings, the one libpq chose.
    PGconn* conn = link.isOpen() ? nativeHandle(link) : nullptr;
    const QString host = conn && PQhost(conn) ? QString::fromUtf8(PQhost(conn)) : link.hostName();
    const QString port = conn && PQport(conn) ? QString::fromUtf8(PQport(conn))
                         : link.port() > 0    ? QString::number(link.port())
                                              : QString();
    if (!host.isEmpty())
        login << QStringLiteral("--host=") + host;
    if (!port.isEmpty())
        login << QStringLiteral("--port=") + port;
    if (!link.userName().isEmpty())
        login << QStringLiteral("--username=") + link.userName();
    login << QStringLiteral("--no-password");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, not on a command line others could read.
    if (!link.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), link.password());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
}

// The text of a dump as pg_restore writes it, read line by line from its output as it comes: the
// clinic's data never lands in a file of its own.
class DumpText {
public:
    DumpText(const QSqlDatabase& link, const QStringList& arguments, const Progress& progress)
        : progress_(progress) {
        QStringList login;
        prepare(p_, link, login);
        p_.setProcessChannelMode(QProcess::SeparateChannels);
        p_.start(tool(QStringLiteral("pg_restore")), login + arguments);
        if (!p_.waitForStarted())
            throw DatabaseError(QStringLiteral("Program pg_restore nelze spustit: %1").arg(p_.errorString()));
    }
    ~DumpText() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    DumpText(const DumpText&) = delete;
    DumpText& operator=(const DumpText&) = delete;

    // The next line with its end; false at the end of the text.
    bool next(QByteArray& line) {
        while (!p_.canReadLine()) {
            if (p_.state() == QProcess::NotRunning && !p_.waitForReadyRead(0)) {
                line = p_.readAll(); // a last line without its end
                if (line.isEmpty())
                    return false;
                return true;
            }
            p_.waitForReadyRead(100);
            if (progress_ && ++waits_ % 10 == 0)
                progress_();
        }
        line = p_.readLine();
        if (progress_ && ++lines_ % 20000 == 0)
            progress_();
        return true;
    }

    // Whether pg_restore read the whole dump; throws with what it said when it did not.
    void finish() {
        p_.waitForFinished(-1);
        if (p_.exitStatus() != QProcess::NormalExit || p_.exitCode() != 0) {
            const QString said = QString::fromLocal8Bit(p_.readAllStandardError()).trimmed();
            throw DatabaseError(said.isEmpty() ? QStringLiteral("Program pg_restore skončil s chybou.")
                                               : said);
        }
    }

private:
    QProcess p_;
    Progress progress_;
    quint64 waits_ = 0, lines_ = 0;
};

// A COPY block's header as pg_restore writes it: its schema, table and columns.
struct CopyHeader {
    QString schema, table, columns;
};

std::optional<CopyHeader> copyHeader(const QByteArray& line) {
    static const QRegularExpression copy(QStringLiteral(
        R"re(^COPY (?:"?([A-Za-z0-9_]+)"?\.)?"?([A-Za-z0-9_]+)"? \(([^)]*)\) FROM stdin;\n?$)re"));
    const QRegularExpressionMatch m = copy.match(QString::fromUtf8(line));
    if (!m.hasMatch())
        return std::nullopt;
    return CopyHeader{m.captured(1), m.captured(2), m.captured(3)};
}

// Makes the program's own empty database in `database` and brings the rows of its tables from the dump:
// the dump is turned into text by the server's tool without touching any database, and of that text only
// the data of the program's tables and columns is taken, sent through COPY statements the program writes
// itself. The text is read as the format it is: a block of rows begins at its COPY header and ends only
// at its line "\.", and every line between is a row of that header's table, whatever it looks like. No
// function, trigger, constraint, role statement or other object of the file reaches the server, and
// nothing of it runs.
void restoreRows(const QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    QStringList arguments{QStringLiteral("--data-only"), QStringLiteral("--file=-")};
    for (const auto& t : request.tables)
        arguments << QStringLiteral("--table=") + t.first.toLower();
    arguments << request.file;

    const QString name = master.connectionName() + QStringLiteral(":rows");
    QString failure;
    {
        QSqlDatabase db = cloneOnSameServer(master, name, database);
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text());
            for (const QString& statement : request.schema)
                exec(db, statement);
            PGconn* conn = nativeHandle(db);
            if (!conn)
                throw DatabaseError(QStringLiteral("Spojení nemá databázi PostgreSQL."));
            DumpText dump(master, arguments, request.progress);
            QStringList prevzato; // the tables whose data the dump holds
            QByteArray line;
            while (dump.next(line)) {
                if (!line.startsWith("COPY "))
                    continue; // settings, comments: nothing of them is sent
                const std::optional<CopyHeader> header = copyHeader(line);
                if (!header)
                    throw DatabaseError(
                        QStringLiteral("Záloha %1 obsahuje blok řádků, který program nezná: %2")
                            .arg(request.file, QString::fromUtf8(line.left(80)).trimmed()));
                const bool ours =
                    header->schema.isEmpty() || header->schema.compare(QLatin1String("public")) == 0;
                if (!ours) {
                    // A table of the same name in another schema is not the program's: its rows are
                    // passed over up to the end of its block.
                    bool ended = false;
                    while (!ended && dump.next(line))
                        ended = line == "\\.\n";
                    if (!ended)
                        throw DatabaseError(QStringLiteral("Záloha %1 je neúplná.").arg(request.file));
                    continue;
                }
                const auto table =
                    std::find_if(request.tables.begin(), request.tables.end(), [&](const auto& t) {
                        return t.first.compare(header->table, Qt::CaseInsensitive) == 0;
                    });
                if (table == request.tables.end())
                    throw DatabaseError(QStringLiteral("Záloha %1 obsahuje cizí tabulku %2.")
                                            .arg(request.file, header->table));
                if (prevzato.contains(table->first))
                    throw DatabaseError(QStringLiteral("Záloha %1 obsahuje tabulku %2 dvakrát.")
                                            .arg(request.file, table->first));
                prevzato << table->first;
                if (request.progress)
                    request.progress();
                QStringList columns;
                for (QString c : header->columns.split(QLatin1Char(','))) {
                    c = c.trimmed().remove(QLatin1Char('"'));
                    const auto known =
                        std::find_if(table->second.begin(), table->second.end(), [&](const ColumnDef& d) {
                            return d.name.compare(c, Qt::CaseInsensitive) == 0;
                        });
                    if (known == table->second.end())
                        throw DatabaseError(QStringLiteral("Záloha %1: tabulka %2 má cizí sloupec %3.")
                                                .arg(request.file, table->first, c));
                    columns << known->name.toLower();
                }
                const QByteArray statement = QStringLiteral("copy %1 (%2) from stdin")
                                                 .arg(table->first.toLower(), columns.join(QLatin1Char(',')))
                                                 .toUtf8();
                PGresult* started = PQexec(conn, statement.constData());
                const bool copying = PQresultStatus(started) == PGRES_COPY_IN;
                PQclear(started);
                if (!copying)
                    throw DatabaseError(QString::fromUtf8(PQerrorMessage(conn)).trimmed());
                bool ended = false;
                bool sent = true;
                while (sent && dump.next(line)) {
                    if (line == "\\.\n") {
                        ended = true;
                        break;
                    }
                    sent = PQputCopyData(conn, line.constData(), int(line.size())) == 1;
                }
                PQputCopyEnd(conn, ended ? nullptr : "zaloha je neuplna");
                QString refused;
                while (PGresult* r = PQgetResult(conn)) {
                    if (PQresultStatus(r) != PGRES_COMMAND_OK && refused.isEmpty())
                        refused = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                    PQclear(r);
                }
                if (!ended && refused.isEmpty())
                    refused = QStringLiteral("záloha je neúplná");
                if (!refused.isEmpty())
                    throw DatabaseError(QStringLiteral("Záloha %1: řádky tabulky %2 nelze převzít (%3).")
                                            .arg(request.file, table->first, refused));
            }
            dump.finish();
            // A dump without one of the program's tables is no backup of its database.
            for (const auto& t : request.tables)
                if (!prevzato.contains(t.first) &&
                    !request.optionalTables.contains(t.first, Qt::CaseInsensitive))
                    throw DatabaseError(
                        QStringLiteral("Záloze %1 chybí tabulka %2.").arg(request.file, t.first));
            for (const auto& [t, columns] : request.tables)
                for (const ColumnDef& c : columns) {
                    // A date and time the program can read: a day of the calendar, not "infinity" nor
                    // one before the common era.
                    if (c.type.compare(QLatin1String("datetime"), Qt::CaseInsensitive) == 0) {
                        QSqlQuery q(db);
                        if (!q.exec(QStringLiteral("select count(*) from %1 where %2 is not null and (not "
                                                   "isfinite(%2) or %2<'0001-01-01' or %2>='10000-01-01')")
                                        .arg(t.toLower(), c.name.toLower())) ||
                            !q.next())
                            throw DatabaseError(q.lastError().text());
                        if (q.value(0).toInt() > 0)
                            throw DatabaseError(
                                QStringLiteral("Záloha %1: hodnoty sloupce %2 tabulky %3 nemají tvar data a "
                                               "času, v němž je program ukládá.")
                                    .arg(request.file, c.name, t));
                    }
                    // The identities go on after the restored rows.
                    if (c.identitySeed > 0)
                        exec(db, QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'), "
                                                "coalesce((select max(%2) from %1),0)+1, false)")
                                     .arg(t.toLower(), c.name.toLower()));
                }
        } catch (const DatabaseError& e) {
            failure = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

// The program's last write into the restored copy, on a connection of its own, in one transaction.
void finish(const QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    if (!request.finish)
        return;
    const QString name = master.connectionName() + QStringLiteral(":finish");
    QString failure;
    {
        QSqlDatabase copy = cloneOnSameServer(master, name, database);
        try {
            if (!copy.open())
                throw DatabaseError(copy.lastError().text());
            // The session as the program's own connections have it.
            exec(copy, QStringLiteral("set time zone 'UTC'"));
            exec(copy, QStringLiteral("set standard_conforming_strings=on"));
            if (!copy.transaction())
                throw DatabaseError(copy.lastError().text());
            request.finish(copy);
            if (!copy.commit())
                throw DatabaseError(copy.lastError().text());
        } catch (const DatabaseError& e) {
            copy.rollback();
            failure = e.message();
        }
        copy.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

// The planner's statistics and the visibility map of the restored copy, before it takes the database's
// place: a freshly loaded table has neither until the server's autovacuum comes round, and till then the
// program's reads plan badly and a count reads the table instead of an index alone. The program's own
// tables where it named them (the login owns those), else the whole database.
void vacuumAnalyze(const QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    QStringList tables;
    for (const auto& t : request.tables)
        tables << t.first.toLower();
    const QString name = master.connectionName() + QStringLiteral(":vacuum");
    QString failure;
    {
        QSqlDatabase copy = cloneOnSameServer(master, name, database);
        if (!copy.open()) {
            failure = copy.lastError().text();
        } else {
            try {
                exec(copy, QStringLiteral("vacuum (analyze) ") + tables.join(QLatin1Char(',')));
            } catch (const DatabaseError& e) {
                failure = e.message();
            }
            copy.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isEmpty())
        throw DatabaseError(failure);
}

} // namespace

void dumpToFile(const QSqlDatabase& link, const QString& database, const QString& file,
                const Progress& progress) {
    // An earlier backup of the same name stays until the new one is whole.
    const QString part = file + QStringLiteral(".part");
    QFile::remove(part);
    try {
        run(link, QStringLiteral("pg_dump"),
            {QStringLiteral("--format=custom"), QStringLiteral("--no-owner"),
             QStringLiteral("--no-privileges"), QStringLiteral("--file=") + part,
             QStringLiteral("--dbname=") + database},
            progress);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
    // Renamed over the earlier backup in one step: there is never a moment without either of them.
    try {
        replaceFile(part, file);
    } catch (...) {
        QFile::remove(part);
        throw;
    }
}

bool databaseExists(QSqlDatabase& master, const QString& database) {
    return exists(master, database);
}

void removeRestoreLeftovers(QSqlDatabase& db, const QString& database) {
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    if (!plain.match(database).hasMatch())
        return;
    // Refused while a restore still works in it (the server drops no database that has connections),
    // or where the login may not: then it stays for the next start or restore.
    QSqlQuery q(db);
    q.exec(QStringLiteral("drop database if exists ") + workDatabase(database));
}

void restoreDatabase(QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    if (!QFile::exists(request.file))
        throw DatabaseError(
            QStringLiteral("Soubor %1 nelze nalézt.").arg(QDir::toNativeSeparators(request.file)));
    // The names go into the statements as they are.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    if (!plain.match(database).hasMatch())
        throw DatabaseError(QStringLiteral("Neplatný název databáze: ") + database);
    const QString restored = workDatabase(database);
    const QString old = database + QStringLiteral("_puvodni");
    const auto drop = [&](const QString& name) {
        try {
            exec(master, QStringLiteral("drop database if exists ") + name);
        } catch (const DatabaseError&) {
            // Left over for the next restore, which drops it first.
        }
    };
    exec(master, QStringLiteral("drop database if exists ") + restored);
    // A plain database: the backup brings the program's own objects (the comparisons) with it.
    exec(master, QStringLiteral("create database ") + restored);
    try {
        if (!request.schema.isEmpty())
            restoreRows(master, restored, request);
        else
            run(master, QStringLiteral("pg_restore"),
                {QStringLiteral("--exit-on-error"), QStringLiteral("--no-owner"),
                 QStringLiteral("--no-privileges"), QStringLiteral("--dbname=") + restored, request.file},
                request.progress);
        check(master, restored, request);
        if (!request.schema.isEmpty())
            finish(master, restored, request);
        vacuumAnalyze(master, restored, request);
    } catch (...) {
        drop(restored);
        throw;
    }
    // The swap: renaming is refused while any station is connected to the old database, which then
    // stays as it is.
    const bool had = exists(master, database);
    try {
        if (had) {
            exec(master, QStringLiteral("drop database if exists ") + old);
            exec(master, QStringLiteral("alter database ") + database + QStringLiteral(" rename to ") + old);
        }
    } catch (...) {
        drop(restored);
        throw;
    }
    try {
        exec(master, QStringLiteral("alter database ") + restored + QStringLiteral(" rename to ") + database);
    } catch (...) {
        if (had)
            exec(master, QStringLiteral("alter database ") + old + QStringLiteral(" rename to ") + database);
        drop(restored);
        throw;
    }
    if (had)
        drop(old);
}

} // namespace tk::pgsql
