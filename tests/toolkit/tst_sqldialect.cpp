/*
 * Tests how the toolkit's SQL dialect and connection layer turn date filters, table and index
 * creation, inserts and catalogue operations into SQL, and whether the results behave the same on
 * every engine. The static render helper maps a construct name to one dialect call with fixed
 * arguments. Some slots compare MssqlDialect texts and logged SQL Server statements word for word.
 * Others run the test engine's own texts in a TempDatabase and check matched rows, index use,
 * blank-insensitive comparisons, identity seeds, read-only refusal and transaction rollback.
 * initTestCase installs the test environment before any slot runs.
 */
#include "support/tk_SqlServerLog.h"
#include "support/tk_TempDatabase.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/SqlDialect.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace tk;

// Qt Test object whose private slots are run in declaration order, each slot ending in _data
// feeding its namesake one row at a time.
class TestSqlDialect : public QObject {
    Q_OBJECT

    static QString render(const SqlDialect& d, const QString& construct) {
        // 2026-12-09 is a Wednesday: the week's Monday is 12-07 and the next Monday is 12-14,
        // which the week rows below rely on.
        const QDate wed(2026, 12, 9);
        // The reference moment is 10:00 on the day after wed, the same value
        // sameResultsAsSqlServer and the index test pass to fromToday.
        const TDateTime now = encodeDate(2026, 12, 10) + encodeTime(10, 0);
        if (construct == QLatin1String("day"))
            return d.dayEquals(QStringLiteral("DatumCas"), wed);
        if (construct == QLatin1String("weekStart"))
            return d.dateShifted(wed, 1, 3);
        if (construct == QLatin1String("weekEnd"))
            return d.dateShifted(wed, 8, 3);
        if (construct == QLatin1String("month"))
            return d.monthEquals(QStringLiteral("DatumCas"), 5);
        if (construct == QLatin1String("year"))
            return d.yearEquals(QStringLiteral("DatumCas"), 2026);
        if (construct == QLatin1String("yearFunction"))
            return d.yearFunctionEquals(QStringLiteral("Datum"), 2026);
        if (construct == QLatin1String("fromToday"))
            return d.fromToday(QStringLiteral("DatumCas"), now);
        if (construct == QLatin1String("dateLiteral"))
            return d.dateLiteral(wed);
        if (construct == QLatin1String("before"))
            return d.before(QStringLiteral("DatumCas"), wed);
        if (construct == QLatin1String("dateValue"))
            return d.dateValue(wed);
        if (construct == QLatin1String("holdLock"))
            return d.holdLockHint();
        // The index statements come back as a list and are joined by newlines so one string
        // comparison covers them; an empty list joins to an empty string.
        if (construct == QLatin1String("index"))
            return d
                .createIndex(QStringLiteral("Ix"), QStringLiteral("Reserve"), {QStringLiteral("DatumCas")},
                             false)
                .join(QStringLiteral("\n"));
        if (construct == QLatin1String("left"))
            return d.left(QStringLiteral("JmenoPac"), 2);
        // Each column is given as name, type, identity flag, identity seed and default text, as
        // the expected create table text shows (seed 11, default '0').
        if (construct == QLatin1String("createTable"))
            return d
                .createTable(
                    QStringLiteral("Pacienti"),
                    {{QStringLiteral("IDPacienta"), QStringLiteral("int"), true, 11, {}},
                     {QStringLiteral("RC"), QStringLiteral("varchar(10)"), false, 0, {}},
                     {QStringLiteral("Hotovo"), QStringLiteral("bit"), false, 0, QStringLiteral("'0'")}})
                .join(QStringLiteral("\n"));
        if (construct == QLatin1String("insert"))
            return d.insertReturning(QStringLiteral("Reserve"),
                                     {QStringLiteral("Objekt"), QStringLiteral("Doba")},
                                     QStringLiteral("IDRes"));
        // An unknown construct yields an empty string, so a misspelt key can only pass against the
        // "no extra index" row, whose expected text is also empty.
        return {};
    }

private Q_SLOTS:
    // Must run first: every later slot builds connections or databases from the environment it
    // installs.
    void initTestCase() { tktest::installTestEnvironment(); }

    // Each row pairs a render key with the exact text MssqlDialect must produce; any change to
    // spacing or case in the dialect breaks these rows.
    void sqlServerGetsTheTextsAsWritten_data() {
        QTest::addColumn<QString>("construct");
        QTest::addColumn<QString>("text");
        QTest::newRow("day") << "day"
                             << "convert(varchar(10),DatumCas,112)='20261209'";
        QTest::newRow("week start") << "weekStart"
                                    << "convert(datetime,'20261209',112)+1-3";
        QTest::newRow("week end") << "weekEnd"
                                  << "convert(datetime,'20261209',112)+8-3";
        QTest::newRow("month") << "month"
                               << "convert(varchar(2),DatePart(Month,DatumCas))='5'";
        QTest::newRow("year") << "year"
                              << "convert(varchar(4),DatePart(Year,DatumCas))='2026'";
        QTest::newRow("year()") << "yearFunction"
                                << "year(Datum)='2026'";
        QTest::newRow("from today") << "fromToday"
                                    << "Ceiling(Cast(DatumCas as float))>=Ceiling(Cast(GetDate() as float))";
        QTest::newRow("date literal") << "dateLiteral"
                                      << "'2026-12-09'";
        QTest::newRow("before a day") << "before"
                                      << "DatumCas<'20261209'";
        QTest::newRow("left") << "left"
                              << "left(JmenoPac,2)";
        QTest::newRow("date value") << "dateValue"
                                    << "convert(datetime,'20261209',112)";
        QTest::newRow("hold lock") << "holdLock"
                                   << " with (updlock,holdlock)";
        QTest::newRow("no extra index") << "index"
                                        << "";
        QTest::newRow("identity") << "createTable"
                                  << "create table Pacienti (IDPacienta int identity(11,1) primary key, RC "
                                     "varchar(10), Hotovo bit default '0')";
        QTest::newRow("insert") << "insert"
                                << "insert into Reserve (Objekt,Doba) output inserted.IDRes values (?,?)";
    }

    void sqlServerGetsTheTextsAsWritten() {
        QFETCH(QString, construct);
        QFETCH(QString, text);
        // MssqlDialect is built directly, so this slot needs no server or database.
        QCOMPARE(render(MssqlDialect(), construct), text);
    }

    // The texts of the engine under test must give the same rows as SQL Server would.
    void sameResultsAsSqlServer_data() {
        // Each row is one stored stamp and whether the day, week, month and from-today filters
        // should match it, with wed as the selected day and 10:00 on the 10th as now.
        QTest::addColumn<QString>("stamp");
        QTest::addColumn<bool>("day");
        QTest::addColumn<bool>("week");
        QTest::addColumn<bool>("month");
        QTest::addColumn<bool>("fromToday");
        // Monday exactly at 00:00 falls outside the week because the lower bound is strict (>).
        QTest::newRow("week's Monday 00:00") << "2026-12-07 00:00:00.000" << false << false << true << false;
        QTest::newRow("week's Monday 00:01") << "2026-12-07 00:01:00.000" << false << true << true << false;
        QTest::newRow("selected day 00:00") << "2026-12-09 00:00:00.000" << true << true << true << false;
        QTest::newRow("selected day 23:59") << "2026-12-09 23:59:00.000" << true << true << true << false;
        // Midnight on the reference day is not from today: its ceiling is the 10th, while now's
        // ceiling is the 11th.
        QTest::newRow("today 00:00") << "2026-12-10 00:00:00.000" << false << true << true << false;
        QTest::newRow("today 00:01") << "2026-12-10 00:01:00.000" << false << true << true << true;
        // The next Monday at 00:00 equals the exclusive upper bound, so it is outside the week.
        QTest::newRow("next Monday 00:00") << "2026-12-14 00:00:00.000" << false << false << true << true;
        QTest::newRow("another month") << "2027-01-09 10:00:00.000" << false << false << false << true;
        // Here the month flag is true yet December 2025 must be excluded once the year is added;
        // the checks at the end of the slot work that out from the stamp.
        QTest::newRow("same month, other year")
            << "2025-12-09 10:00:00.000" << false << false << true << false;
    }

    void sameResultsAsSqlServer() {
        QFETCH(QString, stamp);
        QFETCH(bool, day);
        QFETCH(bool, week);
        QFETCH(bool, month);
        QFETCH(bool, fromToday);
        // A fresh TempDatabase per row, so the table R always holds exactly one stamp.
        tktest::TempDatabase db;
        // The dialect of the engine under test, not MssqlDialect, so these are the texts that run
        // here.
        const SqlDialect& d = db.connection().dialect();
        for (const QString& s :
             d.createTable(QStringLiteral("R"),
                           {{QStringLiteral("DatumCas"), QStringLiteral("datetime"), false, 0, {}}}))
            db.exec(s);
        // The stamp is placed into the literal as is, so the data rows must not contain a single
        // quote.
        db.exec(QStringLiteral("insert into R values ('%1')").arg(stamp));
        const QDate wed(2026, 12, 9);
        // With one row in R, a count of 1 means the stamp matched; "1=1 and" lets any condition be
        // appended unchanged.
        const auto count = [&](const QString& where) {
            return db.scalar(QStringLiteral("select count(*) from R where 1=1 and ") + where).toInt() == 1;
        };
        QCOMPARE(count(d.dayEquals(QStringLiteral("DatumCas"), wed)), day);
        // The week is the open range between Monday 00:00 and the next Monday 00:00, built from
        // the same dateShifted calls render uses.
        QCOMPARE(count(QStringLiteral("DatumCas>") + d.dateShifted(wed, 1, 3) +
                       QStringLiteral(" and DatumCas<") + d.dateShifted(wed, 8, 3)),
                 week);
        // Expected match for month 12 alone: the month flag, a 202x year and month digits "12" at
        // positions 5–6. 2027-01-09 gives "01" and fails, while 2025-12-09 passes because the year
        // is not checked.
        QCOMPARE(count(d.monthEquals(QStringLiteral("DatumCas"), 12)),
                 month && stamp.startsWith(QLatin1String("202")) && stamp.mid(5, 2) == QLatin1String("12"));
        // Adding yearEquals 2026 must drop the 2025 stamp, so here the stamp itself must start
        // with 2026.
        QCOMPARE(count(d.monthEquals(QStringLiteral("DatumCas"), 12) + QStringLiteral(" and ") +
                       d.yearEquals(QStringLiteral("DatumCas"), 2026)),
                 month && stamp.startsWith(QLatin1String("2026")));
        QCOMPARE(count(d.fromToday(QStringLiteral("DatumCas"), encodeDate(2026, 12, 10) + encodeTime(10, 0))),
                 fromToday);
    }

    // Trailing blanks do not count when character values are compared, in either column type; char(n)
    // pads what it stores, varchar keeps it as written.
    void comparisonIgnoresTrailingBlanks_data() {
        // Each row gives a column type, the value stored, the condition appended after the column
        // name, and whether the single row must match.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("matches");
        // An empty varchar equals a single blank because trailing blanks are ignored on both
        // sides.
        QTest::newRow("empty name = blank") << "varchar(30)"
                                            << ""
                                            << "= ' '" << true;
        QTest::newRow("empty name <> blank") << "varchar(30)"
                                             << ""
                                             << "<> ' '" << false;
        QTest::newRow("name <> blank") << "varchar(30)"
                                       << "Novák"
                                       << "<> ' '" << true;
        QTest::newRow("blank after the value") << "varchar(10)"
                                               << "123 "
                                               << "= '123'" << true;
        // Only trailing blanks are ignored: a leading blank still makes the values differ.
        QTest::newRow("blank before the value") << "varchar(10)"
                                                << " 123"
                                                << "= '123'" << false;
        // The blank-insensitive rule also applies inside an in list: '1 ' matches '1'.
        QTest::newRow("marker code in list") << "varchar(10)"
                                             << "1 "
                                             << "in ('1','2')" << true;
        QTest::newRow("not in list") << "varchar(10)"
                                     << "11"
                                     << "not in ('1','2')" << true;
        // char(5) stores "001" padded to five characters, yet it still equals '001'.
        QTest::newRow("short code in char(5)") << "char(5)"
                                               << "001"
                                               << "= '001'" << true;
        QTest::newRow("char(5) = blank") << "char(5)"
                                         << ""
                                         << "= ' '" << true;
        // Comparison is case-sensitive, so 'abc' does not match 'ABC'.
        QTest::newRow("case counts") << "varchar(10)"
                                     << "abc"
                                     << "= 'ABC'" << false;
    }

    // A new database per row, whose table R has one column A of the row's type.
    void comparisonIgnoresTrailingBlanks() {
        QFETCH(QString, type);
        QFETCH(QString, stored);
        QFETCH(QString, condition);
        QFETCH(bool, matches);
        tktest::TempDatabase db;
        for (const QString& s : db.connection().dialect().createTable(
                 QStringLiteral("R"), {{QStringLiteral("A"), type, false, 0, {}}}))
            db.exec(s);
        // The stored value goes into the literal unescaped, so rows must hold no single quote.
        db.exec(QStringLiteral("insert into R (A) values ('%1')").arg(stored));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from R where A ") + condition).toInt(),
                 matches ? 1 : 0);
    }

    // The day, week, year and from-today tests can be answered from an index on the column.
    void dateTestsAreServedByAnIndex_data() {
        // Keys select the same conditions that sameResultsAsSqlServer checks, rebuilt inside the
        // slot.
        QTest::addColumn<QString>("construct");
        QTest::newRow("day") << "day";
        QTest::newRow("week") << "week";
        QTest::newRow("year") << "year";
        QTest::newRow("from today") << "fromToday";
    }

    void dateTestsAreServedByAnIndex() {
        QFETCH(QString, construct);
        tktest::TempDatabase db;
        const SqlDialect& d = db.connection().dialect();
        // This call only checks whether the dialect makes any index at all; an empty statement
        // list means the dialect's layout is left as is and the test is skipped.
        if (d.createIndex(QStringLiteral("Ix"), QStringLiteral("R"), {QStringLiteral("DatumCas")}, false)
                .isEmpty())
            QSKIP("SQL Server keeps the layout its installations already have");
        for (const QString& s :
             d.createTable(QStringLiteral("R"),
                           {{QStringLiteral("DatumCas"), QStringLiteral("datetime"), false, 0, {}}}))
            db.exec(s);
        // The index actually made is IxR; the final check looks for this name in the plan,
        // case-insensitively.
        for (const QString& s :
             d.createIndex(QStringLiteral("IxR"), QStringLiteral("R"), {QStringLiteral("DatumCas")}, false))
            db.exec(s);
        const QDate wed(2026, 12, 9);
        QString where;
        if (construct == QLatin1String("day"))
            where = d.dayEquals(QStringLiteral("DatumCas"), wed);
        else if (construct == QLatin1String("week"))
            where = QStringLiteral("DatumCas>") + d.dateShifted(wed, 1, 3) +
                    QStringLiteral(" and DatumCas<") + d.dateShifted(wed, 8, 3);
        else if (construct == QLatin1String("year"))
            where = d.yearEquals(QStringLiteral("DatumCas"), 2026);
        else
            where = d.fromToday(QStringLiteral("DatumCas"), encodeDate(2026, 12, 10) + encodeTime(10, 0));
        // The raw query runs on the connection's underlying database because the plan statements
        // are engine-specific.
        QSqlQuery q(db.connection().database());
        QString plan;
        // On the server, sequential scans are turned off so that a tiny table does not hide
        // whether the index could be used.
        if (tktest::onServer()) {
            // With a handful of rows a scan is cheaper; the question is whether the index can serve.
            QVERIFY(q.exec(QStringLiteral("set enable_seqscan=off")));
            QVERIFY(q.exec(QStringLiteral("explain select * from R where ") + where));
        } else {
            // The other engine is SQLite, whose "explain query plan" lists the index by name in
            // its rows.
            QVERIFY(q.exec(QStringLiteral("explain query plan select * from R where ") + where));
        }
        // Every column of every plan row is joined into one string, so the index name is found
        // whatever column it appears in.
        while (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                plan += q.value(i).toString() + QLatin1Char(' ');
        // The whole plan text is printed on failure so the chosen access path can be seen.
        QVERIFY2(plan.contains(QLatin1String("ixr"), Qt::CaseInsensitive), qPrintable(plan));
    }

    // With seed 11 and step 1, two inserts must give keys 11 and 12.
    void identityStartsAtItsSeed() {
        tktest::TempDatabase db;
        for (const QString& s : db.connection().dialect().createTable(
                 QStringLiteral("Pacienti"),
                 {{QStringLiteral("IDPacienta"), QStringLiteral("int"), true, 11, {}},
                  {QStringLiteral("RC"), QStringLiteral("varchar(10)"), false, 0, {}}}))
            db.exec(s);
        db.exec(QStringLiteral("insert into Pacienti (RC) values ('1')"));
        db.exec(QStringLiteral("insert into Pacienti (RC) values ('2')"));
        QCOMPARE(db.scalar(QStringLiteral("select min(IDPacienta) from Pacienti")).toInt(), 11);
        QCOMPARE(db.scalar(QStringLiteral("select max(IDPacienta) from Pacienti")).toInt(), 12);
    }

    // The operations of a catalogue, each as the engine under test carries it out: "master" is the folder
    // (SQLite) or the server's maintenance database, a new database is found by the name the program uses
    // (on the server it has the blank-insensitive comparisons before its first table), and the owner and
    // the week's first day are left to the engine.
    void catalogueOperations() {
        QTemporaryDir dir;
        // Every database this slot makes shares this prefix, and dropDatabases removes them at the
        // end.
        const QString prefix = tktest::uniquePrefix();
        // SQLite catalogue files go in this folder as <name>.sqlite, which the existence checks
        // below rely on.
        const QString data = dir.path() + QStringLiteral("/data");
        // Each connection gets the test engine and a connection string for the given catalogue,
        // and is opened before it is returned.
        const auto connect = [&](const QString& name, const QString& catalog) {
            auto c = std::make_unique<Connection>(name);
            c->setEngine(makeEngine(tktest::testEngine()));
            c->setConnectionString(tktest::testConnectionString(data, prefix, catalog));
            c->open();
            return c;
        };
        {
            // The master connection lives inside this block, so it is destroyed before Kalendo is
            // reopened on a separate connection.
            auto master = connect(QStringLiteral("m"), QStringLiteral("master"));
            master->useCatalog(QStringLiteral("master"));
            // The folder is the server's files' place: neither engine is told where to keep them.
            master->createCatalog(QStringLiteral("Kalendo"), dir.path() + QStringLiteral("/O'Brien/data/"));
            // The folder given to createCatalog, quote included, must not be created by either
            // engine.
            QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/O'Brien")));
            if (!tktest::onServer())
                QVERIFY(QFile::exists(data + QStringLiteral("/Kalendo.sqlite")));
            // Creating a catalogue that already exists must throw.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, master->createCatalog(QStringLiteral("Kalendo")));
            master->useCatalog(QStringLiteral("Kalendo"));
            master->execute(QStringLiteral("create table VerDatP (VerDatP int)"));
            // Owner changes with and without a catalogue name, and a valid first weekday, must be
            // accepted without error on the test engine.
            master->setOwner(QStringLiteral("resv"), QStringLiteral("Kalendo"));
            master->setOwner(QStringLiteral("resv"));
            master->setFirstWeekday(1);
            // This row is what the separate Kalendo connection counts below, which proves it was
            // stored.
            master->execute(QStringLiteral("insert into VerDatP values (0)"));
            // Weekdays run 1 to 7; 0 and 8 are refused.
            for (int day : {0, 8})
                QVERIFY_THROWS_EXCEPTION(DatabaseError, master->setFirstWeekday(day));
            // A catalogue is a name: nothing else reaches a file path or a statement.
            for (const QString& name :
                 {QStringLiteral("../Kalendo"), QStringLiteral("Kalendo;x"), QString()}) {
                // A parent-directory path, a semicolon and an empty name are each refused by both
                // useCatalog and createCatalog.
                QVERIFY_THROWS_EXCEPTION(DatabaseError, master->useCatalog(name));
                QVERIFY_THROWS_EXCEPTION(DatabaseError, master->createCatalog(name));
            }
            // Switching to a catalogue that does not exist must throw rather than create it.
            QVERIFY_THROWS_EXCEPTION(DatabaseError, master->useCatalog(QStringLiteral("Nikde")));
        }
        auto kl = connect(QStringLiteral("kl"), QStringLiteral("Kalendo"));
        // The connection string names Kalendo, and the row inserted through master is visible
        // there.
        QCOMPARE(kl->select(QStringLiteral("select count(*) from VerDatP"), {}, {FieldType::Integer})
                     .value(0)
                     .value(0)
                     .toInt(),
                 1);
        // On the server the new catalogue must compare ignoring trailing blanks from its first
        // table: '' equals ' '.
        if (tktest::onServer()) {
            kl->execute(QStringLiteral("create table N (A varchar(5))"));
            kl->execute(QStringLiteral("insert into N values ('')"));
            QSqlQuery q(kl->database());
            QVERIFY(q.exec(QStringLiteral("select count(*) from N where A=' '")) && q.next());
            QCOMPARE(q.value(0).toInt(), 1);
        }
        // Closed before the drop so that no connection holds the catalogue.
        kl.reset();
        Connection missing(QStringLiteral("x"));
        missing.setEngine(makeEngine(tktest::testEngine()));
        missing.setConnectionString(tktest::testConnectionString(data, prefix, QStringLiteral("Kinemo")));
        // Opening a connection to a missing catalogue throws, leaves the connection closed and
        // creates no SQLite file.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, missing.open());
        QVERIFY(!missing.isOpen());
        QVERIFY(!QFile::exists(data + QStringLiteral("/Kinemo.sqlite")));
        // Removes every database made with this run's prefix.
        tktest::dropDatabases(prefix);
    }

    // SQL Server's statements for these operations are no statements of the other engines: sent as text,
    // each fails with the engine's error, like a misspelt one, and changes nothing.
    void sqlServerStatementsFailElsewhere_data() {
        // Each row is an SQL Server-only statement sent as raw text to the test engine.
        QTest::addColumn<QString>("statement");
        QTest::newRow("misspelt week") << "set datefrist 1";
        QTest::newRow("week") << "set datefirst 1";
        QTest::newRow("use") << "use Kalendo";
        QTest::newRow("use master") << "use master";
        QTest::newRow("create") << "create database Kalendo";
        QTest::newRow("create in a folder")
            << "create database Kalendo on (name='Kalendo', filename='x')\r\nlog on (name='y')";
        QTest::newRow("owner") << "alter authorization on database::Kalendo to resv";
        QTest::newRow("owner of the connected one") << "exec sp_changedbowner 'resv'";
    }
    void sqlServerStatementsFailElsewhere() {
        QFETCH(QString, statement);
        tktest::TempDatabase db;
        db.exec(QStringLiteral("create table T1 (A int)"));
        // Counts server databases named kalendo; it only runs on the server, where the pg_database
        // catalogue exists.
        const auto serverDatabases = [&] {
            return db.scalar(QStringLiteral("select count(*) from pg_database where datname='kalendo'"))
                .toInt();
        };
        // Taken before the statement so the later comparison shows nothing was created.
        const int before = tktest::onServer() ? serverDatabases() : 0;
        // Sent as raw text through execute, the statement must fail with DatabaseError.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.connection().execute(statement));
        // Still on the same database, with nothing made beside it.
        db.exec(QStringLiteral("insert into T1 values (1)"));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 1);
        if (tktest::onServer())
            QCOMPARE(serverDatabases(), before);
        else
            // The database's own write-ahead log aside.
            QCOMPARE(QDir(db.folder()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                     (QStringList{QStringLiteral("T.sqlite"), QStringLiteral("T.sqlite-shm"),
                                  QStringLiteral("T.sqlite-wal")}));
    }

    // SQL Server gets each operation as the statement it has always been sent; a name that is no plain
    // word, or a day that is none, is refused before anything is sent.
    void sqlServerOperationTexts_data() {
        // Each row names an operation, its one or two arguments, and the exact statement SQL
        // Server must receive.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("text"); // empty: refused
        QTest::newRow("use master") << "use"
                                    << "master"
                                    << ""
                                    << "use master";
        QTest::newRow("use Kalendo") << "use"
                                     << "Kalendo"
                                     << ""
                                     << "use Kalendo";
        QTest::newRow("create") << "create"
                                << "Kinemo"
                                << ""
                                << "create database Kinemo";
        // The folder is prefixed to Kalendo.mdf and Kalendo.ldf, the log file gets the name
        // KalendoLog, and the two clauses are separated by CRLF.
        QTest::newRow("create in a folder")
            << "create"
            << "Kalendo"
            << "C:\\Kinemo\\Kalend\\data\\"
            << "create database Kalendo on (name='Kalendo', "
               "filename='C:\\Kinemo\\Kalend\\data\\Kalendo.mdf')\r\n"
               "log on (name='KalendoLog', filename='C:\\Kinemo\\Kalend\\data\\Kalendo.ldf')";
        // A quote in the folder is doubled inside the literal instead of being refused.
        QTest::newRow("create in a folder with a quote")
            << "create"
            << "Kalendo"
            << "/tmp/x/O'Brien/Kalend/data/"
            << "create database Kalendo on (name='Kalendo', "
               "filename='/tmp/x/O''Brien/Kalend/data/Kalendo.mdf')\r\n"
               "log on (name='KalendoLog', filename='/tmp/x/O''Brien/Kalend/data/Kalendo.ldf')";
        // With a catalogue name the owner change uses alter authorization; without one it uses
        // sp_changedbowner on the connected database.
        QTest::newRow("owner") << "owner"
                               << "resv"
                               << "Kalendo"
                               << "alter authorization on database::Kalendo to resv";
        QTest::newRow("owner of the connected one") << "owner"
                                                    << "resv"
                                                    << ""
                                                    << "exec sp_changedbowner 'resv'";
        QTest::newRow("Monday first") << "week"
                                      << "1"
                                      << ""
                                      << "set datefirst 1";
        QTest::newRow("Sunday first") << "week"
                                      << "7"
                                      << ""
                                      << "set datefirst 7";
        // Day numbers outside 1–7 are refused, with no statement sent.
        QTest::newRow("no day 0") << "week"
                                  << "0"
                                  << ""
                                  << "";
        QTest::newRow("no day 8") << "week"
                                  << "8"
                                  << ""
                                  << "";
        // A name with a semicolon or blank is no plain word and is refused before sending.
        QTest::newRow("use of a path") << "use"
                                       << "Kalendo;drop table Reserve"
                                       << ""
                                       << "";
        // A quote in the catalogue name is refused even though a quote in the folder is escaped.
        QTest::newRow("create of a quote") << "create"
                                           << "Kal'endo"
                                           << "C:\\data\\"
                                           << "";
        QTest::newRow("owner of a login with a blank") << "owner"
                                                       << "resv x"
                                                       << "Kalendo"
                                                       << "";
    }
    void sqlServerOperationTexts() {
        QFETCH(QString, operation);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, text);
        // The log records the statements the mssql engine sends; expecting exactly one entry means
        // open() itself must leave the log empty.
        tktest::SqlServerLog server;
        Connection c(QStringLiteral("mssql"));
        c.setEngine(makeEngine(QStringLiteral("mssql")));
        c.setConnectionString(QStringLiteral("Data Source=SERVER;Initial Catalog=master;User ID=resv;"));
        c.open();
        // Dispatches on the operation key; any key other than use, create or owner sets the first
        // weekday from a.toInt().
        const auto run = [&] {
            if (operation == QLatin1String("use"))
                c.useCatalog(a);
            else if (operation == QLatin1String("create"))
                c.createCatalog(a, b);
            else if (operation == QLatin1String("owner"))
                c.setOwner(a, b);
            else
                c.setFirstWeekday(a.toInt());
        };
        // An empty expected text means the call must throw and nothing must have reached the
        // server.
        if (text.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, run());
            QCOMPARE(server.statements(), QStringList());
        } else {
            run();
            QCOMPARE(server.statements(), QStringList{text});
        }
    }

    // A read-only connection must refuse writes both as raw statements and through a Dataset post,
    // leaving the table empty.
    void readOnlyConnectionRefusesWrites() {
        tktest::TempDatabase db;
        db.exec(QStringLiteral("create table T1 (A int)"));
        Connection ro(QStringLiteral("ro"));
        ro.setEngine(makeEngine(tktest::testEngine()));
        ro.setConnectionString(db.connectionString());
        ro.setReadOnly(true);
        ro.open();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ro.execute(QStringLiteral("insert into T1 values (1)")));
        Dataset ds(QStringLiteral("Q"));
        ds.setConnection(&ro);
        ds.setSql(QStringLiteral("select * from T1"));
        // Opening, inserting and setting a field are allowed; only post, which writes, must throw.
        ds.open();
        ds.insert();
        ds.fieldByName(QStringLiteral("A")).setAsInteger(1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds.post());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 0);
    }

    // The second insert fails on a missing table, so the first insert must be rolled back and the
    // error passed on.
    void transactionIsAllOrNothing() {
        tktest::TempDatabase db;
        db.exec(QStringLiteral("create table T1 (A int)"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.connection().inTransaction([&] {
            db.exec(QStringLiteral("insert into T1 values (1)"));
            db.exec(QStringLiteral("insert into Nowhere values (2)"));
        }));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 0);
        // A transaction that succeeds commits its insert.
        db.connection().inTransaction([&] { db.exec(QStringLiteral("insert into T1 values (1)")); });
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 1);
    }

    // The inner inTransaction throws before it runs its lambda, and the outer transaction rolls
    // back its insert.
    void aNestedTransactionIsRefusedAndTheOuterOneRollsBack() {
        tktest::TempDatabase db;
        db.exec(QStringLiteral("create table T1 (A int)"));
        bool innerRan = false;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, db.connection().inTransaction([&] {
            db.exec(QStringLiteral("insert into T1 values (1)"));
            db.connection().inTransaction([&] { innerRan = true; });
        }));
        QVERIFY(!innerRan);
        // After the failure the connection must no longer report an open transaction.
        QVERIFY(!db.connection().isInTransaction());
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 0);
        // The connection is usable for the next transaction.
        db.connection().inTransaction([&] { db.exec(QStringLiteral("insert into T1 values (2)")); });
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 1);
    }
};

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestSqlDialect)
#include "tst_sqldialect.moc"
