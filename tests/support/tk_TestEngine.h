#pragma once

#include <QString>

namespace tktest {

// The engine the tests' temporary databases live on, chosen by the environment:
//   KALENDO_TEST_ENGINE   "sqlite" (the default) or "pgsql"
//   KALENDO_TEST_PG       the PostgreSQL server as host:port (for pgsql)
//   KALENDO_TEST_PG_USER  its login (default resv, which may create databases), KALENDO_TEST_PG_PASSWORD
// On a server every temporary database carries a prefix of its own, so each test has fresh databases
// and tests may run at the same time.
QString testEngine();
bool onServer(); // the engine is a database server (the databases are not files in a folder)
// KALENDO_TEST_TIMED set: the performance run (ctest label "performance"), which also holds the tests to
// wall-clock limits. The default run checks the work counted instead, which a busy machine cannot upset.
bool timedAssertions();

QString pgDataSource();
QString pgUser();
QString pgPassword();

// A database prefix no other temporary database of any test process uses.
QString uniquePrefix();
// The connection string of the catalogue on the test engine; `folder` is the SQLite folder.
QString testConnectionString(const QString& folder, const QString& prefix, const QString& catalog);
// Removes the databases of a prefix from the server, also while connections still use them.
void dropDatabases(const QString& prefix);

} // namespace tktest
