#pragma once

// The SQLite engine with the day test written literally: a function applied to the column, which no
// index can serve. The workplace-day refresh on it shows what the range the dialect writes is worth.

#include "toolkit/core/Engine.h"

#include <memory>

namespace bench {

class LiteralDayDialect : public tk::SqliteDialect {
public:
    QString dayEquals(const QString& column, const QDate& day) const override;
};

// Every call goes to the SQLite engine; only the dialect differs.
class LiteralDayEngine : public tk::Engine {
public:
    LiteralDayEngine();
    QString name() const override;
    const tk::SqlDialect& dialect() const override { return dialect_; }
    void open(QSqlDatabase& db, const QString& connectionString, bool readOnly) override;
    QString driverName() const override;
    int execute(QSqlDatabase& db, const QString& statement) override;
    void useCatalog(QSqlDatabase& db, const QString& catalog) override;
    void createCatalog(QSqlDatabase& db, const QString& catalog, const QString& folder) override;
    void setOwner(QSqlDatabase& db, const QString& login, const QString& catalog) override;
    void setFirstWeekday(QSqlDatabase& db, int day) override;
    void beginWriteTransaction(QSqlDatabase& db) override;
    QVariant toDb(const QVariant& value, tk::FieldType type) const override;
    QVariant fromDb(const QVariant& raw, tk::FieldType type) const override;
    tk::FieldType columnType(const QSqlQuery& query, int column) const override;
    QVariant lastIdentity(QSqlQuery& query) const override;
    std::unique_ptr<tk::Rows> keepStatement(QSqlDatabase& db, const QString& text) const override;
    bool isBroken(const QSqlDatabase& db) const override;
    QString failureText(const QSqlDatabase& db, const QSqlError& error,
                        const QString& serverText) const override;

private:
    std::unique_ptr<tk::Engine> inner_;
    LiteralDayDialect dialect_;
};

} // namespace bench
