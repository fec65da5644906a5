// Several stations on one database, each a program process of its own (tests/stations/stanice.cpp):
// the workplace-day lock between them, founding a day at the same moment, a station that was killed, and
// a server that goes away while the stations run.

#include "PrehledProgram.h"
#include "support/Nastroje.h"
#include "support/tk_TestEngine.h"
#include "toolkit/core/Engine.h"
#include "toolkit/widgets/Guarded.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>

using namespace kltest;

namespace {

// The navigator's question before a delete, as the answers list the texts shown.
const QString kSmazat = QStringLiteral("Zrušit záznam ?");

const QString kZamceno = QStringLiteral("Rezervace na toto pracoviště a den|je blokováno někým, kdo ji "
                                        "započal dříve.|Počkejte prosím až jím bude uvolněna.|(viz. 2 "
                                        "Rezervace -> 1 Blokované).");

// One station: its own program folder with a settings file naming the shared database and the station.
class Stanice {
public:
    Stanice(const ProgramFolder& shared, const QString& id) {
        QDir(dir_.path()).mkpath(QStringLiteral("Kalend"));
        QFile ini(dir_.path() + QStringLiteral("/Kinemo.INI"));
        if (ini.open(QIODevice::WriteOnly)) {
            const QString keys = tktest::onServer() ? shared.serverKeys()
                                                    : QStringLiteral("DataSource=") + shared.dataFolder() +
                                                          QStringLiteral("\r\n");
            ini.write((QStringLiteral("[Connect]\r\n") + keys + QStringLiteral("IdPc=") + id +
                       QStringLiteral("\r\n"))
                          .toUtf8());
        }
        // The answers are read from the station's file: under Wine a parent can miss lines on a pipe.
        odpovedi_.setFileName(dir_.path() + QStringLiteral("/odpovedi.txt"));
        if (odpovedi_.open(QIODevice::WriteOnly))
            odpovedi_.close();
        odpovedi_.open(QIODevice::ReadOnly);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(KALENDO_STANICE),
                       {dir_.path() + QStringLiteral("/Kalend/"), odpovedi_.fileName()});
    }
    ~Stanice() {
        if (process_.state() != QProcess::NotRunning) {
            process_.write("quit\n");
            if (!process_.waitForFinished(10000))
                process_.kill();
            process_.waitForFinished(5000);
        }
    }

    void send(const QString& line) {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(5000);
    }
    QString answer(int timeout = 60000) {
        const QDeadlineTimer konec(timeout);
        while (!hasAnswer() && !konec.hasExpired() && !process_.waitForFinished(0))
            QThread::msleep(5);
        hasAnswer();
        const qsizetype konecRadku = prijato_.indexOf('\n');
        const QByteArray radek = konecRadku < 0 ? prijato_ : prijato_.left(konecRadku);
        prijato_.remove(0, konecRadku < 0 ? prijato_.size() : konecRadku + 1);
        return QString::fromUtf8(radek).trimmed();
    }
    QString ask(const QString& line) {
        send(line);
        last_ = answer();
        return last_;
    }
    const QString& last() const { return last_; }
    bool hasAnswer() {
        prijato_ += odpovedi_.readAll();
        return prijato_.contains('\n');
    }
    void kill() {
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QFile odpovedi_;
    QByteArray prijato_;
    QString last_;
};

// The private cluster of the suite's server run, stopped and started by its script.
struct Cluster {
    QString script = qEnvironmentVariable("KALENDO_TEST_PG_SCRIPT");
    QString dir = qEnvironmentVariable("KALENDO_TEST_PG_CLUSTER");
    bool usable() const { return tktest::onServer() && !script.isEmpty() && !dir.isEmpty(); }
    bool stop() const {
        return kltest::spustNastroj(QStringLiteral("bash"), {script, QStringLiteral("stop"), dir}).ok;
    }
    bool start() const {
        return kltest::spustNastroj(QStringLiteral("bash"), {script, QStringLiteral("restart"), dir}).ok;
    }
    // Stopped at once: no session ends before another (no lock is given up on the way).
    bool kill() const {
        return kltest::spustNastroj(QStringLiteral("bash"), {script, QStringLiteral("kill"), dir}).ok;
    }
};

QString msg(const QString& answer) {
    return answer.section(QStringLiteral(" msg="), 1);
}

} // namespace

class TestStanice : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<TDmKL> dm;

    int count(const QString& where) {
        return scalarKL(*dm, QStringLiteral("select count(*) from ") + where).toInt();
    }

private Q_SLOTS:
    void initTestCase() { tktest::installTestEnvironment(); }

    void init() {
        folder = std::make_unique<ProgramFolder>();
        folder->createKalendo(1);
        dm = openKalendo(*folder);
        execKL(*dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                   "values ('00001','Vana',30,'00',1,1,0,0,0)"));
        // The client the stations book.
        execKL(*dm, QStringLiteral(
                        "insert into Pacienti (RC,Prijmeni,Jmeno) values ('8551011234','NOVÁKOVÁ','Jana')"));
    }

    void cleanup() {
        dm.reset();
        folder.reset();
    }

    // While one station edits a workplace-day the other is refused and sees who holds it; after the first
    // posts, the other's refresh shows the booking.
    void aLockedDayIsRefusedAndTheBookingArrives() {
        Stanice a(*folder, QStringLiteral("STAN-A")), b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(a.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        QVERIFY2(a.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=0")),
                 qPrintable(a.last()));
        QVERIFY2(a.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=")),
                 qPrintable(b.last()));

        QCOMPARE(a.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=browse msg=") + kZamceno);
        QVERIFY2(b.ask(QStringLiteral("locks")).startsWith(QLatin1String("locks=00001/20261210/STAN-A ")),
                 qPrintable(b.last()));

        QCOMPARE(a.ask(QStringLiteral("client Novák Jan")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(a.ask(QStringLiteral("post")), QStringLiteral("ok state=browse msg="));
        QVERIFY2(b.ask(QStringLiteral("row 09:00")).startsWith(QLatin1String("name= ")),
                 qPrintable(b.last()));
        QVERIFY2(b.ask(QStringLiteral("refresh")).startsWith(QLatin1String("rows=")), qPrintable(b.last()));
        QVERIFY(b.ask(QStringLiteral("row 09:00")).startsWith(QStringLiteral("name=Novák Jan ")));
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
        // Now the day is free for the second station.
        QCOMPARE(b.ask(QStringLiteral("edit 09:30")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("cancel")), QStringLiteral("ok state=browse msg="));
    }

    // Several stations try for the same workplace-day at the same moment: exactly one gets it, each time.
    void simultaneousLockAttemptsHaveOneWinner() {
        std::vector<std::unique_ptr<Stanice>> stanice;
        for (int i = 0; i < 4; ++i) {
            stanice.push_back(std::make_unique<Stanice>(*folder, QStringLiteral("STAN-%1").arg(i)));
            QVERIFY(stanice.back()->ask(QStringLiteral("start")).startsWith(QLatin1String("ok")));
        }
        for (int round = 0; round < 6; ++round) {
            for (auto& s : stanice)
                QCOMPARE(s->ask(QStringLiteral("sync take 00001 2026-12-14")), QStringLiteral("ready"));
            for (auto& s : stanice)
                s->send(QStringLiteral("go"));
            int won = 0;
            for (auto& s : stanice) {
                const QString a = s->answer();
                QVERIFY2(a.startsWith(QLatin1String("won")) || a.startsWith(QLatin1String("lost")),
                         qPrintable(a));
                won += a.startsWith(QLatin1String("won")) ? 1 : 0;
            }
            QCOMPARE(won, 1);
            QCOMPARE(count(QStringLiteral("BlokRes")), 1);
            execKL(*dm, QStringLiteral("delete from BlokRes"));
        }
    }

    // The order in which only the lock's unique index keeps two holders apart: another connection has
    // written its lock row for the day and not yet committed it when B tries for the same day. B's
    // attempt waits for that connection and, once it commits, has lost; it never holds the day as well.
    void aLockNotYetCommittedStillHoldsTheDay() {
        Stanice b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        const bool server = tktest::onServer();
        execKL(*dm, server ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
        execKL(*dm, QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00001',%1,'STAN-A')")
                        .arg(dm->SpojeniKL->dialect().dateValue(QDate(2026, 12, 14))));
        b.send(QStringLiteral("waited take 00001 2026-12-14"));
        if (server) {
            // Either B's insert waits for the uncommitted row, or (without the index) B has answered.
            QTRY_VERIFY_WITH_TIMEOUT(b.hasAnswer() ||
                                         count(QStringLiteral("pg_stat_activity where wait_event_type='Lock' "
                                                              "and datname=current_database()")) > 0,
                                     30000);
        } else {
            QCOMPARE(b.answer(), QStringLiteral("waiting"));
        }
        execKL(*dm, QStringLiteral("commit"));
        const QString pokus = b.answer();
        QVERIFY2(pokus.startsWith(QLatin1String("lost ")), qPrintable(pokus));
        QCOMPARE(count(QStringLiteral("BlokRes")), 1);
        QCOMPARE(scalarKL(*dm, QStringLiteral("select IdPC from BlokRes")).toString(),
                 QStringLiteral("STAN-A"));
    }

    // Two stations found the same day at the same moment: one founded day, the other is told why not.
    void foundingTheSameDayAtOnceGivesOneDay() {
        Stanice a(*folder, QStringLiteral("STAN-A")), b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(a.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        for (const QString& day :
             {QStringLiteral("2026-12-14"), QStringLiteral("2026-12-15"), QStringLiteral("2026-12-16")}) {
            QVERIFY(a.ask(QStringLiteral("day 00001 %1 Vana").arg(day)).startsWith(QLatin1String("rows=0")));
            QVERIFY(b.ask(QStringLiteral("day 00001 %1 Vana").arg(day)).startsWith(QLatin1String("rows=0")));
            QCOMPARE(a.ask(QStringLiteral("sync found")), QStringLiteral("ready"));
            QCOMPARE(b.ask(QStringLiteral("sync found")), QStringLiteral("ready"));
            a.send(QStringLiteral("go"));
            b.send(QStringLiteral("go"));
            const QStringList answers{a.answer(), b.answer()};
            int founded = 0;
            for (const QString& ans : answers) {
                if (msg(ans).isEmpty()) {
                    ++founded;
                    continue;
                }
                QVERIFY2(msg(ans) == kZamceno || msg(ans).startsWith(QStringLiteral(
                                                     "Založení nového pracovního dne je možné jen pokud|")),
                         qPrintable(ans));
            }
            QCOMPARE(founded, 1);
            const QString den = QStringLiteral("Reserve where RCPacienta='1' and ") +
                                dm->SpojeniKL->dialect().dayEquals(QStringLiteral("DatumCas"),
                                                                   QDate::fromString(day, Qt::ISODate));
            QCOMPARE(count(den), 1);
            QCOMPARE(count(QStringLiteral("BlokRes")), 0);
        }
    }

    // A station killed while editing leaves its lock row; removing it in the blocked-days list frees the day.
    void aKilledStationsLockIsRemovedByHand() {
        Stanice a(*folder, QStringLiteral("STAN-A")), b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(a.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        QVERIFY2(a.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=0")),
                 qPrintable(a.last()));
        QVERIFY2(a.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=")), qPrintable(a.last()));
        QCOMPARE(a.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        a.kill();

        QVERIFY2(b.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=")),
                 qPrintable(b.last()));
        QVERIFY2(b.ask(QStringLiteral("locks")).startsWith(QLatin1String("locks=00001/20261210/STAN-A ")),
                 qPrintable(b.last()));
        QCOMPARE(b.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=browse msg=") + kZamceno);
        QVERIFY2(b.ask(QStringLiteral("unlock 00001")).startsWith(QLatin1String("deleted=1")),
                 qPrintable(b.last()));
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
        QCOMPARE(b.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        QVERIFY2(b.ask(QStringLiteral("locks")).startsWith(QLatin1String("locks=00001/20261210/STAN-B ")),
                 qPrintable(b.last()));
        QCOMPARE(b.ask(QStringLiteral("cancel")), QStringLiteral("ok state=browse msg="));
    }

    // The order that lost bookings: B presses Edit on a free slot and has to wait for the database's
    // write lock, which a third connection holds while it books that very slot. When B gets through it
    // shows what the database now holds and refuses to open the slot; nothing B does overwrites it.
    void anEditThatWaitedForTheLockNeverOverwrites() {
        Stanice a(*folder, QStringLiteral("STAN-A")), b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(a.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        QVERIFY(a.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=0")));
        QVERIFY(a.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=19")));
        QVERIFY(b.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=19")));

        const bool server = tktest::onServer();
        execKL(*dm, server ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
        if (server)
            execKL(*dm, QStringLiteral("lock table BlokRes in exclusive mode"));
        b.send(QStringLiteral("waited edit 08:30"));
        if (server) {
            // The server shows B's statement waiting for the table lock.
            QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("pg_stat_activity where wait_event_type='Lock' and "
                                                          "datname=current_database()")) > 0,
                                     30000);
        } else {
            QCOMPARE(b.answer(), QStringLiteral("waiting"));
        }
        execKL(*dm, QStringLiteral("update Reserve set RCPacienta='535228123',JmenoPac='Třetí' where "
                                   "Objekt='00001' and DatumCas='2026-12-10 08:30:00.000'"));
        execKL(*dm, QStringLiteral("commit"));

        const QString edit = b.answer();
        QVERIFY2(
            edit.startsWith(QStringLiteral("ok state=browse msg=Termín čt 10.12.2026 8:30 mezitím změnila")),
            qPrintable(edit));
        QVERIFY(b.ask(QStringLiteral("row 08:30")).startsWith(QStringLiteral("name=Třetí ")));
        b.ask(QStringLiteral("client Béčko"));
        QVERIFY2(b.ask(QStringLiteral("post")).startsWith(QLatin1String("ok state=browse msg=")),
                 qPrintable(b.last()));
        QCOMPARE(count(QStringLiteral("Reserve where JmenoPac='Třetí'")), 1);
        QCOMPARE(count(QStringLiteral("Reserve where JmenoPac='Béčko'")), 0);
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
        // The next slot is booked as usual.
        QCOMPARE(b.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("client Béčko")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("post")), QStringLiteral("ok state=browse msg="));
        QCOMPARE(count(QStringLiteral("Reserve where JmenoPac='Béčko'")), 1);
    }

    // A course founds a day for its visit; before it books the visit, B takes that day and posts a booking
    // into it, on the server still uncommitted while the course gives up its visit (B's post waits for
    // the history table a third connection holds). The course must not take its founded day back: B
    // holds it. B is told its booking is stored, and it is; the course's table says why the day stayed.
    void aCourseNeverTakesBackADayAnotherStationHolds() {
        Stanice a(*folder, QStringLiteral("STAN-A")), b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(a.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        QVERIFY(a.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=0")));
        QVERIFY(a.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=19")));
        QCOMPARE(a.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(a.ask(QStringLiteral("client Kurz Karel")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(a.ask(QStringLiteral("post")), QStringLiteral("ok state=browse msg="));

        // One more week: 17.12., not founded yet. A stops just before it books the founded day's slot.
        a.send(QStringLiteral("course 09:00 1 pause"));
        QCOMPARE(a.answer(), QStringLiteral("paused"));
        QVERIFY2(b.ask(QStringLiteral("day 00001 2026-12-17 Vana")).startsWith(QLatin1String("rows=19")),
                 qPrintable(b.last()));
        QCOMPARE(b.ask(QStringLiteral("edit 10:00")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("client Stanice S")), QStringLiteral("ok state=edit msg="));
        const bool server = tktest::onServer();
        if (server) {
            // B's post writes its row and then waits, uncommitted, for the history this connection holds.
            execKL(*dm, QStringLiteral("begin"));
            execKL(*dm, QStringLiteral("lock table Historie in exclusive mode"));
            b.send(QStringLiteral("post"));
            QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("pg_locks l join pg_class c on c.oid=l.relation "
                                                          "where not l.granted and c.relname='historie'")) >
                                         0,
                                     30000);
        } else {
            QCOMPARE(b.ask(QStringLiteral("sync post")), QStringLiteral("ready"));
        }
        a.send(QStringLiteral("go"));
        if (server) {
            // A has answered, or waits for B's uncommitted row: B commits now.
            QTRY_VERIFY_WITH_TIMEOUT(a.hasAnswer() || count(QStringLiteral("pg_locks where not granted")) > 1,
                                     30000);
            execKL(*dm, QStringLiteral("commit"));
        }
        const QString kurz = a.answer();
        if (!server)
            b.send(QStringLiteral("go"));
        const QString post = b.answer();

        QCOMPARE(post, QStringLiteral("ok state=browse msg="));
        QCOMPARE(count(QStringLiteral("Reserve where JmenoPac='Stanice S'")), 1);
        QVERIFY2(
            kurz.startsWith(QStringLiteral("course=nepodařilo se: odmítnuto; založený den zůstal, upravuje "
                                           "jej jiná stanice (STAN-B) state=browse msg=")),
            qPrintable(kurz));
        QVERIFY2(msg(kurz).startsWith(kZamceno), qPrintable(kurz));
        QCOMPARE(count(QStringLiteral("Reserve where ") +
                       dm->SpojeniKL->dialect().dayEquals(QStringLiteral("DatumCas"), QDate(2026, 12, 17))),
                 19);
        QCOMPARE(count(QStringLiteral("Historie where Akce='Zrušení dne'")), 0);
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
    }

    // Deleting a row takes the lock of its workplace-day like every other change: while A edits the day,
    // and while a lock row of a third connection is not yet committed, B's delete is refused and
    // nothing is deleted; once the day is free, the delete goes through and leaves no lock.
    void aDeleteWaitsForTheDaysLock() {
        Stanice a(*folder, QStringLiteral("STAN-A")), b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(a.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(a.last()));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        QVERIFY(a.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=0")));
        QVERIFY(a.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=19")));
        QVERIFY(b.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=19")));
        const QString den =
            QStringLiteral("Reserve where ") +
            dm->SpojeniKL->dialect().dayEquals(QStringLiteral("DatumCas"), QDate(2026, 12, 10));

        QCOMPARE(a.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("delete 10:00")),
                 QStringLiteral("rows=19 state=browse msg=") + kSmazat + QStringLiteral("||") + kZamceno);
        QCOMPARE(count(den), 19);
        QCOMPARE(a.ask(QStringLiteral("cancel")), QStringLiteral("ok state=browse msg="));

        // A lock row written and not yet committed: B's delete waits for it and then is refused.
        const bool server = tktest::onServer();
        execKL(*dm, server ? QStringLiteral("begin") : QStringLiteral("begin immediate"));
        execKL(*dm, QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00001',%1,'STAN-C')")
                        .arg(dm->SpojeniKL->dialect().dateValue(QDate(2026, 12, 10))));
        b.send(QStringLiteral("waited delete 10:00"));
        if (server) {
            QTRY_VERIFY_WITH_TIMEOUT(b.hasAnswer() ||
                                         count(QStringLiteral("pg_stat_activity where wait_event_type='Lock' "
                                                              "and datname=current_database()")) > 0,
                                     30000);
        } else {
            QCOMPARE(b.answer(), QStringLiteral("waiting"));
        }
        execKL(*dm, QStringLiteral("commit"));
        QCOMPARE(b.answer(),
                 QStringLiteral("rows=19 state=browse msg=") + kSmazat + QStringLiteral("||") + kZamceno);
        QCOMPARE(count(den), 19);
        QCOMPARE(count(QStringLiteral("BlokRes")), 1);

        execKL(*dm, QStringLiteral("delete from BlokRes"));
        QCOMPARE(b.ask(QStringLiteral("delete 10:00")),
                 QStringLiteral("rows=18 state=browse msg=") + kSmazat);
        QCOMPARE(count(den), 18);
        QCOMPARE(count(QStringLiteral("Reserve where DatumCas='2026-12-10 10:00:00.000'")), 0);
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
        QCOMPARE(count(QStringLiteral("Historie where Akce='Smazání'")), 1);
    }

    // Four stations book and cancel on the same mornings at random through their windows, some bookings
    // with a course of two more weeks: the database ends holding exactly the bookings the stations were
    // told they stored and did not cancel, each in its slot, no slot holding two rows.
    void fourStationsBookingAtRandomLoseNothing() {
        execKL(*dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                   "values ('00002','Masáž',30,'00',1,1,0,0,0)"));
        const QStringList dny{QStringLiteral("2026-12-14"), QStringLiteral("2026-12-15"),
                              QStringLiteral("2026-12-16")};
        std::vector<std::unique_ptr<Stanice>> stanice;
        for (int i = 0; i < 4; ++i) {
            stanice.push_back(std::make_unique<Stanice>(*folder, QStringLiteral("STAN-%1").arg(i)));
            QVERIFY(stanice.back()->ask(QStringLiteral("start")).startsWith(QLatin1String("ok")));
        }
        for (const QString& obj : {QStringLiteral("00001"), QStringLiteral("00002")})
            for (const QString& den : dny) {
                QVERIFY(stanice[0]
                            ->ask(QStringLiteral("day %1 %2 Vana").arg(obj, den))
                            .startsWith(QLatin1String("rows=0")));
                QVERIFY2(stanice[0]->ask(QStringLiteral("found")).startsWith(QLatin1String("rows=")),
                         qPrintable(stanice[0]->last()));
            }
        const int kolik = 250;
        for (int i = 0; i < 4; ++i)
            QCOMPARE(stanice[size_t(i)]->ask(QStringLiteral("sync stress S%1 %2 %3 %4")
                                                 .arg(i)
                                                 .arg(1000 + i)
                                                 .arg(kolik)
                                                 .arg(dny.join(QLatin1Char(',')))),
                     QStringLiteral("ready"));
        for (auto& st : stanice)
            st->send(QStringLiteral("go"));
        QMap<QString, int> soucty;
        QSet<QString> ulozeno;
        for (auto& st : stanice) {
            const QString ans = st->answer(280000);
            QVERIFY2(ans.startsWith(QLatin1String("tried=")), qPrintable(ans));
            const QString cisla = ans.section(QStringLiteral(" stored="), 0, 0);
            for (const QString& c : cisla.split(QLatin1Char(' ')))
                soucty[c.section(QLatin1Char('='), 0, 0)] += c.section(QLatin1Char('='), 1).toInt();
            const QString seznam =
                ans.section(QStringLiteral(" stored="), 1).section(QStringLiteral(" state="), 0, 0);
            for (const QString& u : seznam.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                ulozeno << u;
        }
        QCOMPARE(soucty.value(QStringLiteral("tried")), 4 * kolik);

        // What the database holds: every booked slot of both workplaces.
        QSet<QString> vDatabazi;
        int radku = 0;
        for (const QVariantList& r : dm->SpojeniKL->select(
                 QStringLiteral("select Objekt,DatumCas,JmenoPac from Reserve where Doba>0 and JmenoPac<>''"),
                 {}, {tk::FieldType::String, tk::FieldType::DateTime, tk::FieldType::String})) {
            ++radku;
            vDatabazi << r.value(0).toString().trimmed() + QLatin1Char('/') +
                             tk::toDateTime(r.value(1).toDouble()).toString(QStringLiteral("yyyyMMddhhmm")) +
                             QLatin1Char('/') + r.value(2).toString().trimmed();
        }
        const QSet<QString> ztracene = ulozeno - vDatabazi, navic = vDatabazi - ulozeno;
        for (const QString& u : ztracene)
            qWarning("lost: %s", qPrintable(u));
        for (const QString& u : navic)
            qWarning("not told: %s", qPrintable(u));
        qInfo(
            "%d attempts by 4 stations: %d booked, %d cancelled, %d refused by the day's lock, %d refused as "
            "changed meanwhile; %d bookings at the end, %d lost, %d overwritten or unknown",
            soucty.value(QStringLiteral("tried")), soucty.value(QStringLiteral("booked")),
            soucty.value(QStringLiteral("cancelled")), soucty.value(QStringLiteral("locked")),
            soucty.value(QStringLiteral("changed")), int(ulozeno.size()), int(ztracene.size()),
            int(navic.size()));
        QVERIFY(ztracene.isEmpty());
        QVERIFY(navic.isEmpty());
        QCOMPARE(radku, int(vDatabazi.size()));
        // The stations did meet: bookings, cancellations and refusals all happened, courses too.
        QVERIFY(soucty.value(QStringLiteral("booked")) > 100);
        QVERIFY(soucty.value(QStringLiteral("cancelled")) > 20);
        QVERIFY(soucty.value(QStringLiteral("locked")) > 0);
        QVERIFY(std::any_of(ulozeno.begin(), ulozeno.end(), [&](const QString& u) {
            return !dny.contains(
                QDate::fromString(u.section(QLatin1Char('/'), 1, 1).left(8), QStringLiteral("yyyyMMdd"))
                    .toString(Qt::ISODate));
        }));
        // No slot holds two rows, every slot still has its length, and no lock is left.
        QCOMPARE(count(QStringLiteral("Reserve a where Doba>0 and exists (select * from Reserve b where "
                                      "b.Objekt=a.Objekt and b.DatumCas=a.DatumCas and b.IDRes<>a.IDRes and "
                                      "b.Doba>0)")),
                 0);
        QCOMPARE(count(QStringLiteral("Reserve where Doba>0 and Doba<>30")), 0);
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
    }

    // The server stops in the middle of an action, ten times for each kind of action; once it is back
    // the station is browsing, its next action works, and no lock of it is left behind.
    void theServerStopsInTheMiddleOfAnAction_data() {
        QTest::addColumn<QString>("akce");
        QTest::newRow("founding a day") << "found";
        QTest::newRow("posting an edit") << "post";
        QTest::newRow("cancelling an edit") << "cancel";
    }
    void theServerStopsInTheMiddleOfAnAction() {
        QFETCH(QString, akce);
        const Cluster cluster;
        if (!cluster.usable())
            QSKIP("needs the suite's private PostgreSQL cluster (KALENDO_TEST_PG_CLUSTER) to stop and start");
        Stanice b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        // The test's own link dies with the server each round: its first use afterwards opens it again.
        const auto pocet = [&](const QString& where) {
            int n = -1;
            for (int pokus = 0; pokus < 2 && n < 0; ++pokus)
                tk::guard([&] { n = count(where); });
            return n;
        };
        int zasekla = 0, zamky = 0;
        for (int kolo = 0; kolo < 10; ++kolo) {
            // Mondays: a working day of the workplace.
            const QString den = QDate(2026, 12, 14).addDays(7 * kolo).toString(Qt::ISODate);
            QVERIFY2(b.ask(QStringLiteral("day 00001 %1 Vana").arg(den)).startsWith(QLatin1String("rows=0")),
                     qPrintable(b.last()));
            if (akce == QLatin1String("found")) {
                // The founding takes the day's lock and then waits for the table this test holds.
                execKL(*dm, QStringLiteral("begin"));
                execKL(*dm, QStringLiteral("lock table Reserve in exclusive mode"));
                b.send(QStringLiteral("found"));
                QTRY_VERIFY_WITH_TIMEOUT(count(QStringLiteral("pg_stat_activity where wait_event_type='Lock' "
                                                              "and datname=current_database()")) > 0,
                                         30000);
            } else {
                QVERIFY2(b.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=19")),
                         qPrintable(b.last()));
                QCOMPARE(b.ask(QStringLiteral("edit 08:30")), QStringLiteral("ok state=edit msg="));
                QCOMPARE(b.ask(QStringLiteral("client Novák %1").arg(kolo)),
                         QStringLiteral("ok state=edit msg="));
            }
            // The founding waits for this test's lock: a fast stop can end this test's session first and
            // let the founding through and commit before its own session ends, so that server stops at once.
            QVERIFY(akce == QLatin1String("found") ? cluster.kill() : cluster.stop());
            const QString behem = akce == QLatin1String("found") ? b.answer() : b.ask(akce);
            QVERIFY(cluster.start());
            QVERIFY2(msg(behem).startsWith(tk::lostConnectionText()), qPrintable(behem));
            // A post that could not be written keeps what was typed for the next Post; anything else is
            // back to browsing at once.
            const bool edituje = akce == QLatin1String("post");
            QVERIFY2(
                behem.contains(edituje ? QLatin1String(" state=edit ") : QLatin1String(" state=browse ")),
                qPrintable(behem));

            // The next action after the server is back.
            const QString dalsi = b.ask(edituje ? QStringLiteral("post") : QStringLiteral("refresh"));
            if (!dalsi.contains(QLatin1String(" state=browse msg=")) || !msg(dalsi).isEmpty())
                ++zasekla;
            QVERIFY2(dalsi.endsWith(QLatin1String(" state=browse msg=")), qPrintable(dalsi));
            zamky += pocet(QStringLiteral("BlokRes"));
            QCOMPARE(pocet(QStringLiteral("BlokRes")), 0);
            if (akce == QLatin1String("found")) {
                QVERIFY2(b.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=19")),
                         qPrintable(b.last()));
            } else {
                QCOMPARE(pocet(QStringLiteral("Reserve where JmenoPac='Novák %1'").arg(kolo)),
                         edituje ? 1 : 0);
                QCOMPARE(b.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
                QCOMPARE(b.ask(QStringLiteral("cancel")), QStringLiteral("ok state=browse msg="));
            }
            QCOMPARE(pocet(QStringLiteral("BlokRes")), 0);
        }
        qInfo("%s, 10 rounds: %d stations stuck, %d locks left", qPrintable(akce), zasekla, zamky);
    }

    // The server stops while a station runs: its next action says the link is lost and writes nothing;
    // once the server is back the same action works.
    void theServerGoesAwayAndComesBack() {
        if (!tktest::onServer())
            QSKIP("a file database has no server to lose");
        const QString script = qEnvironmentVariable("KALENDO_TEST_PG_SCRIPT");
        const QString cluster = qEnvironmentVariable("KALENDO_TEST_PG_CLUSTER");
        if (script.isEmpty() || cluster.isEmpty())
            QSKIP("needs a cluster of tools/pgcluster.sh (KALENDO_TEST_PG_CLUSTER) to stop and start");
        Stanice b(*folder, QStringLiteral("STAN-B"));
        QVERIFY2(b.ask(QStringLiteral("start")).startsWith(QLatin1String("ok")), qPrintable(b.last()));
        QVERIFY2(b.ask(QStringLiteral("day 00001 2026-12-10 Vana")).startsWith(QLatin1String("rows=0")),
                 qPrintable(b.last()));
        QVERIFY2(b.ask(QStringLiteral("found")).startsWith(QLatin1String("rows=")), qPrintable(b.last()));

        QVERIFY(kltest::spustNastroj(QStringLiteral("bash"), {script, QStringLiteral("stop"), cluster}).ok);
        // A look-up as the code is typed says so too, not the driver's own words.
        const QString lookup = b.ask(QStringLiteral("code 00001"));
        const QString refused = b.ask(QStringLiteral("edit 09:00"));
        const bool back =
            kltest::spustNastroj(QStringLiteral("bash"), {script, QStringLiteral("restart"), cluster}).ok;
        QVERIFY(back);
        QVERIFY2(refused.startsWith(QLatin1String("ok state=browse msg=")), qPrintable(refused));
        QVERIFY2(msg(refused).startsWith(tk::lostConnectionText()), qPrintable(refused));
        QVERIFY2(msg(lookup).startsWith(tk::lostConnectionText()), qPrintable(lookup));

        // The test's own link died with the server too: its first use may report that once.
        tk::guard([&] { count(QStringLiteral("BlokRes")); });
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
        QCOMPARE(b.ask(QStringLiteral("edit 09:00")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("client Novák Jan")), QStringLiteral("ok state=edit msg="));
        QCOMPARE(b.ask(QStringLiteral("post")), QStringLiteral("ok state=browse msg="));
        QCOMPARE(count(QStringLiteral("Reserve where JmenoPac='Novák Jan'")), 1);
        QCOMPARE(count(QStringLiteral("BlokRes")), 0);
    }
};

QTEST_MAIN(TestStanice)
#include "tst_stanice.moc"
