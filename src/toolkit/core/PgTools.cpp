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

// The tool on the PATH, else from the newest server installation.
QString tool(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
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

// Runs a tool against the server of `link`; throws DatabaseError with what the tool said when it fails.
void run(const QSqlDatabase& link, const QString& name, QStringList arguments, const Progress& progress) {
    QStringList login;
    if (!link.hostName().isEmpty())
        login << QStringLiteral("--host=") + link.hostName();
    if (link.port() > 0)
        login << QStringLiteral("--port=") + QString::number(link.port());
    if (!link.userName().isEmpty())
        login << QStringLiteral("--username=") + link.userName();
    login << QStringLiteral("--no-password");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The password travels in the environment, not on a command line others could read.
    if (!link.password().isEmpty())
        env.insert(QStringLiteral("PGPASSWORD"), link.password());
    env.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    p.setProcessEnvironment(env);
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
    if (!request.check)
        return;
    const QString name = master.connectionName() + QStringLiteral(":check");
    QString failure;
    {
        QSqlDatabase copy = QSqlDatabase::cloneDatabase(master, name);
        copy.setDatabaseName(database);
        if (!copy.open()) {
            failure = copy.lastError().text();
        } else {
            try {
                request.check(copy);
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

// Makes the program's own empty database in `database` and brings the rows of its tables from the dump:
// the dump is turned into text by the server's tool without touching any database, and of that text only
// the data of the program's tables and columns is taken, sent through COPY statements the program writes
// itself. No function, trigger, constraint, role statement or other object of the file reaches the
// server, and nothing of the file runs.
void restoreRows(const QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    const QString script = QDir::temp().filePath(
        QStringLiteral("kalendo-obnova-%1.sql").arg(QCoreApplication::applicationPid()));
    QStringList arguments{QStringLiteral("--data-only"), QStringLiteral("--file=") + script};
    for (const auto& t : request.tables)
        arguments << QStringLiteral("--table=") + t.first.toLower();
    arguments << request.file;
    struct Remove {
        QString file;
        ~Remove() { QFile::remove(file); }
    } remove{script};
    run(master, QStringLiteral("pg_restore"), arguments, request.progress);

    const QString name = master.connectionName() + QStringLiteral(":rows");
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::cloneDatabase(master, name);
        db.setDatabaseName(database);
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text());
            for (const QString& statement : request.schema)
                exec(db, statement);
            PGconn* conn = nativeHandle(db);
            if (!conn)
                throw DatabaseError(QStringLiteral("Spojení nemá databázi PostgreSQL."));
            QFile f(script);
            if (!f.open(QIODevice::ReadOnly))
                throw DatabaseError(QStringLiteral("Zálohu %1 nelze přečíst.").arg(request.file));
            static const QRegularExpression copy(
                QStringLiteral(R"re(^COPY (?:"?public"?\.)?"?([A-Za-z0-9_]+)"? \(([^)]*)\) FROM stdin;$)re"));
            QStringList prevzato; // the tables whose data the dump holds
            while (!f.atEnd()) {
                const QString line = QString::fromUtf8(f.readLine()).chopped(1);
                const QRegularExpressionMatch m = copy.match(line);
                if (!m.hasMatch())
                    continue; // settings, comments: nothing of them is sent
                const auto table =
                    std::find_if(request.tables.begin(), request.tables.end(), [&](const auto& t) {
                        return t.first.compare(m.captured(1), Qt::CaseInsensitive) == 0;
                    });
                if (table == request.tables.end())
                    throw DatabaseError(QStringLiteral("Záloha %1 obsahuje cizí tabulku %2.")
                                            .arg(request.file, m.captured(1)));
                prevzato << table->first;
                QStringList columns;
                for (QString c : m.captured(2).split(QLatin1Char(','))) {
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
                while (!f.atEnd()) {
                    const QByteArray data = f.readLine();
                    if (data == "\\.\n") {
                        ended = true;
                        break;
                    }
                    PQputCopyData(conn, data.constData(), int(data.size()));
                }
                PQputCopyEnd(conn, ended ? nullptr : "zaloha je neuplna");
                QString refused;
                while (PGresult* r = PQgetResult(conn)) {
                    if (PQresultStatus(r) != PGRES_COMMAND_OK && refused.isEmpty())
                        refused = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
                    PQclear(r);
                }
                if (!refused.isEmpty())
                    throw DatabaseError(QStringLiteral("Záloha %1: řádky tabulky %2 nelze převzít (%3).")
                                            .arg(request.file, table->first, refused));
            }
            // A dump without one of the program's tables is no backup of its database.
            for (const auto& t : request.tables)
                if (!prevzato.contains(t.first) &&
                    !request.optionalTables.contains(t.first, Qt::CaseInsensitive))
                    throw DatabaseError(
                        QStringLiteral("Záloze %1 chybí tabulka %2.").arg(request.file, t.first));
            // The identities go on after the restored rows.
            for (const auto& [t, columns] : request.tables)
                for (const ColumnDef& c : columns)
                    if (c.identitySeed > 0)
                        exec(db, QStringLiteral("select setval(pg_get_serial_sequence('%1','%2'), "
                                                "coalesce((select max(%2) from %1),0)+1, false)")
                                     .arg(t.toLower(), c.name.toLower()));
        } catch (const DatabaseError& e) {
            failure = e.message();
        }
        db.close();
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

void restoreDatabase(QSqlDatabase& master, const QString& database, const RestoreRequest& request) {
    if (!QFile::exists(request.file))
        throw DatabaseError(
            QStringLiteral("Soubor %1 nelze nalézt.").arg(QDir::toNativeSeparators(request.file)));
    // The names go into the statements as they are.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    if (!plain.match(database).hasMatch())
        throw DatabaseError(QStringLiteral("Neplatný název databáze: ") + database);
    const QString restored = database + QStringLiteral("_obnova");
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
