// kalendo_bench: fills clinic-sized databases and times the program's main window on them.
//
//   kalendo_bench [cache folder] [--sizes 10000,100000,1000000] [--runs 15] [--profile N]
//                 [--workplaces 15] [--pg HOST:PORT [--delay-ms X]] [--quick]
//
// --workplaces N founds days on the first N workplaces only (5: a million rows make five workplaces of
// 200 000; up to 50, a chain: then 4 000 clients a workplace). --pg fills and measures the clinic on a
// PostgreSQL server (logged in as postgres) instead of SQLite files; --delay-ms X puts a relay between the
// program and the server that holds each packet X ms each way, for a clinic's network.
//
// --stations N runs N stations at once instead (separate processes of the program's window, each
// refreshing a workplace-day every 200 ms and booking every few seconds on the same five workplaces, for
// --seconds S, default 300) after one station alone, on the first of --sizes, and checks afterwards that
// the database holds exactly what the stations were told they stored.
//
// --profile N only repeats the workplace-day refresh N times in each child, for a profiler (perf follows
// the children).
//
// Each size is measured in a child process of its own, so that the peak memory reported is the
// program's, not the filler's. The child is this executable again with --measure.

#include "Common.h"
#include "FillClinic.h"
#include "Measure.h"
#include "Relay.h"
#include "Server.h"
#include "Stations.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/WidgetDialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QTextStream>
#include <QThread>

#include <cstdio>
#include <memory>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

// Declared so that posix_spawn can hand this process's whole environment to each child, including
// the QT_QPA_PLATFORM that main sets before anything is started.
extern char** environ;

namespace {

using namespace bench;

// Settings read from the command line by parse; the fields past quick only matter in a child,
// which is this executable started again with --measure, --station-prepare or --station.
struct Options {
    QString cache = QStringLiteral("/tmp/kalendo-bench");
    QList<qint64> sizes{10000, 100000, 1000000};
    int runs = 15;
    QString measureRoot; // set in the child
    // Where a child writes its results (--out): the measuring child's samples, or a station's
    // result file.
    QString resultFile;
    int profile = 0;
    Place place;
    // Accepted only together with --pg; parse refuses a delay on SQLite.
    double delayMs = 0;
    bool quick = false;
    int stations = 0; // several stations at once instead of the measurements
    // How long each station works in --stations mode; 0 is accepted.
    int seconds = 300;
    // A station's process (set in the child): its number, how long it works, the days it books on.
    QString stationRoot, prepareRoot, daysFile;
    // The station's number (--station-id), handed on unchanged to runStation.
    int stationId = 0;
};

void usage() {
    std::fprintf(stderr, "usage: kalendo_bench [cache folder] [--sizes 10000,100000,1000000] [--runs 15] "
                         "[--profile N] [--workplaces 15] [--pg HOST:PORT [--delay-ms X]] [--quick] "
                         "[--stations N [--seconds 300]]\n");
}

// Walks the arguments from index 1, since index 0 is the program. The value lambda moves i past an
// option's value; when the value is missing it gives an empty string and leaves i alone. An empty
// value then fails the checks below: runs, profile and stations become 0, and sizes becomes an
// empty list. The first argument without a dash is the cache folder, and a second one is refused.
// Returns false on any bad input, and main then prints the usage.
bool parse(const QStringList& args, Options& o) {
    bool cacheGiven = false;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args.at(i);
        const auto value = [&]() -> QString { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--sizes")) {
            o.sizes.clear();
            // Each part is trimmed, and empty parts are skipped, so "10000, ,100000" gives the two
            // sizes 10000 and 100000; any size under 100 rejects the whole line.
            for (const QString& s : value().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                bool ok = false;
                const qint64 n = s.trimmed().toLongLong(&ok);
                if (!ok || n < 100)
                    return false;
                o.sizes << n;
            }
            if (o.sizes.isEmpty())
                return false;
        } else if (a == QLatin1String("--runs")) {
            o.runs = value().toInt();
            if (o.runs < 1)
                return false;
        } else if (a == QLatin1String("--profile")) {
            o.profile = value().toInt();
            if (o.profile < 1)
                return false;
        } else if (a == QLatin1String("--workplaces")) {
            o.place.workplaces = value().toInt();
            // Workplaces must lie between 1 and kChainWorkplaces.
            if (o.place.workplaces < 1 || o.place.workplaces > kChainWorkplaces)
                return false;
        } else if (a == QLatin1String("--pg")) {
            o.place.server = value();
            // A colon is required because RunCopy takes the port from the text after the last
            // colon, so "db:5432" gives 5432.
            if (!o.place.server.contains(QLatin1Char(':')))
                return false;
        } else if (a == QLatin1String("--delay-ms")) {
            bool ok = false;
            o.delayMs = value().toDouble(&ok);
            if (!ok || o.delayMs < 0)
                return false;
        } else if (a == QLatin1String("--stations")) {
            o.stations = value().toInt();
            // At most 50 stations run at once.
            if (o.stations < 1 || o.stations > 50)
                return false;
        } else if (a == QLatin1String("--seconds")) {
            o.seconds = value().toInt();
            if (o.seconds < 0)
                return false;
        } else if (a == QLatin1String("--station")) {
            o.stationRoot = value();
        } else if (a == QLatin1String("--station-prepare")) {
            o.prepareRoot = value();
        } else if (a == QLatin1String("--station-id")) {
            o.stationId = value().toInt();
        } else if (a == QLatin1String("--days")) {
            o.daysFile = value();
        } else if (a == QLatin1String("--quick")) {
            o.quick = true;
        } else if (a == QLatin1String("--measure")) {
            o.measureRoot = value();
        } else if (a == QLatin1String("--out")) {
            o.resultFile = value();
        } else if (a.startsWith(QLatin1String("-")) || cacheGiven) {
            return false;
        } else {
            o.cache = a;
            cacheGiven = true;
        }
    }
    // A relay delay is only meaningful with a server, so --delay-ms without --pg is refused; a
    // delay of 0 passes everywhere.
    return o.delayMs == 0 || o.place.onServer();
}

// Puts a space before every third digit from the right: 1000000 has 7 digits, so spaces go in at 4
// and then at 1, giving "1 000 000".
QString grouped(qint64 n) {
    QString s = QString::number(n);
    for (int i = s.size() - 3; i > 0; i -= 3)
        s.insert(i, QLatin1Char(' '));
    return s;
}

// Describes the machine in one line for the output. The CPU is the first "model name" line of
// /proc/cpuinfo. Memory is MemTotal in kB, shown in GB with one decimal: 16384000 kB / 1024 / 1024
// = 15.6. When the files cannot be read, the text reads "unknown CPU" and 0.0 GB.
QString machine() {
    QString cpu;
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(info.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("model name"))) {
                cpu = line.section(QLatin1Char(':'), 1).trimmed();
                break;
            }
    qint64 memKb = 0;
    QFile mem(QStringLiteral("/proc/meminfo"));
    if (mem.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line : QString::fromUtf8(mem.readAll()).split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("MemTotal:")))
                memKb =
                    line.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char(' '), 0, 0).toLongLong();
    // idealThreadCount reports logical processors.
    return QStringLiteral("%1, %2 cores, %3 GB memory, Qt %4")
        .arg(cpu.isEmpty() ? QStringLiteral("unknown CPU") : cpu)
        .arg(QThread::idealThreadCount())
        .arg(memKb / 1024.0 / 1024.0, 0, 'f', 1)
        .arg(QString::fromLatin1(qVersion()));
}

// What one size's measuring child produced: its samples keyed by Sample::key, its peak memory and
// its exit status. Both stay -1 until the child has been waited for, and the table prints a -1
// memory as "–".
struct SizeResult {
    qint64 size = 0;
    QMap<QString, Sample> samples;
    long maxRssKb = -1;
    int exitCode = -1;
};

// Names the filled database on a server, so each size and workplace count gets its own; for
// example, 100000 rows on 15 workplaces gives "kbench100000w15_".
QString fillPrefix(qint64 size, const Place& place) {
    return QStringLiteral("kbench%1w%2_").arg(size).arg(place.workplaces);
}

// The database the measuring child works on, on a server: one of this run's own, so that two runs on one
// server do not take each other's copy away.
QString runPrefix() {
    // For example, process 4242 gives "kbenchrun4242_". Only this parent process calls it, so the
    // copy made, the prefix handed to the stations and the drop in ~RunCopy all use the same name.
    return QStringLiteral("kbenchrun%1_").arg(QCoreApplication::applicationPid());
}

// A copy of the filled database for a run (founding and booking write to it), reached through a relay
// when asked for; the copy on a server is dropped with this.
class RunCopy {
public:
    RunCopy(const QString& cacheRoot, const QString& runRoot, qint64 size, const Options& o) : o_(o) {
        QDir(runRoot).removeRecursively();
        QDir().mkpath(programFolderIn(runRoot) + QStringLiteral("data"));
        if (o.place.onServer()) {
            copyServerDatabase(o.place.server, fillPrefix(size, o.place), runPrefix());
            dataSource = o.place.server;
            if (o.delayMs > 0) {
                relay_ =
                    std::make_unique<Relay>(o.place.server.section(QLatin1Char(':'), -1).toInt(), o.delayMs);
                dataSource = QStringLiteral("127.0.0.1:%1").arg(relay_->port());
            }
            writeServerSettings(runRoot, dataSource, runPrefix());
        } else if (!QFile::copy(databaseFileIn(cacheRoot), databaseFileIn(runRoot))) {
            throw tk::DatabaseError(QStringLiteral("cannot copy the database to ") + runRoot);
        }
    }
    // The relay is stopped first; the run's databases are then dropped directly on the server's
    // own address, not through the relay.
    ~RunCopy() {
        relay_.reset();
        if (o_.place.onServer())
            dropServerDatabases(o_.place.server, runPrefix());
    }
    // Not copyable, because the destructor drops the server copy, and two owners would drop it
    // twice.
    RunCopy(const RunCopy&) = delete;
    RunCopy& operator=(const RunCopy&) = delete;

    QString dataSource; // the server's address the program uses (maybe the relay's)

private:
    // Held by reference, so the Options must outlive the copy; in main they live for the whole
    // run.
    const Options& o_;
    std::unique_ptr<Relay> relay_;
};

// Runs the child on a copy of the filled database and reads back its samples and its peak resident
// memory.
SizeResult measureSize(const QString& exe, const QString& cacheRoot, const QString& runRoot, qint64 size,
                       const Options& o) {
    const int runs = o.runs, profile = o.profile;
    SizeResult r;
    r.size = size;
    // Held through a pointer so that the copy can be dropped as soon as the child ends. The
    // samples file lies in the run folder, which the destructor does not remove, so it can still
    // be read after the reset.
    auto copy = std::make_unique<RunCopy>(cacheRoot, runRoot, size, o);
    const QString out = runRoot + QStringLiteral("/samples.txt");
    // The child's command line is exe --measure <run folder> --runs N --out <samples file>, with
    // --profile and --quick added only when asked.
    QList<QByteArray> args{exe.toLocal8Bit(),        QByteArrayLiteral("--measure"),
                           runRoot.toLocal8Bit(),    QByteArrayLiteral("--runs"),
                           QByteArray::number(runs), QByteArrayLiteral("--out"),
                           out.toLocal8Bit()};
    if (profile > 0)
        args << QByteArrayLiteral("--profile") << QByteArray::number(profile);
    if (o.quick)
        args << QByteArrayLiteral("--quick");
    // These pointers point into the QByteArrays in args, which stay alive until posix_spawn has
    // copied them.
    std::vector<char*> argv;
    for (const QByteArray& a : args)
        argv.push_back(const_cast<char*>(a.constData()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // posix_spawn does not search PATH, so exe must be a path to the file; main passes
    // applicationFilePath.
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        throw tk::DatabaseError(QStringLiteral("cannot start ") + exe);
    int status = 0;
    rusage usage{};
    // Blocks until this very child ends. wait4 also returns that child's own resource use, so
    // ru_maxrss (kB on Linux) is the program's peak memory and not the filler's.
    if (wait4(pid, &status, 0, &usage) != pid)
        throw tk::DatabaseError(QStringLiteral("lost the measuring process"));
    // A child killed by a signal is reported as 128 plus the signal's number; for example, signal
    // 9 gives 137.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.maxRssKb = usage.ru_maxrss;
    copy.reset();
    QFile f(out);
    // A missing or unreadable file leaves the samples empty, so every cell shows "–". Lines that
    // do not decode are skipped, and for a key that appears twice the later line replaces the
    // earlier.
    if (f.open(QIODevice::ReadOnly | QIODevice::Text))
        for (const QString& line :
             QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            Sample s;
            if (decodeSample(line, s))
                r.samples.insert(s.key, s);
        }
    return r;
}

QString ms(double v) {
    return v < 10    ? QString::number(v, 'f', 2)
           : v < 100 ? QString::number(v, 'f', 1)
                     : QString::number(v, 'f', 0);
}

// Builds a table cell: the median, then the min–max range when there is more than one sample, then
// the row count when asked for and known. A negative rows value means not counted. A missing key
// or a sample with no times gives "–".
QString cell(const SizeResult& r, const QString& key, bool withRows) {
    const auto it = r.samples.find(key);
    if (it == r.samples.end() || it->ms.empty())
        return QStringLiteral("–");
    const Sample& s = *it;
    QString text = ms(median(s.ms)) + QStringLiteral(" ms");
    if (s.ms.size() > 1) {
        const auto [lo, hi] = std::minmax_element(s.ms.begin(), s.ms.end());
        text += QStringLiteral(" (%1–%2)").arg(ms(*lo), ms(*hi));
    }
    if (withRows && s.rows >= 0)
        text += QStringLiteral(", %1 rows").arg(grouped(s.rows));
    return text;
}

// Gives -1 for a missing or empty sample, so the ratio rows can test for values above 0 before
// dividing.
double med(const SizeResult& r, const QString& key) {
    const auto it = r.samples.find(key);
    return it == r.samples.end() || it->ms.empty() ? -1 : median(it->ms);
}

// Prints a markdown table with one column per size, in the order the sizes were measured, followed
// by the notes and, for each size, the workplace-day measured and the display chosen for
// scrolling.
void printTable(QTextStream& out, const QList<SizeResult>& results, const Options& o) {
    const int runs = o.runs;
    out << "\n"
        << "Machine: " << machine() << "\n";
    out << "Median of up to " << runs << " runs (a slow measurement stops after 20 s with at least 3), "
        << "min–max in brackets; "
        << (o.place.onServer()
                ? QStringLiteral("PostgreSQL at %1%2")
                      .arg(o.place.server, o.delayMs > 0 ? QStringLiteral(" through a relay holding each "
                                                                          "packet %1 ms each way")
                                                               .arg(o.delayMs)
                                                         : QString())
                : QStringLiteral("SQLite"))
        << ", " << o.place.workplaces << " workplaces, offscreen.\n\n";
    out << "| measurement |";
    for (const SizeResult& r : results)
        out << " " << grouped(r.size) << " rows |";
    out << "\n|---|";
    for (int i = 0; i < results.size(); ++i)
        out << "---|";
    out << "\n";
    const auto row = [&](const QString& title, const QString& key, bool withRows) {
        out << "| " << title << " |";
        for (const SizeResult& r : results)
            out << " " << cell(r, key, withRows) << " |";
        out << "\n";
    };
    const auto custom = [&](const QString& title, const std::function<QString(const SizeResult&)>& f) {
        out << "| " << title << " |";
        for (const SizeResult& r : results)
            out << " " << f(r) << " |";
        out << "\n";
    };
    // The info.* samples carry counts in rows rather than times, so they go through custom and are
    // shown grouped.
    for (const auto& [title, key] :
         {std::pair{"`Reserve` rows", "info.rows"}, {"`Historie` rows", "info.history"}})
        custom(QString::fromUtf8(title), [key](const SizeResult& r) {
            const auto it = r.samples.find(QString::fromLatin1(key));
            return it == r.samples.end() ? QStringLiteral("–") : grouped(it->rows);
        });
    row(QStringLiteral("a statement that does nothing (`select 1`)"), QStringLiteral("roundtrip"), false);
    for (const auto& [title, key] :
         {std::pair{"round trips: a workplace-day refresh (the day spinner)", "trips.refresh"},
          {"round trips: founding a day", "trips.found"},
          {"round trips: a booking's Edit", "trips.edit"},
          {"round trips: a booking's Post", "trips.post"},
          {"round trips: a course of ten visits (\"Opakovat\", \"Objednat\")", "trips.course"}})
        if (o.place.onServer())
            custom(QString::fromUtf8(title), [key](const SizeResult& r) {
                const auto it = r.samples.find(QString::fromLatin1(key));
                return it == r.samples.end() ? QStringLiteral("–") : QString::number(it->rows);
            });
    row(QStringLiteral("start to the password prompt"), QStringLiteral("start"), false);
    row(QStringLiteral("password given (unlock and first refresh)"), QStringLiteral("unlock"), false);
    row(QStringLiteral("refresh: workplace, day"), QStringLiteral("period.day"), true);
    row(QStringLiteral("refresh: workplace, week"), QStringLiteral("period.week"), true);
    row(QStringLiteral("refresh: workplace, month"), QStringLiteral("period.month"), true);
    row(QStringLiteral("refresh: workplace, year"), QStringLiteral("period.year"), true);
    row(QStringLiteral("refresh: workplace, all (\"Vše\")"), QStringLiteral("period.all"), true);
    row(QStringLiteral("refresh: workplace-day, day test as a range"), QStringLiteral("day.indexed"), true);
    row(QStringLiteral("refresh: workplace-day, day test literal"), QStringLiteral("day.literal"), true);
    // For example, a literal median of 12 ms against a range median of 4 ms prints "3.0×"; "–" is
    // printed when either is missing.
    custom(QStringLiteral("literal ÷ range (median)"), [](const SizeResult& r) {
        const double a = med(r, QStringLiteral("day.literal")), b = med(r, QStringLiteral("day.indexed"));
        return a > 0 && b > 0 ? QStringLiteral("%1×").arg(a / b, 0, 'f', 1) : QStringLiteral("–");
    });
    row(QStringLiteral("one keystroke in the selection's birth-number field (look-up and refresh)"),
        QStringLiteral("code.keystroke"), false);
    row(QStringLiteral("the window repainted after such a keystroke"), QStringLiteral("code.painted"), false);
    row(QStringLiteral("refresh: the busiest client's reservations, all time (\"Tisk K\")"),
        QStringLiteral("client.all"), true);
    row(QStringLiteral("clients list: open"), QStringLiteral("clients.open"), true);
    row(QStringLiteral("clients list: one keystroke in the search box"), QStringLiteral("clients.keystroke"),
        false);
    row(QStringLiteral("founding a day (\"Nový D\")"), QStringLiteral("found"), true);
    row(QStringLiteral("booking posted (Edit, birth number typed, Post)"), QStringLiteral("book"), false);
    row(QStringLiteral("the same, history not recorded (alternate runs)"), QStringLiteral("book.nohistory"),
        false);
    row(QStringLiteral("Post alone"), QStringLiteral("book.post"), false);
    row(QStringLiteral("a course of ten weekly visits booked (\"Opakovat\", \"Objednat\")"),
        QStringLiteral("course"), false);
    row(QStringLiteral("Post alone, history not recorded"), QStringLiteral("book.post.nohistory"), false);
    // For example, book 20 ms against 16 ms, and Post 10 ms against 8 ms, prints "1.250 (1.250)";
    // all four medians must exist.
    custom(QStringLiteral("booking with ÷ without history (median; Post alone)"), [](const SizeResult& r) {
        const double a = med(r, QStringLiteral("book")), b = med(r, QStringLiteral("book.nohistory"));
        const double c = med(r, QStringLiteral("book.post")),
                     d = med(r, QStringLiteral("book.post.nohistory"));
        return a > 0 && b > 0 && c > 0 && d > 0
                   ? QStringLiteral("%1 (%2)").arg(a / b, 0, 'f', 3).arg(c / d, 0, 'f', 3)
                   : QStringLiteral("–");
    });
    row(QStringLiteral("refresh: all time, no filter (the list scrolled below)"),
        QStringLiteral("scroll.refresh"), true);
    row(QStringLiteral("scrolling to the end (Ctrl+End, repainted)"), QStringLiteral("scroll.end"), true);
    row(QStringLiteral("history of the workplace-day (\"2 Historie změn\", opened and painted)"),
        QStringLiteral("history.day"), true);
    row(QStringLiteral("waiting clients that fit a slot (\"Čekatelé: N\"), among 10 000"),
        QStringLiteral("waiting.count"), false);
    row(QStringLiteral("refresh: workplace-day, then the list moved to a slot, no one waiting"),
        QStringLiteral("waiting.refresh0"), true);
    row(QStringLiteral("the same with 10 000 waiting clients (\"Čekatelé: N\" shown)"),
        QStringLiteral("waiting.refresh"), true);
    row(QStringLiteral("occupancy of a year, all workplaces: the figures (slots counted)"),
        QStringLiteral("occupancy.year"), true);
    row(QStringLiteral("occupancy window: \"Rok\" clicked until figures and charts are shown"),
        QStringLiteral("occupancy.window"), true);
    // The peak is in kB; for example, 524288 kB prints as "512 MB".
    custom(QStringLiteral("peak memory of the program"), [](const SizeResult& r) {
        return r.maxRssKb < 0 ? QStringLiteral("–")
                              : QStringLiteral("%1 MB").arg(r.maxRssKb / 1024.0, 0, 'f', 0);
    });

    // Notes the children left: boxes shown, checks that failed, the display chosen for scrolling.
    bool heading = false;
    // The "Notes:" heading is printed once, before the first note. Notes on scroll.* and info.*
    // samples are left out here because the lines printed after the notes show them.
    for (const SizeResult& r : results) {
        if (r.exitCode != 0) {
            out << (heading ? "" : "\nNotes:\n") << "- " << grouped(r.size)
                << ": the measuring process ended with " << r.exitCode << "\n";
            heading = true;
        }
        for (const Sample& s : r.samples)
            if (!s.note.isEmpty() && !s.key.startsWith(QLatin1String("scroll.")) &&
                !s.key.startsWith(QLatin1String("info."))) {
                out << (heading ? "" : "\nNotes:\n") << "- " << grouped(r.size) << ", " << s.key << ": "
                    << s.note << "\n";
                heading = true;
            }
    }
    // One line per size: the day taken from the info.day note and the scrolling display taken from
    // the scroll.refresh note, or "?" when either is missing.
    for (const SizeResult& r : results) {
        const auto day = r.samples.find(QStringLiteral("info.day"));
        const auto scroll = r.samples.find(QStringLiteral("scroll.refresh"));
        out << "\n"
            << grouped(r.size) << ": workplace " << measuredWorkplace() << " around "
            << (day == r.samples.end() ? QStringLiteral("?") : day->note)
            << "; scrolled list: " << (scroll == r.samples.end() ? QStringLiteral("?") : scroll->note);
    }
    out << "\n";
    out.flush();
}

} // namespace

// A platform chosen by the caller is kept. It must be set before tk::Application is built, and the
// children inherit it through environ.
int main(int argc, char** argv) {
    // The main window is shown; without a display it goes to Qt's offscreen platform.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tk::Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Kalendo"));

    Options o;
    // Bad arguments end the program with 2, after the usage has been printed.
    if (!parse(QCoreApplication::arguments(), o)) {
        usage();
        return 2;
    }
    // A child's role is checked before anything else: --measure first, then --station-prepare,
    // then --station. Each one returns at once, without quiet dialogs, the cache or filling.
    if (!o.measureRoot.isEmpty())
        return measureInstallation(o.measureRoot, o.runs, o.resultFile, o.profile, o.quick);
    if (!o.prepareRoot.isEmpty())
        return prepareStationDays(o.prepareRoot, o.daysFile);
    if (!o.stationRoot.isEmpty())
        return runStation(o.stationRoot, o.stationId, o.seconds, o.daysFile, o.resultFile);

    installQuietDialogs();
    QTextStream err(stderr);
    QTextStream out(stdout);
    QList<SizeResult> results;
    try {
        QDir().mkpath(o.cache);
        // Made absolute because the path is handed on to child processes and to the settings
        // written into run folders.
        const QString cache = QFileInfo(o.cache).absoluteFilePath();
        const QDate today = tk::toDate(tk::clock().today());
        for (qint64 size : o.sizes) {
            err << "size " << grouped(size) << "\n";
            err.flush();
            // Keeps the different kinds of database apart in the cache. For example, a server with
            // 5 workplaces and 100000 rows gives "pg-w5-100000"; 15 workplaces adds no "w" part.
            const QString kind =
                (o.place.onServer() ? QStringLiteral("pg-") : QString()) +
                (o.place.workplaces != 15 ? QStringLiteral("w%1-").arg(o.place.workplaces) : QString());
            const QString root = cache + QStringLiteral("/") + kind + QString::number(size);
            ensureClinic(root, size, today, o.place, fillPrefix(size, o.place), err);
            // Stations mode works only on the first size: main returns after runStations, so later
            // sizes are never filled or measured.
            if (o.stations > 0) {
                const QString runRoot = cache + QStringLiteral("/stations-") + kind + QString::number(size);
                // The copy lives until the return below, so the server copy is dropped only after
                // runStations has checked it.
                RunCopy copy(root, runRoot, size, o);
                StationsRun run;
                run.exe = QCoreApplication::applicationFilePath();
                run.runRoot = runRoot;
                run.place = o.place;
                run.dataSource = copy.dataSource;
                run.prefix = runPrefix();
                run.stations = o.stations;
                run.seconds = o.seconds;
                out << "\nMachine: " << machine() << "\n"
                    << grouped(size) << " reservations, "
                    << (o.place.onServer()
                            ? QStringLiteral("PostgreSQL at %1%2")
                                  .arg(o.place.server, o.delayMs > 0 ? QStringLiteral(" through a relay "
                                                                                      "holding each packet "
                                                                                      "%1 ms each way")
                                                                           .arg(o.delayMs)
                                                                     : QString())
                            : QStringLiteral("SQLite, one file"))
                    << "; stations as separate processes, offscreen.\n";
                return runStations(run, out, err);
            }
            err << "  measuring\n";
            err.flush();
            // Each size gets its own run folder, which RunCopy empties before use.
            results << measureSize(QCoreApplication::applicationFilePath(), root,
                                   cache + QStringLiteral("/run-") + kind + QString::number(size), size, o);
        }
    } catch (const tk::DatabaseError& e) {
        err << "failed: " << e.message() << "\n";
        return 1;
    }
    // The table is printed even when a child failed; the exit status is then 1 when any child
    // ended with a code other than 0.
    printTable(out, results, o);
    for (const SizeResult& r : results)
        if (r.exitCode != 0)
            return 1;
    return 0;
}
