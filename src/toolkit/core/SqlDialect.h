#pragma once

#include "DateTime.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace tk {

// A column of a table to create, in SQL Server's type names: "int", "bit", "datetime", "text",
// "char(5)", "varchar(50)".
struct ColumnDef {
    QString name;
    QString type;
    bool primaryKey = false;
    int identitySeed = 0;   // > 0: identity(seed,1), assigned by the server
    QString defaultLiteral; // e.g. "'0'"; empty for none
    // Not empty: the column refuses NULL and takes this literal when a row leaves it out. SQL Server's
    // tables keep the layout its installations already have.
    QString notNullDefault = {};
};

// Renders the SQL Server constructs the program's statements rely on for one engine. SQL Server gets the
// texts exactly as they are written for it; other engines get texts with the same results. Values that
// come from users never pass through here unquoted: callers quote them first (SqlQuote.h).
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    // convert(varchar(10),COL,112)='yyyymmdd': COL lies on the given day.
    virtual QString dayEquals(const QString& column, const QDate& day) const = 0;
    // convert(datetime,'yyyymmdd',112)+plus-minus: midnight of day + plus - minus days.
    virtual QString dateShifted(const QDate& day, int plus, int minus) const = 0;
    // convert(varchar(2),DatePart(Month,COL))='m'
    virtual QString monthEquals(const QString& column, int month) const = 0;
    // convert(varchar(4),DatePart(Year,COL))='yyyy'
    virtual QString yearEquals(const QString& column, int year) const = 0;
    // year(COL)='yyyy'
    virtual QString yearFunctionEquals(const QString& column, int year) const = 0;
    // Ceiling(Cast(COL as float))>=Ceiling(Cast(GetDate() as float)): COL lies today or later, whole days
    // rounded up (so 00:00 today counts as yesterday). `now` is the station's clock.
    virtual QString fromToday(const QString& column, TDateTime now) const = 0;
    // A date literal compared with a datetime column: '2026-12-10'.
    virtual QString dateLiteral(const QDate& day) const = 0;
    // COL<'yyyymmdd': COL lies before midnight of the day.
    virtual QString before(const QString& column, const QDate& day) const;
    // left(COL,n)
    virtual QString left(const QString& expression, int count) const = 0;
    // The day and the hour of COL as the text "yyyy-mm-dd hh", to group rows by hour:
    // convert(varchar(13),COL,120).
    virtual QString hourText(const QString& column) const = 0;
    // What a range of whole days over COL compares in a statement that groups by hourText: COL itself, or
    // where an index on hourText's value serves the range and the grouping in one pass, that value.
    virtual QString hourRangeTerm(const QString& column) const { return column; }
    // The bound value ("?", a date-time) such a range compares hourRangeTerm with.
    virtual QString hourRangeBound() const { return QStringLiteral("?"); }
    // What a grouping by hourText(COL) groups by: the text itself, or where the engine groups a cheaper
    // value of which the text is made, that value.
    virtual QString hourGroup(const QString& column) const { return hourText(column); }
    // The day of COL as the text "yyyy-mm-dd": convert(varchar(10),COL,120); and what a grouping by it
    // groups by, as hourGroup.
    virtual QString dayText(const QString& column) const = 0;
    virtual QString dayGroup(const QString& column) const { return dayText(column); }
    // Whether one statement may group its rows by several sets of terms at once ("grouping sets").
    virtual bool groupsBySets() const { return true; }
    // The statements that open a transaction's grouped read of many rows: one snapshot for all of its
    // statements and the memory to group them in one pass; empty where the engine needs none.
    virtual QStringList largeGroupingSettings() const { return {}; }
    // GetDate(): the server's local date-time now, as a value to store in a datetime column.
    virtual QString serverNow() const = 0;
    // A date (midnight) as a value to store or compare: convert(datetime,'yyyymmdd',112).
    virtual QString dateValue(const QDate& day) const = 0;
    // The table hint that makes a read inside a write statement hold its range until the statement ends,
    // so that "insert ... where not exists (select ...)" cannot let two stations in at once; empty where
    // the engine serialises writers anyway.
    virtual QString holdLockHint() const = 0;
    // The clause that ends such an insert so that a row a unique index refuses is skipped instead of
    // failing: where readers do not wait for each other, both stations pass the check and the index decides.
    virtual QString skipDuplicate() const { return {}; }
    // The clause that ends a read inside a write transaction so that the rows it returns are locked until
    // the transaction ends, and a row another transaction is changing is waited for and read as that one
    // commits it; empty where holdLockHint does it, or where the engine serialises writers anyway.
    virtual QString lockRowsClause() const { return {}; }
    // The clause that ends a query ordered in full to read a stretch of its rows, with two "?" bound to
    // the number of rows and the number skipped; empty where the engine is sent the program's statements
    // unchanged, so that its lists are read whole.
    virtual QString limitOffset() const { return {}; }
    // Whether a column ordered ascending puts its NULLs before the values (descending: after them).
    virtual bool nullsFirst() const { return true; }

    // The statements that create a table (SQL Server: exactly one).
    virtual QStringList createTable(const QString& table, const std::vector<ColumnDef>& columns) const = 0;
    // The statements that create an index (unless one of that name exists) the program's queries rely on
    // for speed, or a unique one that backs a rule. SQL Server gets none: its databases keep the layout
    // the installations already have.
    virtual QStringList createIndex(const QString& name, const QString& table, const QStringList& columns,
                                    bool unique) const = 0;
    // The same over the rows that meet `condition` only: a statement with that very condition in its
    // "where" may read such an index alone, without testing the condition row by row.
    QStringList createPartialIndex(const QString& name, const QString& table, const QStringList& columns,
                                   const QString& condition) const;
    // What an equality test of the varchar `column` compares, as an index key (createIndex): the column
    // itself, or the value of the function that ignores its trailing blanks where the engine compares so.
    virtual QString comparedText(const QString& column) const { return column; }
    // A query whose first column counts the columns of `table` that still accept NULL though `columns`
    // say they must not (tables made by an earlier layout); empty where the engine never needs a repair.
    virtual QString nullableCount(const QString& table, const std::vector<ColumnDef>& columns) const {
        (void)table;
        (void)columns;
        return {};
    }
    // The statements that give `table` the rules of `columns`, keeping its rows (NULL texts of columns with
    // a notNullDefault become that default first); empty where not needed.
    virtual QStringList rebuildTable(const QString& table, const std::vector<ColumnDef>& columns) const {
        (void)table;
        (void)columns;
        return {};
    }
    // An insert of the named columns with positional placeholders; when identityColumn is not empty the
    // statement's result (or the engine's last id) gives the identity assigned by the server.
    virtual QString insertReturning(const QString& table, const QStringList& columns,
                                    const QString& identityColumn) const = 0;
};

class MssqlDialect : public SqlDialect {
public:
    QString dayEquals(const QString& column, const QDate& day) const override;
    QString dateShifted(const QDate& day, int plus, int minus) const override;
    QString monthEquals(const QString& column, int month) const override;
    QString yearEquals(const QString& column, int year) const override;
    QString yearFunctionEquals(const QString& column, int year) const override;
    QString fromToday(const QString& column, TDateTime now) const override;
    QString dateLiteral(const QDate& day) const override;
    QString before(const QString& column, const QDate& day) const override;
    QString left(const QString& expression, int count) const override;
    QString hourText(const QString& column) const override;
    QString dayText(const QString& column) const override;
    QString serverNow() const override;
    QString dateValue(const QDate& day) const override;
    QString holdLockHint() const override;
    QStringList createTable(const QString& table, const std::vector<ColumnDef>& columns) const override;
    QStringList createIndex(const QString& name, const QString& table, const QStringList& columns,
                            bool unique) const override;
    QString insertReturning(const QString& table, const QStringList& columns,
                            const QString& identityColumn) const override;
};

// The engines that keep date-times in a form whose order is time order: the day, year and from-today
// tests become ranges an index can serve; a date is written as the engine's timestamp literal.
class RangeDialect : public SqlDialect {
public:
    QString dayEquals(const QString& column, const QDate& day) const override;
    QString dateShifted(const QDate& day, int plus, int minus) const override;
    QString yearEquals(const QString& column, int year) const override;
    QString yearFunctionEquals(const QString& column, int year) const override;
    QString fromToday(const QString& column, TDateTime now) const override;
    QString dateLiteral(const QDate& day) const override;
    QString dateValue(const QDate& day) const override;
    QString limitOffset() const override { return QStringLiteral("limit ? offset ?"); }
    QString holdLockHint() const override { return {}; }

protected:
    // Midnight of the day, typed as the engine needs it where no column gives the type.
    virtual QString timestamp(const QDate& day) const = 0;
};

// SQLite keeps date-times as text "yyyy-MM-dd hh:mm:ss.zzz", so that text order is time order; character
// columns use the RTRIM collation, so trailing blanks are ignored in comparisons as SQL Server does.
class SqliteDialect : public RangeDialect {
public:
    QString hourRangeTerm(const QString& column) const override { return hourText(column); }
    QString hourRangeBound() const override { return hourText(QStringLiteral("?")); }
    QString monthEquals(const QString& column, int month) const override;
    QString left(const QString& expression, int count) const override;
    QString hourText(const QString& column) const override;
    QString dayText(const QString& column) const override;
    bool groupsBySets() const override { return false; }
    QString serverNow() const override;
    QStringList createTable(const QString& table, const std::vector<ColumnDef>& columns) const override;
    QStringList createIndex(const QString& name, const QString& table, const QStringList& columns,
                            bool unique) const override;
    QString insertReturning(const QString& table, const QStringList& columns,
                            const QString& identityColumn) const override;
    QString nullableCount(const QString& table, const std::vector<ColumnDef>& columns) const override;
    QStringList rebuildTable(const QString& table, const std::vector<ColumnDef>& columns) const override;

    static QString timestampText(const QDateTime& value); // the stored form

protected:
    QString timestamp(const QDate& day) const override;
};

// PostgreSQL: date-times are timestamps; names without quotes are folded to lower case by the server; the
// program's database gets equality operators on varchar that ignore trailing blanks (see Engine), char(n)
// ignores them by itself.
class PgsqlDialect : public RangeDialect {
public:
    QString monthEquals(const QString& column, int month) const override;
    QString left(const QString& expression, int count) const override;
    QString hourText(const QString& column) const override;
    QString hourGroup(const QString& column) const override;
    QString dayText(const QString& column) const override;
    QString dayGroup(const QString& column) const override;
    QStringList largeGroupingSettings() const override;
    QString serverNow() const override;
    QString skipDuplicate() const override;
    QString lockRowsClause() const override { return QStringLiteral(" for update"); }
    bool nullsFirst() const override { return false; }
    QStringList createTable(const QString& table, const std::vector<ColumnDef>& columns) const override;
    QStringList createIndex(const QString& name, const QString& table, const QStringList& columns,
                            bool unique) const override;
    QString comparedText(const QString& column) const override;
    QString insertReturning(const QString& table, const QStringList& columns,
                            const QString& identityColumn) const override;
    QString nullableCount(const QString& table, const std::vector<ColumnDef>& columns) const override;
    QStringList rebuildTable(const QString& table, const std::vector<ColumnDef>& columns) const override;

    // The statements that make comparisons of varchar values ignore trailing blanks in a new database.
    static QStringList blankInsensitiveComparisons();

protected:
    QString timestamp(const QDate& day) const override;
};

} // namespace tk
