/*
 * Qt Test suite that checks how the program creates its own database and upgrades it between data
 * versions, across the SQLite files and the server engines under test, and the literal SQL texts
 * the SQL Server dialect produces. Each test prepares a ProgramFolder or a statement log, connects
 * a TDmKL, then runs InstalaceKL or UpGradeDat and inspects the message texts, the tables, indexes
 * and rows left behind, and the order of hook calls. Trace and TracingWaiter write into one shared
 * event list, so the notice, the painting and the ending can be checked as one sequence. The
 * installation ends the program, and only a later connection runs the upgrade.
 */
#include "app/ZpravyDat.h"
#include "data/DmKL.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"
#include "data/vytizeni/Vytizeni.h"
#include "support/KalendoFixture.h"
#include "support/tk_SqlServerLog.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Engine.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/SqlDialect.h"

#include <QFileInfo>
#include <QtTest>
#include <cmath>

using namespace kltest;

namespace {

// The tables of the database, named as the program names them (a server folds them to lower case).
QStringList tablesOf(TDmKL& dm) {
    // Lookup for restoring the program's capitalisation of a table name; a name not in this list
    // passes through exactly as the catalog returns it.
    static const QStringList known{"BlokRes", "Cekatele", "Historie", "Objekt", "Pacienti",
                                   "ParamP",  "Pracov",   "Reserve",  "Svatek", "VerDatP"};
    QStringList out;
    // Reuses the module's shared helper dataset, so it is closed before its SQL is replaced and
    // closed again before returning.
    tk::Dataset& q = *dm.QPom;
    q.close();
    // Each engine lists its tables from its own catalog: the server reads information_schema for
    // the public schema, while SQLite reads sqlite_master and skips sqlite_sequence, the
    // bookkeeping table SQLite adds for autoincrement keys. Both sort by name, and the tests
    // compare the result as an ordered list.
    if (tktest::onServer())
        q.setSql(
            QStringLiteral("select table_name from information_schema.tables where table_schema='public' "
                           "order by table_name"));
    else
        q.setSql(
            QStringLiteral("select name from sqlite_master where type='table' and name<>'sqlite_sequence' "
                           "order by name"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        QString name = q.fields().front()->asString();
        // Matching ignores case, so a server's folded "verdatp" comes back as "VerDatP" and the
        // same expected list works on every engine.
        for (const QString& k : known)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                name = k;
        out << name;
    }
    q.close();
    return out;
}

// Records the order of the notice and the painting around the upgrade.
struct Trace {
    QStringList events;
    // The lambdas capture this, so the Trace must outlive every use of the returned hooks; each
    // hook only appends its word to events.
    DataUpHooks hooks() {
        DataUpHooks h;
        h.ukazUpgrade = [this] { events << QStringLiteral("show"); };
        h.skryjUpgrade = [this] { events << QStringLiteral("hide"); };
        h.ukonciProgram = [this] { events << QStringLiteral("end"); };
        return h;
    }
};

// Waiter whose processEvents logs "paint" into the same list the Trace hooks fill, which shows
// where painting happens between showing and hiding the notice. Its wait returns at once, so tests
// never sleep.
class TracingWaiter : public tk::Waiter {
public:
    explicit TracingWaiter(QStringList* events) : events_(events) {}
    void processEvents() override { *events_ << QStringLiteral("paint"); }
    void wait(int) override {}

private:
    // Not owned; it points at a Trace's event list.
    QStringList* events_;
};

// Connects to an existing database in the folder and throws DatabaseError if PripojKL counts any
// error, so only tests that have already created the database use it. The caller owns the returned
// module.
std::unique_ptr<TDmKL> connectTo(const ProgramFolder& folder) {
    auto dm = std::make_unique<TDmKL>(folder.slozkaProgramu());
    UkazujZpravy(*dm);
    int chyby = 0;
    PripojKL(*dm, chyby, folder.ini());
    if (chyby != 0)
        throw tk::DatabaseError(QStringLiteral("no connection"));
    return dm;
}

} // namespace

class TestDataUp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test function; the returned dialogs record each message text shown, which
    // the tests compare or clear.
    void init() { dialogs_ = &tktest::installTestEnvironment(); }

    void sqlServerInstallation_data();
    void sqlServerInstallation();
    void installationInAFolderWithAnApostrophe();
    void sqlServerTexts();
    void historyRowAsSqlServerReceivesIt();
    void createThenUpgrade();
    void createRefusedWhenPresent();
    void currentVersionUnchanged();
    void otherVersionsRefused_data();
    void otherVersionsRefused();
    void failedUpgradeLeavesNoTables();
    void freeSlotsWrittenAsNullAreRepaired();
    void missingIndexesAreAddedAtTheStart();
    void keysRefuseNull_data();
    void keysRefuseNull();

private:
    // Non-owning, set by init.
    tktest::TestDialogs* dialogs_ = nullptr;
};

// The installation as SQL Server receives it from the menu command: the program's folder reaches the
// creation only as quoted text.
void TestDataUp::sqlServerInstallation_data() {
    // slozka is the program folder given to TDmKL; vytvoreni is the exact create-database
    // statement expected for it.
    QTest::addColumn<QString>("slozka");
    QTest::addColumn<QString>("vytvoreni");
    QTest::newRow("a clinic's folder")
        << "C:\\Kinemo\\Kalend\\"
        << "create database Kalendo on (name='Kalendo', "
           "filename='C:\\Kinemo\\Kalend\\data\\Kalendo.mdf')\r\n"
           "log on (name='KalendoLog', filename='C:\\Kinemo\\Kalend\\data\\Kalendo.ldf')";
    // The expected text doubles the apostrophe inside the quoted file names, so a folder segment
    // X'Y appears as X''Y.
    QTest::newRow("a folder with an apostrophe")
        << "/tmp/x/O'Brien/Kalend/"
        << "create database Kalendo on (name='Kalendo', "
           "filename='/tmp/x/O''Brien/Kalend/data/Kalendo.mdf')\r\n"
           "log on (name='KalendoLog', filename='/tmp/x/O''Brien/Kalend/data/Kalendo.ldf')";
}

// The statement log records every statement sent instead of running it. The expected order is:
// switch to master, create the database with its data and log files under the folder's data
// subfolder, switch to it, create the version table holding 0, then hand the database to the
// connection's user.
void TestDataUp::sqlServerInstallation() {
    QFETCH(QString, slozka);
    QFETCH(QString, vytvoreni);
    tktest::SqlServerLog server;
    TDmKL dm(slozka);
    UkazujZpravy(dm);
    // The catalog and User ID from this connection string reappear in the expected "use" and
    // "alter authorization" statements.
    dm.SpojeniKL->setEngine(tk::makeEngine(QStringLiteral("mssql")));
    dm.SpojeniKL->setConnectionString(QStringLiteral(
        "Provider=SQLOLEDB.1;Password=x;User ID=resv;Initial Catalog=Kalendo;Data Source=SERVER\\KINEMO"));
    Trace trace;
    InstalaceKL(dm, trace.hooks());
    QCOMPARE(server.statements(), (QStringList{
                                      "use master",
                                      vytvoreni,
                                      "use Kalendo",
                                      "create table VerDatP (VerDatP int)",
                                      "insert into VerDatP (VerDatP) values (0)",
                                      "alter authorization on database::Kalendo to resv",
                                  }));
    QCOMPARE(dialogs_->texts(),
             QStringList{QStringLiteral("Databáze Kalendo byla vytvořena.\r\n       Spusťte "
                                        "znovu program!\r\nNejdříve pak nastavte číselníky.")});
    // Only the end hook fires: the installation neither shows nor hides the upgrade notice.
    QCOMPARE(trace.events, QStringList{QStringLiteral("end")});
}

// The installation in a program folder whose path holds an apostrophe, through the menu command on the
// engine under test, then the first start's upgrade.
void TestDataUp::installationInAFolderWithAnApostrophe() {
    ProgramFolder folder(QStringLiteral("O'Brien"));
    // The folder's path keeps the apostrophe unchanged, so the quoting checked above is really
    // exercised.
    QVERIFY(folder.slozkaProgramu().endsWith(QStringLiteral("/O'Brien/Kalend/")));
    {
        TDmKL dm(folder.slozkaProgramu());
        UkazujZpravy(dm);
        int chyby = 0;
        PripojKL(dm, chyby, folder.ini());
        // 10 is the error count PripojKL reports for a folder whose database does not exist yet;
        // the dialogs are cleared so only the installation's message is compared.
        QCOMPARE(chyby, 10);
        dialogs_->clear();
        InstalaceKL(dm);
        QCOMPARE(dialogs_->texts(),
                 QStringList{QStringLiteral("Databáze Kalendo byla vytvořena.\r\n       Spusťte "
                                            "znovu program!\r\nNejdříve pak nastavte číselníky.")});
        QVERIFY(folder.kalendoExists());
    }
    // A new connection stands for the next start; the upgrade must lift version 0 to 1 and produce
    // all ten tables.
    auto dm = connectTo(folder);
    bool ok = false;
    UpGradeDat(*dm, ok);
    QVERIFY(ok);
    QCOMPARE(VerzeDat(*dm), 1);
    QCOMPARE(tablesOf(*dm), (QStringList{"BlokRes", "Cekatele", "Historie", "Objekt", "Pacienti", "ParamP",
                                         "Pracov", "Reserve", "Svatek", "VerDatP"}));
}

void TestDataUp::sqlServerTexts() {
    // Pure text checks: the dialect builds the statements and no connection is opened.
    const tk::MssqlDialect mssql;
    // Version 1's list creates ParamP and its default row, then the seven other tables; Historie
    // and Cekatele come from their own lists, and VerDatP from the installation, which together
    // makes the ten tables the upgrade tests expect.
    QCOMPARE(
        PrikazyVerze1(mssql),
        (QStringList{
            "create table ParamP (PrOdH int, PrOdM int, PrDoH int, PrDoM int, PPOdH int, PPOdM int, PPDoH "
            "int, "
            "PPDoM int, So bit default '0', Ne bit default '0', Sv bit default '0', Heslo varchar(10), DbKN "
            "bit "
            "default '0', Zaloha datetime)",
            "insert into ParamP (PrOdH,PrOdM,PrDoH,PrDoM,PPOdH,PPOdM,PPDoH,PPDoM,So,Ne,Sv,Heslo,DbKN) values "
            "(8,0,16,30,11,30,12,30,0,0,0,'',0)",
            "create table Objekt (Kod char(5) primary key, Nazev varchar(50), Interval int, KPr char(2), Gpp "
            "bit "
            "default '0', Gin bit default '0', So bit default '0', Ne bit default '0', Sv bit default '0')",
            "create table Svatek (Datum datetime primary key, Nazev varchar(50))",
            "create table Pracov (Kod char(2) primary key, Titul varchar(6), Prijmeni varchar(20), Jmeno "
            "varchar(15))",
            "create table Pacienti (IDPacienta int identity(11,1) primary key, RC varchar(10), Titul "
            "varchar(6), "
            "Prijmeni varchar(20), Jmeno varchar(15), Ulice varchar(40), Misto varchar(40), PSC char(5), "
            "DatNar "
            "datetime, KodZP char(3), Telefon varchar(30), Mail varchar(40), Poznamka text)",
            "create table BlokRes (Objekt varchar(5), Datum datetime, IdPC varchar(10))",
            "create table Reserve (IDRes int identity(1,1) primary key, Objekt char(5), DatumCas datetime, "
            "Doba "
            "int, RCPacienta varchar(10), JmenoPac varchar(30), PKZadanky int, KodPrac char(2), Hotovo bit "
            "default '0')",
        }));
    // The history's table, made at a start that finds it missing; its indexes are left alone where they
    // exist.
    QCOMPARE(
        PrikazyHistorie(mssql),
        (QStringList{
            "create table Historie (IDHist int identity(1,1) primary key, Cas datetime, IdPc varchar(10), "
            "Akce varchar(20), Objekt char(5), DatumCas datetime, IDRes int, RCPacienta varchar(10), Pred "
            "varchar(250), Po varchar(250))",
            "if not exists (select * from sys.indexes where name='IxHistorieDen') create index "
            "IxHistorieDen on Historie (Objekt,DatumCas)",
            "if not exists (select * from sys.indexes where name='IxHistorieRC') create index IxHistorieRC "
            "on Historie (RCPacienta)",
            "if not exists (select * from sys.indexes where name='IxHistorieIdPc') create index "
            "IxHistorieIdPc on Historie (IdPc)",
            "if not exists (select * from sys.indexes where name='IxHistorieCas') create index "
            "IxHistorieCas on Historie (Cas)",
        }));
    // Likewise the waiting list's, with the index its count of a slot reads.
    QCOMPARE(
        PrikazyCekatelu(mssql),
        (QStringList{
            "create table Cekatele (IDCek int identity(1,1) primary key, RCPacienta varchar(10), JmenoPac "
            "varchar(30), Objekt varchar(5), Po bit default '0', Ut bit default '0', St bit default '0', "
            "Ct bit default '0', Pa bit default '0', So bit default '0', Ne bit default '0', CasOd "
            "varchar(5), CasDo varchar(5), DatumOd datetime, DatumDo datetime, Priorita bit default '0', "
            "Poznamka varchar(60), Zadano datetime, IdPc varchar(10))",
            "if not exists (select * from sys.indexes where name='IxCekateleTermin') create index "
            "IxCekateleTermin on Cekatele (Objekt,CasOd)",
        }));
    // The occupancy's grouped read of a period, for all workplaces and for one; SQL Server gets no index
    // of its own for it.
    QCOMPARE(
        VytizeniSql(mssql, false),
        QStringLiteral("select convert(varchar(13),DatumCas,120),Objekt,KodPrac,case when JmenoPac<>' ' "
                       "then 1 else 0 end,count(*),sum(Doba)\n"
                       "from Reserve\n"
                       "where DatumCas>=? and DatumCas<?\n"
                       "and RCPacienta not in('1','2','3','4')\n"
                       "and Doba>0\n"
                       "group by convert(varchar(13),DatumCas,120),Objekt,KodPrac,case when JmenoPac<>' ' "
                       "then 1 else 0 end"));
    // The per-workplace variant adds one line with one more parameter between the period and the
    // client filter.
    QVERIFY(VytizeniSql(mssql, true).contains(QStringLiteral("\nand Objekt=?\n")));
    // The server groups the same rows by three sets in one pass; the holidays' groups are read by hour.
    QCOMPARE(
        VytizeniSadySql(mssql, true),
        QStringLiteral("select convert(varchar(10),DatumCas,120),convert(varchar(13),DatumCas,120),Objekt,"
                       "KodPrac,case when JmenoPac<>' ' then 1 else 0 end,count(*),sum(Doba)\n"
                       "from Reserve\n"
                       "where DatumCas>=? and DatumCas<?\n"
                       "and Objekt=?\n"
                       "and RCPacienta not in('1','2','3','4')\n"
                       "and Doba>0\n"
                       "group by grouping sets((convert(varchar(10),DatumCas,120),Objekt,case when "
                       "JmenoPac<>' ' then 1 else 0 end),(KodPrac,case when JmenoPac<>' ' then 1 else 0 "
                       "end),(convert(varchar(13),DatumCas,120),case when JmenoPac<>' ' then 1 else 0 "
                       "end))"));
    QVERIFY(mssql.largeGroupingSettings().isEmpty());
    // No index of that name is among the SQL Server look-up indexes, in line with the note above
    // the occupancy query.
    QVERIFY(!IndexyVyhledavani(mssql).join(QLatin1Char(' ')).contains(QStringLiteral("IxReserveVytizeni")));
}

// A history row takes the server's clock; its values arrive quoted, an apostrophe doubled.
void TestDataUp::historyRowAsSqlServerReceivesIt() {
    // The statements are only logged, so the expected text shows exactly what reaches the server.
    tktest::SqlServerLog server;
    TDmKL dm(QStringLiteral("C:\\Kinemo\\Kalend\\"));
    dm.SpojeniKL->setEngine(tk::makeEngine(QStringLiteral("mssql")));
    dm.SpojeniKL->setConnectionString(
        QStringLiteral("Password=x;User ID=resv;Initial Catalog=Kalendo;Data Source=SERVER\\KINEMO"));
    dm.SpojeniKL->open();
    dm.IdPc = QStringLiteral("PC1");
    // The fields land in this order as Akce, Objekt, DatumCas, IDRes, RCPacienta, Pred and Po:
    // std::nullopt becomes NULL, an empty QString becomes '', and IdPc comes from dm.IdPc, not
    // from the record.
    dm.historie().ZapisHistorii({akce::Zruseni, QStringLiteral("00001"), std::nullopt, 5,
                                 QStringLiteral("8551011234"), QStringLiteral("JmenoPac: O'Brien"),
                                 QString()});
    QCOMPARE(
        server.statements(),
        QStringList{"insert into Historie (Cas,IdPc,Akce,Objekt,DatumCas,IDRes,RCPacienta,Pred,Po) values "
                    "(GetDate(),'PC1','Zrušení','00001',NULL,5,'8551011234','JmenoPac: O''Brien','')"});
}

void TestDataUp::createThenUpgrade() {
    ProgramFolder folder;
    Trace trace;
    // Installed before the upgrade so its painting is recorded in trace.events between the hook
    // calls.
    tk::setWaiter(std::make_unique<TracingWaiter>(&trace.events));
    {
        // First start: the own database is missing, the menu command creates it and ends the program.
        TDmKL dm(folder.slozkaProgramu());
        UkazujZpravy(dm);
        int chyby = 0;
        PripojKL(dm, chyby, folder.ini());
        QCOMPARE(chyby, 10);
        // Both are cleared so the messages and events produced while connecting are not compared.
        dialogs_->clear();
        trace.events.clear();
        InstalaceKL(dm, trace.hooks());
        QCOMPARE(dialogs_->texts(),
                 QStringList{QStringLiteral("Databáze Kalendo byla vytvořena.\r\n       Spusťte "
                                            "znovu program!\r\nNejdříve pak nastavte číselníky.")});
        QCOMPARE(trace.events, QStringList{QStringLiteral("end")});
        // The installation leaves the connection closed, so this module cannot be used afterwards.
        QVERIFY(!dm.SpojeniKL->isOpen());
        QVERIFY(folder.kalendoExists());
    }

    // Next start: version 0 becomes 1.
    auto dm = connectTo(folder);
    // A freshly created database is at version 0 and holds only the version table.
    QCOMPARE(VerzeDat(*dm), 0);
    QCOMPARE(tablesOf(*dm), QStringList{QStringLiteral("VerDatP")});
    dialogs_->clear();
    trace.events.clear();
    bool ok = false;
    UpGradeDat(*dm, ok, trace.hooks());
    QVERIFY(ok);
    // The waiter processes events exactly once, between showing and hiding the notice.
    QCOMPARE(trace.events, (QStringList{"show", "paint", "hide"}));
    QCOMPARE(dialogs_->texts(), QStringList{QStringLiteral("Byl proveden UpGrade dat Kalendo na verzi 1.")});
    QCOMPARE(VerzeDat(*dm), 1);
    // The version row is rewritten, not added: the table still has one row.
    QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from VerDatP")).toInt(), 1);
    QCOMPARE(tablesOf(*dm), (QStringList{"BlokRes", "Cekatele", "Historie", "Objekt", "Pacienti", "ParamP",
                                         "Pracov", "Reserve", "Svatek", "VerDatP"}));

    // The default parameter row: 8:00-16:30, pause 11:30-12:30, no weekend or holiday work, no password.
    dm->ciselniky().QParamP->open();
    QCOMPARE(dm->ciselniky().QParamP->recordCount(), 1);
    const QList<int> times{
        dm->ciselniky().QParamPPrOdH->asInteger(), dm->ciselniky().QParamPPrOdM->asInteger(),
        dm->ciselniky().QParamPPrDoH->asInteger(), dm->ciselniky().QParamPPrDoM->asInteger(),
        dm->ciselniky().QParamPPPOdH->asInteger(), dm->ciselniky().QParamPPPOdM->asInteger(),
        dm->ciselniky().QParamPPPDoH->asInteger(), dm->ciselniky().QParamPPPDoM->asInteger()};
    // The same numbers as the default insert: 8,0 and 16,30 for the working hours, 11,30 and 12,30
    // for the pause.
    QCOMPARE(times, (QList<int>{8, 0, 16, 30, 11, 30, 12, 30}));
    QVERIFY(!dm->ciselniky().QParamPSo->asBoolean() && !dm->ciselniky().QParamPNe->asBoolean() &&
            !dm->ciselniky().QParamPSv->asBoolean());
    QVERIFY(!dm->ciselniky().QParamPDbKN->asBoolean());
    QCOMPARE(dm->ciselniky().QParamPHeslo->asString(), QString());
    QVERIFY(dm->ciselniky().QParamPZaloha->isNull());
    // These fields hold times as fractions of a day, for example 8 h 0 min gives 8/24 ≈ 0.3333 and
    // 16 h 30 min gives 16.5/24 = 0.6875; a tolerance of 1e-9 allows for floating-point rounding.
    QVERIFY(dm->ciselniky().QParamPVPP->asBoolean());
    QVERIFY(std::abs(dm->ciselniky().QParamPVPrOd->asDateTime() - 8.0 / 24) < 1e-9);
    QVERIFY(std::abs(dm->ciselniky().QParamPVPrDo->asDateTime() - 16.5 / 24) < 1e-9);
    QVERIFY(std::abs(dm->ciselniky().QParamPVPPOd->asDateTime() - 11.5 / 24) < 1e-9);
    QVERIFY(std::abs(dm->ciselniky().QParamPVPPDo->asDateTime() - 12.5 / 24) < 1e-9);
    // The hour is shown with two digits, and a false flag is shown as "N".
    QCOMPARE(dm->ciselniky().QParamPPrOdH->displayText(), QStringLiteral("08"));
    QCOMPARE(dm->ciselniky().QParamPSo->displayText(), QStringLiteral("N"));

    // The row without a key can be written back.
    dm->ciselniky().QParamP->edit();
    dm->ciselniky().QParamPHeslo->setAsString(QStringLiteral("abc"));
    dm->ciselniky().QParamP->post();
    dm->ciselniky().QParamP->close();
    dm->ciselniky().QParamP->open();
    QCOMPARE(dm->ciselniky().QParamPHeslo->asString(), QStringLiteral("abc"));
}

void TestDataUp::createRefusedWhenPresent() {
    ProgramFolder folder;
    // A database at version 0 already exists, so connecting reports no errors.
    folder.createKalendo(0);
    TDmKL dm(folder.slozkaProgramu());
    UkazujZpravy(dm);
    int chyby = 0;
    PripojKL(dm, chyby, folder.ini());
    QCOMPARE(chyby, 0);
    Trace trace;
    // The error goes on to the general error report; no success message and the program goes on.
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, InstalaceKL(dm, trace.hooks()));
    QVERIFY(dialogs_->texts().isEmpty());
    QVERIFY(trace.events.isEmpty());
}

void TestDataUp::currentVersionUnchanged() {
    ProgramFolder folder;
    // A database already at version 1 needs no step: the upgrade succeeds with no message and no
    // hook call.
    folder.createKalendo(1);
    auto dm = connectTo(folder);
    Trace trace;
    bool ok = false;
    UpGradeDat(*dm, ok, trace.hooks());
    QVERIFY(ok);
    QVERIFY(dialogs_->texts().isEmpty());
    QVERIFY(trace.events.isEmpty());
}

void TestDataUp::otherVersionsRefused_data() {
    QTest::addColumn<int>("version");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("events");
    // A newer version is refused before the notice appears. For -1 no step applies, so the notice
    // is shown and hidden and the message reports -1 unchanged, yet ok stays false. Neither row
    // expects a paint.
    QTest::newRow("newer") << 2 << QStringList{QStringLiteral("Data pochází z vyšší verze programu Kalendo.")}
                           << QStringList{};
    // No step exists for it: the notice, then the version it still has.
    QTest::newRow("below 0") << -1
                             << QStringList{QStringLiteral("Byl proveden UpGrade dat Kalendo na verzi -1.")}
                             << QStringList{"show", "hide"};
}

void TestDataUp::otherVersionsRefused() {
    QFETCH(int, version);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, events);
    ProgramFolder folder;
    folder.createKalendo(version);
    auto dm = connectTo(folder);
    Trace trace;
    bool ok = false;
    UpGradeDat(*dm, ok, trace.hooks());
    // In both cases nothing is changed: the version stays and only the version table exists.
    QVERIFY(!ok);
    QCOMPARE(dialogs_->texts(), messages);
    QCOMPARE(trace.events, events);
    QCOMPARE(VerzeDat(*dm), version);
    QCOMPARE(tablesOf(*dm), QStringList{QStringLiteral("VerDatP")});
}

void TestDataUp::failedUpgradeLeavesNoTables() {
    ProgramFolder folder;
    folder.createKalendo(0);
    auto dm = connectTo(folder);
    // A table in the way makes the last creation fail.
    execKL(*dm, QStringLiteral("create table Reserve (x int)"));
    Trace trace;
    bool ok = false;
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, UpGradeDat(*dm, ok, trace.hooks()));
    QVERIFY(!ok);
    // The notice is still hidden after the exception, and no success message is shown.
    QCOMPARE(trace.events, (QStringList{"show", "hide"}));
    QVERIFY(dialogs_->texts().isEmpty());
    QCOMPARE(VerzeDat(*dm), 0);
    // None of the step's earlier tables remain, only the obstacle and the version table, and the
    // version stays 0.
    QCOMPARE(tablesOf(*dm), (QStringList{"Reserve", "VerDatP"}));

    // Once the obstacle is gone the next start upgrades from the beginning.
    execKL(*dm, QStringLiteral("drop table Reserve"));
    // A rerun starts again at version 0 and now creates all ten tables.
    UpGradeDat(*dm, ok, trace.hooks());
    QVERIFY(ok);
    QCOMPARE(VerzeDat(*dm), 1);
    QCOMPARE(tablesOf(*dm).size(), 10);
}

void TestDataUp::freeSlotsWrittenAsNullAreRepaired() {
    ProgramFolder folder;
    folder.createKalendo(1);
    auto dm = connectTo(folder);
    // The layout of an earlier build, whose client and name accepted NULL.
    if (tktest::onServer()) {
        execKL(*dm,
               QStringLiteral("alter table Reserve alter column RCPacienta drop not null, alter column "
                              "RCPacienta drop default, alter column JmenoPac drop not null, alter column "
                              "JmenoPac drop default"));
    } else {
        execKL(*dm, QStringLiteral("drop table Reserve"));
        execKL(*dm,
               QStringLiteral("create table Reserve (IDRes integer primary key autoincrement, Objekt char(5) "
                              "collate rtrim, DatumCas datetime, Doba int, RCPacienta varchar(10) collate "
                              "rtrim, JmenoPac varchar(30) collate rtrim, PKZadanky int, KodPrac char(2) "
                              "collate rtrim, Hotovo bit default '0')"));
    }
    // As an earlier build wrote a founded day's slots: client and name NULL.
    execKL(*dm,
           QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba,RCPacienta,JmenoPac,PKZadanky,KodPrac) "
                          "values ('00001','2026-12-10 08:00:00.000',0,'1','======ZPD=======',0,'00')"));
    for (const char* cas : {"08:00", "08:30", "09:00"})
        execKL(*dm, QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba,PKZadanky,KodPrac) "
                                   "values ('00001','2026-12-10 %1:00.000',30,0,'00')")
                        .arg(QLatin1String(cas)));
    execKL(*dm, QStringLiteral("update Reserve set RCPacienta='8551011234',JmenoPac='Novák Jan' "
                               "where DatumCas='2026-12-10 09:00:00.000'"));
    bool ok = false;
    UpGradeDat(*dm, ok);
    QVERIFY(ok);
    QCOMPARE(dialogs_->texts(), QStringList());
    // Of the 4 rows, 2 free slots read as ' ', and 3 rows pass the client filter: the two free
    // slots and the booking, while the marker with '1' is excluded.
    QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from Reserve")).toInt(), 4);
    QCOMPARE(
        scalarKL(*dm, QStringLiteral("select count(*) from Reserve where RCPacienta is null or JmenoPac is "
                                     "null"))
            .toInt(),
        0);
    // The lists find them free again; the booking and the marker keep their texts.
    QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from Reserve where JmenoPac= ' '")).toInt(), 2);
    QCOMPARE(
        scalarKL(*dm, QStringLiteral("select count(*) from Reserve where RCPacienta not in('1','2','3','4')"))
            .toInt(),
        3);
    // The table itself now refuses NULL, keeps its look-up indexes, and numbers new rows after the old.
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError,
                             execKL(*dm, QStringLiteral("update Reserve set JmenoPac=null where Doba=0")));
    QVERIFY_THROWS_EXCEPTION(
        tk::DatabaseError,
        execKL(*dm, QStringLiteral("insert into Reserve (Objekt,RCPacienta) values ('00001',null)")));
    // The highest IDRes is deleted and the upgrade rerun; the new row must still get a higher
    // number, so identifiers are not reused after the repair.
    const int posledni = scalarKL(*dm, QStringLiteral("select max(IDRes) from Reserve")).toInt();
    execKL(*dm, QStringLiteral("delete from Reserve where IDRes=%1").arg(posledni));
    bool znovu = false;
    UpGradeDat(*dm, znovu);
    QVERIFY(znovu);
    execKL(*dm, QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba) values ('00001','2026-12-10 "
                               "10:00:00',30)"));
    QVERIFY(scalarKL(*dm, QStringLiteral("select max(IDRes) from Reserve")).toInt() > posledni);
    // Three rows match: the two free slots, whose ' ' equals '' because trailing blanks are
    // ignored, and the new row, which gets a non-NULL name although none was given; the marker
    // does not match.
    QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from Reserve where JmenoPac=''")).toInt(), 3);
    // The server folds index names to lower case, so its pattern is lower case.
    const QString indexy =
        tktest::onServer()
            ? QStringLiteral("select count(*) from pg_indexes where indexname like 'ixreserve%'")
            : QStringLiteral("select count(*) from sqlite_master where type='index' and name "
                             "like 'IxReserve%'");
    // By day, by workplace and day, by birth number, by workplace and birth number (the count of a
    // workplace's list), the slots of a period (the occupancy); on the server also by the birth number as
    // its comparison sees it.
    QCOMPARE(scalarKL(*dm, indexy).toInt(), tktest::onServer() ? 6 : 5);
    QCOMPARE(dialogs_->texts(), QStringList());
}

// A database made before the look-up indexes existed gets them at its next start, and a start that finds
// them says nothing.
void TestDataUp::missingIndexesAreAddedAtTheStart() {
    ProgramFolder folder;
    folder.createKalendo(1);
    auto dm = connectTo(folder);
    // Counts two named look-up indexes, written in lower case for the server.
    const QString pocet =
        tktest::onServer()
            ? QStringLiteral("select count(*) from pg_indexes where indexname in "
                             "('ixreservercpacienta','ixpacientirc')")
            : QStringLiteral("select count(*) from sqlite_master where type='index' and name in "
                             "('IxReserveRCPacienta','IxPacientiRC')");
    QCOMPARE(scalarKL(*dm, pocet).toInt(), 2);
    execKL(*dm, QStringLiteral("drop index IxReserveRCPacienta"));
    execKL(*dm, QStringLiteral("drop index IxPacientiRC"));
    QCOMPARE(scalarKL(*dm, pocet).toInt(), 0);
    // The first pass restores both indexes; the second finds them present and must still succeed
    // and leave the count at 2.
    for (int start = 0; start < 2; ++start) {
        bool ok = false;
        UpGradeDat(*dm, ok);
        QVERIFY(ok);
        QCOMPARE(scalarKL(*dm, pocet).toInt(), 2);
    }
    QCOMPARE(dialogs_->texts(), QStringList());
}

void TestDataUp::keysRefuseNull_data() {
    // earlierLayout recreates three tables in an older SQLite layout whose primary keys accept
    // NULL; rowWithoutKey also adds a row with a NULL key.
    QTest::addColumn<bool>("earlierLayout");
    QTest::addColumn<bool>("rowWithoutKey");
    QTest::newRow("new database") << false << false;
    QTest::newRow("earlier layout") << true << false;
    // Rebuilding would lose the row without a key: that table stays as it is.
    QTest::newRow("earlier layout holding a row without a key") << true << true;
}

void TestDataUp::keysRefuseNull() {
    QFETCH(bool, earlierLayout);
    QFETCH(bool, rowWithoutKey);
    if (earlierLayout && tktest::onServer())
        QSKIP("keys that accept NULL are a layout of earlier SQLite files; a server's keys never did");
    ProgramFolder folder;
    folder.createKalendo(1);
    auto dm = connectTo(folder);
    // For each table: its name, its older create statement, one row with a key and one row
    // without.
    struct Table {
        QString name, oldLayout, row, rowWithoutKey;
    };
    const Table tables[] = {
        {"Objekt",
         "create table Objekt (Kod char(5) collate rtrim primary key, Nazev varchar(50) collate rtrim, "
         "Interval "
         "int, KPr char(2) collate rtrim, Gpp bit default '0', Gin bit default '0', So bit default '0', Ne "
         "bit "
         "default '0', Sv bit default '0')",
         "insert into Objekt (Kod,Nazev,Interval,KPr) values ('00001','Vana',30,'00')",
         "insert into Objekt (Nazev) values ('bez kódu')"},
        {"Svatek", "create table Svatek (Datum datetime primary key, Nazev varchar(50) collate rtrim)",
         "insert into Svatek (Datum,Nazev) values ('2026-12-24 00:00:00.000','Štědrý den')",
         "insert into Svatek (Nazev) values ('bez data')"},
        {"Pracov",
         "create table Pracov (Kod char(2) collate rtrim primary key, Titul varchar(6) collate rtrim, "
         "Prijmeni "
         "varchar(20) collate rtrim, Jmeno varchar(15) collate rtrim)",
         "insert into Pracov (Kod,Prijmeni) values ('01','Malá')",
         "insert into Pracov (Prijmeni) values ('bez')"},
    };
    // Builds the chosen starting state before a single upgrade runs.
    for (const Table& t : tables) {
        if (earlierLayout) {
            execKL(*dm, QStringLiteral("drop table ") + t.name);
            execKL(*dm, t.oldLayout);
        }
        execKL(*dm, t.row);
        if (rowWithoutKey)
            execKL(*dm, t.rowWithoutKey);
    }
    bool ok = false;
    UpGradeDat(*dm, ok);
    QVERIFY(ok);
    // Each row must survive. With a keyless row present, the table keeps its layout and still
    // accepts another keyless row; otherwise a keyless insert throws and the count stays the same.
    for (const Table& t : tables) {
        const int rows = rowWithoutKey ? 2 : 1;
        QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from ") + t.name).toInt(), rows);
        if (rowWithoutKey) {
            execKL(*dm, t.rowWithoutKey);
            continue;
        }
        // A second row without its key is refused as SQL Server refuses it.
        QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, execKL(*dm, t.rowWithoutKey));
        QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from ") + t.name).toInt(), rows);
    }
    // Keys still compare as before: trailing blanks ignored, duplicates refused.
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError,
                             execKL(*dm, QStringLiteral("insert into Pracov (Kod) values ('01 ')")));
}

// Creates the application and runs every private slot of the class; the .moc include is needed
// because Q_OBJECT is declared in this .cpp.
QTEST_MAIN(TestDataUp)
#include "tst_dataup.moc"
