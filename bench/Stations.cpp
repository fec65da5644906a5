/*
 * Measures several program processes, the stations, as they book on the same few workplace-days,
 * and then checks the database. runStations spawns this executable with --station-prepare, which
 * founds the days and lists them in a days file. It then runs one station alone and afterwards the
 * chosen number together. Each runs runStation: a workplace-day refresh every 200 ms and a booking
 * every two to four seconds, logged as tab-separated lines in its own file. runStations reads
 * those files and compares the bookings the stations were told were stored with the rows of
 * Reserve. It counts the lock rows left in BlokRes and prints a table, and it returns 0 only when
 * everything agrees.
 */
#include "Stations.h"

#include "Common.h"
#include "FillClinic.h"
#include "Okno.h"

#include "data/KLConect.h"
#include "editing/PanelDetailu.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/IniFile.h"
#include "toolkit/widgets/DBEdit.h"
#include "toolkit/widgets/DBNavigator.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <map>
#include <random>
#include <spawn.h>
#include <sys/wait.h>

// Passed to posix_spawn, so the stations inherit this process's environment.
extern char** environ;

namespace bench {

namespace {

using Steady = std::chrono::steady_clock;
using N = tk::DBNavigator;

// The five workplaces every station books on.
const QStringList& sharedWorkplaces() {
    static const QStringList list{QStringLiteral("00001"), QStringLiteral("00002"), QStringLiteral("00003"),
                                  QStringLiteral("00004"), QStringLiteral("00005")};
    return list;
}
// Days founded on each of them for the stations: more free slots than the stations can book.
constexpr int kDaysEach = 24;
// The length of a station's tick; a tick that ends sooner sleeps out the rest.
constexpr int kRefreshMs = 200;
// A booking every two to four seconds.
constexpr int kBookMinMs = 2000, kBookSpreadMs = 2000;

double msSince(Steady::time_point t0) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

// Unlocks with an empty password. processEvents lets the click's handling run before the window is
// asked.
bool unlock(TFoKL& w) {
    control<QLineEdit>(w, "EdHeslo")->clear();
    control<QPushButton>(w, "BtOK")->click();
    QApplication::processEvents();
    return w.isUnlocked();
}

// What another station's work makes the program say, and a user expects: the workplace-day is being
// booked elsewhere, or the slot was changed meanwhile. Anything else is an error.
bool expectedRefusal(const QString& text) {
    // Matched against the program's own message texts; any other text is counted as an error.
    return text.contains(QStringLiteral("je blokováno")) || text.contains(QStringLiteral("mezitím změnila"));
}

struct Day {
    QString objekt;
    QDate den;
};

// Each line reads "workplace<TAB>YYYY-MM-DD". A missing file gives an empty list, which runStation
// treats as a failed start.
QList<Day> readDays(const QString& file) {
    QList<Day> days;
    QFile f(file);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line :
             QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            days.append({line.section(QLatin1Char('\t'), 0, 0),
                         QDate::fromString(line.section(QLatin1Char('\t'), 1, 1), Qt::ISODate)});
    return days;
}

// The folder of station `id`: its own settings file (its own name in the lock rows) on the run's database.
QString stationRoot(const StationsRun& run, int id) {
    // The id is padded to two digits: station 3 gets stations/03 and STANICE03.
    const QString root = run.runRoot + QStringLiteral("/stations/%1").arg(id, 2, 10, QLatin1Char('0'));
    QDir().mkpath(programFolderIn(root));
    const QString idPc = QStringLiteral("STANICE%1").arg(id, 2, 10, QLatin1Char('0'));
    if (run.place.onServer()) {
        writeServerSettings(root, run.dataSource, run.prefix, idPc);
    } else {
        QFile f(root + QStringLiteral("/Kinemo.INI"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw tk::DatabaseError(QStringLiteral("cannot write ") + f.fileName());
        f.write(QStringLiteral("[Connect]\nEngine=sqlite\nDataSource=%1\nIdPc=%2\n")
                    .arg(QFileInfo(databaseFileIn(run.runRoot)).absolutePath(), idPc)
                    .toUtf8());
    }
    return root;
}

// argv points into the QByteArrays of `args`, which the caller holds through the call. posix_spawn
// does not search PATH, so args[0] must be a path.
pid_t spawn(const QList<QByteArray>& args) {
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw tk::DatabaseError(QStringLiteral("cannot start ") + QString::fromLocal8Bit(args.front()));
    return pid;
}

// Waits for the processes until `limit`; those still running then are killed and reported stuck. The
// exit codes of the others go to `codes`.
QList<int> waitAll(const QList<pid_t>& pids, Steady::time_point limit, QMap<pid_t, int>& codes) {
    QList<int> stuck;
    QSet<pid_t> left(pids.begin(), pids.end());
    while (!left.isEmpty()) {
        // The loop walks a copy, because finished pids are removed from `left` inside it.
        for (pid_t pid : QList<pid_t>(left.begin(), left.end())) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // An exit code, or 128 plus the signal number; a process killed by SIGKILL gives
                // 137.
                codes[pid] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                left.remove(pid);
            }
        }
        // Past the limit, the processes left are killed and reaped. They are reported by their
        // index in `pids`, and no code goes into `codes`.
        if (!left.isEmpty() && Steady::now() > limit) {
            for (pid_t pid : left) {
                stuck << int(pids.indexOf(pid));
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            break;
        }
        QThread::msleep(100);
    }
    return stuck;
}

// What a station wrote: its refresh and booking times, the bookings it was told were stored, the
// refusals and errors it was shown.
struct Report {
    std::vector<double> refreshes, bookings;
    std::map<int, QString> stored; // IDRes -> birth number
    int refused = 0;
    QStringList errors;
    int full = 0; // ticks that found no free slot to book
};

// A missing file leaves `r` unchanged. Several files can be read into one Report, and their counts
// add up.
void readReport(const QString& file, Report& r) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList p = line.split(QLatin1Char('\t'));
        // Unknown lines are skipped. `stored` is keyed by IDRes, so a later line for the same slot
        // replaces an earlier one.
        if (p.at(0) == QLatin1String("refresh") && p.size() > 1)
            r.refreshes.push_back(p.at(1).toDouble());
        else if (p.at(0) == QLatin1String("book") && p.size() > 1)
            r.bookings.push_back(p.at(1).toDouble());
        else if (p.at(0) == QLatin1String("stored") && p.size() > 2)
            r.stored[p.at(1).toInt()] = p.at(2);
        else if (p.at(0) == QLatin1String("refused"))
            ++r.refused;
        else if (p.at(0) == QLatin1String("full"))
            ++r.full;
        else if (p.at(0) == QLatin1String("error"))
            r.errors << p.mid(1).join(QLatin1Char(' '));
    }
}

// A connection to the run's database as an installation under `root` makes it.
std::unique_ptr<tk::Connection> connectTo(const QString& root) {
    // The same settings file and functions the program uses, so this connection reaches the same
    // database.
    const tk::IniFile ini(root + QStringLiteral("/Kinemo.INI"));
    const QString engine = KLEngine(ini);
    auto c = std::make_unique<tk::Connection>(QStringLiteral("bench-stations"));
    c->setEngine(tk::makeEngine(engine));
    c->setConnectionString(
        RetezecPripojeni(ini, QStringLiteral("Kalendo"), VychoziDataSource(engine, programFolderIn(root))));
    c->open();
    return c;
}

QString ms(double v) {
    // NaN shows as a dash. Below 10 ms two decimals are kept: 3.456 gives "3.46 ms" and 12.34
    // gives "12.3 ms".
    return std::isnan(v) ? QStringLiteral("–")
                         : QString::number(v, 'f', v < 10 ? 2 : 1) + QStringLiteral(" ms");
}

} // namespace

int prepareStationDays(const QString& root, const QString& daysFile) {
    // The quiet dialogs gather the texts the program would show; the failure message below prints
    // them.
    QuietDialogs& dialogs = installQuietDialogs();
    Program p(programFolderIn(root));
    if (!p.start() || !unlock(*p.w)) {
        std::fprintf(stderr, "the program did not start on %s\n", qPrintable(root));
        return 1;
    }
    QFile out(daysFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 1;
    for (const QString& objekt : sharedWorkplaces()) {
        // Days are founded after each workplace's latest reservation, so they start empty; a
        // workplace without reservations starts from today.
        const QVariant last =
            scalar(*p.dm, QStringLiteral("select max(DatumCas) from Reserve where Objekt=?"),
                   {tk::Bound{objekt, tk::FieldType::String}}, {tk::FieldType::DateTime});
        QDate d = last.isNull() ? tk::toDate(tk::clock().today()) : tk::toDate(last.toDouble());
        const std::optional<Pracoviste> pr = p.dm->ciselniky().NajdiPracoviste(objekt);
        for (int i = 0; i < kDaysEach; ++i) {
            // Moves on to the next day on which NepracovniDen returns 0 for this workplace.
            do
                d = d.addDays(1);
            while (p.dm->ciselniky().NepracovniDen(d, pr) != 0);
            workplaceSelection(*p.w, Obdobi::Den, d, objekt);
            QApplication::processEvents();
            // Founded through the list panel's button, as a user would. Its text and state are
            // kept beforehand for the failure message.
            auto* bb = control<QPushButton>(*p.w->PSeznam, "BbTiskNovy");
            const QString face = bb->text();
            const bool enabled = bb->isEnabled();
            bb->click();
            QApplication::processEvents();
            // An empty QReserve after the click means the day was not founded. The exit code 1
            // makes runStations stop.
            if (p.dm->rezervace().QReserve->isEmpty()) {
                std::fprintf(stderr, "%s %s could not be founded (the button showed \"%s\"%s; %s)\n",
                             qPrintable(objekt), qPrintable(d.toString(Qt::ISODate)), qPrintable(face),
                             enabled ? "" : ", disabled", qPrintable(dialogs.shown.join(QLatin1Char('|'))));
                return 1;
            }
            // Written workplace by workplace in date order. runStation's choice of the first two
            // open days relies on that order.
            out.write(QStringLiteral("%1\t%2\n").arg(objekt, d.toString(Qt::ISODate)).toUtf8());
        }
    }
    return 0;
}

int runStation(const QString& root, int id, int seconds, const QString& daysFile, const QString& resultFile) {
    QuietDialogs& dialogs = installQuietDialogs();
    QFile out(resultFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 2;
    // Each line written at once: what a station stored counts even when it is killed afterwards.
    const auto write = [&](const QString& line) {
        out.write(line.toUtf8() + '\n');
        out.flush();
    };
    const QList<Day> days = readDays(daysFile);
    Program p(programFolderIn(root));
    if (days.isEmpty() || !p.start() || !unlock(*p.w)) {
        write(QStringLiteral("error\tthe station did not start"));
        return 1;
    }
    TFoKL& w = *p.w;
    TRezervace& rez = p.dm->rezervace();
    tk::Dataset& q = *rez.QReserve;
    N& nav = *control<N>(*w.PSeznam, "Navigator");
    auto* rcPole = control<tk::DBEdit>(*w.GBDetail, "EdDRCP");
    // Each station books its own client, so that the database tells whose booking a row is.
    const QString rc = scalar(*p.dm, QStringLiteral("select RC from Pacienti where IDPacienta=?"),
                              {tk::Bound{100 + id, tk::FieldType::Integer}})
                           .toString()
                           .trimmed();
    // Seeded from the id: every station follows its own sequence, and a rerun repeats it (station
    // 0 gets 7919).
    std::mt19937 rng(uint32_t(7919 * (id + 1)));
    // Writes each dialog text shown since index `from` as a refused or error line, and returns
    // them so that the caller can tell whether any message came.
    const auto shown = [&](qsizetype from) {
        const QStringList texts = dialogs.shown.mid(from);
        for (const QString& t : texts)
            write(
                (expectedRefusal(t) ? QStringLiteral("refused\t") : QStringLiteral("error\t")) +
                QString(t).replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QChar()));
        return texts;
    };

    QSet<int> full; // days this station found without a free slot
    int current = 0;
    const auto book = [&] {
        int slot = 0;
        // Rows are numbered from 1. The first row with a positive Doba and with neither name nor
        // birth number is a free slot; 0 means none was found.
        for (int r = 1; r <= q.recordCount() && slot == 0; ++r)
            if (q.rowValue(r, *rez.QReserveDoba).toInt() > 0 &&
                q.rowValue(r, *rez.QReserveJmenoPac).toString().trimmed().isEmpty() &&
                q.rowValue(r, *rez.QReserveRCPacienta).toString().trimmed().isEmpty())
                slot = q.rowValue(r, *rez.QReserveIDRes).toInt();
        // A slot that is missing, or gone by the time locate looks for it, marks the day full for
        // this station, and later ticks pick other days.
        if (slot == 0 || !q.locate(QStringLiteral("IDRes"), slot)) {
            write(QStringLiteral("full"));
            full.insert(current);
            return;
        }
        // Only the dialogs shown from here on belong to this booking.
        const qsizetype before = dialogs.shown.size();
        const auto t0 = Steady::now();
        nav.button(N::Edit)->click();
        // Edit can be refused, for example while another station holds the day's lock; the message
        // is logged and the tick ends.
        if (!q.isEditing()) {
            shown(before);
            return;
        }
        // Home puts the cursor at the field's start before the birth number is typed.
        QTest::keyClick(rcPole, Qt::Key_Home);
        QTest::keyClicks(rcPole, rc);
        nav.button(N::Post)->click();
        // processEvents lets Post's refresh and any dialog run before the time is taken, so the
        // time covers Edit, typing and Post.
        QApplication::processEvents();
        const double t = msSince(t0);
        const QStringList texts = shown(before);
        // Still editing after Post means the post was refused. Cancel leaves the row, so the next
        // tick can refresh.
        if (q.isEditing()) {
            nav.button(N::Cancel)->click();
            QApplication::processEvents();
            return;
        }
        // Stored as far as the user can tell: no message, the row shows the client.
        if (texts.isEmpty() && q.locate(QStringLiteral("IDRes"), slot) &&
            rez.QReserveRCPacienta->asString().trimmed() == rc) {
            // A booking time is written only for bookings that were stored.
            write(QStringLiteral("book\t%1").arg(t, 0, 'f', 3));
            write(QStringLiteral("stored\t%1\t%2").arg(slot).arg(rc));
        }
    };

    const auto end = Steady::now() + std::chrono::seconds(seconds);
    // The first booking falls 2000 to 3999 ms after the start, like each one after it.
    auto nextBooking = Steady::now() + std::chrono::milliseconds(kBookMinMs + int(rng() % kBookSpreadMs));
    while (Steady::now() < end) {
        const auto tick = Steady::now();
        try {
            // The stations crowd onto the same few days: of a workplace, one of the first two days that
            // this station has not yet seen full, so that they meet on the same day's lock and slots.
            const QString& objekt = sharedWorkplaces().at(int(rng() % uint32_t(sharedWorkplaces().size())));
            QList<int> open;
            for (int i = 0; i < days.size() && open.size() < 2; ++i)
                if (days.at(i).objekt == objekt && !full.contains(i))
                    open << i;
            // Every day of the drawn workplace is full for this station, so it stops early with
            // exit code 0.
            if (open.isEmpty())
                break;
            current = open.at(int(rng() % uint32_t(open.size())));
            const Day& d = days.at(current);
            const qsizetype before = dialogs.shown.size();
            const auto t0 = Steady::now();
            workplaceSelection(w, Obdobi::Den, d.den, d.objekt);
            // The refresh time covers only the change of selection and the refresh it triggers.
            write(QStringLiteral("refresh\t%1").arg(msSince(t0), 0, 'f', 3));
            shown(before);
            if (Steady::now() >= nextBooking) {
                book();
                nextBooking =
                    Steady::now() + std::chrono::milliseconds(kBookMinMs + int(rng() % kBookSpreadMs));
            }
        } catch (const tk::DatabaseError& e) {
            // An error ends only this tick; the station goes on until its time is up.
            write(QStringLiteral("error\t") + e.message().replace(QLatin1Char('\n'), QLatin1Char(' ')));
        } catch (const tk::Abort&) {
            write(QStringLiteral("error\tan action was refused without a message"));
        }
        QApplication::processEvents();
        // For example, a tick of 150 ms sleeps 50 ms; a tick longer than 200 ms does not sleep.
        const double rest = kRefreshMs - msSince(tick);
        if (rest > 0)
            QThread::usleep(useconds_t(rest * 1000));
    }
    return 0;
}

int runStations(const StationsRun& run, QTextStream& out, QTextStream& log) {
    const QString daysFile = run.runRoot + QStringLiteral("/days.txt");
    // A station's arguments. Its result file is named station<id>.txt in the run's folder,
    // unpadded, unlike its stations/NN folder.
    const auto processArgs = [&](const char* mode, const QString& root, int id, int seconds) {
        return QList<QByteArray>{run.exe.toLocal8Bit(),
                                 QByteArray(mode),
                                 root.toLocal8Bit(),
                                 QByteArrayLiteral("--station-id"),
                                 QByteArray::number(id),
                                 QByteArrayLiteral("--seconds"),
                                 QByteArray::number(seconds),
                                 QByteArrayLiteral("--days"),
                                 daysFile.toLocal8Bit(),
                                 QByteArrayLiteral("--out"),
                                 (run.runRoot + QStringLiteral("/station%1.txt").arg(id)).toLocal8Bit()};
    };
    log << "  founding " << kDaysEach << " days on each of " << sharedWorkplaces().size() << " workplaces\n";
    log.flush();
    {
        QMap<pid_t, int> codes;
        const pid_t pid = spawn(processArgs("--station-prepare", stationRoot(run, 0), 0, 0));
        waitAll({pid}, Steady::now() + std::chrono::minutes(10), codes);
        // A code of -1 stands for a prepare that was killed as stuck, since waitAll records no
        // code for it.
        if (codes.value(pid, -1) != 0) {
            log << "  founding the days failed\n";
            return 1;
        }
    }
    const QList<Day> days = readDays(daysFile);

    // One station alone, then all of them together; station 0 is the one alone.
    const int aloneSeconds = std::min(60, run.seconds);
    log << "  one station for " << aloneSeconds << " s\n";
    log.flush();
    QMap<pid_t, int> codes;
    // Station 0 ends before the others start. Its code stays in `codes` with theirs, so the table
    // subtracts it from `failed`.
    const pid_t alone = spawn(processArgs("--station", stationRoot(run, 0), 0, aloneSeconds));
    QList<int> stuckAlone = waitAll({alone}, Steady::now() + std::chrono::seconds(aloneSeconds + 120), codes);
    log << "  " << run.stations << " stations for " << run.seconds << " s\n";
    log.flush();
    QList<pid_t> pids;
    for (int i = 1; i <= run.stations; ++i)
        pids << spawn(processArgs("--station", stationRoot(run, i), i, run.seconds));
    // The stations together get 180 s of grace beyond their run time.
    const QList<int> stuck = waitAll(pids, Steady::now() + std::chrono::seconds(run.seconds + 180), codes);

    Report one, all;
    readReport(run.runRoot + QStringLiteral("/station0.txt"), one);
    for (int i = 1; i <= run.stations; ++i)
        readReport(run.runRoot + QStringLiteral("/station%1.txt").arg(i), all);
    int failed = 0;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it)
        failed += it.value() != 0;

    // What the stations were told they stored against what the database holds on the founded days.
    std::map<int, QString> told = one.stored;
    // insert keeps existing keys, so for an IDRes reported by both runs the lone station's birth
    // number stays.
    told.insert(all.stored.begin(), all.stored.end());
    auto db = connectTo(stationRoot(run, 0));
    std::map<int, QString> inDb;
    // Each founded day is read as the half-open range [day, next day).
    for (const Day& d : days)
        for (const QVariantList& r : db->select(
                 QStringLiteral("select IDRes,RCPacienta from Reserve where Objekt=? and DatumCas>=? and "
                                "DatumCas<?"),
                 {tk::Bound{d.objekt, tk::FieldType::String},
                  tk::Bound{tk::fromDate(d.den), tk::FieldType::DateTime},
                  tk::Bound{tk::fromDate(d.den.addDays(1)), tk::FieldType::DateTime}},
                 {tk::FieldType::Integer, tk::FieldType::String})) {
            const QString booked = r.value(1).toString().trimmed();
            // Only rows whose birth number has more than one character are counted as booked.
            if (booked.size() > 1)
                inDb[r.value(0).toInt()] = booked;
        }
    int missing = 0, untold = 0;
    for (const auto& [id, rc] : told)
        missing += inDb.count(id) == 0 || inDb.at(id) != rc;
    for (const auto& [id, rc] : inDb)
        untold += told.count(id) == 0;
    // Lock rows in BlokRes still present once every station has ended.
    const qint64 locks =
        db->select(QStringLiteral("select count(*) from BlokRes"), {}, {tk::FieldType::Integer})
            .value(0)
            .value(0)
            .toLongLong();
    // The connection closes before the table is written.
    db.reset();

    const double p95one = percentile(one.refreshes, 0.95), p95all = percentile(all.refreshes, 0.95);
    out << "\n| measurement | one station alone | " << run.stations << " stations at once |\n|---|---|---|\n";
    out << "| refreshes of a workplace-day (a click every " << kRefreshMs << " ms) | " << one.refreshes.size()
        << " | " << all.refreshes.size() << " |\n";
    out << "| refresh: median | " << ms(median(one.refreshes)) << " | " << ms(median(all.refreshes))
        << " |\n";
    out << "| refresh: 95th percentile | " << ms(p95one) << " | " << ms(p95all) << " |\n";
    // The ratio of the together p95 to the lone p95; for example, 40 ms alone and 100 ms together
    // give 2.50×.
    out << "| 95th percentile, together ÷ alone | | " << QString::number(p95all / p95one, 'f', 2) << "× |\n";
    out << "| refresh: slowest | "
        << ms(one.refreshes.empty() ? NAN : *std::max_element(one.refreshes.begin(), one.refreshes.end()))
        << " | "
        << ms(all.refreshes.empty() ? NAN : *std::max_element(all.refreshes.begin(), all.refreshes.end()))
        << " |\n";
    out << "| bookings told stored | " << one.stored.size() << " | " << all.stored.size() << " |\n";
    out << "| booking (Edit, birth number typed, Post): median, 95th percentile | "
        << ms(median(one.bookings)) << ", " << ms(percentile(one.bookings, 0.95)) << " | "
        << ms(median(all.bookings)) << ", " << ms(percentile(all.bookings, 0.95)) << " |\n";
    out << "| bookings refused (the day booked at another station, the slot changed meanwhile) | "
        << one.refused << " | " << all.refused << " |\n";
    out << "| other messages or errors shown | " << one.errors.size() << " | " << all.errors.size() << " |\n";
    // The lone column shows the lone station's stuck count and whether it ended with an error; the
    // together column removes that error from `failed`.
    out << "| stations stuck / ended with an error | " << stuckAlone.size() << " / "
        << (codes.value(alone, -1) != 0) << " | " << stuck.size() << " / "
        << failed - (codes.value(alone, -1) != 0) << " |\n";
    out << "\nDatabase afterwards: " << told.size() << " bookings told stored, " << inDb.size()
        << " booked rows on the founded days; told stored but missing or another client's: " << missing
        << "; booked but never told stored: " << untold << "; lock rows left: " << locks << ".\n";
    QStringList errors = one.errors + all.errors;
    // The messages of both runs, without duplicates; at most the first ten are printed.
    errors.removeDuplicates();
    for (const QString& e : errors.mid(0, 10))
        out << "- shown: " << e << "\n";
    out.flush();
    // Returns 0 only when the database matches what the stations were told, no lock rows are left,
    // and no station got stuck, failed or was shown an error.
    return missing == 0 && untold == 0 && locks == 0 && stuck.isEmpty() && stuckAlone.isEmpty() &&
                   failed == 0 && one.errors.isEmpty() && all.errors.isEmpty()
               ? 0
               : 1;
}

} // namespace bench
