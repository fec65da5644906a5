#include "tk_TempDatabase.h"

#include "tk_TestEngine.h"

#include <QSqlQuery>

namespace tktest {

// Opens a master connection on the test engine, creates the catalogue, closes, then opens the
// connection the test uses. dir_ is declared before prefix_, so the folder exists when the
// connection string is built; it is also destroyed last, after the connection.
TempDatabase::TempDatabase(const QString& catalog) : prefix_(uniquePrefix()), catalog_(catalog) {
    auto master = std::make_unique<tk::Connection>(QStringLiteral("master"));
    master->setEngine(tk::makeEngine(testEngine()));
    master->setConnectionString(testConnectionString(dir_.path(), prefix_, QStringLiteral("master")));
    master->open();
    master->createCatalog(catalog);
    master->close();
    connection_ = openAnother(QStringLiteral("test"));
}

TempDatabase::~TempDatabase() {
    // The test's connection goes before the drop, so its own database is not held open while being
    // removed.
    connection_.reset();
    dropDatabases(prefix_);
}

QString TempDatabase::connectionString() const {
    return testConnectionString(dir_.path(), prefix_, catalog_);
}

std::unique_ptr<tk::Connection> TempDatabase::openAnother(const QString& name) const {
    auto c = std::make_unique<tk::Connection>(name);
    c->setEngine(tk::makeEngine(testEngine()));
    c->setConnectionString(connectionString());
    c->open();
    return c;
}

void TempDatabase::exec(const QString& statement) {
    connection_->execute(statement);
}

QVariant TempDatabase::scalar(const QString& query) const {
    QSqlQuery q(connection_->database());
    // An invalid QVariant when the query fails or returns no row.
    if (!q.exec(query) || !q.next())
        return {};
    return q.value(0);
}

} // namespace tktest
