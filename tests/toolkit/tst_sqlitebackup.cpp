/*
 * Tests the SQLite engine's restore and its damage report, each on a temporary database T in a
 * folder of its own. Three helpers build the fixtures. zaloha writes a one-row backup file through
 * a separate Qt SQL connection. poskozena fills table A over many pages and overwrites one leaf
 * page in the middle. obnov runs Connection::restoreDatabase through a connection on catalog
 * master. Each test then checks the outcome from up to three sides: what a query reads back, how
 * often the request's check callback ran, and which T.sqlite files soubory finds in the folder.
 */
#include "support/tk_DamagedFile.h"
#include "support/tk_TempSqlite.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/widgets/Guarded.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Errors.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace tk;

// The SQLite engine's restore: what is replaced, what is kept and what a station that keeps the file open
// sees afterwards; and how a damaged database file is told apart.
class TestSqliteBackup : public QObject {
    Q_OBJECT

    // The database T and the files beside it, less the write-ahead log SQLite keeps beside a database
    // while a connection has it open.
    static QStringList soubory(const tktest::TempSqlite& db) {
        // The pattern catches T.sqlite and any file whose name starts with it, so a copy left
        // beside the database shows up too. QDir sorts by name by default, which lets the tests
        // compare against a fixed, ordered list.
        QStringList out = QDir(db.folder()).entryList({QStringLiteral("T.sqlite*")}, QDir::Files);
        // The -wal and -shm files come and go with open connections, so without these removals the
        // list would depend on which stations are still connected.
        out.removeAll(QStringLiteral("T.sqlite-wal"));
        out.removeAll(QStringLiteral("T.sqlite-shm"));
        return out;
    }

    // A backup file beside the database T, with one row in its table A.
    static QString zaloha(const tktest::TempSqlite& db, const QString& hodnota) {
        // Any earlier backup is removed first; otherwise create table would fail on the old file
        // and the insert would add a second row.
        const QString soubor = db.folder() + QStringLiteral("/zaloha.bak");
        QFile::remove(soubor);
        {
            // The connection gets its own name, "z", so it never touches the test's connections.
            // Its handles live in an inner block so that none of them is left when removeDatabase
            // runs.
            QSqlDatabase z = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("z"));
            z.setDatabaseName(soubor);
            z.open();
            QSqlQuery q(z);
            q.exec(QStringLiteral("create table A (x text)"));
            // The value is spliced into the SQL text inside single quotes, so callers pass values
            // that contain no quote.
            q.exec(QStringLiteral("insert into A values ('%1')").arg(hodnota));
            z.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("z"));
        return soubor;
    }

    // The database T with a table of many rows over many pages, closed, with one of those pages in the
    // middle of the table overwritten.
    static QString poskozena(tktest::TempSqlite& db) {
        db.exec(QStringLiteral("create table A (x text)"));
        // The recursive CTE yields i from 1 to 5000, one row per i, which is enough to spread A
        // over many leaf pages so that a middle page can be damaged while both ends stay readable.
        db.exec(QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<5000) "
                               "insert into A select 'řádek '||i from n"));
        // Closing first means the file is complete on disk and no connection holds it while its
        // pages are overwritten.
        db.connection().close();
        const QString soubor = db.folder() + QStringLiteral("/T.sqlite");
        // dbstat lists A's leaf pages; ordering by path numbers them r of n in tree order, and
        // r=n/2 picks the middle one. For example, with n=40 the 20th leaf is chosen; n>4 asks for
        // at least five leaves.
        const int strana = tktest::pageOf(
            soubor, QStringLiteral("select pageno from (select pageno, row_number() over (order "
                                   "by path) r, count(*) over () n from dbstat where name='A' "
                                   "and pagetype='leaf') where r=n/2 and n>4"));
        // A page above 1 keeps the file's first page intact. An empty string means no page was
        // found or the overwrite failed, and every caller checks for that.
        return strana > 1 && tktest::overwritePages(soubor, strana, 1) ? soubor : QString();
    }

    // Restores through a connection on catalog master whose Data Source is the test's folder,
    // forcing the request's catalog to T, so callers fill in only the file and the check.
    static void obnov(const tktest::TempSqlite& db, RestoreRequest r) {
        Connection master(QStringLiteral("master"));
        master.setEngine(makeEngine(QStringLiteral("sqlite")));
        master.setConnectionString(
            QStringLiteral("Data Source =%1;Initial Catalog=master;").arg(db.folder()));
        master.open();
        r.catalog = QStringLiteral("T");
        master.restoreDatabase(r);
    }

private Q_SLOTS:
    void initTestCase() {
        // The skip in initTestCase stops every test of the class.
        if (tktest::onServer())
            QSKIP("copies and checks SQLite's database files; a server's backup has tools of its own");
        tktest::installTestEnvironment();
    }

    void theRestoredContentReachesAStationThatKeepsTheFileOpen() {
        tktest::TempSqlite db;
        db.exec(QStringLiteral("create table A (x text)"));
        db.exec(QStringLiteral("insert into A values ('stará')"));
        // This second connection stays open across the restore, so it checks both that an open
        // station sees the new rows and that no side file is left behind.
        auto stanice = db.openAnother(QStringLiteral("stanice"));
        int kontrol = 0;
        RestoreRequest r;
        r.file = zaloha(db, QStringLiteral("nová"));
        // The check receives the opened database; here it only counts its calls.
        r.check = [&](QSqlDatabase&) { ++kontrol; };
        obnov(db, r);
        QCOMPARE(kontrol, 2); // the backup before, the database after
        QCOMPARE(db.scalar(QStringLiteral("select x from A")).toString(), QStringLiteral("nová"));
        QSqlQuery q(stanice->database());
        QVERIFY(q.exec(QStringLiteral("select x from A")) && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("nová"));
        QCOMPARE(soubory(db), QStringList{QStringLiteral("T.sqlite")});
    }

    void theOldDatabaseIsPutBackWhenTheNewOneFailsItsCheck() {
        tktest::TempSqlite db;
        db.exec(QStringLiteral("create table A (x text)"));
        db.exec(QStringLiteral("insert into A values ('stará')"));
        int kontrol = 0;
        RestoreRequest r;
        r.file = zaloha(db, QStringLiteral("nová"));
        r.check = [&](QSqlDatabase&) {
            // The first call, on the backup, passes; the second, on the restored database, throws,
            // which forces the restore back onto the old file.
            if (++kontrol == 2)
                throw DatabaseError(QStringLiteral("neotevírá se"));
        };
        // The test expects guard to report false for a restore that ends in the check's error.
        QVERIFY(!guard([&] { obnov(db, r); }));
        QCOMPARE(kontrol, 2);
        QCOMPARE(db.scalar(QStringLiteral("select x from A")).toString(), QStringLiteral("stará"));
        // A count of 1 shows the backup's row was not added to the old table.
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from A")).toInt(), 1);
        QCOMPARE(soubory(db), QStringList{QStringLiteral("T.sqlite")});
    }

    // Four ways of reading or writing the damaged middle page, plus an update of table B, which
    // does not exist, as a failure that must not be reported as damage.
    void damageIsToldApartFromOtherFailures_data() {
        QTest::addColumn<QString>("prikaz");
        QTest::addColumn<bool>("poskozeni");
        QTest::newRow("a query") << "select" << true;
        QTest::newRow("a list") << "dataset" << true;
        QTest::newRow("a change of every row") << "update" << true;
        QTest::newRow("a change in a transaction") << "transaction" << true;
        QTest::newRow("a statement the database refuses") << "refused" << false;
    }

    // The statement that meets a damaged page says which file is damaged, and writes nothing to it.
    void damageIsToldApartFromOtherFailures() {
        QFETCH(QString, prikaz);
        QFETCH(bool, poskozeni);
        tktest::TempSqlite db;
        const QString soubor = poskozena(db);
        QVERIFY(!soubor.isEmpty());
        QFile f(soubor);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The bytes are taken before any station opens the file, so the comparison at the end
        // proves nothing was written to it.
        const QByteArray pred = f.readAll();
        f.close();
        // Opening reads the ends of the table, not its middle.
        auto c = db.openAnother(QStringLiteral("stanice"));
        Dataset seznam(QStringLiteral("seznam"));
        seznam.setConnection(c.get());
        seznam.setSql(QStringLiteral("select * from A"));
        QString text, jmeno;
        bool jinaChyba = false;
        // Each statement has to reach the middle page: the like filter and the update scan every
        // row, and the delete looks at every row for the ones it removes.
        try {
            if (prikaz == QLatin1String("select"))
                c->select(QStringLiteral("select count(*) from A where x like ?"),
                          {{QStringLiteral("%9"), FieldType::String}}, {FieldType::Integer});
            else if (prikaz == QLatin1String("dataset"))
                seznam.open();
            else if (prikaz == QLatin1String("update"))
                c->execute(QStringLiteral("update A set x=x||'!'"));
            else if (prikaz == QLatin1String("transaction"))
                c->inTransaction([&] { c->execute(QStringLiteral("delete from A where x like '%5'")); });
            else
                c->execute(QStringLiteral("update B set x=1"));
        } catch (const NotADatabaseError& e) {
            // The damaged case is caught first. Any other DatabaseError only sets jinaChyba; an
            // exception of neither type leaves the test.
            text = e.message();
            jmeno = e.file();
        } catch (const DatabaseError&) {
            jinaChyba = true;
        }
        if (poskozeni) {
            QCOMPARE(jmeno, soubor);
            // The message must name the file in native separators, as a user would see it, not
            // only in Qt's form.
            QVERIFY2(text.contains(QDir::toNativeSeparators(soubor)) &&
                         text.contains(QStringLiteral("poškozený")),
                     qPrintable(text));
        } else {
            QVERIFY(jinaChyba);
        }
        // The station is closed before the bytes are compared, so anything it would write on
        // closing has already happened.
        c->close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), pred);
        QCOMPARE(soubory(db), QStringList{QStringLiteral("T.sqlite")});
    }

    void aDamagedDatabaseIsReplacedOnlyByARestoreThatPasses_data() {
        QTest::addColumn<bool>("projde");
        QTest::newRow("the restored database passes") << true;
        QTest::newRow("the restored database fails its check") << false;
    }

    void aDamagedDatabaseIsReplacedOnlyByARestoreThatPasses() {
        QFETCH(bool, projde);
        tktest::TempSqlite db;
        const QString soubor = poskozena(db);
        QVERIFY(!soubor.isEmpty());
        QFile f(soubor);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray pred = f.readAll();
        f.close();
        int kontrol = 0;
        RestoreRequest r;
        r.file = zaloha(db, QStringLiteral("nová"));
        r.check = [&](QSqlDatabase&) {
            if (++kontrol == 2 && !projde)
                throw DatabaseError(QStringLiteral("neotevírá se"));
        };
        // The count is checked after guard, so it still holds when the restore fails at the second
        // check.
        QCOMPARE(guard([&] { obnov(db, r); }), projde);
        QCOMPARE(kontrol, 2); // the backup, then the restored database before it takes the name
        const QStringList vedle = soubory(db);
        // The file is opened before the branches, but only the failing branch reads it through
        // this handle.
        QVERIFY(f.open(QIODevice::ReadOnly));
        if (projde) {
            // The damaged content stays beside it for the user.
            QCOMPARE(vedle, (QStringList{QStringLiteral("T.sqlite"), QStringLiteral("T.sqlite.poskozena")}));
            auto c = db.openAnother(QStringLiteral("po"));
            QCOMPARE(c->select(QStringLiteral("select x from A"), {}, {FieldType::String}),
                     (QList<QVariantList>{{QStringLiteral("nová")}}));
            QFile kopie(soubor + QStringLiteral(".poskozena"));
            QVERIFY(kopie.open(QIODevice::ReadOnly));
            // The side copy must equal the damaged file byte for byte, not a repaired version of
            // it.
            QCOMPARE(kopie.readAll(), pred);
        } else {
            // A failed restore leaves no copy beside the database and the damaged file exactly as
            // it was.
            QCOMPARE(vedle, QStringList{QStringLiteral("T.sqlite")});
            QCOMPARE(f.readAll(), pred);
        }
    }

    // The backup named is T's own file; with no check set, the restore is still expected to fail
    // and A to keep its zero rows.
    void theDatabaseItselfIsNoBackup() {
        tktest::TempSqlite db;
        db.exec(QStringLiteral("create table A (x text)"));
        RestoreRequest r;
        r.file = db.folder() + QStringLiteral("/T.sqlite");
        QVERIFY(!guard([&] { obnov(db, r); }));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from A")).toInt(), 0);
    }
};

// QTEST_MAIN supplies main; the moc include is needed because the Q_OBJECT class lives in this
// source file.
QTEST_MAIN(TestSqliteBackup)
#include "tst_sqlitebackup.moc"
