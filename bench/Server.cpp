/*
 * Prepares the benchmark's PostgreSQL side. It writes the settings file an installation reads, and
 * it drops or clones a prefix's Kalendo database through statements run on the server's
 * maintenance database as its superuser. A database's name is its prefix in lower case followed by
 * "kalendo".
 */
#include "Server.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/Engine.h"
#include "toolkit/core/Errors.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace bench {

namespace {

// Runs `statements` on the server's maintenance database, outside any transaction (databases are made
// and removed there).
void onMaster(const QString& server, const QStringList& statements) {
    tk::Connection master(QStringLiteral("bench-master"));
    master.setEngine(tk::makeEngine(QStringLiteral("pgsql")));
    master.setConnectionString(
        QStringLiteral("Data Source =%1;Initial Catalog=master;User ID=postgres;Password=;").arg(server));
    master.open();
    QSqlQuery q(master.database());
    // The statements run in order; the first failure throws with the server's message, and the
    // statements after it are not run.
    for (const QString& s : statements)
        if (!q.exec(s))
            throw tk::DatabaseError(s + QStringLiteral(": ") + q.lastError().text());
}

QString kalendo(const QString& prefix) {
    // In lower case because PostgreSQL folds unquoted identifiers to lower case. For example, "B1"
    // gives "b1kalendo".
    return prefix.toLower() + QStringLiteral("kalendo");
}

} // namespace

void writeServerSettings(const QString& root, const QString& dataSource, const QString& prefix,
                         const QString& idPc) {
    // Truncate, so each call replaces the whole file. An empty idPc leaves the IdPc line out.
    QFile f(root + QStringLiteral("/Kinemo.INI"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw tk::DatabaseError(QStringLiteral("cannot write ") + f.fileName());
    // "IS" is written into the connection string as it stands: the place for the prefix.
    f.write(QStringLiteral("[Connect]\nEngine=pgsql\nDataSource=%1\nUser=postgres\nPsw=\n"
                           "IS=Database Prefix=%2\n%3")
                .arg(dataSource, prefix, idPc.isEmpty() ? QString() : QStringLiteral("IdPc=%1\n").arg(idPc))
                .toUtf8());
}

void dropServerDatabases(const QString& server, const QString& prefix) {
    // With (force), the server ends other sessions on the database first, so the drop succeeds
    // while the program is still connected.
    onMaster(server, {QStringLiteral("drop database if exists %1 with (force)").arg(kalendo(prefix))});
}

void copyServerDatabase(const QString& server, const QString& fromPrefix, const QString& toPrefix) {
    // The target is dropped before it is created from the source as its template. PostgreSQL
    // refuses the copy while other sessions use the source database.
    onMaster(server, {QStringLiteral("drop database if exists %1 with (force)").arg(kalendo(toPrefix)),
                      QStringLiteral("create database %1 template %2 owner resv")
                          .arg(kalendo(toPrefix), kalendo(fromPrefix))});
}

} // namespace bench
