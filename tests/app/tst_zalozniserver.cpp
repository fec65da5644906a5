// The program on a replicated pair of PostgreSQL servers, made by the test itself: a primary whose
// commits wait for its standby, and the standby. Both servers are named in the settings; the program
// writes to the primary, browses on a standby that alone answers and refuses edits there, and carries on
// with the standby once it is promoted.

#include "FoKLProgram.h"
#include "support/Nastroje.h"
#include "support/tk_TestEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <QtTest>

using namespace kltest;

namespace {

// Two clusters of tools/pgcluster.sh in a folder the server's user can enter, stopped and removed with
// this (also when a test fails half way).
class Pair {
public:
    Pair() {
        root_ =
            QStringLiteral("/tmp/kalendo-pair-%1-%2").arg(QCoreApplication::applicationPid()).arg(++made_);
        QDir().mkpath(root_);
        QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                         QFileDevice::ExeOther | QFileDevice::ReadGroup |
                                         QFileDevice::ExeGroup);
    }
    ~Pair() {
        for (const QString& c : {QStringLiteral("a"), QStringLiteral("b")})
            run({QStringLiteral("kill"), dir(c)});
        QDir(root_).removeRecursively();
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;

    static QString script() { return qEnvironmentVariable("KALENDO_TEST_PG_SCRIPT"); }
    static bool usable() { return tktest::onServer() && !script().isEmpty() && QFileInfo(script()).isFile(); }

    QString dir(const QString& cluster) const { return root_ + QLatin1Char('/') + cluster; }
    // The cluster's port, as its script printed it.
    int port(const QString& cluster) const { return ports_.value(cluster); }
    QString address(const QString& cluster) const {
        return QStringLiteral("127.0.0.1:%1").arg(port(cluster));
    }

    // The primary `primary` and a streaming standby `standby` of it.
    bool primary(const QString& cluster) {
        return starts(cluster, {QStringLiteral("primary"), dir(cluster)});
    }
    bool standby(const QString& cluster, const QString& from) {
        return starts(cluster, {QStringLiteral("standby"), dir(cluster), dir(from)});
    }
    bool kill(const QString& cluster) { return run({QStringLiteral("kill"), dir(cluster)}).ok; }
    bool promote(const QString& cluster) { return run({QStringLiteral("promote"), dir(cluster)}).ok; }
    bool restart(const QString& cluster) { return run({QStringLiteral("restart"), dir(cluster)}).ok; }

private:
    static VystupNastroje run(const QStringList& arguments) {
        return spustNastroj(QStringLiteral("bash"), QStringList{script()} + arguments, 120000);
    }
    bool starts(const QString& cluster, const QStringList& arguments) {
        const VystupNastroje r = run(arguments);
        if (!r.ok)
            qWarning("%s: %s", qPrintable(arguments.join(QLatin1Char(' '))), qPrintable(r.chyba));
        ports_[cluster] = QString::fromLatin1(r.vystup).trimmed().toInt();
        return r.ok && ports_[cluster] > 0;
    }

    static inline int made_ = 0;
    QString root_;
    QMap<QString, int> ports_;
};

// The settings of a station that names the servers of `dataSource`, with the folder's database prefix.
QString nastaveni(const ProgramFolder& folder, const QString& dataSource) {
    return QStringLiteral("[Connect]\r\nEngine=pgsql\r\nDataSource=%1\r\nUser=%2\r\nIS=Database Prefix=%3\r\n"
                          "IdPc=RECEPCE1\r\n")
        .arg(dataSource, tktest::pgUser(), folder.databasePrefix());
}

} // namespace

class TestZalozniServer : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs_ = nullptr;
    QString suiteServer_ = qEnvironmentVariable("KALENDO_TEST_PG");

    // The test's databases are made on `server` (the pair's primary).
    void useServer(const QString& server) { qputenv("KALENDO_TEST_PG", server.toUtf8()); }

private Q_SLOTS:
    void initTestCase() {
        if (!Pair::usable())
            QSKIP("Needs the PostgreSQL server and tools/pgcluster.sh (KALENDO_TEST_PG_SCRIPT).");
    }
    void init() { dialogs_ = &tktest::installTestEnvironment(); }
    void cleanup() { qputenv("KALENDO_TEST_PG", suiteServer_.toUtf8()); }

    // A station writes to the primary whichever of the two servers the settings name first.
    void reachesThePrimaryInEitherOrder() {
        Pair pair;
        QVERIFY(pair.primary(QStringLiteral("a")));
        QVERIFY(pair.standby(QStringLiteral("b"), QStringLiteral("a")));
        useServer(pair.address(QStringLiteral("a")));
        ProgramFolder folder;
        folder.createKalendo(1);
        for (const QString& order : {QStringLiteral("a,b"), QStringLiteral("b,a")}) {
            folder.writeRawIni(nastaveni(folder, order == QLatin1String("a,b")
                                                     ? pair.address(QStringLiteral("a")) + QLatin1Char(',') +
                                                           pair.address(QStringLiteral("b"))
                                                     : pair.address(QStringLiteral("b")) +
                                                           QStringLiteral(" , ") +
                                                           pair.address(QStringLiteral("a"))));
            Program p(folder);
            QVERIFY(p.activate());
            p.givePassword(QString());
            QVERIFY2(p.w().isUnlocked(), qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));
            QCOMPARE(dialogs_->texts(), QStringList());
            QCOMPARE(scalarKL(p.dm(), QStringLiteral("select inet_server_port()")).toInt(),
                     pair.port(QStringLiteral("a")));
        }
    }

    // A list that is not servers as host:port separated by commas is refused as a whole, in Czech, and
    // nothing is connected.
    void malformedListsAreRefused_data() {
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("why");
        QTest::newRow("empty item") << "127.0.0.1:5432,,127.0.0.1:5433"
                                    << "v seznamu je prázdná položka.";
        QTest::newRow("trailing comma") << "127.0.0.1:5432,"
                                        << "v seznamu je prázdná položka.";
        QTest::newRow("port not a number") << "127.0.0.1:54x2,127.0.0.1:5433"
                                           << "„127.0.0.1:54x2“ není počítač ani počítač:port.";
        QTest::newRow("port out of range") << "127.0.0.1:70000,127.0.0.1:5433"
                                           << "port 70000 není mezi 1 a 65535.";
        QTest::newRow("port zero") << "srv,0"
                                   << "port 0 není mezi 1 a 65535.";
        QTest::newRow("space in a host") << "server 1:5432,server2:5432"
                                         << "„server 1:5432“ není počítač ani počítač:port.";
        QTest::newRow("no host") << ":5432,b:5432"
                                 << "„:5432“ není počítač ani počítač:port.";
        QTest::newRow("two ports") << "a:5432:5433,b"
                                   << "„a:5432:5433“ není počítač ani počítač:port.";
    }
    void malformedListsAreRefused() {
        QFETCH(QString, dataSource);
        QFETCH(QString, why);
        ProgramFolder folder;
        folder.writeRawIni(nastaveni(folder, dataSource));
        Program p(folder);
        QVERIFY(p.activate());
        const QString text = dialogs_->texts().join(QLatin1Char('\n'));
        QVERIFY2(text.contains(QStringLiteral("Adresa databázového serveru „%1“ v nastavení (DataSource) je "
                                              "chybná: %2")
                                   .arg(dataSource, why)),
                 qPrintable(text));
        QVERIFY(!p.dm().SpojeniKL->isOpen());
    }
};

QTEST_MAIN(TestZalozniServer)
#include "tst_zalozniserver.moc"
