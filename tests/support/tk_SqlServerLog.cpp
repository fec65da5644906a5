/*
 * Replaces the ODBC driver with one that only records statements. The constructor registers
 * LogDriver under the QODBC name, so connections opened afterwards get LogResult objects whose
 * reset appends each statement to one process-wide list and reports success with no rows; the
 * destructor registers no creator under the name and empties the list. statements and clear read
 * and reset that shared list.
 */
#include "tk_SqlServerLog.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlDriverCreator>
#include <QSqlRecord>
#include <QSqlResult>

namespace tktest {

namespace {

const QString kDriver = QStringLiteral("QODBC");

// One list for every result and every connection, kept in a function-local static so it exists
// before first use.
QStringList& sent() {
    static QStringList s;
    return s;
}

class LogResult : public QSqlResult {
public:
    explicit LogResult(const QSqlDriver* driver) : QSqlResult(driver) {}

protected:
    // Each exec lands here: the text is recorded, and the result is marked active and not a
    // select, so the caller sees a successful statement that returns no rows.
    bool reset(const QString& query) override {
        sent() << query;
        setSelect(false);
        setActive(true);
        return true;
    }
    QVariant data(int) override { return {}; }
    bool isNull(int) override { return true; }
    // All fetches fail, so next() on a query over this driver is always false.
    bool fetch(int) override { return false; }
    bool fetchFirst() override { return false; }
    bool fetchLast() override { return false; }
    int size() override { return -1; }
    int numRowsAffected() override { return 0; }
    QSqlRecord record() const override { return {}; }
};

class LogDriver : public QSqlDriver {
public:
    // Only transactions are claimed, so the engine's transaction calls reach the three overrides
    // below, which all succeed.
    bool hasFeature(DriverFeature feature) const override { return feature == Transactions; }
    // Host, user, password and options are ignored; the connection opens with no server.
    bool open(const QString&, const QString&, const QString&, const QString&, int, const QString&) override {
        setOpen(true);
        setOpenError(false);
        return true;
    }
    void close() override { setOpen(false); }
    QSqlResult* createResult() const override { return new LogResult(this); }
    bool beginTransaction() override { return true; }
    bool commitTransaction() override { return true; }
    bool rollbackTransaction() override { return true; }
};

} // namespace

SqlServerLog::SqlServerLog() {
    // Cleared first so statements recorded under an earlier instance do not show in this one.
    sent().clear();
    QSqlDatabase::registerSqlDriver(kDriver, new QSqlDriverCreator<LogDriver>);
}

SqlServerLog::~SqlServerLog() {
    QSqlDatabase::registerSqlDriver(kDriver, nullptr);
    sent().clear();
}

QStringList SqlServerLog::statements() const {
    return sent();
}

void SqlServerLog::clear() {
    sent().clear();
}

} // namespace tktest
