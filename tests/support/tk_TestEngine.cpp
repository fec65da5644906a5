/*
 * Reads the test settings from environment variables and builds connection strings for the engine
 * they choose: SQLite files in a folder by default, or a PostgreSQL server when
 * KALENDO_TEST_ENGINE names another engine. Server databases of one test carry a prefix from
 * uniquePrefix, which dropDatabases later uses to find and remove them.
 */
#include "tk_TestEngine.h"

#include "toolkit/core/Connection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QStringList>
#include <atomic>

namespace tktest {

namespace {
// An unset variable and an empty one both give the fallback.
QString env(const char* name, const char* fallback = "") {
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
} // namespace

QString testEngine() {
    // Trimmed and lower-cased, so " SQLite " still counts as sqlite.
    return env("KALENDO_TEST_ENGINE", "sqlite").trimmed().toLower();
}

bool onServer() {
    return testEngine() != QLatin1String("sqlite");
}

bool timedAssertions() {
    return qEnvironmentVariableIsSet("KALENDO_TEST_TIMED");
}

QString pgDataSource() {
    return env("KALENDO_TEST_PG", "127.0.0.1:5432");
}
QString pgUser() {
    return env("KALENDO_TEST_PG_USER", "resv");
}
QString pgPassword() {
    return env("KALENDO_TEST_PG_PASSWORD");
}

QString uniquePrefix() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart and the counter keeps objects of one
    // process apart: the first call in process 1234 gives "kt1234_1_".
    return QStringLiteral("kt%1_%2_").arg(QCoreApplication::applicationPid()).arg(++counter);
}

QString testConnectionString(const QString& folder, const QString& prefix, const QString& catalog) {
    if (!onServer())
        return QStringLiteral("Data Source =%1;Initial Catalog=%2;").arg(folder, catalog);
    return QStringLiteral("Data Source =%1;Initial Catalog=%2;User ID=%3;Password=%4;Database Prefix=%5;")
        .arg(pgDataSource(), catalog, pgUser(), pgPassword(), prefix);
}

void dropDatabases(const QString& prefix) {
    // SQLite databases live in the temporary folder and go with it; an empty prefix would match
    // every database on the server.
    if (!onServer() || prefix.isEmpty())
        return;
    try {
        tk::Connection master(QStringLiteral("drop"));
        master.setEngine(tk::makeEngine(testEngine()));
        master.setConnectionString(testConnectionString(QString(), QString(), QStringLiteral("master")));
        master.open();
        QStringList names;
        {
            // The names are read and the query released before any drop runs on the same
            // connection.
            QSqlQuery q(master.database());
            q.exec(QStringLiteral("select datname from pg_database where datname like '%1%%'").arg(prefix));
            while (q.next())
                names << q.value(0).toString();
        }
        for (const QString& n : names)
            master.execute(QStringLiteral("drop database if exists %1 with (force)").arg(n));
    } catch (...) {
        // A database left behind only costs space on the test server.
    }
}

} // namespace tktest
