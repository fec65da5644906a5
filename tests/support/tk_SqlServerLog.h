#pragma once

#include <QStringList>

namespace tktest {

// Stands in for the SQL Server engine's ODBC link where no server runs: while it lives, a connection of
// the engine opens on no server, and every statement the engine sends succeeds without rows and is kept,
// in order, as the server would have received it.
class SqlServerLog {
public:
    SqlServerLog();
    ~SqlServerLog();
    SqlServerLog(const SqlServerLog&) = delete;
    SqlServerLog& operator=(const SqlServerLog&) = delete;

    QStringList statements() const;
    void clear();
};

} // namespace tktest
