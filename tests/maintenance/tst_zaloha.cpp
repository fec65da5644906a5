/*
 * Tests backup to a file and restore from it through the running window, on the SQLite file engine
 * and, for the tests named onTheServer, on a PostgreSQL server; init skips each test on the engine
 * it does not fit. A test queues file names, answers and passwords on the test dialogs, triggers
 * the menu action, then compares the dialog texts, the program's ended count and the database rows
 * or bytes with those taken before. A restore ends the program, so later steps call restart.
 * HookWaiter lets a test look in while a long step runs; Relay takes the server away on demand.
 */
#include "UdrzbaProgram.h"
#include "support/Ovladac.h"
#include "support/tk_DamagedFile.h"
#include "support/tk_TestEngine.h"
#include "toolkit/widgets/Guarded.h"

#include "data/UdrzbaDat.h"
#include "toolkit/core/Engine.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace kltest;
using N = tk::DBNavigator;

namespace {

// These texts are compared in full, line breaks included; kNezdarila is only the first line of a
// failed restore's message, whose reason follows on further lines.
const QString kOtazkaPrepsani = QStringLiteral(
    "Bude provedeno kompletní přemazání dat!\r\nOstatní uživatelé musí být od této databáze odpojeni!");
const QString kNezdarila = QStringLiteral(" Obnova databáse Kalendo se nezdařila !");
const QString kSpustte = QStringLiteral("Spusťte znovu program !");

// The files of a data folder, less the write-ahead log SQLite keeps beside the database (emptied and
// removed by the last station that closes it with write access).
QStringList souboryDat(const QString& slozka) {
    // QDir lists the files sorted by name, so the list compares with a fixed one; the
    // shared-memory file goes too, because whether it exists depends on open connections, not on
    // what a restore leaves.
    QStringList out = QDir(slozka).entryList(QDir::Files);
    out.removeAll(QStringLiteral("Kalendo.sqlite-wal"));
    out.removeAll(QStringLiteral("Kalendo.sqlite-shm"));
    return out;
}

// The failed restore's message without the reason on its further lines.
QStringList bezDuvodu(QStringList texty) {
    // Any text beginning with kNezdarila becomes kNezdarila alone, so a whole list compares with a
    // fixed one; the tests check the reason separately with contains on the untouched text.
    for (QString& t : texty)
        if (t.startsWith(kNezdarila))
            t = kNezdarila;
    return texty;
}
const QString kNoKalendo = QStringLiteral(" Připojení k databási Kalendo se nezdařilo !\r\n"
                                          " Byla již provedena instalace nové databáze ?\r\n"
                                          " (Kalendo->Nabídka 3.Servis->3.Instalace databáze)");

// A database file damaged as a failing disk or an interrupted copy leaves it; false when the kind of
// damage cannot be made.
bool poskod(const QString& soubor, const QString& druh) {
    // When pageSize gives 0, stranek is 0 as well and the "middle" damage is reported as not made.
    const int stranka = tktest::pageSize(soubor);
    const int stranek = stranka == 0 ? 0 : int(QFileInfo(soubor).size() / stranka);
    // With 30 pages, 10 pages from page 11 on are overwritten, so the first third with the header
    // stays; at least 6 pages are needed for the range to start past page 1.
    if (druh == QLatin1String("middle")) // the header stays; a third of the pages hold noise
        return stranek >= 6 && tktest::overwritePages(soubor, stranek / 3 + 1, stranek / 3);
    if (druh == QLatin1String("half"))
        return tktest::truncateFile(soubor, QFileInfo(soubor).size() / 2);
    // Three whole pages remain: the header still reads, but most data pages are gone.
    if (druh == QLatin1String("few"))
        return tktest::truncateFile(soubor, 3 * stranka);
    // A leaf of the holidays in the middle of their order: neither the first nor the last rows of the
    // table, which are read when the file is opened. Or the only page of an index of the clients that the
    // start does not use.
    const int cil =
        druh == QLatin1String("deep")
            ? tktest::pageOf(soubor,
                             QStringLiteral("select pageno from (select pageno, row_number() over (order "
                                            "by path) r, count(*) over () n from dbstat where "
                                            "name='Svatek' and pagetype='leaf') where r=n/2 and n>4"))
            : tktest::pageOf(soubor,
                             QStringLiteral("select rootpage from sqlite_schema where name='IxPacientiRC'"));
    // A result of 1 or less, the header's page included, counts as damage not made; only the one
    // page is overwritten, so the rest of the file still reads.
    return cil > 1 && tktest::overwritePages(soubor, cil, 1);
}

// A TCP relay in front of the test server that a test takes down and brings back: the server is away
// for the moments the test chooses while it runs on for everyone else. Down, it cuts the links it
// carries and closes every new one at once, as a server that has gone away.
class Relay {
public:
    // Port 0 lets the system choose a free loopback port, read back with getsockname; if any step
    // fails port_ stays 0, which the test checks before use. The thread starts at once and serves
    // until the destructor.
    explicit Relay(int targetPort) : target_(targetPort) {
        listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_, 16) == 0 &&
            ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size) == 0)
            port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { loop(); });
    }
    // The loop sees stop_ within one 20 ms poll; the links are closed only after join, because
    // until then the relay thread owns them.
    ~Relay() {
        stop_ = true;
        thread_.join();
        for (const auto& [c, s] : links_) {
            ::close(c);
            ::close(s);
        }
        ::close(listen_);
    }
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;
    int port() const { return port_; }
    // Takes effect at the loop's next turn, within about 20 ms: while down, carried links are
    // closed there and new ones refused.
    void setUp(bool up) { up_ = up; }

private:
    // A new server connection is made for each accepted client; on failure it returns -1 and the
    // caller closes the client, which then sees its link cut.
    int connectTarget() const {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(target_));
        if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            return -1;
        }
        return s;
    }
    // Moves one read of up to 64 KiB and writes until all of it is out: a read of 100 bytes
    // written as 60 then 40 goes twice round the loop. A read of 0 (the peer closed), a read error
    // or a failed write gives false, and the caller then closes both sockets of the pair.
    static bool pass(int from, int to) {
        char buffer[65536];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        for (ssize_t done = 0; n > 0 && done < n;) {
            const ssize_t w = ::write(to, buffer + done, size_t(n - done));
            if (w <= 0)
                return false;
            done += w;
        }
        return n > 0;
    }
    // Each turn first closes every carried link when down, then polls the listener and both
    // sockets of each link for up to 20 ms.
    void loop() {
        while (!stop_) {
            if (!up_) {
                for (const auto& [c, s] : links_) {
                    ::close(c);
                    ::close(s);
                }
                links_.clear();
            }
            // Slot 0 is the listener and link i takes slots 1+2i (client) and 2+2i (server); the
            // indexing below depends on fds being built in the order of links_.
            std::vector<pollfd> fds{{listen_, POLLIN, 0}};
            for (const auto& [c, s] : links_) {
                fds.push_back({c, POLLIN, 0});
                fds.push_back({s, POLLIN, 0});
            }
            // On a timeout or poll error the turn ends, so stop_ and up_ are read again at least
            // every 20 ms.
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            std::vector<std::pair<int, int>> kept;
            for (size_t i = 0; i < links_.size(); ++i) {
                const auto [c, s] = links_[i];
                // A side is passed on only when it reported input, hang-up or error; a link stays
                // only if both directions succeed, so a closed end drops the pair.
                const bool ok = (!(fds[1 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) || pass(c, s)) &&
                                (!(fds[2 + 2 * i].revents & (POLLIN | POLLHUP | POLLERR)) || pass(s, c));
                if (ok) {
                    kept.emplace_back(c, s);
                } else {
                    ::close(c);
                    ::close(s);
                }
            }
            // links_ changes only on this thread while it runs, so the vector needs no lock.
            links_ = kept;
            // A client that arrives while down, or whose server connection fails, is accepted and
            // closed at once.
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(listen_, nullptr, nullptr);
                const int s = up_ && c >= 0 ? connectTarget() : -1;
                if (s < 0)
                    ::close(c);
                else
                    links_.emplace_back(c, s);
            }
        }
    }

    int target_;
    int listen_ = -1;
    int port_ = 0;
    // Atomic because the test thread writes them and the relay thread reads them.
    std::atomic<bool> up_{true}, stop_{false};
    // Pairs of client and server sockets, in the order the fds slots follow.
    std::vector<std::pair<int, int>> links_;
    std::thread thread_;
};

// The files under the folders, each with whether someone other than its owner may read or write it.
QMap<QString, bool> souboryVeSlozkach(const QStringList& slozky) {
    // The map is sorted by path, so comparing keys() of two snapshots shows any file added or left
    // behind; hidden and system files and subfolders are included.
    QMap<QString, bool> out;
    for (const QString& slozka : slozky) {
        QDirIterator it(slozka, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // True when any group or other read or write bit is set.
            out.insert(f, (QFile::permissions(f) & (QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteGroup | QFileDevice::WriteOther)) != 0);
        }
    }
    return out;
}

} // namespace

// Backup to a file and restore from it, driven through the menu "3 Servis" of the running program.
class TestZaloha : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Prehled> t;

    TFoKL& w() { return t->w(); }
    QString databaze() const { return t->folder.dataFolder() + QStringLiteral("/Kalendo.sqlite"); }
    // The bytes of the database file, with what the write-ahead log holds moved into it first.
    QByteArray souborDatabaze() const {
        // A truncate checkpoint writes the log's pages into the main file and empties the log, so
        // the bytes read hold every committed row; it is skipped while the program's connection is
        // closed.
        if (t->dm().SpojeniKL->isOpen())
            t->dm().SpojeniKL->execute(QStringLiteral("pragma wal_checkpoint(truncate)"));
        return obsahSouboru(databaze());
    }
    QString zaloha(const QString& jmeno = QStringLiteral("z.bak")) const {
        return t->folder.slozkaProgramu() + QStringLiteral("Zaloha/") + jmeno;
    }

    // A founded day of the workplace 00001 with the 8:00 slot booked, as the user does it.
    void zalozDenSRezervaci() {
        // The day founded is today's; the tests that later book rows 3, 4 or 5 rely on those slots
        // of it being free.
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { w().PSeznam->ZalozNovyDen(); }));
        zarezervuj(2, QStringLiteral("8551011234"), QStringLiteral("NOVÁKOVÁ Jana"));
    }

    void zarezervuj(int radek, const QString& rc, const QString& jmeno) {
        // The client is entered into the register first, then the row is edited and posted through
        // the navigator as a user would. A failing QCOMPARE returns from this helper only; QTest
        // still marks the test failed.
        klientVEvidenci(t->dm(), rc, jmeno);
        t->dm().rezervace().QReserve->setRecNo(radek);
        kltest::ovladac<tk::DBNavigator>(w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->dm().rezervace().QReserve->state(), tk::DatasetState::Edit);
        t->dm().rezervace().QReserveRCPacienta->setAsString(rc);
        t->dm().rezervace().QReserveJmenoPac->setAsString(jmeno);
        kltest::ovladac<tk::DBNavigator>(w(), "Navigator")->click(N::Post);
        QCOMPARE(t->dm().rezervace().QReserve->state(), tk::DatasetState::Browse);
    }

    bool zalohuj(const QString& soubor) {
        dialogs->clear();
        dialogs->fileNext(soubor);
        kltest::ovladac<QAction>(w(), "N31Zaloha")->trigger();
        // Only one message, the success text, counts as a backup done; any extra question or
        // warning makes the result false.
        return dialogs->texts() == QStringList{QStringLiteral("Záloha dat byla provedena.")};
    }

    // Ctrl+F9, then the restore with the file and both questions answered.
    void obnov(const QString& soubor, bool prvni = true, bool druha = true) {
        // Ctrl+F9 must enable the restore action before it is triggered. A null name queues no
        // file, so the file dialog is cancelled; both answers are queued whether or not both
        // questions come, and the next clear drops any left over.
        QTest::keyClick(&w(), Qt::Key_F9, Qt::ControlModifier);
        QVERIFY(kltest::ovladac<QAction>(w(), "N32Obnova")->isEnabled());
        dialogs->clear();
        if (!soubor.isNull())
            dialogs->fileNext(soubor);
        dialogs->answerNext(prvni);
        dialogs->answerNext(druha);
        kltest::ovladac<QAction>(w(), "N32Obnova")->trigger();
    }

    void restart() {
        // The old Program is destroyed first, closing its connections, before a new one opens the
        // same folder; the empty password fits a database without one, as the restored backups
        // here have.
        t->program.reset();
        t->program = std::make_unique<Program>(t->folder);
        QVERIFY(t->program->activate());
        t->program->givePassword(QString());
        QVERIFY(w().isUnlocked());
    }

    // The rows after a restore without the restore's own record in the history, which is there once and
    // names the file and the bookings it brought.
    static QStringList bezZaznamuObnovy(QStringList radky, const QString& soubor) {
        // The restore writes one history row naming the file and the count of rows; if it is not
        // there exactly once with that file name, a marker line is appended so the comparison
        // fails with a readable difference.
        const QStringList zaznam = radky.filter(QStringLiteral("|Obnova ze zálohy|"));
        if (zaznam.size() != 1 ||
            !zaznam.front().contains(QStringLiteral("Soubor: ") + QFileInfo(soubor).fileName() +
                                     QStringLiteral("; Řádků: ")))
            return radky << QStringLiteral("(záznam obnovy v historii chybí nebo je jiný)");
        radky.removeOne(zaznam.front());
        return radky;
    }

    // The program's rows of the database a connection string names, read on a connection of its own.
    static QStringList obsahPres(const QString& retezec) {
        // A connection of its own reads the rows even after the program's connection has closed or
        // the program has ended; rows are ordered by their first two columns, as server tables
        // have no rowid.
        tk::Connection c(QStringLiteral("ObsahZvenku"));
        c.setEngine(tk::makeEngine(tktest::testEngine()));
        c.setConnectionString(retezec);
        c.open();
        const QStringList out = radkyTabulek(c.database(), QStringLiteral("1,2"));
        c.close();
        return out;
    }

    // The folder's databases on the server whose names begin as the own database's (its work copies).
    int databazeServeru() {
        // The maintenance database is used because the folder's own may be missing or in the
        // middle of being replaced; the count is -1 when the query returns no row.
        tk::Connection master(QStringLiteral("master"));
        master.setEngine(tk::makeEngine(tktest::testEngine()));
        master.setConnectionString(
            tktest::testConnectionString(QString(), QString(), QStringLiteral("master")));
        master.open();
        QSqlQuery q(master.database());
        q.exec(QStringLiteral("select count(*) from pg_database where datname like '%1kalendo%'")
                   .arg(t->folder.databasePrefix()));
        return q.next() ? q.value(0).toInt() : -1;
    }

    // Every row of the program's tables on the server, one line each, in a stable order.
    QStringList obsahServeru() { return radkyTabulek(t->dm().SpojeniKL->database(), QStringLiteral("1,2")); }
    // The databases the restore makes beside the program's own while it works.
    int pomocneDatabaze() {
        // The backslash makes the underscore literal, where LIKE would take it as any one
        // character, so only names made of the current database's name, an underscore and more are
        // counted.
        return scalarKL(t->dm(), QStringLiteral("select count(*) from pg_database where datname like "
                                                "current_database() || '\\_%'"))
            .toInt();
    }

private Q_SLOTS:
    void init() {
        // The test's name decides its engine: names starting onTheServer run only on a server, the
        // four named below run on either, and every other test reads the SQLite file and runs only
        // there.
        const QByteArray test(QTest::currentTestFunction());
        const bool serverTest = test.startsWith("onTheServer");
        const bool eitherEngine = test == "sqlServerStatements" || test == "theProposedNameAndCancel" ||
                                  test == "aRestoreLeavesNoCopyOfTheDataForOthers" ||
                                  test == "aKilledRestoreLeavesNothingBehind";
        if (tktest::onServer() && !serverTest && !eitherEngine)
            QSKIP(
                "reads the SQLite database file; the server's backup has tests of its own (onTheServer...)");
        if (!tktest::onServer() && serverTest)
            QSKIP("the backup of a PostgreSQL server");
        // Installed before the program is built, so every message it shows from its start on goes
        // to the test dialogs.
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Prehled>();
        QVERIFY(t->ok);
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void theProposedNameAndCancel() {
        // The clock is fixed so the name the dialog proposes, built from the date and time, is
        // known. No file is queued, so the dialog is cancelled and nothing may be recorded: the
        // status panel, the action's check mark and the Zaloha column stay as they were.
        tktest::testClock().set(tk::encodeDate(2022, 1, 3) + tk::encodeTime(9, 5));
        const QString panel = w().statusText(3);
        kltest::ovladac<QAction>(w(), "N31Zaloha")->trigger();
        QCOMPARE(dialogs->lastProposedName, QStringLiteral("Kalendo_220103_0905"));
        QCOMPARE(dialogs->lastFolder, t->folder.slozkaProgramu() + QStringLiteral("Zaloha"));
        QCOMPARE(dialogs->lastTitle, QStringLiteral("Záloha dat"));
        QCOMPARE(dialogs->lastSuffix, QStringLiteral("bak"));
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Záloha dat NEbyla provedena!")});
        QCOMPARE(w().statusText(3), panel);
        QVERIFY(!kltest::ovladac<QAction>(w(), "N31Zaloha")->isChecked());
        QVERIFY(scalarKL(t->dm(), QStringLiteral("select Zaloha from ParamP")).isNull());
    }

    void aBackupIsRecorded() {
        zalozDenSRezervaci();
        // Read before the backup, so it holds the rows without the backup's date, which the copy
        // must match.
        const QStringList pred = obsahDatabaze(databaze());
        QVERIFY(!kltest::ovladac<QAction>(w(), "N31Zaloha")->isChecked());
        QVERIFY(zalohuj(zaloha()));
        QCOMPARE(w().statusText(3), QStringLiteral("Poslední záloha provedena : 10.12.2026"));
        QVERIFY(kltest::ovladac<QAction>(w(), "N31Zaloha")->isChecked());
        QCOMPARE(t->dm().ciselniky().QParamPZaloha->asDateTime(), tk::encodeDate(2026, 12, 10));
        QVERIFY(!kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible());
        QVERIFY(kltest::ovladac<QGroupBox>(w(), "GBZobraz")->isVisible());
        // The copy holds the database as it was, before the date of the backup was recorded.
        QCOMPARE(obsahDatabaze(zaloha()), pred);
        // No file with the .part suffix may be left beside the backup.
        QVERIFY(!QFileInfo::exists(zaloha() + QStringLiteral(".part")));
        // An existing backup file is overwritten without a question.
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        // A question before overwriting would be an extra message and make zalohuj false.
        QVERIFY(zalohuj(zaloha()));
        // With nothing changed since, the second copy and the live database hold the same rows.
        QCOMPARE(obsahDatabaze(zaloha()), obsahDatabaze(databaze()));
    }

    void backupsThatFail_data() {
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<QString>("parametry");
        QTest::addColumn<bool>("zapsano");
        QTest::addColumn<QString>("zprava");
        QTest::newRow("folder missing")
            << "nikde/z.bak" << QString() << false << "Soubor databáze nelze otevřít ani vytvořit.";
        // The path leads from the backups' folder to the live database file, which exists
        // throughout (hence true); the backup must refuse to write onto it.
        QTest::newRow("the database itself")
            << "../data/Kalendo.sqlite" << QString() << true << "Zálohu nelze zapsat do samotné databáze";
        // The text is appended to an update of ParamP; with this value the backup is refused with
        // the working-hours message, and a file of this name is found afterwards.
        QTest::newRow("working hours not in order")
            << "z.bak"
            << "PrDoH=7" << true
            << "Tak takhle se pracovat nedá !\r\nNastavte nejdříve parametry pracovní doby.";
    }

    void backupsThatFail() {
        QFETCH(QString, soubor);
        QFETCH(QString, parametry);
        QFETCH(bool, zapsano);
        QFETCH(QString, zprava);
        if (!parametry.isEmpty()) {
            execKL(t->dm(), QStringLiteral("update ParamP set ") + parametry);
            // Requeried so the program's dataset holds the changed row, as if the user had saved
            // it.
            t->dm().ciselniky().QParamP->requery();
        }
        const QString panel = w().statusText(3);
        dialogs->fileNext(zaloha(soubor));
        kltest::ovladac<QAction>(w(), "N31Zaloha")->trigger();
        // Exactly one message, matched by its start since it may carry further lines.
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->last().startsWith(zprava), qPrintable(dialogs->last()));
        QCOMPARE(QFileInfo::exists(zaloha(soubor)), zapsano);
        QVERIFY(scalarKL(t->dm(), QStringLiteral("select Zaloha from ParamP")).isNull());
        // Browse shows the failed backup left the parameters out of edit, with the Zaloha date
        // still unset.
        QCOMPARE(t->dm().ciselniky().QParamP->state(), tk::DatasetState::Browse);
        QCOMPARE(w().statusText(3), panel);
        QVERIFY(!kltest::ovladac<QAction>(w(), "N31Zaloha")->isChecked());
        QVERIFY(!kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible());
        QVERIFY(kltest::ovladac<QGroupBox>(w(), "GBZobraz")->isVisible());
    }

    void restoresThatStopBeforeTheyStart_data() {
        QTest::addColumn<QString>("soubor"); // null: the dialog is cancelled
        QTest::addColumn<bool>("prvni");
        QTest::addColumn<bool>("druha");
        QTest::addColumn<QStringList>("zpravy"); // "?1" and "?2" stand for the two questions
        QTest::addColumn<bool>("povoleno");
        // Cancelling the file dialog leaves the restore enabled; the rows that get past the choice
        // of a file leave it disabled.
        QTest::newRow("cancelled") << QString() << true << true
                                   << QStringList{"Nebyl vybrán žádný soubor pro obnovu."} << true;
        QTest::newRow("missing file")
            << "neni.bak" << true << true << QStringList{"Soubor nelze nalézt."} << false;
        QTest::newRow("first No") << "z.bak" << false << true
                                  << QStringList{"?1", "Obnova dat nebude provedena."} << false;
        QTest::newRow("second No") << "z.bak" << true << false
                                   << QStringList{"?1", "?2", "Obnova dat se neprovedla."} << false;
    }

    void restoresThatStopBeforeTheyStart() {
        QFETCH(QString, soubor);
        QFETCH(bool, prvni);
        QFETCH(bool, druha);
        QFETCH(QStringList, zpravy);
        QFETCH(bool, povoleno);
        zalozDenSRezervaci();
        QVERIFY(zalohuj(zaloha()));
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        // Taken with the log moved into the file, so the comparison below shows whether the
        // stopped restore wrote anything.
        const QByteArray pred = souborDatabaze();

        // A null name stays null so no file is queued; any other is made a full path in the
        // backups' folder.
        obnov(soubor.isNull() ? soubor : zaloha(soubor), prvni, druha);
        QStringList ocekavane;
        // "?1" becomes the file's native path, a line break and its modification time in the
        // program's format; "?2" becomes the overwrite question.
        for (const QString& z : zpravy) {
            if (z == QLatin1String("?1"))
                ocekavane << QDir::toNativeSeparators(zaloha(soubor)) + QStringLiteral("\r\nVytvořený ") +
                                 tk::formatDateTime(
                                     QStringLiteral("d.m.yyyy h:nn:ss"),
                                     tk::fromDateTime(QFileInfo(zaloha(soubor)).lastModified()));
            else if (z == QLatin1String("?2"))
                ocekavane << kOtazkaPrepsani;
            else
                ocekavane << z;
        }
        QCOMPARE(dialogs->texts(), ocekavane);
        // The question before the data are replaced carries the warning, the file's question does not.
        for (const auto& s : dialogs->shown())
            if (s.isQuestion)
                QCOMPARE(s.icon,
                         s.text == kOtazkaPrepsani ? tk::MessageIcon::Warning : tk::MessageIcon::Question);
        QCOMPARE(kltest::ovladac<QAction>(w(), "N32Obnova")->isEnabled(), povoleno);
        if (!soubor.isNull()) {
            QCOMPARE(dialogs->lastTitle, QStringLiteral("Obnova Dat"));
            QCOMPARE(dialogs->lastFolder, t->folder.slozkaProgramu() + QStringLiteral("Zaloha"));
        }
        // Stopping before the start must neither close the connection nor end the program.
        QVERIFY(t->dm().SpojeniKL->isOpen());
        QCOMPARE(t->program->ended, 0);
        QCOMPARE(obsahSouboru(databaze()), pred);
        QVERIFY(!kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible());
        QVERIFY(w().GBObdobi->isEnabled());
        // The program goes on working.
        zarezervuj(4, QStringLiteral("8551011234"), QStringLiteral("NOVÁKOVÁ Jana"));
    }

    void aRoundTripBringsBackExactlyTheBackedUpRows() {
        zalozDenSRezervaci();
        const QStringList zalozeno = obsahDatabaze(databaze());
        QVERIFY(zalohuj(zaloha()));
        // Changes after the backup: another booking, a deleted slot.
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        // Row 5 of the founded day is deleted through the navigator, so the restore must also
        // bring back a removed row.
        t->dm().rezervace().QReserve->setRecNo(5);
        kltest::ovladac<tk::DBNavigator>(w(), "Navigator")->click(N::Delete);
        QVERIFY(obsahDatabaze(databaze()) != zalozeno);

        // Installed after the setup so its hooks fire only during the restore.
        HookWaiter& waiter = installHookWaiter();
        bool cekalo = false;
        // Runs while the restore waits: the label, its yellow background, the disabled period box,
        // the hidden display group, "?" in both status panels and both connections closed. A
        // failed check returns from the lambda only, QTest still records it; cekalo proves the
        // hook ran at all.
        waiter.onWait = [&] {
            cekalo = true;
            QVERIFY(kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible());
            QCOMPARE(kltest::ovladac<QLabel>(w(), "LbZprava")->text(),
                     QStringLiteral("Probíhá obnova databáze.\nČEKEJTE prosím! (cca 2 min)"));
            QCOMPARE(kltest::ovladac<QLabel>(w(), "LbZprava")->palette().color(QPalette::Window),
                     QColor(255, 255, 0));
            QVERIFY(!w().GBObdobi->isEnabled());
            QVERIFY(!kltest::ovladac<QGroupBox>(w(), "GBZobraz")->isVisible());
            QCOMPARE(w().statusText(2), QStringLiteral("?"));
            QCOMPARE(w().statusText(3), QStringLiteral("?"));
            QVERIFY(!t->dm().SpojeniKL->isOpen());
            QVERIFY(!t->dm().SpojeniKN->isOpen());
        };
        obnov(zaloha());
        QVERIFY(cekalo);
        // The waits add up to 90000 ms; the HookWaiter only counts them, so the test spends no
        // real time on them.
        QCOMPARE(waiter.waited, 90000);
        // The first two texts are the two questions, hence mid(2).
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        // A completed restore ends the program and leaves the restore action disabled.
        QCOMPARE(t->program->ended, 1);
        QVERIFY(!kltest::ovladac<QAction>(w(), "N32Obnova")->isEnabled());
        QVERIFY(!kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible());
        QVERIFY(w().GBObdobi->isEnabled());
        QVERIFY(!t->dm().SpojeniKL->isOpen());
        QCOMPARE(bezZaznamuObnovy(obsahDatabaze(databaze()), zaloha()), zalozeno);
        // The data folder holds only the database file afterwards, so no work copy is left.
        QCOMPARE(souboryDat(t->folder.dataFolder()), QStringList{QStringLiteral("Kalendo.sqlite")});

        restart();
        // The same rows after a fresh start, so the restore is not visible to the old connection
        // alone.
        QCOMPARE(bezZaznamuObnovy(obsahDatabaze(databaze()), zaloha()), zalozeno);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        const QStringList seznam = t->seznam();
        QVERIFY(seznam.contains(QStringLiteral("08:00 NOVÁKOVÁ Jana")));
        // The booking made after the backup is gone from the list.
        QVERIFY(!seznam.join(QLatin1Char(' ')).contains(QStringLiteral("DVOŘÁK")));
        // The restored database is written to as before.
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
    }

    // A station whose database is missing (a new machine) gets it back from a backup.
    void aRestoreWhereNoDatabaseIsYet() {
        zalozDenSRezervaci();
        const QStringList zalozeno = obsahDatabaze(databaze());
        QVERIFY(zalohuj(zaloha()));
        // The program is destroyed before the data folder is removed, so no connection holds its
        // files.
        t->program.reset();
        QVERIFY(QDir(t->folder.dataFolder()).removeRecursively());
        dialogs->clear();
        t->program = std::make_unique<Program>(t->folder);
        QVERIFY(t->program->activate());
        // The connection fails at activation; the service menu stays enabled, which is the way to
        // the restore.
        QCOMPARE(w().ChybyPripojeni, 10);
        QVERIFY(kltest::menuEnabled(kltest::ovladac<QMenu>(w(), "N3Servis")));

        obnov(zaloha());
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        QCOMPARE(t->program->ended, 1);
        restart();
        QCOMPARE(bezZaznamuObnovy(obsahDatabaze(databaze()), zaloha()), zalozeno);
    }

    void aDamagedDatabaseIsLeftAloneAndReplacedByABackup_data() {
        QTest::addColumn<QString>("druh");
        QTest::newRow("pages in the middle overwritten") << "middle";
        QTest::newRow("cut to half") << "half";
        QTest::newRow("cut to a few pages") << "few";
        QTest::newRow("a page inside a table the start reads") << "deep";
        QTest::newRow("an index the start does not read") << "index";
    }

    void aDamagedDatabaseIsLeftAloneAndReplacedByABackup() {
        QFETCH(QString, druh);
        zalozDenSRezervaci();
        // Extra rows make the file long enough that cutting it removes real data pages.
        if (druh == QLatin1String("half") || druh == QLatin1String("few"))
            mnohoRezervaci(t->dm(), dnes().addDays(-30), 500);
        // 3000 holidays spread Svatek over enough leaves for the middle one poskod looks for,
        // which needs more than four.
        if (druh == QLatin1String("deep"))
            execKL(t->dm(), QStringLiteral(
                                "with recursive n(i) as (select 0 union all select i+1 from n where i<2999) "
                                "insert into Svatek (Datum,Nazev) select strftime('%Y-%m-%d "
                                "00:00:00.000','1990-01-01','+'||i||' days'),'Svátek '||i from n"));
        const QStringList zalozeno = obsahDatabaze(databaze());
        QVERIFY(zalohuj(zaloha()));
        // Closed before the damage, so no open connection writes the pages back.
        t->program.reset();
        QVERIFY(poskod(databaze(), druh));
        // Kept to show that neither the start nor the second activation changes the damaged bytes,
        // and that the restore keeps them.
        const QByteArray poskozena = obsahSouboru(databaze());

        dialogs->clear();
        t->program = std::make_unique<Program>(t->folder);
        QVERIFY(t->program->activate());
        // As a database that does not connect, with the file named and the way back to the data.
        QCOMPARE(dialogs->texts().size(), 1);
        const QString text = dialogs->last();
        QVERIFY2(text.startsWith(kNoKalendo + QStringLiteral("\r\n\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(databaze())), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3 Servis -> 2 Obnova ze zálohy")), qPrintable(text));
        QCOMPARE(dialogs->shown().front().icon, tk::MessageIcon::Error);
        // Locked with the password controls hidden; of the three menus only the service one is
        // enabled.
        QVERIFY(!w().isUnlocked());
        QVERIFY(kltest::ovladac<QLabel>(w(), "LbHeslo")->isHidden());
        QVERIFY(kltest::ovladac<QLineEdit>(w(), "EdHeslo")->isHidden());
        QVERIFY(kltest::ovladac<QPushButton>(w(), "BtOK")->isHidden());
        QVERIFY(kltest::menuEnabled(kltest::ovladac<QMenu>(w(), "N3Servis")));
        QVERIFY(!kltest::menuEnabled(kltest::ovladac<QMenu>(w(), "N1Ciselniky")));
        QVERIFY(!kltest::menuEnabled(kltest::ovladac<QMenu>(w(), "N2Rezervace")));
        QVERIFY(!t->dm().SpojeniKL->isOpen());
        QVERIFY(!t->dm().rezervace().QReserve->isActive());
        // Another activation does not try it again.
        dialogs->clear();
        QVERIFY(t->program->activate());
        QCOMPARE(dialogs->texts(), QStringList{});
        QCOMPARE(obsahSouboru(databaze()), poskozena);
        // The failed start leaves no work copy or side file.
        QCOMPARE(souboryDat(t->folder.dataFolder()), QStringList{QStringLiteral("Kalendo.sqlite")});

        HookWaiter& waiter = installHookWaiter();
        obnov(zaloha());
        QCOMPARE(waiter.waited, 90000);
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        QCOMPARE(t->program->ended, 1);
        // The damaged content stays beside the restored database for the user.
        QCOMPARE(souboryDat(t->folder.dataFolder()),
                 (QStringList{QStringLiteral("Kalendo.sqlite"), QStringLiteral("Kalendo.sqlite.poskozena")}));
        // Byte for byte what the start found.
        QCOMPARE(obsahSouboru(databaze() + QStringLiteral(".poskozena")), poskozena);

        restart();
        QCOMPARE(bezZaznamuObnovy(obsahDatabaze(databaze()), zaloha()), zalozeno);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(t->seznam().contains(QStringLiteral("08:00 NOVÁKOVÁ Jana")));
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
    }

    void filesThatAreNoBackupAreRefused_data() {
        QTest::addColumn<QString>("druh");
        QTest::newRow("a text file") << "text";
        QTest::newRow("a truncated copy") << "truncated";
        QTest::newRow("a database of a newer version") << "newer";
        QTest::newRow("another program's database") << "foreign";
        QTest::newRow("an empty file") << "empty";
    }

    void filesThatAreNoBackupAreRefused() {
        QFETCH(QString, druh);
        zalozDenSRezervaci();
        mnohoRezervaci(t->dm(), dnes().addDays(-30), 500); // the tables spread over many pages
        const QString soubor = zaloha(QStringLiteral("cizi.bak"));
        QVERIFY(zalohuj(soubor));
        // Each kind puts in place of the valid backup something the restore must refuse: text,
        // half of its bytes, the same file with a higher data version, another program's database
        // moved onto its name, or an empty file.
        if (druh == QLatin1String("text")) {
            zapisSoubor(soubor, "Toto je seznam klientů, ne záloha.\n");
        } else if (druh == QLatin1String("truncated")) {
            const QByteArray cela = obsahSouboru(soubor);
            zapisSoubor(soubor, cela.left(cela.size() / 2));
        } else if (druh == QLatin1String("newer")) {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
            db.setDatabaseName(soubor);
            QVERIFY(db.open());
            // Raised in the copy only; the live database keeps its version.
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("update VerDatP set VerDatP=2")));
            db.close();
            // The handle is released before removeDatabase, which Qt otherwise reports as a
            // connection still in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("newer"));
        } else if (druh == QLatin1String("foreign")) {
            // The folder helper makes the other program's database in the data folder; it is then
            // moved onto the backup's name.
            t->folder.createKinemo();
            QVERIFY(QFile::remove(soubor));
            QVERIFY(QFile::rename(t->folder.dataFolder() + QStringLiteral("/Kinemo.sqlite"), soubor));
        } else {
            zapisSoubor(soubor, QByteArray());
        }
        // Bytes and rows are both taken: the live file must stay byte for byte and read the same
        // rows after a restart.
        const QByteArray pred = souborDatabaze();
        const QStringList radky = obsahDatabaze(databaze());

        obnov(soubor);
        // Even a refused restore ends the program and leaves the action disabled.
        QCOMPARE(bezDuvodu(dialogs->texts().mid(2)), (QStringList{kNezdarila, kSpustte}));
        QCOMPARE(dialogs->shown().at(2).icon, tk::MessageIcon::Error);
        QCOMPARE(t->program->ended, 1);
        QVERIFY(!kltest::ovladac<QAction>(w(), "N32Obnova")->isEnabled());
        QCOMPARE(obsahSouboru(databaze()), pred);
        // Nothing is left beside the database.
        QCOMPARE(souboryDat(t->folder.dataFolder()), QStringList{QStringLiteral("Kalendo.sqlite")});

        restart();
        QCOMPARE(obsahDatabaze(databaze()), radky);
    }

    // A backup from elsewhere with objects of its own: its rows come back as data alone, into the
    // program's own tables, or the file is refused with the reason and the database stays byte for byte.
    void aBackupFromElsewhereIsDataNeverCode_data() {
        QTest::addColumn<QStringList>("upravy");
        QTest::addColumn<QString>("odmitnuti"); // empty: restored as data
        // Triggers that, if they came back with the data, would empty the clients' table on an
        // edit or rename bookings on an insert; the file must restore as rows alone.
        QTest::newRow("a trigger")
            << QStringList{"create trigger smaz after update on Reserve begin delete from Pacienti; end",
                           "create trigger prejmenuj after insert on BlokRes begin update Reserve set "
                           "JmenoPac='X'; end"}
            << "";
        QTest::newRow("a view") << QStringList{"create view Pohled as select * from Reserve"} << "";
        QTest::newRow("an extra table")
            << QStringList{"create table Cizi (a int)", "insert into Cizi values (1)"} << "";
        QTest::newRow("an index of its own")
            << QStringList{"create index IxCizi on Reserve (JmenoPac)"} << "";
        // Each refused row gives a part of the reason the failed restore's message must contain.
        QTest::newRow("a missing column") << QStringList{"alter table Reserve drop column Hotovo"}
                                          << "chybí sloupec Hotovo tabulky Reserve";
        QTest::newRow("text in a number column")
            << QStringList{"update Reserve set Doba='dlouho' where Doba>0"} << "sloupce Doba tabulky Reserve";
        QTest::newRow("version 1x") << QStringList{"update VerDatP set VerDatP='1x'"} << "verze dat \"1x\"";
        QTest::newRow("version 2") << QStringList{"update VerDatP set VerDatP=2"} << "vyšší verze";
        QTest::newRow("ParamP another table")
            << QStringList{"drop table ParamP", "create table ParamP (x int)"} << "chybí sloupec PrOdH";
        // A backup made before the program kept a history restores with none; a history it has is checked.
        QTest::newRow("no history yet") << QStringList{"drop table Historie"} << "";
        QTest::newRow("a history missing a column")
            << QStringList{"alter table Historie drop column Pred"} << "chybí sloupec Pred tabulky Historie";
        // Likewise the waiting list: none before it existed, and a damaged one refused.
        QTest::newRow("no waiting list yet") << QStringList{"drop table Cekatele"} << "";
        QTest::newRow("a waiting list missing a column")
            << QStringList{"alter table Cekatele drop column Poznamka"}
            << "chybí sloupec Poznamka tabulky Cekatele";
        // Values the program itself never writes: refused with the reason before anything is replaced.
        const QString posledni = QStringLiteral(" where IDRes=(select max(IDRes) from Reserve)");
        // 2147483648 is one above the largest 32-bit signed integer; the next row uses the largest
        // 64-bit one.
        QTest::newRow("an identity above 2^31-1")
            << QStringList{"update Reserve set IDRes=2147483648" + posledni}
            << "sloupce IDRes tabulky Reserve leží mimo rozsah celých čísel";
        QTest::newRow("an identity at the top of SQLite's range")
            << QStringList{"update Reserve set IDRes=9223372036854775807" + posledni}
            << "sloupce IDRes tabulky Reserve leží mimo rozsah celých čísel";
        // This identity still fits 32 bits but lies above the range the message names, so the
        // counter could not go on from it.
        QTest::newRow("an identity the counter cannot go on from")
            << QStringList{"update Reserve set IDRes=2147483646" + posledni}
            << "čísla řádků IDRes tabulky Reserve leží mimo rozsah 1 až 2000000000";
        QTest::newRow("a negative identity") << QStringList{"update Reserve set IDRes=-7" + posledni}
                                             << "čísla řádků IDRes tabulky Reserve leží mimo rozsah";
        // 4294967296 is 2^32, too large for a 32-bit integer in any column.
        QTest::newRow("a number too large in another column")
            << QStringList{"update Reserve set Doba=4294967296" + posledni}
            << "sloupce Doba tabulky Reserve leží mimo rozsah celých čísel";
        // Exactly one parameter row is required; none and two are refused with the count found.
        QTest::newRow("no parameter row")
            << QStringList{"delete from ParamP"} << "právě jeden řádek parametrů (tabulka ParamP), má jich 0";
        QTest::newRow("two parameter rows") << QStringList{"insert into ParamP select * from ParamP"}
                                            << "právě jeden řádek parametrů (tabulka ParamP), má jich 2";
        QTest::newRow("a time with text after it")
            << QStringList{"update Reserve set DatumCas='2027-02-01 09:00xyz'" + posledni}
            << "sloupce DatumCas tabulky Reserve nemají tvar data a času";
        QTest::newRow("a day that does not exist")
            << QStringList{"update Reserve set DatumCas='2027-02-30 09:00:00.000'" + posledni}
            << "sloupce DatumCas tabulky Reserve nemají tvar data a času";
        // These names are raw bytes cast to text, so the column holds what the row's name
        // describes; each is refused as not valid text.
        QTest::newRow("a name cut inside a character")
            << QStringList{"update Reserve set JmenoPac=cast(x'4e4f56c3' as text)" + posledni}
            << "sloupce JmenoPac tabulky Reserve nejsou platný text";
        QTest::newRow("a name with half of a surrogate pair")
            << QStringList{"update Reserve set JmenoPac=cast(x'4eeda0bd' as text)" + posledni}
            << "sloupce JmenoPac tabulky Reserve nejsou platný text";
        QTest::newRow("a name holding NUL")
            << QStringList{"update Reserve set JmenoPac=cast(x'4a00616e61' as text)" + posledni}
            << "sloupce JmenoPac tabulky Reserve nejsou platný text";
        // A virtual full-text table with the same column names and a fitting row stands where the
        // table should be; it is refused as no plain table.
        QTest::newRow("a full-text table standing in for Reserve")
            << QStringList{"drop table Reserve",
                           "create virtual table Reserve using fts4(IDRes,Objekt,DatumCas,Doba,RCPacienta,"
                           "JmenoPac,PKZadanky,KodPrac,Hotovo)",
                           "insert into Reserve (IDRes,Objekt,DatumCas,Doba,RCPacienta,JmenoPac,PKZadanky,"
                           "KodPrac,Hotovo) values (1,'00001','2026-12-10 08:00:00.000',30,'','',0,'00',0)"}
            << "tabulka Reserve není obyčejnou tabulkou";
        // A history of its own is taken as data; the restore's record follows it.
        QTest::newRow("a history of its own")
            << QStringList{"delete from Historie",
                           "insert into Historie (Cas,IdPc,Akce,Objekt,RCPacienta,Pred,Po) values "
                           "('2020-01-01 00:00:00.000','X','Změna','','','','nic se nestalo')"}
            << "";
    }
    void aBackupFromElsewhereIsDataNeverCode() {
        QFETCH(QStringList, upravy);
        QFETCH(QString, odmitnuti);
        if (tktest::onServer())
            QSKIP("a file database's backup; the server's dumps are tested with their own objects");
        zalozDenSRezervaci();
        // A waiting client goes with the backup as its rows do.
        execKL(t->dm(),
               QStringLiteral("insert into Cekatele (RCPacienta,JmenoPac,Objekt,Po,CasOd,CasDo) values "
                              "('535228123','DVOŘÁK Petr','',1,'08:00','12:00')"));
        const QString soubor = zaloha(QStringLiteral("cizi.bak"));
        QVERIFY(zalohuj(soubor));
        {
            // Changes the copy directly with SQLite; the block ends so the handle is gone before
            // removeDatabase.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("cizi"));
            db.setDatabaseName(soubor);
            QVERIFY(db.open());
            for (const QString& u : upravy)
                QVERIFY2(QSqlQuery(db).exec(u), qPrintable(u));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("cizi"));
        // The program's rows the file holds: objects of its own add none.
        const QStringList zalohovano = obsahDatabaze(soubor);
        // After the backup: a change the restore must undo.
        zarezervuj(4, QStringLiteral("535228123"), QStringLiteral("Po záloze"));
        // Taken with the log moved in, to compare byte for byte after a refusal.
        const QByteArray pred = souborDatabaze();
        // The live database's schema objects, the internal sqlite_ ones left out, sorted by type
        // and name; compared after the restore to show none of the file's own objects came with
        // it.
        const auto objekty = [this] {
            QStringList o;
            for (const QVariantList& r : t->dm().SpojeniKL->select(
                     QStringLiteral(
                         "select type||' '||name from sqlite_master where name not like 'sqlite_%' "
                         "order by 1"),
                     {}, {tk::FieldType::String}))
                o << r.value(0).toString();
            return o;
        };
        const QStringList vlastni = objekty();

        obnov(soubor);
        // A refusal names the reason and the file, the live file stays unchanged, and the test
        // ends there.
        if (!odmitnuti.isEmpty()) {
            QCOMPARE(bezDuvodu(dialogs->texts().mid(2)), (QStringList{kNezdarila, kSpustte}));
            QVERIFY2(dialogs->texts().at(2).contains(odmitnuti), qPrintable(dialogs->texts().at(2)));
            QVERIFY2(dialogs->texts().at(2).contains(QStringLiteral("cizi.bak")),
                     qPrintable(dialogs->texts().at(2)));
            QCOMPARE(obsahSouboru(databaze()), pred);
            return;
        }
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        restart();
        // The program's own objects only, and exactly the backed-up rows, whatever the file carried.
        QCOMPARE(objekty(), vlastni);
        QCOMPARE(bezZaznamuObnovy(obsahDatabaze(databaze()), soubor), zalohovano);
        // What the file's triggers would have done on the first edit and post does not happen.
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        // Editing and posting row 5 would fire the file's triggers had they been restored; the
        // clients remaining and no booking renamed show they were not.
        zarezervuj(5, QStringLiteral("535228123"), QStringLiteral("Po obnově"));
        QVERIFY(scalarKL(t->dm(), QStringLiteral("select count(*) from Pacienti")).toInt() > 0);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where JmenoPac='X'")).toInt(),
                 0);
        // The restored database keeps a history again, whatever the file had.
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Historie where Po like '%Po obnově%'"))
                .toInt(),
            1);
    }

    // The data a restore would replace is protected by its own password, on both engines: the right one
    // restores, a wrong one or a cancelled prompt leaves the database as it was.
    void theRestoreAsksForThePasswordOfTheDataItReplaces_data() {
        QTest::addColumn<QString>("zadane"); // null: the prompt cancelled
        QTest::addColumn<bool>("obnoveno");
        QTest::newRow("the right password") << "tajne" << true;
        // The password comparison is case-sensitive: the right password with a capital first
        // letter is refused.
        QTest::newRow("another case") << "Tajne" << false;
        QTest::newRow("the prompt cancelled") << QString() << false;
    }
    void theRestoreAsksForThePasswordOfTheDataItReplaces() {
        QFETCH(QString, zadane);
        QFETCH(bool, obnoveno);
        zalozDenSRezervaci();
        const QString soubor = zaloha(QStringLiteral("heslo.bak"));
        QVERIFY(zalohuj(soubor));
        zarezervuj(4, QStringLiteral("535228123"), QStringLiteral("Po záloze"));
        // Set after the backup, so the live data have a password and the backup has none.
        execKL(t->dm(), QStringLiteral("update ParamP set Heslo='tajne'"));
        // The reader is chosen by engine, since on a server there is no file to read.
        const auto obsah = [this] { return tktest::onServer() ? obsahServeru() : obsahDatabaze(databaze()); };
        const QStringList pred = obsah();
        // Nothing is queued for a null value, so the password prompt is cancelled.
        if (!zadane.isNull())
            dialogs->passwordNext(zadane);
        obnov(soubor);
        // The prompt follows the two questions, so it is the third text.
        QCOMPARE(dialogs->texts().value(2),
                 QStringLiteral("Přístupové heslo databáze, která bude obnovou přepsána:"));
        if (!obnoveno) {
            // A wrong or cancelled password stops the restore without ending the program, leaves
            // the action disabled and keeps the rows as they were.
            QCOMPARE(dialogs->texts().mid(3),
                     QStringList{QStringLiteral("Nesprávné přístupové heslo. Obnova dat se neprovedla.")});
            QCOMPARE(t->program->ended, 0);
            QVERIFY(!kltest::ovladac<QAction>(w(), "N32Obnova")->isEnabled());
            QCOMPARE(obsah(), pred);
            return;
        }
        QCOMPARE(dialogs->texts().mid(3),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        restart(); // the backup's own password, empty
        // The booking made after the backup is gone.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where JmenoPac='Po záloze'"))
                     .toInt(),
                 0);
    }

    // A server's dump carrying a function used by a CHECK constraint (it changes the login's settings), a
    // trigger and a table of its own: the rows come back, none of those objects does, and the function
    // never runs.
    void onTheServerADumpBringsNoObjectOfItsOwn() {
        if (!tktest::onServer())
            QSKIP("a server's dump");
        zalozDenSRezervaci();
        // The objects go into the live database before the dump, so the dump carries them.
        for (const char* u :
             {"create function zmen() returns boolean language plpgsql as $$ begin execute 'alter role ' || "
              "quote_ident(current_user) || ' set work_mem = ''77kB'''; return true; end $$",
              "alter table Reserve add constraint ZmenRoli check (zmen())",
              "create function spoust() returns trigger language plpgsql as $$ begin delete from Pacienti; "
              "return new; end $$",
              "create trigger Spoust after update on Reserve for each row execute function spoust()",
              "create table Cizi (a int)", "insert into Cizi values (1)",
              // Adding the constraint ran the function here once: undone, so that only a restore could.
              "alter role current_user reset work_mem"})
            execKL(t->dm(), QString::fromUtf8(u));
        const QString nastaveni = QStringLiteral(
            "pg_db_role_setting s join pg_roles r on r.oid=s.setrole where r.rolname=current_user");
        // Confirms the undo: the login has no role setting before the restore.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from ") + nastaveni).toInt(), 0);
        // What is dumped (the backup then records its date in the live database only).
        const QStringList zalohovano = obsahServeru();
        const QString soubor = zaloha(QStringLiteral("cizi.bak"));
        QVERIFY(zalohuj(soubor));

        obnov(soubor);
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        restart();
        QCOMPARE(bezZaznamuObnovy(obsahServeru(), soubor), zalohovano);
        // Each query must count 0: the role setting the function would make, the two functions,
        // any user trigger, the constraint (folded to lower case, as unquoted names are) and the
        // extra table.
        for (const QString& cizi :
             {QStringLiteral("select count(*) from ") + nastaveni,
              QStringLiteral(
                  "select count(*) from pg_proc p join pg_namespace n on n.oid=p.pronamespace where "
                  "n.nspname='public' and proname in ('zmen','spoust')"),
              QStringLiteral("select count(*) from pg_trigger where not tgisinternal"),
              QStringLiteral("select count(*) from pg_constraint where conname='zmenroli'"),
              QStringLiteral("select count(*) from information_schema.tables where table_name='cizi'")})
            QVERIFY2(scalarKL(t->dm(), cizi).toInt() == 0, qPrintable(cizi));
    }

    // 100 MB of zeros is no backup, refused without reading it as one.
    void aHugeFileOfZerosIsRefused() {
        if (tktest::onServer())
            QSKIP("a file database's backup");
        zalozDenSRezervaci();
        const QString soubor = zaloha(QStringLiteral("nuly.bak"));
        // The backups' folder may not exist yet.
        QDir().mkpath(QFileInfo(soubor).absolutePath());
        {
            QFile f(soubor);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Resizing the new empty file gives 100 MiB of zero bytes without writing them one by
            // one.
            QVERIFY(f.resize(100LL * 1024 * 1024));
        }
        const QByteArray pred = souborDatabaze();
        obnov(soubor);
        // The message must name the refused file.
        QCOMPARE(bezDuvodu(dialogs->texts().mid(2)), (QStringList{kNezdarila, kSpustte}));
        QVERIFY2(dialogs->texts().at(2).contains(QStringLiteral("nuly.bak")),
                 qPrintable(dialogs->texts().at(2)));
        // The live database file is unchanged.
        QCOMPARE(obsahSouboru(databaze()), pred);
    }

    // Another station writes between the steps of the copy; the copy holds either all of a write or none.
    void aBackupWhileAnotherStationWritesIsConsistent() {
        // 3000 rows make the copy take many steps, each letting events through.
        mnohoRezervaci(t->dm(), dnes().addDays(-30), 3000);
        // A second connection with a name of its own on the same file stands for another station.
        tk::Connection stanice(QStringLiteral("JinaStanice"));
        stanice.setEngine(tk::makeEngine(QStringLiteral("sqlite")));
        stanice.setConnectionString(t->dm().SpojeniKL->connectionString());
        stanice.open();
        int davky = 0;
        HookWaiter& waiter = installHookWaiter();
        // Runs at each event turn; while the backup's label shows, it writes a batch of five rows
        // in one transaction, named by the batch's number.
        waiter.onProcess = [&] {
            if (!kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible())
                return;
            ++davky;
            stanice.inTransaction([&] {
                for (int i = 0; i < 5; ++i)
                    stanice.execute(QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba,JmenoPac) "
                                                   "values ('00001','%1',10,'Dávka %2')")
                                        .arg(stamp(dnes(), 9, i))
                                        .arg(davky));
            });
        };
        QVERIFY(zalohuj(zaloha()));
        // Cleared so that later event turns write nothing.
        waiter.onProcess = {};
        QVERIFY(davky > 3); // written to during the copy, more often than the copy starts again

        // Opened directly on the copy, apart from the program.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("kopie"));
        db.setDatabaseName(zaloha());
        QVERIFY(db.open());
        {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("pragma integrity_check")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
            QVERIFY(tk::guard([&] { ZkontrolujZalohu(db); }));
            QVERIFY(q.exec(QStringLiteral("select count(*) from Reserve where JmenoPac like 'Klient%'")));
            QVERIFY(q.next());
            // All 3000 earlier rows are in the copy.
            QCOMPARE(q.value(0).toInt(), 3000);
            // Counts batch names with other than five rows; 0 means each batch is in the copy
            // whole or not at all.
            QVERIFY(q.exec(QStringLiteral("select count(*) from (select JmenoPac from Reserve where JmenoPac "
                                          "like 'Dávka%' group by JmenoPac "
                                          "having count(*)<>5)")));
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInt(), 0);
        }
        db.close();
        // The handle is released before the connection is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("kopie"));
    }

    // A long backup shows the wait label while the window repaints, and the user's keys wait for it.
    void aLongBackupShowsTheWaitLabel() {
        mnohoRezervaci(t->dm(), dnes().addDays(-30), 3000);
        HookWaiter& waiter = installHookWaiter();
        int sLabelem = 0;
        // Counts turns with the backup's label showing and the display group hidden; on the second
        // such turn it sends the key that shows the repair action, while the backup still runs.
        waiter.onProcess = [&] {
            if (kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible() &&
                kltest::ovladac<QLabel>(w(), "LbZprava")->text() ==
                    QStringLiteral("Probíhá záloha databáze") &&
                !kltest::ovladac<QGroupBox>(w(), "GBZobraz")->isVisible())
                ++sLabelem;
            if (sLabelem == 2)
                QTest::keyClick(&w(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        };
        QVERIFY(zalohuj(zaloha()));
        // More than two such turns: the label stayed up across several repaints.
        QVERIFY(sLabelem > 2);
        // The label turns green once the backup is done.
        QCOMPARE(kltest::ovladac<QLabel>(w(), "LbZprava")->palette().color(QPalette::Window),
                 QColor(0, 255, 0));
        // The key sent during the backup did not show the action; the same key afterwards does.
        QVERIFY(!kltest::ovladac<QAction>(w(), "N3X")->isVisible());
        QTest::keyClick(&w(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(kltest::ovladac<QAction>(w(), "N3X")->isVisible());
    }

    // pg_dump's custom format through the same menu and messages; the restore replaces the database only
    // once the backup has been restored beside it and checked.
    void onTheServerARoundTripBringsBackTheBackedUpRows() {
        zalozDenSRezervaci();
        const QStringList zalozeno = obsahServeru();
        // An earlier backup of the same name is replaced.
        {
            // A file of the same name written beforehand must be replaced by the dump.
            QVERIFY(QDir().mkpath(QFileInfo(zaloha()).absolutePath()));
            QFile stara(zaloha());
            QVERIFY(stara.open(QIODevice::WriteOnly));
            stara.write("an earlier backup");
        }
        QVERIFY(zalohuj(zaloha()));
        // pg_dump's custom format begins with these bytes.
        QVERIFY(obsahSouboru(zaloha()).startsWith("PGDMP"));
        QVERIFY(!QFileInfo::exists(zaloha() + QStringLiteral(".part")));
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        QVERIFY(obsahServeru() != zalozeno);

        obnov(zaloha());
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        QCOMPARE(t->program->ended, 1);
        restart();
        // No helper database is left beside the program's after the restore.
        QCOMPARE(pomocneDatabaze(), 0);
        // The restored tables come with the planner's statistics and the visibility map already made, not
        // when the server's autovacuum comes round: the first refresh after a restore is as fast as later.
        {
            QSqlQuery q(t->dm().SpojeniKL->database());
            // Lists the tables with no vacuum or no analyse recorded; any name found fails the
            // test and is shown.
            QVERIFY(q.exec(QStringLiteral("select relname from pg_stat_user_tables where last_vacuum is null "
                                          "or last_analyze is null order by relname")));
            QStringList bez;
            while (q.next())
                bez << q.value(0).toString();
            QVERIFY2(bez.isEmpty(), qPrintable(bez.join(QLatin1Char(' '))));
        }
        // The backup was made before its date was recorded.
        QCOMPARE(bezZaznamuObnovy(obsahServeru(), zaloha()), zalozeno);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        const QStringList seznam = t->seznam();
        QVERIFY(seznam.contains(QStringLiteral("08:00 NOVÁKOVÁ Jana")));
        QVERIFY(!seznam.join(QLatin1Char(' ')).contains(QStringLiteral("DVOŘÁK")));
        // Written to as before, its comparisons included: a free slot is found by its blank name.
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        // Equal counts for a blank and an empty name, and more than zero, so a free slot is found
        // by either comparison.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where JmenoPac=' '")).toInt(),
                 scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where JmenoPac=''")).toInt());
        QVERIFY(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where JmenoPac=' '")).toInt() >
                0);
    }

    void onTheServerARestoreThatCannotBeDoneKeepsTheDatabase_data() {
        QTest::addColumn<QString>("druh");
        QTest::newRow("a text file") << "text";
        QTest::newRow("a truncated backup") << "truncated";
        QTest::newRow("an empty file") << "empty";
        QTest::newRow("a backup of a newer version") << "newer";
        QTest::newRow("another station still connected") << "station";
    }

    void onTheServerARestoreThatCannotBeDoneKeepsTheDatabase() {
        QFETCH(QString, druh);
        zalozDenSRezervaci();
        mnohoRezervaci(t->dm(), dnes().addDays(-30), 500);
        // The higher version goes into the dump only; the live database is set back before the
        // booking.
        if (druh == QLatin1String("newer"))
            execKL(t->dm(), QStringLiteral("update VerDatP set VerDatP=99"));
        QVERIFY(zalohuj(zaloha()));
        if (druh == QLatin1String("newer"))
            execKL(t->dm(), QStringLiteral("update VerDatP set VerDatP=1"));
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        if (druh == QLatin1String("text")) {
            zapisSoubor(zaloha(), "Toto je seznam klientů, ne záloha.\n");
        } else if (druh == QLatin1String("truncated")) {
            const QByteArray cela = obsahSouboru(zaloha());
            zapisSoubor(zaloha(), cela.left(cela.size() / 2));
        } else if (druh == QLatin1String("empty")) {
            zapisSoubor(zaloha(), QByteArray());
        }
        // Declared for every row but opened only for "station", where it stays connected during
        // the restore.
        tk::Connection stanice(QStringLiteral("JinaStanice"));
        if (druh == QLatin1String("station")) {
            stanice.setEngine(tk::makeEngine(tktest::testEngine()));
            stanice.setConnectionString(t->dm().SpojeniKL->connectionString());
            stanice.open();
        }
        // Read after every change, so the check after the restart shows that the refused restore
        // wrote nothing.
        const QStringList pred = obsahServeru();

        obnov(zaloha());
        QCOMPARE(bezDuvodu(dialogs->texts().mid(2)), (QStringList{kNezdarila, kSpustte}));
        QCOMPARE(t->program->ended, 1);
        // The other station goes before the restart.
        stanice.close();
        restart();
        QCOMPARE(obsahServeru(), pred);
        // No helper database is left after the refusal.
        QCOMPARE(pomocneDatabaze(), 0);
    }

    // Every file that appears while the restore works is readable by its owner alone (the private
    // temporary folder, the data folder, the backups), and none is left when it is done.
    void aRestoreLeavesNoCopyOfTheDataForOthers() {
        QTemporaryDir docasna;
        // TMPDIR points to a fresh folder so the temporary files made during the restore can be
        // watched; the scope guard sets it back even when a check returns early.
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(docasna.path()));
        const auto vratTmp = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });
        zalozDenSRezervaci();
        mnohoRezervaci(t->dm(), dnes().addDays(-30), 3000);
        QVERIFY(zalohuj(zaloha()));
        // The private temporary folder, the data folder, the backups' folder and the system's
        // temporary folder.
        const QStringList slozky{docasna.path(), t->folder.dataFolder(), QFileInfo(zaloha()).absolutePath(),
                                 QDir::tempPath()};
        const QMap<QString, bool> pred = souboryVeSlozkach(slozky);

        HookWaiter& waiter = installHookWaiter();
        bool obnovuje = false;
        int pohledu = 0;
        QStringList nove, citelne;
        // Set at the restore's first wait, so looking starts only once the restore is at work.
        waiter.onWait = [&] { obnovuje = true; };
        // At each event turn after that, records every file not there before and those others may
        // read or write; the database's own journal files are passed over.
        waiter.onProcess = [&] {
            if (!obnovuje)
                return;
            ++pohledu;
            const QMap<QString, bool> ted = souboryVeSlozkach(slozky);
            for (auto it = ted.cbegin(); it != ted.cend(); ++it) {
                // The database's own journal has the database's permissions: it is no copy.
                if (pred.contains(it.key()) || it.key().startsWith(databaze() + QLatin1Char('-')))
                    continue;
                if (!nove.contains(it.key()))
                    nove << it.key();
                if (it.value() && !citelne.contains(it.key()))
                    citelne << it.key();
            }
        };
        obnov(zaloha());
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        QVERIFY(pohledu > 0);
        QVERIFY2(citelne.isEmpty(), qPrintable(citelne.join(QLatin1Char(' '))));
        if (tktest::onServer()) // the dump's data goes from the tool straight to the server
            QCOMPARE(nove, QStringList{});
        else // the work copies beside the database were seen, each readable by its owner alone
            QVERIFY2(!nove.isEmpty(), "no work copy seen");
        // Every file that appeared is gone at the end.
        QCOMPARE(souboryVeSlozkach(slozky).keys(), pred.keys());
    }

    // A station killed while its restore works leaves the database as it was; the next start removes the
    // work database or files it left behind.
    void aKilledRestoreLeavesNothingBehind() {
        QTemporaryDir docasna;
        // As in the test above: a fresh temporary folder, set back by the scope guard.
        const QByteArray tmpdir = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(docasna.path()));
        const auto vratTmp = qScopeGuard([&] { qputenv("TMPDIR", tmpdir); });
        zalozDenSRezervaci();
        mnohoRezervaci(t->dm(), dnes().addDays(-30), 3000);
        QVERIFY(zalohuj(zaloha()));
        zarezervuj(3, QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr"));
        const QStringList pred = tktest::onServer() ? obsahServeru() : obsahDatabaze(databaze());
        const QStringList soubory = souboryDat(t->folder.dataFolder());
        // The program is destroyed so the station process is the only one using the database.
        t->program.reset();

        QProcess stanice;
        stanice.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The station gets the program's folder and is driven by lines on its standard input,
        // answering line by line.
        stanice.start(QStringLiteral(KALENDO_STANICE), {t->folder.slozkaProgramu()});
        QVERIFY(stanice.waitForStarted());
        // Reads one answer line, waiting up to 30 s for each chunk of output; an empty string
        // means the station went quiet.
        const auto radek = [&stanice] {
            while (!stanice.canReadLine())
                if (!stanice.waitForReadyRead(30000))
                    return QString();
            return QString::fromUtf8(stanice.readLine()).trimmed();
        };
        stanice.write("start\n");
        QVERIFY2(radek().startsWith(QStringLiteral("ok")), "the station did not start");
        stanice.write(QStringLiteral("restore %1\n").arg(zaloha()).toUtf8());
        // "restoring" means the restore has begun its work.
        QCOMPARE(radek(), QStringLiteral("restoring"));
        // Caught at work: its work copy is there.
        if (tktest::onServer())
            QCOMPARE(databazeServeru(), 2);
        else
            QVERIFY(QFileInfo::exists(databaze() + QStringLiteral(".data")));
        // Killed mid-restore; the work copy is still there afterwards, so only the next start can
        // clean it up.
        stanice.kill();
        QVERIFY(stanice.waitForFinished());
        if (tktest::onServer())
            QCOMPARE(databazeServeru(), 2);
        else
            QVERIFY(QDir(t->folder.dataFolder()).entryList(QDir::Files) != soubory);

        // The next start removes what the killed restore left: one database with the prefix or the
        // data folder as before, the same rows, and an empty temporary folder.
        restart();
        if (tktest::onServer()) {
            QCOMPARE(databazeServeru(), 1);
            QCOMPARE(obsahServeru(), pred);
        } else {
            QCOMPARE(souboryDat(t->folder.dataFolder()), soubory);
            QCOMPARE(obsahDatabaze(databaze()), pred);
        }
        QCOMPARE(QDir(docasna.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // Dumps made on purpose with what the program never writes: refused with the reason and the live
    // database unchanged, or restored as the program's data alone.
    void onTheServerCraftedDumpsAreRefusedOrTakenAsData_data() {
        QTest::addColumn<QStringList>("upravy");
        QTest::addColumn<QString>("odmitnuti"); // empty: restored as data
        // Limits each update to the row with the highest IDRes.
        const QString posledni = QStringLiteral(" where IDRes=(select max(IDRes) from Reserve)");
        // Lines of another schema's table that read like a dump's own: a header of the program's table
        // and a row for it (a tab written as \t by the dump).
        QTest::newRow("rows of another schema's table looking like a dump")
            << QStringList{"create schema evil", "create table evil.reserve (x text)",
                           "insert into evil.reserve values ('COPY public.reserve (idres, objekt, jmenopac) "
                           "FROM "
                           "stdin;'), (E'777\\t00009\\tVnucený'), ('COPY public.paramp (heslo) FROM "
                           "stdin;'), "
                           "('cizi')"}
            << "";
        QTest::newRow("an identity the counter cannot go on from")
            << QStringList{"update Reserve set IDRes=2147483646" + posledni}
            << "čísla řádků IDRes tabulky Reserve leží mimo rozsah 1 až 2000000000";
        QTest::newRow("a negative identity") << QStringList{"update Reserve set IDRes=-7" + posledni}
                                             << "čísla řádků IDRes tabulky Reserve leží mimo rozsah";
        QTest::newRow("no parameter row")
            << QStringList{"delete from ParamP"} << "právě jeden řádek parametrů (tabulka ParamP), má jich 0";
        QTest::newRow("two parameter rows") << QStringList{"insert into ParamP select * from ParamP"}
                                            << "právě jeden řádek parametrů (tabulka ParamP), má jich 2";
        QTest::newRow("a time of no day") << QStringList{"update Reserve set DatumCas='infinity'" + posledni}
                                          << "sloupce DatumCas tabulky Reserve nemají tvar data a času";
    }
    void onTheServerCraftedDumpsAreRefusedOrTakenAsData() {
        QFETCH(QStringList, upravy);
        QFETCH(QString, odmitnuti);
        zalozDenSRezervaci();
        for (const QString& u : upravy)
            execKL(t->dm(), u);
        const QStringList zalohovano = obsahServeru();
        const QString soubor = zaloha(QStringLiteral("upravena.bak"));
        QVERIFY(QDir().mkpath(QFileInfo(soubor).absolutePath()));
        // Made by calling the backup directly, without the menu.
        QVERIFY(tk::guard([&] { ZalohujKL(t->dm(), soubor, {}); }));
        // After the backup: a change the restore would undo.
        reservation(t->dm(), QStringLiteral("00001"), dnes(), 15, 0, 30, QStringLiteral("535228123"),
                    QStringLiteral("Po záloze"));
        // Kept so the rows can be read on a connection of their own after the restore, once its
        // program has ended.
        const QString zive = t->dm().SpojeniKL->connectionString();
        const QStringList pred = obsahPres(zive);

        obnov(soubor);
        if (!odmitnuti.isEmpty()) {
            QCOMPARE(bezDuvodu(dialogs->texts().mid(2)), (QStringList{kNezdarila, kSpustte}));
            QVERIFY2(dialogs->texts().at(2).contains(odmitnuti), qPrintable(dialogs->texts().at(2)));
            QCOMPARE(obsahPres(zive), pred);
            // Only the live database is left; no helper database remains.
            QCOMPARE(databazeServeru(), 1);
            return;
        }
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        restart();
        QCOMPARE(bezZaznamuObnovy(obsahServeru(), soubor), zalohovano);
        // The line that looked like a row of the program's table did not become one, and ParamP
        // still has exactly one row.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where IDRes=777")).toInt(),
                 0);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from ParamP")).toInt(), 1);
    }

    // The password of the data a restore would replace, when it cannot be read as usual: a server away
    // at that moment stops the restore (even if it is back before the restore would begin); a database
    // known to be missing or not the program's has none to ask for.
    void onTheServerThePasswordThatCannotBeRead_data() {
        QTest::addColumn<QString>("stav");
        QTest::addColumn<bool>("obnoveno");
        QTest::newRow("the server away") << "away" << false;
        QTest::newRow("the database missing") << "missing" << true;
        QTest::newRow("the database without its version") << "noversion" << true;
    }
    void onTheServerThePasswordThatCannotBeRead() {
        QFETCH(QString, stav);
        QFETCH(bool, obnoveno);
        // The relay forwards to the server's port, taken from after the last colon of the data
        // source.
        Relay relay(
            QStringView(tktest::pgDataSource()).mid(tktest::pgDataSource().lastIndexOf(u':') + 1).toInt());
        QVERIFY(relay.port() > 0);
        // The settings are rewritten so the program connects through the relay, and restart makes
        // it read them.
        t->folder.writeIni(QStringLiteral("[Connect]\r\n") +
                           t->folder.serverKeys().replace(tktest::pgDataSource(),
                                                          QStringLiteral("127.0.0.1:%1").arg(relay.port())));
        restart();
        zalozDenSRezervaci();
        const QString soubor = zaloha(QStringLiteral("heslo.bak"));
        // What is dumped (the backup then records its date in the live database only).
        const QStringList zalohovano = obsahServeru();
        QVERIFY(zalohuj(soubor));
        zarezervuj(4, QStringLiteral("535228123"), QStringLiteral("Po záloze"));
        execKL(t->dm(), QStringLiteral("update ParamP set Heslo='tajne'"));
        // Without its version table the database is not taken as the program's, so there is no
        // password to ask for.
        if (stav == QLatin1String("noversion"))
            execKL(t->dm(), QStringLiteral("drop table VerDatP"));
        const QString zive = t->dm().SpojeniKL->connectionString();
        const QStringList pred = obsahPres(zive);
        if (stav == QLatin1String("missing")) {
            // The prefix's databases are dropped and a new program fails to connect, as on a
            // station with no database.
            t->program.reset();
            tktest::dropDatabases(t->folder.databasePrefix());
            dialogs->clear();
            t->program = std::make_unique<Program>(t->folder);
            QVERIFY(t->program->activate());
            QCOMPARE(w().ChybyPripojeni, 10);
        }

        HookWaiter& waiter = installHookWaiter();
        if (stav == QLatin1String("away")) {
            // Down before the restore reads the password; onWait would bring it back at the
            // restore's first wait, which must never come: waited stays 0.
            relay.setUp(false);
            // Back before the restore would begin.
            waiter.onWait = [&] { relay.setUp(true); };
        }
        obnov(soubor);
        // Up again whatever happened, so later reads reach the server.
        relay.setUp(true);
        if (!obnoveno) {
            QCOMPARE(dialogs->texts().size(), 3);
            QVERIFY2(dialogs->texts().at(2).startsWith(
                         QStringLiteral("Přístupové heslo databáze, která by byla obnovou přepsána, nelze "
                                        "přečíst. Obnova dat se neprovedla.\r\n")),
                     qPrintable(dialogs->texts().at(2)));
            QCOMPARE(dialogs->shown().at(2).icon, tk::MessageIcon::Error);
            QCOMPARE(waiter.waited, 0);
            QCOMPARE(t->program->ended, 0);
            // As after a failed connection: the user may try again once the server is back.
            QVERIFY(kltest::ovladac<QAction>(w(), "N32Obnova")->isEnabled());
            // The rows are as they were, read on a connection of their own.
            QCOMPARE(obsahPres(zive), pred);
            return;
        }
        // No password asked: nothing readable to protect.
        QCOMPARE(dialogs->texts().mid(2),
                 (QStringList{QStringLiteral("Obnova dat byla provedena."), kSpustte}));
        restart();
        QCOMPARE(bezZaznamuObnovy(obsahServeru(), soubor), zalohovano);
    }

    void sqlServerStatements_data() {
        QTest::addColumn<QString>("prikaz");
        QTest::addColumn<QString>("text");
        // Example paths held only as strings; the statements are built as text and compared
        // exactly.
        const QString slozka = QStringLiteral("C:\\X\\Kalend\\");
        const QString soubor = QStringLiteral("C:\\X\\Kalend\\Zaloha\\Kalendo_220103_0905.bak");
        QTest::newRow("backup")
            << tk::mssql::backupStatement(QStringLiteral("Kalendo"), soubor)
            << "backup database Kalendo\r\nto disk='C:\\X\\Kalend\\Zaloha\\Kalendo_220103_0905.bak'"
               "\r\nwith init";
        // The restore moves the data and log files into the Data folder under the program's folder
        // and replaces the database.
        QTest::newRow("restore")
            << tk::mssql::restoreStatement(PozadavekObnovy(slozka, soubor, {}))
            << "restore database Kalendo from disk='C:\\X\\Kalend\\Zaloha\\Kalendo_220103_0905.bak'"
               "\r\nwith move 'Kalendo' to 'C:\\X\\Kalend\\Data\\Kalendo.mdf',"
               "\r\nmove 'KalendoLog' to 'C:\\X\\Kalend\\Data\\Kalendo.ldf',"
               "\r\nreplace";
        // A quote in the path is doubled, as SQL string literals need.
        QTest::newRow("a quote in the path")
            << tk::mssql::backupStatement(QStringLiteral("Kalendo"), QStringLiteral("D:\\O'Neil\\a.bak"))
            << "backup database Kalendo\r\nto disk='D:\\O''Neil\\a.bak'\r\nwith init";
        QTest::newRow("log") << tk::mssql::truncateLogStatement(QStringLiteral("Kalendo"))
                             << "backup log Kalendo with no_log";
    }

    void sqlServerStatements() {
        QFETCH(QString, prikaz);
        QFETCH(QString, text);
        QCOMPARE(prikaz, text);
    }
};

QTEST_MAIN(TestZaloha)
#include "tst_zaloha.moc"
