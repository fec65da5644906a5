// The program on a replicated pair of PostgreSQL servers, made by the test itself: a primary whose
// commits wait for its standby, and the standby. Both servers are named in the settings; the program
// writes to the primary, browses on a standby that alone answers and refuses edits there, and carries on
// with the standby once it is promoted.

#include "FoKLProgram.h"
#include "codelists/Ciselniky.h"
#include "codelists/FoObjekt.h"
#include "editing/FoOpakovat.h"
#include "overview/PrehledProgram.h"
#include "support/Nastroje.h"
#include "support/tk_TestEngine.h"
#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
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

    // The clinic's database made on the pair's primary "a": workplace 00001 and a client; the settings
    // name both servers.
    std::unique_ptr<ProgramFolder> klinika(Pair& pair) {
        useServer(pair.address(QStringLiteral("a")));
        auto folder = std::make_unique<ProgramFolder>();
        folder->createKalendo(1);
        {
            auto dm = openKalendo(*folder);
            execKL(*dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                       "values ('00001','Vana',30,'00',1,1,0,0,0)"));
            klientVEvidenci(*dm, QStringLiteral("8551011234"), QStringLiteral("NOVÁKOVÁ"));
        }
        folder->writeRawIni(nastaveni(*folder, pair.address(QStringLiteral("a")) + QLatin1Char(',') +
                                                   pair.address(QStringLiteral("b"))));
        return folder;
    }

    // The pair with the clinic on it, the day founded and one client booked at 8:30 (`pred`: the bookings
    // stored); then the primary lost, so that only the standby answers.
    bool jenZalozni(Pair& pair, std::unique_ptr<ProgramFolder>& folder, QStringList& pred) {
        if (!pair.primary(QStringLiteral("a")) || !pair.standby(QStringLiteral("b"), QStringLiteral("a")))
            return false;
        folder = klinika(pair);
        {
            auto p = spust(*folder);
            if (!p)
                return false;
            zalozDen(*p, dnes());
            if (!rezervuj(*p, dnes(), QTime(8, 30), QStringLiteral("Nováková Jana")))
                return false;
        }
        pred = obsah(pair.address(QStringLiteral("a")), *folder);
        return pair.kill(QStringLiteral("a"));
    }

    // The program started and unlocked; null when it did not get so far.
    std::unique_ptr<Program> spust(ProgramFolder& folder) {
        dialogs_->clear();
        auto p = std::make_unique<Program>(folder);
        const bool active = p->activate();
        p->givePassword(QString());
        if (!active || !p->w().isUnlocked()) {
            qWarning("%s", qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));
            return nullptr;
        }
        return p;
    }

    static tk::DBNavigator* navigator(Program& p) { return ovladac<tk::DBNavigator>(p.w(), "Navigator"); }
    static tk::TDateTime cas(const QDate& d, const QTime& t) {
        return tk::fromDate(d) + tk::encodeTime(t.hour(), t.minute());
    }

    // The writable selection of workplace 00001 on the day.
    static void vyber(Program& p, const QDate& d) {
        p.w().GBObdobi->NastavDatum(d);
        ovladac<QLineEdit>(p.w(), "EdVObj")->setText(QStringLiteral("00001"));
        ovladac<QLabel>(p.w(), "LbVNazObj")->setText(QStringLiteral("Vana"));
        p.w().NastavRezervaci();
        p.w().ObnovVyber();
    }
    // The day founded by the universal button in its mode "Nový D".
    static void zalozDen(Program& p, const QDate& d) {
        vyber(p, d);
        if (ovladac<QPushButton>(p.w(), "BbTiskNovy")->text() == QStringLiteral("Nový D"))
            klikni(ovladac<QPushButton>(p.w(), "BbTiskNovy"));
    }
    // A booking of the slot through Edit and Post; whether it was stored.
    bool rezervuj(Program& p, const QDate& d, const QTime& t, const QString& jmeno) {
        vyber(p, d);
        tk::Dataset& q = *p.dm().rezervace().QReserve;
        if (!q.locate(QStringLiteral("DatumCas"), cas(d, t)))
            return false;
        klikni(navigator(p)->button(tk::DBNavigator::Edit));
        if (q.state() != tk::DatasetState::Edit)
            return false;
        p.dm().rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
        p.dm().rezervace().QReserveJmenoPac->setAsString(jmeno);
        klikni(navigator(p)->button(tk::DBNavigator::Post));
        return !q.isEditing();
    }
    // The restore from the file through the service menu, both questions answered yes.
    void obnov(Program& p, const QString& soubor) {
        QTest::keyClick(&p.w(), Qt::Key_F9, Qt::ControlModifier);
        dialogs_->fileNext(soubor);
        dialogs_->answerNext(true);
        dialogs_->answerNext(true);
        ovladac<QAction>(p.w(), "N32Obnova")->trigger();
    }

    // A value read from the folder's database on one server.
    QVariant hodnota(const QString& server, const ProgramFolder& folder, const QString& dotaz) {
        const QString predtim = qEnvironmentVariable("KALENDO_TEST_PG");
        useServer(server);
        tk::Connection c(QStringLiteral("overeni"));
        c.setEngine(tk::makeEngine(QStringLiteral("pgsql")));
        c.setReadOnly(true);
        c.setConnectionString(
            tktest::testConnectionString(QString(), folder.databasePrefix(), QStringLiteral("Kalendo")));
        useServer(predtim);
        c.open();
        return c.select(dotaz, {}, {}, 1).value(0).value(0);
    }
    // The bookings on one server as "hh:mm name", in order.
    QStringList obsah(const QString& server, const ProgramFolder& folder) {
        return hodnota(server, folder,
                       QStringLiteral("select string_agg(to_char(DatumCas,'HH24:MI') || ' ' || JmenoPac, '|' "
                                      "order by DatumCas) from Reserve where JmenoPac<>''"))
            .toString()
            .split(QLatin1Char('|'), Qt::SkipEmptyParts);
    }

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

    // Only the standby answers (the primary lost, no promotion yet): the station starts on it and says
    // once that the server takes no changes; the list and the week are browsed; every kind of change is
    // refused with that message before anything is written or locked. Once the standby is promoted (and a
    // new standby follows it), the next change goes through.
    void onlyTheStandbyBrowsesAndRefusesChanges() {
        Pair pair;
        std::unique_ptr<ProgramFolder> folder;
        QStringList pred;
        QVERIFY(jenZalozni(pair, folder, pred));

        auto p = spust(*folder);
        QVERIFY(p);
        QCOMPARE(dialogs_->texts(), QStringList{tk::readOnlyServerText()});
        QCOMPARE(dialogs_->shown().front().icon, tk::MessageIcon::Warning);
        tk::Dataset& q = *p->dm().rezervace().QReserve;
        vyber(*p, dnes());
        QVERIFY(q.recordCount() > 2);
        dialogs_->clear();
        klikni(navigator(*p)->button(tk::DBNavigator::Refresh));
        QVERIFY(q.recordCount() > 2);
        QVERIFY(q.locate(QStringLiteral("DatumCas"), cas(dnes(), QTime(8, 30))));
        QCOMPARE(p->dm().rezervace().QReserveJmenoPac->asString().trimmed(), QStringLiteral("Nováková Jana"));
        QCOMPARE(dialogs_->texts(), QStringList());

        // Each kind of change, as the user starts it.
        const std::vector<std::pair<const char*, std::function<void()>>> zmeny{
            {"Edit of a free slot",
             [&] {
                 vyber(*p, dnes());
                 q.locate(QStringLiteral("DatumCas"), cas(dnes(), QTime(9, 0)));
                 klikni(navigator(*p)->button(tk::DBNavigator::Edit));
             }},
            {"delete of a booking",
             [&] {
                 vyber(*p, dnes());
                 q.locate(QStringLiteral("DatumCas"), cas(dnes(), QTime(8, 30)));
                 dialogs_->answerNext(true);
                 klikni(navigator(*p)->button(tk::DBNavigator::Delete));
             }},
            {"Nový D", [&] { zalozDen(*p, dnes().addDays(1)); }},
            {"course",
             [&] {
                 vyber(*p, dnes());
                 q.locate(QStringLiteral("DatumCas"), cas(dnes(), QTime(8, 30)));
                 klikni(ovladac<QPushButton>(p->w(), "BbOpakovat"));
                 if (auto* o = p->w().findChild<TFoOpakovat*>(QStringLiteral("FoOpakovat"))) {
                     klikni(ovladac<QPushButton>(o, "BbObjednat"));
                     o->close();
                 }
             }},
            {"Edit in the workplaces list",
             [&] {
                 ovladac<QAction>(p->w(), "N11Pracoviste")->trigger();
                 TFoObjekt* o = p->w().Ciselniky->FoObjekt;
                 if (o && QTest::qWaitForWindowActive(o))
                     klikni(ovladac<tk::DBNavigator>(o, "Navigator")->button(tk::DBNavigator::Edit));
                 if (o)
                     o->close();
             }},
            {"reduction of old bookings",
             [&] {
                 vyber(*p, dnes().addDays(-30));
                 dialogs_->answerNext(true);
                 dialogs_->answerNext(true);
                 ovladac<QAction>(p->w(), "N2Redukce")->trigger();
             }},
        };
        for (const auto& [nazev, zmena] : zmeny) {
            dialogs_->clear();
            zmena();
            QVERIFY2(dialogs_->texts().contains(tk::readOnlyServerText()),
                     qPrintable(nazev + QStringLiteral(": ") + dialogs_->texts().join(QLatin1Char('\n'))));
            QVERIFY2(!q.isEditing(), nazev);
            QVERIFY2(!p->dm().ciselniky().QObjekt->isEditing(), nazev);
        }
        QCOMPARE(scalarKL(p->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        QCOMPARE(obsah(pair.address(QStringLiteral("b")), *folder), pred);

        // Promoted, with a new standby of its own: the next change is written.
        QVERIFY(pair.promote(QStringLiteral("b")));
        QVERIFY(pair.standby(QStringLiteral("a"), QStringLiteral("b")));
        dialogs_->clear();
        QVERIFY2(rezervuj(*p, dnes(), QTime(9, 0), QStringLiteral("Novák Jan")),
                 qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));
        QCOMPARE(dialogs_->texts(), QStringList());
        QCOMPARE(obsah(pair.address(QStringLiteral("b")), *folder).size(), pred.size() + 1);
        QVERIFY(
            obsah(pair.address(QStringLiteral("b")), *folder).contains(QStringLiteral("09:00 Novák Jan")));
        QCOMPARE(scalarKL(p->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
    }

    // The primary dies while a booking is being written: the standby is promoted and a new standby made
    // of the old primary's machine; the booking typed is kept and posted to the new primary, and the
    // station's lock of the day is gone there.
    void failoverWhileEditingKeepsTheBooking() {
        Pair pair;
        QVERIFY(pair.primary(QStringLiteral("a")));
        QVERIFY(pair.standby(QStringLiteral("b"), QStringLiteral("a")));
        auto folder = klinika(pair);
        auto p = spust(*folder);
        QVERIFY(p);
        zalozDen(*p, dnes());
        tk::Dataset& q = *p->dm().rezervace().QReserve;
        QVERIFY(q.locate(QStringLiteral("DatumCas"), cas(dnes(), QTime(10, 0))));
        klikni(navigator(*p)->button(tk::DBNavigator::Edit));
        QCOMPARE(q.state(), tk::DatasetState::Edit);
        p->dm().rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
        p->dm().rezervace().QReserveJmenoPac->setAsString(QStringLiteral("Nováková Jana"));

        QVERIFY(pair.kill(QStringLiteral("a")));
        QVERIFY(pair.promote(QStringLiteral("b")));
        QVERIFY(pair.standby(QStringLiteral("a"), QStringLiteral("b")));

        dialogs_->clear();
        klikni(navigator(*p)->button(tk::DBNavigator::Post));
        // The first use may only find the link lost; the booking stays in the panel for the next Post.
        if (q.isEditing()) {
            QCOMPARE(p->dm().rezervace().QReserveJmenoPac->asString().trimmed(),
                     QStringLiteral("Nováková Jana"));
            klikni(navigator(*p)->button(tk::DBNavigator::Post));
        }
        QVERIFY2(!q.isEditing(), qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));
        QVERIFY(obsah(pair.address(QStringLiteral("b")), *folder)
                    .contains(QStringLiteral("10:00 Nováková Jana")));
        QCOMPARE(hodnota(pair.address(QStringLiteral("b")), *folder,
                         QStringLiteral("select count(*) from BlokRes"))
                     .toInt(),
                 0);
        QCOMPARE(p->dm().SpojeniKL->pendingStatements(), QStringList());
    }

    // A backup read from the standby while the primary is away is whole: restored onto the promoted
    // standby it brings back what the clinic had. The restore itself is refused while only the standby
    // answers, and nothing is touched.
    void backupFromTheStandbyAndNoRestoreThere() {
        // The server's backup runs the server's own pg_dump on this computer, looked up as the program does.
        bool nastroj = !QStandardPaths::findExecutable(QStringLiteral("pg_dump")).isEmpty();
        for (const QString& v :
             QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            nastroj = nastroj ||
                      !QStandardPaths::findExecutable(QStringLiteral("pg_dump"),
                                                      {QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v)})
                           .isEmpty();
        if (!nastroj)
            QSKIP("pg_dump is not on this computer");
        Pair pair;
        std::unique_ptr<ProgramFolder> folder;
        QStringList pred;
        QVERIFY(jenZalozni(pair, folder, pred));

        const QString zaloha = folder->slozkaProgramu() + QStringLiteral("Kalendo_zalozni.bak");
        {
            auto p = spust(*folder);
            QVERIFY(p);
            dialogs_->clear();
            dialogs_->fileNext(zaloha);
            ovladac<QAction>(p->w(), "N31Zaloha")->trigger();
            QVERIFY2(QFileInfo(zaloha).size() > 0, qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));

            dialogs_->clear();
            obnov(*p, zaloha);
            QVERIFY2(dialogs_->texts().join(QLatin1Char('\n')).contains(tk::readOnlyServerText()),
                     qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));
        }
        QCOMPARE(obsah(pair.address(QStringLiteral("b")), *folder), pred);

        QVERIFY(pair.promote(QStringLiteral("b")));
        QVERIFY(pair.standby(QStringLiteral("a"), QStringLiteral("b")));
        {
            auto p = spust(*folder);
            QVERIFY(p);
            QVERIFY(rezervuj(*p, dnes(), QTime(9, 0), QStringLiteral("Novák Jan")));
            QVERIFY(obsah(pair.address(QStringLiteral("b")), *folder) != pred);
            dialogs_->clear();
            obnov(*p, zaloha);
            QVERIFY2(dialogs_->texts().contains(QStringLiteral("Obnova dat byla provedena.")),
                     qPrintable(dialogs_->texts().join(QLatin1Char('\n'))));
        }
        QCOMPARE(obsah(pair.address(QStringLiteral("b")), *folder), pred);
    }
};

QTEST_MAIN(TestZalozniServer)
#include "tst_zalozniserver.moc"
