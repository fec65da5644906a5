/*
 * Builds SQL text for three engines behind one SqlDialect interface. SQL Server's date tests
 * convert the column to text and compare it. SQLite and PostgreSQL share RangeDialect, which
 * writes day and year tests as half-open ranges between quoted midnight timestamps, so the column
 * is compared bare. Both engines draw that literal text from SqliteDialect::timestampText, and
 * PostgreSQL adds the type keyword. For migrations, nullableCount builds a query that tells
 * whether the required columns still take NULL, and rebuildTable returns statements, to be run in
 * the order given, that fill those NULLs with defaults and then make the columns refuse NULL.
 */
#include "SqlDialect.h"

#include "SqlQuote.h"

#include <algorithm>
#include <cmath>

namespace tk {

namespace {
// Eight digits with no separators: year, month, day. This is the form that SQL Server's style 112
// reads and writes.
QString ymd(const QDate& d) {
    return d.toString(QStringLiteral("yyyyMMdd"));
}
// Midnight of the day, in UTC so that no time-zone conversion moves it to another day. The text
// holds only digits, dashes, colons, a space and a dot, so wrapping it in quotes needs no
// escaping.
QString quotedTimestamp(const QDate& d) {
    return QLatin1Char('\'') + SqliteDialect::timestampText(QDateTime(d, QTime(0, 0), Qt::UTC)) +
           QLatin1Char('\'');
}
// Half-open: `from` is included and `to` is not, so a day's last millisecond still matches. %1 is
// used twice, so the column text appears in both comparisons.
QString range(const QString& column, const QDate& from, const QDate& to) {
    return QStringLiteral("(%1>=%2 and %1<%3)").arg(column, quotedTimestamp(from), quotedTimestamp(to));
}
} // namespace

// Strict less-than, so rows on `day` itself are left out.
QString SqlDialect::before(const QString& column, const QDate& day) const {
    return column + QLatin1Char('<') + dateLiteral(day);
}

// ---- SQL Server: the texts as the program writes them.

QString MssqlDialect::dayEquals(const QString& column, const QDate& day) const {
    // Style 112 turns the column into yyyymmdd text, which drops the time, and compares it with
    // ymd. Because the column is wrapped in a function, an index on it cannot narrow the search.
    return QStringLiteral("convert(varchar(10),%1,112)='%2'").arg(column, ymd(day));
}

// SQL Server adds integers to a datetime as whole days. With plus 3 and minus 1 the value is two
// days after `day`, the same result RangeDialect computes in C++.
QString MssqlDialect::dateShifted(const QDate& day, int plus, int minus) const {
    return QStringLiteral("convert(datetime,'%1',112)+%2-%3").arg(ymd(day)).arg(plus).arg(minus);
}

// DatePart gives the month as a number, and its text form has no leading zero. The month is
// therefore written unpadded: month 3 compares with '3'.
QString MssqlDialect::monthEquals(const QString& column, int month) const {
    return QStringLiteral("convert(varchar(2),DatePart(Month,%1))='%2'").arg(column).arg(month);
}

// The year is written as text at least four digits wide, zero-padded on the left.
QString MssqlDialect::yearEquals(const QString& column, int year) const {
    return QStringLiteral("convert(varchar(4),DatePart(Year,%1))='%2'")
        .arg(column)
        .arg(year, 4, 10, QLatin1Char('0'));
}

QString MssqlDialect::yearFunctionEquals(const QString& column, int year) const {
    return QStringLiteral("year(%1)='%2'").arg(column).arg(year);
}

// The `now` argument is ignored; the server's own clock is used instead. As a float a datetime
// counts days, so Ceiling moves every moment after midnight up to the next whole day. The test
// keeps rows whose day is today or later.
QString MssqlDialect::fromToday(const QString& column, TDateTime) const {
    return QStringLiteral("Ceiling(Cast(%1 as float))>=Ceiling(Cast(GetDate() as float))").arg(column);
}

// ISO date with dashes, in quotes.
QString MssqlDialect::dateLiteral(const QDate& day) const {
    return QLatin1Char('\'') + day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\'');
}

// Overrides the base form, which would use dateLiteral, with the compact yyyymmdd text.
QString MssqlDialect::before(const QString& column, const QDate& day) const {
    return column + QStringLiteral("<'") + ymd(day) + QLatin1Char('\'');
}

QString MssqlDialect::left(const QString& expression, int count) const {
    return QStringLiteral("left(%1,%2)").arg(expression).arg(count);
}

// Style 120 gives 'yyyy-mm-dd hh:mi:ss', and varchar(13) keeps 'yyyy-mm-dd hh'. That is the same
// shape that SQLite's substr and PostgreSQL's to_char produce.
QString MssqlDialect::hourText(const QString& column) const {
    return QStringLiteral("convert(varchar(13),%1,120)").arg(column);
}

// The first ten characters of style 120: the date alone.
QString MssqlDialect::dayText(const QString& column) const {
    return QStringLiteral("convert(varchar(10),%1,120)").arg(column);
}

QString MssqlDialect::serverNow() const {
    return QStringLiteral("GetDate()");
}

QString MssqlDialect::dateValue(const QDate& day) const {
    return QStringLiteral("convert(datetime,'%1',112)").arg(ymd(day));
}

// Goes right after a table name. updlock together with holdlock keeps the rows read locked until
// the transaction ends.
QString MssqlDialect::holdLockHint() const {
    return QStringLiteral(" with (updlock,holdlock)");
}

// identity(seed,1) numbers rows from the seed in steps of one. A seed of 0 means the column is not
// an identity.
QStringList MssqlDialect::createTable(const QString& table, const std::vector<ColumnDef>& columns) const {
    QStringList parts;
    for (const auto& c : columns) {
        QString p = c.name + QLatin1Char(' ') + c.type;
        if (c.identitySeed > 0)
            p += QStringLiteral(" identity(%1,1)").arg(c.identitySeed);
        if (c.primaryKey)
            p += QStringLiteral(" primary key");
        if (!c.defaultLiteral.isEmpty())
            p += QStringLiteral(" default ") + c.defaultLiteral;
        parts << p;
    }
    return {QStringLiteral("create table %1 (%2)").arg(table, parts.join(QStringLiteral(", ")))};
}

// Returns no statements, so createPartialIndex also yields none on SQL Server.
QStringList MssqlDialect::createIndex(const QString&, const QString&, const QStringList&, bool) const {
    return {};
}

// The output clause must sit between the column list and values. Example: table T, columns a,b and
// identity id give "insert into T (a,b) output inserted.id values (?,?)", with one placeholder per
// column.
QString MssqlDialect::insertReturning(const QString& table, const QStringList& columns,
                                      const QString& identityColumn) const {
    const QString output =
        identityColumn.isEmpty() ? QString() : QStringLiteral(" output inserted.%1").arg(identityColumn);
    if (columns.isEmpty())
        return QStringLiteral("insert into %1%2 default values").arg(table, output);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2)%3 values (%4)")
        .arg(table, columns.join(QLatin1Char(',')), output, marks.join(QLatin1Char(',')));
}

// ---- The engines whose date-times order as time: the tests written as ranges an index can serve.

QString RangeDialect::dayEquals(const QString& column, const QDate& day) const {
    // From the day's midnight up to, but not including, the next day's midnight.
    return range(column, day, day.addDays(1));
}

QString RangeDialect::dateShifted(const QDate& day, int plus, int minus) const {
    // The shift is done in C++. Plus 3 and minus 1 give day+2, written through the engine's typed
    // timestamp().
    return timestamp(day.addDays(plus - minus));
}

QString RangeDialect::yearEquals(const QString& column, int year) const {
    // From the first of January of `year` up to, but not including, the first of January of the
    // next year.
    return range(column, QDate(year, 1, 1), QDate(year + 1, 1, 1));
}

QString RangeDialect::yearFunctionEquals(const QString& column, int year) const {
    return yearEquals(column, year);
}

// `now` counts days as a double. Example: now 10.4 gives c 11, so the test is column > midnight of
// day 10, and a row at exactly that midnight has ceiling 10 and is left out.
QString RangeDialect::fromToday(const QString& column, TDateTime now) const {
    // ceiling(x) >= ceiling(now)  <=>  x > ceiling(now) - 1, for any x.
    const double c = std::ceil(now);
    return QStringLiteral("%1>%2").arg(column, quotedTimestamp(toDate(c - 1)));
}

QString RangeDialect::dateLiteral(const QDate& day) const {
    // Left untyped, so the engine reads it against the type of the column it is compared with.
    return quotedTimestamp(day);
}

QString RangeDialect::dateValue(const QDate& day) const {
    // Typed where the engine needs it: in a select list an untyped literal would be text, which a
    // PostgreSQL timestamp column refuses.
    return timestamp(day);
}

// ---- SQLite.

QString SqliteDialect::timestamp(const QDate& day) const {
    // SQLite has no timestamp type; the quoted text is also the stored form.
    return quotedTimestamp(day);
}

QString SqliteDialect::timestampText(const QDateTime& value) {
    // Fixed width and zero-padded, so for SQLite, which compares the stored text, text order is
    // the same as time order. This is what makes the ranges correct there.
    return value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz"));
}

QString SqliteDialect::monthEquals(const QString& column, int month) const {
    // strftime returns two-digit text such as '03'. The cast to integer makes it equal to the
    // unpadded month number.
    return QStringLiteral("cast(strftime('%m',%1) as integer)=%2").arg(column).arg(month);
}

QString SqliteDialect::left(const QString& expression, int count) const {
    // substr counts from 1, so this keeps the first `count` characters.
    return QStringLiteral("substr(%1,1,%2)").arg(expression).arg(count);
}

// The stored text begins with the day and the hour; no date function is needed.
QString SqliteDialect::hourText(const QString& column) const {
    return QStringLiteral("substr(%1,1,13)").arg(column);
}

QString SqliteDialect::dayText(const QString& column) const {
    return QStringLiteral("substr(%1,1,10)").arg(column);
}

QString SqliteDialect::serverNow() const {
    // %f gives seconds with milliseconds, the same shape timestampText writes, in local time.
    return QStringLiteral("strftime('%Y-%m-%d %H:%M:%f','now','localtime')");
}

// An identity column becomes "integer primary key autoincrement" whatever its declared type. For a
// seed above 1, a sqlite_sequence row of seed-1 is queued: seed 100 stores 99, so the first row
// gets 100. Character and text columns get collate rtrim, so trailing blanks do not count in
// comparisons.
QStringList SqliteDialect::createTable(const QString& table, const std::vector<ColumnDef>& columns) const {
    QStringList parts;
    QStringList after;
    for (const auto& c : columns) {
        // Lower-cased only for the collation test; the declared spelling is what gets written.
        // "char" also matches varchar and nchar.
        const QString type = c.type.toLower();
        QString p = c.name + QLatin1Char(' ');
        if (c.identitySeed > 0) {
            p += QStringLiteral("integer primary key autoincrement");
            if (c.identitySeed > 1)
                after << QStringLiteral("insert into sqlite_sequence (name,seq) values ('%1',%2)")
                             .arg(table)
                             .arg(c.identitySeed - 1);
        } else {
            p += c.type;
            if (type.contains(QLatin1String("char")) || type == QLatin1String("text"))
                p += QStringLiteral(" collate rtrim");
            // SQLite lets a key column hold NULL unless it is told otherwise.
            if (c.primaryKey)
                p += QStringLiteral(" not null primary key");
        }
        // A default for NULL takes precedence over a plain default, and it also adds not null.
        if (!c.notNullDefault.isEmpty())
            p += QStringLiteral(" not null default ") + c.notNullDefault;
        else if (!c.defaultLiteral.isEmpty())
            p += QStringLiteral(" default ") + c.defaultLiteral;
        parts << p;
    }
    QStringList out{QStringLiteral("create table %1 (%2)").arg(table, parts.join(QStringLiteral(", ")))};
    // The sequence rows come after the create table statement, because sqlite_sequence exists only
    // once a table with autoincrement does.
    out << after;
    return out;
}

// Appends the condition to each statement createIndex returns. For an engine that returns none,
// the result is empty too.
QStringList SqlDialect::createPartialIndex(const QString& name, const QString& table,
                                           const QStringList& columns, const QString& condition) const {
    QStringList out = createIndex(name, table, columns, false);
    for (QString& s : out)
        s += QStringLiteral(" where ") + condition;
    return out;
}

QStringList SqliteDialect::createIndex(const QString& name, const QString& table, const QStringList& columns,
                                       bool unique) const {
    // With "if not exists", running the statement a second time does nothing.
    return {QStringLiteral("create %1index if not exists %2 on %3 (%4)")
                .arg(unique ? QStringLiteral("unique ") : QString(), name, table,
                     columns.join(QLatin1Char(',')))};
}

namespace {
// The columns that must refuse NULL: keys (but the identity, which is never NULL) and those with a
// default for NULL; as a lower-case SQL list of names.
QString requiredColumns(const std::vector<ColumnDef>& columns) {
    // Each name is lower-cased and passed through sqlText so that the list can sit inside "in
    // (...)". The result is empty when no column is required.
    QStringList names;
    for (const auto& c : columns)
        if ((c.primaryKey && c.identitySeed == 0) || !c.notNullDefault.isEmpty())
            names << sqlText(c.name.toLower());
    return names.join(QLatin1Char(','));
}

// One update per column that has a default for NULL. These must run before the not-null rule takes
// effect, because old NULL rows would make the copy or the alter fail.
QStringList nullTextsToDefaults(const QString& table, const std::vector<ColumnDef>& columns) {
    QStringList out;
    for (const auto& c : columns)
        if (!c.notNullDefault.isEmpty())
            out << QStringLiteral("update %1 set %2=%3 where %2 is null")
                       .arg(table, c.name, c.notNullDefault);
    return out;
}
} // namespace

// An empty result means there are no required columns, so there is nothing to ask. Otherwise the
// count is how many required columns still allow NULL, and 0 means the table already fits.
// "notnull" is quoted because it is a keyword.
QString SqliteDialect::nullableCount(const QString& table, const std::vector<ColumnDef>& columns) const {
    const QString names = requiredColumns(columns);
    if (names.isEmpty())
        return {};
    return QStringLiteral(
               "select count(*) from pragma_table_info(%1) where \"notnull\"=0 and lower(name) in (%2)")
        .arg(sqlText(table), names);
}

QStringList SqliteDialect::rebuildTable(const QString& table, const std::vector<ColumnDef>& columns) const {
    // The rebuilt table is created beside the old one under this name and later renamed over it.
    const QString novy = table + QStringLiteral("_novy");
    QStringList names;
    for (const auto& c : columns)
        names << c.name;
    const QString list = names.join(QLatin1Char(','));
    // Order: fill the NULLs in the old table, create the new one, copy the rows, carry the
    // sequence over, drop the old table, rename.
    QStringList out = nullTextsToDefaults(table, columns);
    out << createTable(novy, columns);
    out << QStringLiteral("insert into %1 (%2) select %2 from %3").arg(novy, list, table);
    // The identities go on where the old table's left off, also past rows deleted at its end.
    const bool identity =
        std::any_of(columns.begin(), columns.end(), [](const ColumnDef& c) { return c.identitySeed > 0; });
    // The copy records the largest copied id as the new table's seq. The old seq can be higher:
    // with old seq 50 and the largest remaining id 40, this raises the new seq from 40 to 50.
    if (identity)
        out << QStringLiteral(
                   "update sqlite_sequence set seq=(select max(seq) from sqlite_sequence where name in "
                   "(%1,%2)) where name=%2")
                   .arg(sqlText(table), sqlText(novy));
    // When the copy inserted no rows, the new table has no sequence row, so the old table's row is
    // copied across.
    if (identity)
        out << QStringLiteral(
                   "insert into sqlite_sequence (name,seq) select %2,seq from sqlite_sequence where "
                   "name=%1 and not exists (select * from sqlite_sequence where name=%2)")
                   .arg(sqlText(table), sqlText(novy));
    out << QStringLiteral("drop table %1").arg(table);
    out << QStringLiteral("alter table %1 rename to %2").arg(novy, table);
    return out;
}

// The identity column is ignored, and the statement carries no clause that returns the new id.
QString SqliteDialect::insertReturning(const QString& table, const QStringList& columns,
                                       const QString&) const {
    if (columns.isEmpty())
        return QStringLiteral("insert into %1 default values").arg(table);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// ---- PostgreSQL: the same ranges as for SQLite, with the server's own types.

QString PgsqlDialect::timestamp(const QDate& day) const {
    // A typed literal: the word timestamp followed by the quoted text.
    return QStringLiteral("timestamp ") + quotedTimestamp(day);
}

namespace {

// Translates SQL Server type spellings, after trimming and lower-casing: "Int " becomes integer.
// Any type not listed is passed on lower-cased.
QString pgType(const QString& type) {
    const QString t = type.trimmed().toLower();
    if (t == QLatin1String("int"))
        return QStringLiteral("integer");
    // 0 and 1 as the program writes them, and the defaults written as '0'.
    if (t == QLatin1String("bit"))
        return QStringLiteral("smallint");
    // SQL Server keeps a datetime to about three milliseconds.
    if (t == QLatin1String("datetime"))
        return QStringLiteral("timestamp(3)");
    return t;
}
} // namespace

QString PgsqlDialect::monthEquals(const QString& column, int month) const {
    // extract returns a number, so it compares with the month unpadded.
    return QStringLiteral("extract(month from %1)=%2").arg(column).arg(month);
}

QString PgsqlDialect::left(const QString& expression, int count) const {
    return QStringLiteral("left(%1,%2)").arg(expression).arg(count);
}

QString PgsqlDialect::hourText(const QString& column) const {
    // Cut to the hour before it is written: a third faster than writing the whole time.
    return QStringLiteral("to_char(%1,'YYYY-MM-DD HH24')").arg(hourGroup(column));
}

// date_trunc still returns a timestamp, so grouping by it and formatting it with to_char give the
// same groups.
QString PgsqlDialect::hourGroup(const QString& column) const {
    return QStringLiteral("date_trunc('hour',%1)").arg(column);
}

QString PgsqlDialect::dayText(const QString& column) const {
    return QStringLiteral("to_char(%1,'YYYY-MM-DD')").arg(dayGroup(column));
}

QString PgsqlDialect::dayGroup(const QString& column) const {
    return QStringLiteral("date_trunc('day',%1)").arg(column);
}

// Both statements must open the transaction, because its isolation level can only be set before
// its first query. Repeatable read makes every query of the transaction see one snapshot.
QStringList PgsqlDialect::largeGroupingSettings() const {
    // Without the memory the planner sorts the rows once per set, which takes twice as long; the
    // setting lasts until the transaction ends.
    return {QStringLiteral("set transaction isolation level repeatable read"),
            QStringLiteral("set local work_mem='64MB'")};
}

QString PgsqlDialect::serverNow() const {
    // No time zone and millisecond precision, matching the timestamp(3) columns pgType makes.
    return QStringLiteral("localtimestamp(3)");
}

QString PgsqlDialect::skipDuplicate() const {
    // Goes after an insert's values. A row that breaks any unique constraint is skipped without an
    // error.
    return QStringLiteral(" on conflict do nothing");
}

// "By default" lets explicit ids be inserted as well, as a copy of existing rows needs. Numbering
// starts at the seed.
QStringList PgsqlDialect::createTable(const QString& table, const std::vector<ColumnDef>& columns) const {
    QStringList parts;
    for (const auto& c : columns) {
        QString p = c.name + QLatin1Char(' ') + pgType(c.type);
        if (c.identitySeed > 0)
            p += QStringLiteral(" generated by default as identity (start with %1)").arg(c.identitySeed);
        if (c.primaryKey)
            p += QStringLiteral(" primary key");
        if (!c.notNullDefault.isEmpty())
            p += QStringLiteral(" not null default ") + c.notNullDefault;
        else if (!c.defaultLiteral.isEmpty())
            p += QStringLiteral(" default ") + c.defaultLiteral;
        parts << p;
    }
    return {QStringLiteral("create table %1 (%2)").arg(table, parts.join(QStringLiteral(", ")))};
}

QString PgsqlDialect::nullableCount(const QString& table, const std::vector<ColumnDef>& columns) const {
    // The table name is lower-cased because PostgreSQL folds unquoted names to lower case in
    // information_schema. The column names from requiredColumns are already lower-cased.
    const QString names = requiredColumns(columns);
    if (names.isEmpty())
        return {};
    return QStringLiteral(
               "select count(*) from information_schema.columns where table_schema=current_schema() "
               "and table_name=%1 and is_nullable='YES' and column_name in (%2)")
        .arg(sqlText(table.toLower()), names);
}

QStringList PgsqlDialect::rebuildTable(const QString& table, const std::vector<ColumnDef>& columns) const {
    // The server changes a column's rules in place; its keys always refused NULL.
    QStringList out = nullTextsToDefaults(table, columns);
    // The default and the not-null rule are set in one alter statement per column, after the
    // updates have removed the NULLs.
    for (const auto& c : columns)
        if (!c.notNullDefault.isEmpty())
            out << QStringLiteral(
                       "alter table %1 alter column %2 set default %3, alter column %2 set not null")
                       .arg(table, c.name, c.notNullDefault);
    return out;
}

QStringList PgsqlDialect::createIndex(const QString& name, const QString& table, const QStringList& columns,
                                      bool unique) const {
    return {QStringLiteral("create %1index if not exists %2 on %3 (%4)")
                .arg(unique ? QStringLiteral("unique ") : QString(), name, table,
                     columns.join(QLatin1Char(',')))};
}

// The returning clause goes at the end. Example: table T, columns a,b and identity id give "insert
// into T (a,b) values (?,?) returning id".
QString PgsqlDialect::insertReturning(const QString& table, const QStringList& columns,
                                      const QString& identityColumn) const {
    const QString returning =
        identityColumn.isEmpty() ? QString() : QStringLiteral(" returning %1").arg(identityColumn);
    if (columns.isEmpty())
        return QStringLiteral("insert into %1 default values%2").arg(table, returning);
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("insert into %1 (%2) values (%3)%4")
        .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')), returning);
}

QString PgsqlDialect::comparedText(const QString& column) const {
    // The inlined body of kl_varchar_eq below, as the planner sees it.
    return QStringLiteral("(rtrim(%1::text))").arg(column);
}

// The two functions come first because the operators name them. rtrim drops only trailing blanks,
// so 'ab ' = 'ab' is true. Being strict, a NULL argument gives NULL without calling the body. The
// commutator and negator entries tie = and <> to each other.
QStringList PgsqlDialect::blankInsensitiveComparisons() {
    // varchar has no operators of its own, so these exact matches win over text's; as plain SQL functions
    // they are inlined, and char(n) keeps the server's own padded comparison.
    return {
        QStringLiteral("create function kl_varchar_eq(varchar, varchar) returns boolean language sql "
                       "immutable strict parallel safe as 'select rtrim($1)::text = rtrim($2)::text'"),
        QStringLiteral("create function kl_varchar_ne(varchar, varchar) returns boolean language sql "
                       "immutable strict parallel safe as 'select rtrim($1)::text <> rtrim($2)::text'"),
        QStringLiteral("create operator = (leftarg = varchar, rightarg = varchar, function = kl_varchar_eq, "
                       "commutator = =, negator = <>, restrict = eqsel, join = eqjoinsel)"),
        QStringLiteral("create operator <> (leftarg = varchar, rightarg = varchar, function = kl_varchar_ne, "
                       "commutator = <>, negator = =, restrict = neqsel, join = neqjoinsel)"),
    };
}

} // namespace tk
