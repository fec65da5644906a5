#include "PgTools.h"

#include "Errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace tk::pgsql {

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
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(part).toStdString()),
                            std::filesystem::path(QFile::encodeName(file).toStdString()), error);
    if (error) {
        QFile::remove(part);
        throw DatabaseError(QStringLiteral("Soubor %1 nelze zapsat.").arg(QDir::toNativeSeparators(file)));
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
