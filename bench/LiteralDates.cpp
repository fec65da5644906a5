/*
 * A sqlite engine whose dialect compares a date column's day against a literal text. Every engine
 * call is forwarded unchanged to the engine from tk::makeEngine("sqlite").
 */
#include "LiteralDates.h"

#include "toolkit/core/SqlQuote.h"

namespace bench {

// Formats the column with strftime into eight digits, year, month and day, and compares it with
// the day in the same form passed through tk::sqlText. The day thus becomes part of the statement
// text rather than a bound value.
QString LiteralDayDialect::dayEquals(const QString& column, const QDate& day) const {
    return QStringLiteral("strftime('%Y%m%d',%1)=").arg(column) +
           tk::sqlText(day.toString(QStringLiteral("yyyyMMdd")));
}

// The inner engine is made once here, and every forwarding method below relies on it.
LiteralDayEngine::LiteralDayEngine() : inner_(tk::makeEngine(QStringLiteral("sqlite"))) {}

// Each method from here on passes its arguments to inner_ and returns its result as is.
QString LiteralDayEngine::name() const {
    return inner_->name();
}
void LiteralDayEngine::open(QSqlDatabase& db, const QString& connectionString, bool readOnly) {
    inner_->open(db, connectionString, readOnly);
}
QString LiteralDayEngine::driverName() const {
    return inner_->driverName();
}
int LiteralDayEngine::execute(QSqlDatabase& db, const QString& statement) {
    return inner_->execute(db, statement);
}
void LiteralDayEngine::useCatalog(QSqlDatabase& db, const QString& catalog) {
    inner_->useCatalog(db, catalog);
}
void LiteralDayEngine::createCatalog(QSqlDatabase& db, const QString& catalog, const QString& folder) {
    inner_->createCatalog(db, catalog, folder);
}
void LiteralDayEngine::setOwner(QSqlDatabase& db, const QString& login, const QString& catalog) {
    inner_->setOwner(db, login, catalog);
}
void LiteralDayEngine::setFirstWeekday(QSqlDatabase& db, int day) {
    inner_->setFirstWeekday(db, day);
}
void LiteralDayEngine::beginWriteTransaction(QSqlDatabase& db) {
    inner_->beginWriteTransaction(db);
}
// Value conversion stays the inner engine's, so stored values look the same as with the plain
// sqlite engine.
QVariant LiteralDayEngine::toDb(const QVariant& value, tk::FieldType type) const {
    return inner_->toDb(value, type);
}
QVariant LiteralDayEngine::fromDb(const QVariant& raw, tk::FieldType type) const {
    return inner_->fromDb(raw, type);
}
tk::FieldType LiteralDayEngine::columnType(const QSqlQuery& query, int column) const {
    return inner_->columnType(query, column);
}
QVariant LiteralDayEngine::lastIdentity(QSqlQuery& query) const {
    return inner_->lastIdentity(query);
}
std::unique_ptr<tk::Rows> LiteralDayEngine::keepStatement(QSqlDatabase& db, const QString& text) const {
    return inner_->keepStatement(db, text);
}
bool LiteralDayEngine::isBroken(const QSqlDatabase& db) const {
    return inner_->isBroken(db);
}
QString LiteralDayEngine::failureText(const QSqlDatabase& db, const QSqlError& error,
                                      const QString& serverText) const {
    return inner_->failureText(db, error, serverText);
}

} // namespace bench
