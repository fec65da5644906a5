// A replicated server taking over while stations book: the test makes two clusters of its own, a primary
// and a synchronous streaming standby, puts the program's database on them and lets station processes
// (tests/stations/stanice.cpp), whose settings name both servers, book and cancel without pause. Ten times
// the primary is lost at once and the standby promoted; the lost one comes back as the new standby.

#include "support/KalendoFixture.h"
#include "support/Nastroje.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Engine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace kltest;

namespace {

qint64 ted() {
    return QDateTime::currentMSecsSinceEpoch();
}

// One station in the mode "run": its own settings file naming the servers; what it tells arrives line
// by line in its answer file (under Wine a parent can miss lines on a pipe).
class Stanice {
public:
    Stanice(const ProgramFolder& shared, const QString& id) : id_(id) {
        QDir(dir_.path()).mkpath(QStringLiteral("Kalend"));
        QFile ini(dir_.path() + QStringLiteral("/Kinemo.INI"));
        if (ini.open(QIODevice::WriteOnly))
            ini.write((QStringLiteral("[Connect]\r\n") + shared.serverKeys() + QStringLiteral("IdPc=") + id +
                       QStringLiteral("\r\n"))
                          .toUtf8());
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
        if (process_.state() == QProcess::NotRunning)
            return;
        send(QStringLiteral("stop"));
        send(QStringLiteral("quit"));
        if (!process_.waitForFinished(10000))
            process_.kill();
        process_.waitForFinished(5000);
    }
    const QString& id() const { return id_; }
    bool running() const { return process_.state() == QProcess::Running; }

    void send(const QString& line) {
        process_.write((line + QLatin1Char('\n')).toUtf8());
        process_.waitForBytesWritten(5000);
    }
    // The next whole line, or "" when none came in time.
    QString line(int timeout) {
        const QDeadlineTimer konec(timeout);
        for (;;) {
            prijato_ += odpovedi_.readAll();
            const qsizetype n = prijato_.indexOf('\n');
            if (n >= 0) {
                const QString radek = QString::fromUtf8(prijato_.left(n)).trimmed();
                prijato_.remove(0, n + 1);
                return radek;
            }
            if (konec.hasExpired() || process_.state() == QProcess::NotRunning)
                return {};
            QThread::msleep(5);
        }
    }
    QString ask(const QString& command) {
        send(command);
        return line(60000);
    }

private:
    QString id_;
    QTemporaryDir dir_;
    QProcess process_;
    QFile odpovedi_;
    QByteArray prijato_;
};

// What the stations told, all of them together.
struct Zaznam {
    QSet<QString> ulozeno;             // told stored and not cancelled
    QSet<QString> nejiste;             // a booking or cancellation whose post was cut: either way is right
    QMap<QString, qint64> posledni;    // station: the time of its last action that got through
    QStringList chyby;                 // messages that are neither a lost link nor a refusal of the rules
    int preruseni = 0, zapsano = 0;    // lost-link messages; bookings told stored
    QMap<QString, QStringList> dejiny; // booking: what the stations told of it, to show a lost one's story

    // One line of a station; the line "paused" or "stopped" returns true.
    bool zpracuj(const QString& stanice, const QString& radek) {
        const QString druh = radek.section(QLatin1Char(' '), 0, 0);
        const qint64 cas = radek.section(QLatin1Char(' '), 1, 1).toLongLong();
        const QString text = radek.section(QLatin1Char(' '), 2);
        dejiny[text] << stanice + QLatin1Char(' ') + radek;
        // Every line, to follow a lost booking's neighbours.
        if (qEnvironmentVariableIsSet("KALENDO_PREVZETI_LOG"))
            qDebug("%s %s", qPrintable(stanice), qPrintable(radek.left(200)));
        if (druh == QLatin1String("stored")) {
            ulozeno << text;
            ++zapsano;
        } else if (druh == QLatin1String("cancelled")) {
            ulozeno.remove(text);
            nejiste.remove(text);
        } else if (druh == QLatin1String("doubt") || druh == QLatin1String("doubtcancel")) {
            ulozeno.remove(text);
            nejiste << text;
        } else if (druh == QLatin1String("lost")) {
            ++preruseni;
        } else if (druh != QLatin1String("ok")) {
            if (druh == QLatin1String("paused") || druh == QLatin1String("stopped"))
                return true;
            chyby << stanice + QStringLiteral(": ") + radek;
        }
        if (druh == QLatin1String("stored") || druh == QLatin1String("cancelled") ||
            druh == QLatin1String("ok"))
            posledni[stanice] = cas;
        return false;
    }
};

// The replicated pair of tools/pgcluster.sh, both clusters in a folder of their own under /tmp that the
// server's user can enter; removed with this object, also when the test fails.
class Dvojice {
public:
    Dvojice()
        : script_(qEnvironmentVariable("KALENDO_TEST_PG_SCRIPT")),
          koren_(QStringLiteral("/tmp/kalendo-failover-%1").arg(QCoreApplication::applicationPid())) {}
    ~Dvojice() {
        if (script_.isEmpty())
            return;
        for (const QString& d : dirs_)
            skript({QStringLiteral("kill"), d});
        spustNastroj(QStringLiteral("rm"), {QStringLiteral("-rf"), koren_});
    }
    bool usable() const {
        return tktest::onServer() && !script_.isEmpty() && nastrojExistuje(QStringLiteral("bash"));
    }

    // The primary and its standby; "" or why not.
    QString make() {
        spustNastroj(QStringLiteral("rm"), {QStringLiteral("-rf"), koren_});
        spustNastroj(QStringLiteral("mkdir"), {QStringLiteral("-p"), koren_});
        const VystupNastroje a = skript({QStringLiteral("primary"), dirs_[0]});
        if (!a.ok)
            return a.chyba;
        const VystupNastroje b = skript({QStringLiteral("standby"), dirs_[1], dirs_[0]});
        if (!b.ok)
            return b.chyba;
        ports_[0] = a.vystup.trimmed().toInt();
        ports_[1] = b.vystup.trimmed().toInt();
        return {};
    }
    QString hosts() const {
        return QStringLiteral("127.0.0.1:%1,127.0.0.1:%2").arg(ports_[0]).arg(ports_[1]);
    }
    QString primary() const { return QStringLiteral("127.0.0.1:%1").arg(ports_[primar_]); }

    // The primary lost at once, the standby promoted (its time when it takes writes in `promoted`), the
    // lost one made again as the new primary's standby; "" or what failed.
    QString failover(qint64& promoted) {
        const QString stary = dirs_[primar_], novy = dirs_[1 - primar_];
        if (const VystupNastroje v = skript({QStringLiteral("kill"), stary}); !v.ok)
            return QStringLiteral("kill: ") + v.chyba;
        if (const VystupNastroje v = skript({QStringLiteral("promote"), novy}); !v.ok)
            return QStringLiteral("promote: ") + v.chyba;
        promoted = ted();
        const VystupNastroje v = skript({QStringLiteral("standby"), stary, novy});
        if (!v.ok)
            return QStringLiteral("standby: ") + v.chyba;
        if (v.vystup.trimmed().toInt() != ports_[primar_])
            return QStringLiteral("the new standby is on another port: ") + QString::fromUtf8(v.vystup);
        primar_ = 1 - primar_;
        return {};
    }

private:
    VystupNastroje skript(const QStringList& args) const {
        return spustNastroj(QStringLiteral("bash"), QStringList{script_} + args, 120000);
    }

    QString script_, koren_;
    QString dirs_[2] = {koren_ + QStringLiteral("/a"), koren_ + QStringLiteral("/b")};
    int ports_[2] = {0, 0};
    int primar_ = 0;
};

} // namespace

class TestPrevzeti : public QObject {
    Q_OBJECT

    // What the new primary holds: every booked slot as OBJ/yyyyMMddhhmm/NAME, the lock rows, and the
    // number of slots holding two rows.
    struct Stav {
        QSet<QString> rezervace;
        QStringList zamky;
        int dvojite = -1;
    };
    static Stav stavNa(const QString& server, const QString& prefix) {
        Stav s;
        tk::Connection c(QStringLiteral("prevzeti"));
        c.setEngine(tk::makeEngine(tktest::testEngine()));
        c.setConnectionString(
            QStringLiteral(
                "Data Source =%1;Initial Catalog=Kalendo;User ID=%2;Password=%3;Database Prefix=%4;")
                .arg(server, tktest::pgUser(), tktest::pgPassword(), prefix));
        c.open();
        for (const QVariantList& r : c.select(
                 QStringLiteral("select Objekt,DatumCas,JmenoPac from Reserve where Doba>0 and JmenoPac<>''"),
                 {}, {tk::FieldType::String, tk::FieldType::DateTime, tk::FieldType::String}))
            s.rezervace
                << r.value(0).toString().trimmed() + QLatin1Char('/') +
                       tk::toDateTime(r.value(1).toDouble()).toString(QStringLiteral("yyyyMMddhhmm")) +
                       QLatin1Char('/') + r.value(2).toString().trimmed();
        for (const QVariantList& r : c.select(QStringLiteral("select Objekt,IdPC from BlokRes"), {},
                                              {tk::FieldType::String, tk::FieldType::String}))
            s.zamky << r.value(0).toString().trimmed() + QLatin1Char('/') + r.value(1).toString().trimmed();
        s.dvojite =
            c.select(QStringLiteral("select count(*) from Reserve a where Doba>0 and exists (select * "
                                    "from Reserve b where b.Objekt=a.Objekt and b.DatumCas=a.DatumCas "
                                    "and b.IDRes<>a.IDRes and b.Doba>0)"),
                     {}, {tk::FieldType::Integer})
                .value(0)
                .value(0)
                .toInt();
        c.close();
        return s;
    }

private Q_SLOTS:
    void initTestCase() { tktest::installTestEnvironment(); }

    // Ten rounds: stations at work, the primary killed, the standby promoted. Each round every station's
    // next action gets through within 10 s of the promotion, no booking it was told is stored is missing on
    // the new primary, no slot holds two rows and, the stations paused between their attempts, no lock
    // row is left. A booking whose commit the kill cut may be there though the station was not told.
    void stationsCarryOnWhenTheStandbyTakesOver() {
        Dvojice dvojice;
        if (!dvojice.usable())
            QSKIP("needs a PostgreSQL server and tools/pgcluster.sh (KALENDO_TEST_PG_SCRIPT) to make a pair");
        if (const QString proc = dvojice.make(); !proc.isEmpty())
            QSKIP(qPrintable(QStringLiteral("tools/pgcluster.sh makes no replicated pair here: ") + proc));
        // The program's database is made on the pair through the settings naming both servers.
        const QByteArray puvodni = qgetenv("KALENDO_TEST_PG");
        qputenv("KALENDO_TEST_PG", dvojice.hosts().toUtf8());
        const auto zpet = qScopeGuard([&] { qputenv("KALENDO_TEST_PG", puvodni); });
        auto folder = std::make_unique<ProgramFolder>();
        folder->createKalendo(1);
        {
            std::unique_ptr<TDmKL> dm = openKalendo(*folder);
            execKL(*dm,
                   QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values "
                                  "('00001','Vana',30,'00',1,1,0,0,0),('00002','Masáž',30,'00',1,1,0,0,0)"));
            execKL(*dm,
                   QStringLiteral(
                       "insert into Pacienti (RC,Prijmeni,Jmeno) values ('8551011234','NOVÁKOVÁ','Jana')"));
        }
        const QStringList dny{QStringLiteral("2026-12-14"), QStringLiteral("2026-12-15"),
                              QStringLiteral("2026-12-16")};
        std::vector<std::unique_ptr<Stanice>> stanice;
        for (int i = 0; i < 3; ++i) {
            stanice.push_back(std::make_unique<Stanice>(*folder, QStringLiteral("STAN-%1").arg(i)));
            const QString a = stanice.back()->ask(QStringLiteral("start"));
            QVERIFY2(a.startsWith(QLatin1String("ok")), qPrintable(a));
        }
        for (const QString& obj : {QStringLiteral("00001"), QStringLiteral("00002")})
            for (const QString& den : dny) {
                QVERIFY(stanice[0]
                            ->ask(QStringLiteral("day %1 %2 Vana").arg(obj, den))
                            .startsWith(QLatin1String("rows=0")));
                const QString a = stanice[0]->ask(QStringLiteral("found"));
                QVERIFY2(a.startsWith(QLatin1String("rows=19")), qPrintable(a));
            }
        for (int i = 0; i < 3; ++i)
            stanice[size_t(i)]->send(
                QStringLiteral("run S%1 %2 %3").arg(i).arg(4300 + i).arg(dny.join(QLatin1Char(','))));

        Zaznam z;
        // Reads what the stations told until `hotovo` holds, for `ms` at most; false when time ran out.
        const auto ctiDokud = [&](const std::function<bool()>& hotovo, int ms) {
            const QDeadlineTimer konec(ms);
            while (!hotovo()) {
                if (konec.hasExpired())
                    return false;
                bool nic = true;
                for (auto& s : stanice)
                    for (QString r = s->line(0); !r.isEmpty(); r = s->line(0)) {
                        nic = false;
                        z.zpracuj(s->id(), r);
                    }
                if (nic)
                    QThread::msleep(10);
            }
            return true;
        };
        // Reads a station's lines up to the one starting with `konec`; "" or what went wrong.
        const auto cekejNa = [&](Stanice& s, const QString& konec) {
            for (;;) {
                const QString r = s.line(90000);
                if (r.isEmpty())
                    return s.id() + QStringLiteral(": no line \"") + konec + QStringLiteral("\"");
                if (!z.zpracuj(s.id(), r))
                    continue;
                if (!r.startsWith(konec) || !r.contains(QLatin1String(" state=browse")))
                    return s.id() + QStringLiteral(": ") + r;
                return QString();
            }
        };
        // The stations between two attempts, answered "paused" each.
        const auto zastav = [&]() {
            for (auto& s : stanice)
                s->send(QStringLiteral("pause"));
            QStringList proc;
            for (auto& s : stanice)
                proc << cekejNa(*s, QStringLiteral("paused"));
            proc.removeAll(QString());
            return proc.join(QLatin1Char('\n'));
        };
        // What the new primary holds against what the stations were told.
        int vPochybnosti = 0;
        qint64 povyseno = 0;
        const auto over = [&](int kolo) {
            const Stav s = stavNa(dvojice.primary(), folder->databasePrefix());
            const QSet<QString> ztracene = z.ulozeno - s.rezervace;
            const QSet<QString> neohlasene = s.rezervace - z.ulozeno;
            for (const QString& u : ztracene)
                qWarning("round %d, lost: %s (%s; the promotion at %lld)", kolo, qPrintable(u),
                         qPrintable(z.dejiny.value(u).join(QStringLiteral(", "))), povyseno);
            for (const QString& u : neohlasene)
                if (!z.nejiste.contains(u))
                    qInfo("round %d, stored though not told (its commit cut by the kill): %s", kolo,
                          qPrintable(u));
            vPochybnosti = int(neohlasene.size());
            QVERIFY2(s.zamky.isEmpty(), qPrintable(QStringLiteral("round %1, locks left: %2")
                                                       .arg(kolo)
                                                       .arg(s.zamky.join(QLatin1Char(',')))));
            QCOMPARE(s.dvojite, 0);
            QCOMPARE(int(ztracene.size()), 0);
            QVERIFY2(z.chyby.isEmpty(), qPrintable(z.chyby.join(QLatin1Char('\n'))));
        };

        QList<qint64> nejdele;
        for (int kolo = 1; kolo <= 10; ++kolo) {
            // Work first: every station has done something since the last round.
            const qint64 zacatek = ted();
            QVERIFY2(
                ctiDokud(
                    [&] {
                        return std::all_of(stanice.begin(), stanice.end(), [&](const auto& s) {
                            return z.posledni.value(s->id()) > zacatek + 300;
                        });
                    },
                    60000),
                qPrintable(QStringLiteral("round %1: a station did nothing before the failover").arg(kolo)));
            const QString proc = dvojice.failover(povyseno);
            QVERIFY2(proc.isEmpty(), qPrintable(proc));
            // Each station's first action that gets through after the promotion.
            ctiDokud(
                [&] {
                    return std::all_of(stanice.begin(), stanice.end(),
                                       [&](const auto& s) { return z.posledni.value(s->id()) >= povyseno; });
                },
                40000);
            qint64 nejvic = 0;
            QStringList casy;
            for (auto& s : stanice) {
                const qint64 t = z.posledni.value(s->id());
                QVERIFY2(t >= povyseno,
                         qPrintable(QStringLiteral("round %1: %2 is stuck").arg(kolo).arg(s->id())));
                casy << QStringLiteral("%1 %2 ms").arg(s->id()).arg(t - povyseno);
                nejvic = std::max(nejvic, t - povyseno);
            }
            nejdele << nejvic;
            const QString pauza = zastav();
            QVERIFY2(pauza.isEmpty(), qPrintable(pauza));
            over(kolo);
            if (QTest::currentTestFailed())
                return;
            qInfo("round %d: resumed after the promotion: %s; %d bookings told stored, %d stored though not "
                  "told",
                  kolo, qPrintable(casy.join(QStringLiteral(", "))), int(z.ulozeno.size()), vPochybnosti);
            QVERIFY2(
                nejvic <= 10000,
                qPrintable(QStringLiteral("round %1: a station resumed after %2 ms").arg(kolo).arg(nejvic)));
            for (auto& s : stanice)
                s->send(QStringLiteral("go"));
        }
        for (auto& s : stanice)
            s->send(QStringLiteral("stop"));
        for (auto& s : stanice) {
            const QString proc = cekejNa(*s, QStringLiteral("stopped "));
            QVERIFY2(proc.isEmpty(), qPrintable(proc));
        }
        over(11);
        if (QTest::currentTestFailed())
            return;
        QStringList kola;
        for (const qint64 t : nejdele)
            kola << QString::number(t);
        qInfo("10 failovers: the slowest station resumed after %s ms (max %lld ms); %d bookings told stored, "
              "%d "
              "lost-link messages, %d posts cut (in doubt), %d stored though not told, 0 lost",
              qPrintable(kola.join(QLatin1Char('/'))), *std::max_element(nejdele.begin(), nejdele.end()),
              z.zapsano, z.preruseni, int(z.nejiste.size()), vPochybnosti);
        QVERIFY(z.zapsano > 30);
        QVERIFY(z.preruseni > 0);
        stanice.clear();
        folder.reset();
    }
};

QTEST_MAIN(TestPrevzeti)
#include "tst_prevzeti.moc"
