/*
 * Tests how settings files turn into connection strings and how the two connecting routines behave
 * on success and on failure. The data-driven cases put an ini text and a catalog through
 * RetezecPripojeni, VychoziDataSource, SlozkaRelativnichCest and RetezecMaster, then compare exact
 * strings. The other cases build a ProgramFolder and a TDmKL, then call PripojKL or PripojKN with
 * an error counter and a wait window. They check the counter, the dialogs shown, what the wait
 * window said and where it stood, and the connection's state. init gives every test new dialogs
 * and a new WatchingWaiter, so each test sees only its own observations.
 */
#include "app/FoCekat.h"
#include "app/ZpravyDat.h"
#include "data/DmKL.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"
#include "support/KalendoFixture.h"
#include "support/Ovladac.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Errors.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

using namespace kltest;

namespace {

// The wait window while it is up.
TFoCekat* oknoCekani() {
    // Returns the first top-level widget that casts to TFoCekat, or nullptr when no wait window is
    // up, as before a connect starts or after it has closed the window.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<TFoCekat*>(w))
            return o;
    return nullptr;
}

// Records, each time window messages are processed, whether the wait window is up and what it says.
class WatchingWaiter : public tk::Waiter {
public:
    // The toolkit calls this whenever it processes events during a wait. When no window is up,
    // seen, position and look keep their last values. Each call made while the window shows adds
    // one entry to seen, so a list of one entry means one event pass saw the window.
    void processEvents() override {
        TFoCekat* FoCekat = oknoCekani();
        if (!FoCekat)
            return;
        seen << kltest::ovladac<QLabel>(FoCekat, "LbCekat")->text();
        position = FoCekat->pos();
        // Packs title, size, background colour, and the label's boldness and pixel size into one
        // string, so connectsAndReadsStation can check the window's whole look in a single
        // compare.
        look = QStringLiteral("%1 %2x%3 %4 bold=%5 px=%6")
                   .arg(FoCekat->windowTitle())
                   .arg(FoCekat->width())
                   .arg(FoCekat->height())
                   .arg(FoCekat->palette().color(QPalette::Window).name())
                   .arg(kltest::ovladac<QLabel>(FoCekat, "LbCekat")->font().bold())
                   .arg(kltest::ovladac<QLabel>(FoCekat, "LbCekat")->font().pixelSize());
    }
    // Returns at once so no test sleeps; only processEvents records anything.
    void wait(int) override {}
    QStringList seen;
    QPoint position;
    QString look;
};

// Matches by object name rather than by type, so it also catches a leftover top-level widget named
// FoCekat that is not a TFoCekat.
bool waitWindowLeft() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("FoCekat"))
            return true;
    return false;
}

// The failure dialog for Kalendo must equal this text exactly, including the leading space and the
// CRLF line ends.
const QString kKLFailed =
    QStringLiteral(" Připojení k databási Kalendo se nezdařilo !\r\n Byla již provedena "
                   "instalace nové databáze ?\r\n (Kalendo->Nabídka 3.Servis->3.Instalace "
                   "databáze)");
// The same kind of text for a failed Kinemo connection, with its own menu path.
const QString kKNFailed =
    QStringLiteral(" Připojení k databási Kinemo se nezdařilo !\r\n Byla již provedena "
                   "instalace nové databáze ?\r\n (Kinemo->Nabídka 5.Servis->4.Instalace->1.Nová "
                   "databáze)");

} // namespace

class TestConnect : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function. setWaiter takes ownership of the waiter, and
    // waiter_ keeps only a raw pointer to it, valid while the toolkit holds that waiter.
    void init() {
        dialogs_ = &tktest::installTestEnvironment();
        auto waiter = std::make_unique<WatchingWaiter>();
        waiter_ = waiter.get();
        tk::setWaiter(std::move(waiter));
    }

    void connectionString_data();
    void connectionString();
    void masterString_data();
    void masterString();
    void failedConnection_data();
    void failedConnection();
    void connectsAndReadsStation();
    void siblingIsReadOnly();
    void alreadyOpenStaysAsItIs();
    void relativeDataSourceIsTheProgramsFolder();
    void onlySqliteTakesTheDataSourceAsAFolder_data();
    void onlySqliteTakesTheDataSourceAsAFolder();

private:
    // Not owned; it points at the object installTestEnvironment returns by reference.
    tktest::TestDialogs* dialogs_ = nullptr;
    WatchingWaiter* waiter_ = nullptr;
};

// Traced defaults: with no file or no [Connect] section, the data source is the program's data
// folder; engine mssql gives ".\KINEMO" and pgsql gives "localhost". User and password fall back
// to the defaults shown in the first row.
void TestConnect::connectionString_data() {
    QTest::addColumn<bool>("withFile");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<QString>("catalog");
    QTest::addColumn<QString>("expected"); // %DATA% stands for the program's data folder

    // The prefix used when PSI, IS and WorkStationID are absent. The empty IS part leaves the
    // doubled semicolon after Persist Security Info.
    const QString base = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;;Work Station ID=.;");
    QTest::newRow("no file") << false << QString() << "Kalendo"
                             << base +
                                    "Data Source =%DATA%;Initial Catalog=Kalendo;User ID=resv;Password=qvzt;";
    QTest::newRow("no section")
        << true << "[Jine]\r\nUser=sa\r\nPsw=x\r\nDataSource=SRV\r\n"
        << "Kinemo" << base + "Data Source =%DATA%;Initial Catalog=Kinemo;User ID=resv;Password=qvzt;";
    QTest::newRow("SQL Server default instance")
        << true << "[Connect]\r\nEngine=mssql\r\n"
        << "Kalendo" << base + "Data Source =.\\KINEMO;Initial Catalog=Kalendo;User ID=resv;Password=qvzt;";
    QTest::newRow("PostgreSQL on this computer")
        << true << "[Connect]\r\nEngine=pgsql\r\n"
        << "Kalendo" << base + "Data Source =localhost;Initial Catalog=Kalendo;User ID=resv;Password=qvzt;";
    // Here User=sa with no Psw gets a password other than the default one. The next row shows that
    // an empty User is kept as an empty User ID, and its Psw is ignored in favour of the default
    // password.
    QTest::newRow("User=sa without Psw")
        << true << "[Connect]\r\nEngine=mssql\r\nUser=sa\r\n"
        << "Kalendo"
        << base + "Data Source =.\\KINEMO;Initial Catalog=Kalendo;User ID=sa;Password=kbRW58/36;";
    QTest::newRow("User= empty")
        << true << "[Connect]\r\nEngine=mssql\r\nUser=\r\nPsw=tajne\r\n"
        << "Kinemo" << base + "Data Source =.\\KINEMO;Initial Catalog=Kinemo;User ID=;Password=qvzt;";
    // The lower-case section name still applies, so the section lookup ignores case. IdPc is read
    // elsewhere and never reaches the string.
    QTest::newRow("every key")
        << true
        << "[connect]\r\nPSI=False\r\nIS=Encrypt=no\r\nWorkStationID=RECEPCE\r\n"
           "DataSource=SRV\\SQL2\r\nUser=jan\r\nPsw=a/b\r\nIdPc=PC1\r\n"
        << "Kinemo"
        << "Provider=SQLOLEDB.1;Persist Security Info=False;Encrypt=no;Work Station "
           "ID=RECEPCE;Data Source =SRV\\SQL2;Initial Catalog=Kinemo;User ID=jan;Password=a/b;";
    // Keys that are present but empty replace the defaults with empty values, unlike absent keys.
    // User and Psw are absent here, so they keep their defaults.
    QTest::newRow("empty keys") << true << "[Connect]\r\nPSI=\r\nIS=\r\nWorkStationID=\r\nDataSource=\r\n"
                                << "Kalendo"
                                << "Provider=SQLOLEDB.1;Persist Security Info=;;Work Station ID=;Data Source "
                                   "=;Initial Catalog=Kalendo;User ID=resv;Password=qvzt;";
}

// The ini is written raw, or removed, so the parser sees exactly the row's text. The default data
// source comes from the engine read from that same file. %DATA% is substituted afterwards because
// every temporary folder has a different path.
void TestConnect::connectionString() {
    QFETCH(bool, withFile);
    QFETCH(QString, ini);
    QFETCH(QString, catalog);
    QFETCH(QString, expected);
    ProgramFolder folder;
    if (withFile)
        folder.writeRawIni(ini);
    else
        folder.removeIni();
    const tk::IniFile settings = folder.ini();
    const QString text =
        RetezecPripojeni(settings, catalog, VychoziDataSource(KLEngine(settings), folder.slozkaProgramu()));
    QCOMPARE(text, expected.replace(QStringLiteral("%DATA%"), folder.dataFolder()));
}

// RetezecMaster puts master in place of the catalog. It also replaces every exact-case Kalendo
// inside the login and the password, so KalendoAdm becomes masterAdm. It leaves KALENDO alone and
// does not touch the Data Source, even when its path contains Kalendo.
void TestConnect::masterString_data() {
    QTest::addColumn<QString>("kalendo");
    QTest::addColumn<QString>("master");
    QTest::newRow("default")
        << "Provider=SQLOLEDB.1;Persist Security Info=True;;Work Station ID=.;Data Source "
           "=.\\KINEMO;Initial Catalog=Kalendo;User ID=resv;Password=qvzt;"
        << "Provider=SQLOLEDB.1;Persist Security Info=True;;Work Station ID=.;Data Source "
           "=.\\KINEMO;Initial Catalog=master;User ID=resv;Password=qvzt;";
    QTest::newRow("login and password")
        << "Data Source =.\\KINEMO;Initial Catalog=Kalendo;User ID=KalendoAdm;"
           "Password=xKalendoKalendo;"
        << "Data Source =.\\KINEMO;Initial Catalog=master;User ID=masterAdm;"
           "Password=xmastermaster;";
    QTest::newRow("case-sensitive") << "Initial Catalog=Kalendo;User ID=KALENDO;"
                                    << "Initial Catalog=master;User ID=KALENDO;";
    // The server, or SQLite's folder, stays the one the program uses.
    QTest::newRow("data source kept") << "Data Source =/srv/Kalendo/Kalend/data;Initial Catalog=Kalendo;"
                                      << "Data Source =/srv/Kalendo/Kalend/data;Initial Catalog=master;";
}

void TestConnect::masterString() {
    QFETCH(QString, kalendo);
    QFETCH(QString, master);
    QCOMPARE(RetezecMaster(kalendo), master);
}

// own picks PripojKL rather than PripojKN. Traced counters: a failed Kalendo connection raises 0
// to 10, and a failed Kinemo connection raises 0 to 1, or 10 to 11. So Kalendo adds 10 and Kinemo
// adds 1.
void TestConnect::failedConnection_data() {
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("ini");
    QTest::addColumn<int>("counterBefore");
    QTest::addColumn<int>("counterAfter");
    QTest::addColumn<QString>("message");
    QTest::newRow("Kalendo missing") << true << "" << 0 << 10 << kKLFailed;
    QTest::newRow("Kinemo missing") << false << "" << 0 << 1 << kKNFailed;
    QTest::newRow("both failed") << false << "" << 10 << 11 << kKNFailed;
    // The cause is named: the file, the key, the value and the values the program knows.
    QTest::newRow("unknown engine") << true << "[Connect]\r\nEngine=abc\r\n"
                                    << 0 << 10
                                    << kKLFailed +
                                           "\r\n\r\nSoubor %INI%, sekce [Connect], klíč Engine: "
                                           "neznámá hodnota \"abc\".\r\nZnámé hodnoty: sqlite, mssql, pgsql.";
    // An unreachable mssql data source shows only the plain Kinemo message. The extra cause text
    // appears only for an unknown engine value.
    QTest::newRow("no SQL Server") << false << "[Connect]\r\nEngine=mssql\r\nDataSource=127.0.0.1,1\r\n"
                                   << 0 << 1 << kKNFailed;
}

// The wait window is given a main window moved to (40,20), so it is expected at main.pos() plus
// (185,330). The error must be the only dialog shown, it must carry the error icon, and the wait
// window must be gone afterwards.
void TestConnect::failedConnection() {
    QFETCH(bool, own);
    QFETCH(QString, ini);
    QFETCH(int, counterBefore);
    QFETCH(int, counterAfter);
    QFETCH(QString, message);
    ProgramFolder folder;
    folder.writeIni(ini);
    TDmKL dm(folder.slozkaProgramu());
    UkazujZpravy(dm);
    QWidget main;
    main.move(40, 20);
    // The routines take the counter by reference and raise it only when the connection fails.
    int chyby = counterBefore;
    if (own)
        PripojKL(dm, chyby, folder.ini(), cekaniOknem(&main));
    else
        PripojKN(dm, chyby, folder.ini(), cekaniOknem(&main));

    QCOMPARE(chyby, counterAfter);
    // %INI% becomes the native-separator path of the ini, so the expected cause text matches on
    // each platform.
    QCOMPARE(dialogs_->texts(), QStringList{message.replace(QStringLiteral("%INI%"),
                                                            QDir::toNativeSeparators(folder.iniPath()))});
    QCOMPARE(dialogs_->shown().front().icon, tk::MessageIcon::Error);
    QVERIFY(!waitWindowLeft());
    QCOMPARE(waiter_->seen.value(0),
             own ? QStringLiteral("Čekejte prosím na KL") : QStringLiteral("Čekejte prosím na KN"));
    QCOMPARE(waiter_->position, main.pos() + QPoint(185, 330));
    // After a failure the connection stays closed but keeps a string with the catalog of the
    // routine that was called.
    tk::Connection* c = own ? dm.SpojeniKL : dm.SpojeniKN;
    QVERIFY(!c->isOpen());
    // The database creation builds its own string from the one left behind.
    QVERIFY(c->connectionString().contains(own ? QLatin1String("Initial Catalog=Kalendo;")
                                               : QLatin1String("Initial Catalog=Kinemo;")));
}

// Traced IdPc: the ini's "RECEPCE-01-XYZ" is cut to its first ten characters, giving "RECEPCE-01".
void TestConnect::connectsAndReadsStation() {
    ProgramFolder folder;
    folder.writeIni(QStringLiteral("[Connect]\r\nIdPc=RECEPCE-01-XYZ\r\n"));
    folder.createKalendo();
    // Cleared so that seen holds only this connect's observations; the compare below expects
    // exactly one entry.
    waiter_->seen.clear();
    TDmKL dm(folder.slozkaProgramu());
    UkazujZpravy(dm);
    int chyby = 0;
    PripojKL(dm, chyby, folder.ini(), cekaniOknem());
    QCOMPARE(chyby, 0);
    QVERIFY(dialogs_->texts().isEmpty());
    QVERIFY(dm.SpojeniKL->isOpen());
    QVERIFY(!dm.SpojeniKL->readOnly());
    QCOMPARE(dm.SpojeniKL->engine()->name(), tktest::testEngine());
    QVERIFY(!waitWindowLeft());
    QCOMPARE(waiter_->seen, QStringList{QStringLiteral("Čekejte prosím na KL")});
    QCOMPARE(waiter_->look, QStringLiteral("Probíhá připojení k SQL Serveru 277x23 #ff0000 bold=1 px=16"));
    // The lock column holds ten characters.
    QCOMPARE(dm.IdPc, QStringLiteral("RECEPCE-01"));

    folder.writeIni(QString());
    TDmKL dm2(folder.slozkaProgramu());
    UkazujZpravy(dm2);
    PripojKL(dm2, chyby, folder.ini(), cekaniOknem());
    QCOMPARE(chyby, 0);
    QCOMPARE(dm2.IdPc, QStringLiteral("??"));
}

// The Kinemo connection opens read-only. Posting an edit and running a delete both throw
// DatabaseError, and reopening shows the two rows unchanged.
void TestConnect::siblingIsReadOnly() {
    ProgramFolder folder;
    folder.createKinemo();
    TDmKL dm(folder.slozkaProgramu());
    UkazujZpravy(dm);
    int chyby = 0;
    PripojKN(dm, chyby, folder.ini(), cekaniOknem());
    QCOMPARE(chyby, 0);
    QVERIFY(dm.SpojeniKN->isOpen());
    QVERIFY(dm.SpojeniKN->readOnly());
    QVERIFY(!waitWindowLeft());

    // QPacienti is pointed at the Kinemo connection, so the read-only rule applies to it.
    dm.ciselniky().QPacienti->setConnection(dm.SpojeniKN);
    dm.ciselniky().QPacienti->setSql(QStringLiteral("select * from Pacienti order by RC"));
    dm.ciselniky().QPacienti->open();
    QCOMPARE(dm.ciselniky().QPacienti->recordCount(), 2);
    // The computed full name ends with a space, which the compare includes.
    QCOMPARE(dm.ciselniky().QPacientiVCeleJmeno->asString(), QStringLiteral("DVOŘÁK Petr "));
    dm.ciselniky().QPacienti->edit();
    dm.ciselniky().QPacientiPrijmeni->setAsString(QStringLiteral("JINÝ"));
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, dm.ciselniky().QPacienti->post());
    // Cancel leaves edit state before the command and the close that follow.
    dm.ciselniky().QPacienti->cancel();
    dm.PrikazKN->setCommandText(QStringLiteral("delete from Pacienti"));
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, dm.PrikazKN->execute());

    dm.ciselniky().QPacienti->close();
    dm.ciselniky().QPacienti->open();
    QCOMPARE(dm.ciselniky().QPacienti->recordCount(), 2);
    QCOMPARE(dm.ciselniky().QPacientiPrijmeni->asString(), QStringLiteral("DVOŘÁK"));
}

void TestConnect::alreadyOpenStaysAsItIs() {
    ProgramFolder folder;
    folder.createKalendo();
    TDmKL dm(folder.slozkaProgramu());
    UkazujZpravy(dm);
    int chyby = 0;
    PripojKL(dm, chyby, folder.ini(), cekaniOknem());
    QVERIFY(dm.SpojeniKL->isOpen());
    const QString before = dm.SpojeniKL->connectionString();
    waiter_->seen.clear();

    // A settings file that would now fail is not read again.
    folder.writeIni(QStringLiteral("[Connect]\r\nEngine=abc\r\nIdPc=JINY\r\n"));
    PripojKL(dm, chyby, folder.ini(), cekaniOknem());
    QCOMPARE(chyby, 0);
    QVERIFY(dialogs_->texts().isEmpty());
    QVERIFY(dm.SpojeniKL->isOpen());
    QCOMPARE(dm.SpojeniKL->connectionString(), before);
    QCOMPARE(dm.IdPc, QStringLiteral("??"));
    QCOMPARE(waiter_->seen, QStringList{QStringLiteral("Čekejte prosím na KL")});
    QVERIFY(!waitWindowLeft());
}

// The database is created at an absolute path inside the program folder, then the ini is rewritten
// with only the relative name. Connecting from another current folder must resolve the name
// against the program folder and create nothing in the current one.
void TestConnect::relativeDataSourceIsTheProgramsFolder() {
    if (tktest::onServer())
        QSKIP("a server's Data Source names the server, not a folder (see connectionString)");
    ProgramFolder folder;
    // The database lies in the program's folder under the relative name.
    {
        const QString data = folder.slozkaProgramu() + QStringLiteral("databaze");
        folder.writeIni(QStringLiteral("[Connect]\r\nDataSource=") + data + QStringLiteral("\r\n"));
        folder.createKalendo(1);
        folder.writeIni(QStringLiteral("[Connect]\r\nDataSource=databaze\r\n"));
    }
    // Started from another folder, the station finds the same database.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    TDmKL dm(folder.slozkaProgramu());
    UkazujZpravy(dm);
    int chyby = 0;
    PripojKL(dm, chyby, folder.ini(), cekaniOknem());
    // The current folder is restored before the checks, because a failing QCOMPARE returns at once
    // and would leave the process inside the temporary folder, which is deleted when elsewhere
    // goes out of scope.
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(dialogs_->texts(), QStringList());
    QCOMPARE(chyby, 0);
    QCOMPARE(tk::ConnectionPieces::value(dm.SpojeniKL->connectionString(), QStringLiteral("Data Source")),
             folder.slozkaProgramu() + QStringLiteral("databaze"));
    QVERIFY(!QFileInfo::exists(elsewhere.path() + QStringLiteral("/databaze")));
}

// Only sqlite joins the program folder to a relative data source. %PROGRAM% is followed by
// "databaze" with no separator, so slozkaProgramu() is expected to end with one.
void TestConnect::onlySqliteTakesTheDataSourceAsAFolder_data() {
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("dataSource");
    QTest::addColumn<QString>("expected"); // %PROGRAM% stands for the program's folder
    QTest::newRow("SQLite folder") << "sqlite"
                                   << "databaze"
                                   << "%PROGRAM%databaze";
    QTest::newRow("SQL Server instance") << "mssql"
                                         << "SRV\\SQL2"
                                         << "SRV\\SQL2";
    QTest::newRow("PostgreSQL host and port") << "pgsql"
                                              << "db.klinika:5433"
                                              << "db.klinika:5433";
    QTest::newRow("PostgreSQL host") << "pgsql"
                                     << "db.klinika"
                                     << "db.klinika";
}

// Unlike connectionString, the row's engine goes straight to VychoziDataSource, and
// SlozkaRelativnichCest supplies the base for relative paths.
void TestConnect::onlySqliteTakesTheDataSourceAsAFolder() {
    QFETCH(QString, engine);
    QFETCH(QString, dataSource);
    QFETCH(QString, expected);
    ProgramFolder folder;
    folder.writeRawIni(QStringLiteral("[Connect]\r\nEngine=%1\r\nDataSource=%2\r\n").arg(engine, dataSource));
    const tk::IniFile settings = folder.ini();
    const QString text = RetezecPripojeni(settings, QStringLiteral("Kalendo"),
                                          VychoziDataSource(engine, folder.slozkaProgramu()),
                                          SlozkaRelativnichCest(KLEngine(settings), folder.slozkaProgramu()));
    QCOMPARE(tk::ConnectionPieces::value(text, QStringLiteral("Data Source")),
             expected.replace(QStringLiteral("%PROGRAM%"), folder.slozkaProgramu()));
}

// The moc include is needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestConnect)
#include "tst_connect.moc"
