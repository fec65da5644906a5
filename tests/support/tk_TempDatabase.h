#pragma once

#include "toolkit/core/Connection.h"

#include <QTemporaryDir>
#include <QVariant>
#include <memory>

namespace tktest {

// A fresh catalogue on the test engine (tk_TestEngine.h) with an open toolkit connection on it: a SQLite
// file in a temporary folder, or a database of its own on the test server. Removed with the object.
class TempDatabase {
public:
    explicit TempDatabase(const QString& catalog = QStringLiteral("T"));
    ~TempDatabase();
    TempDatabase(const TempDatabase&) = delete;
    TempDatabase& operator=(const TempDatabase&) = delete;

    QString folder() const { return dir_.path(); } // SQLite's folder
    QString connectionString() const;
    tk::Connection& connection() { return *connection_; }
    // A second, independent connection to the same catalogue (another station).
    std::unique_ptr<tk::Connection> openAnother(const QString& name) const;
    void exec(const QString& statement);
    QVariant scalar(const QString& query) const;

private:
    QTemporaryDir dir_;
    QString prefix_;
    QString catalog_;
    std::unique_ptr<tk::Connection> connection_;
};

} // namespace tktest
