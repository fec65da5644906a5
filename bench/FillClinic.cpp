/*
 * Builds a benchmark Kalendo database filled to a target count of reservation rows, or reuses one
 * already in a cache folder. ensureClinic first asks reusable whether the plan file and the
 * counted rows still match. Otherwise it wipes the folder and plans workplace-days backwards from
 * four weeks ahead with planDays, so that their rows fit the target. The program's own
 * installation and upgrade then make the schema, and the default hours are checked against Hours.
 * Workers, workplaces, holidays, clients and the days' rows are written inside one transaction,
 * mostly through Batch. A fixed-seed generator makes the content repeatable, and planText records
 * what reusable compares next time.
 */
#include "FillClinic.h"

#include "Common.h"

#include "data/DmKL.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"
#include "data/ciselniky/Svatky.h"
#include "toolkit/core/Connection.h"
#include "toolkit/core/Engine.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <cmath>
#include <random>

namespace bench {

namespace {

// Raised whenever what is written changes, so that an older cache is filled again.
constexpr int kGenerator = 2;
// The client count for clinics of up to fifteen workplaces.
constexpr int kClients = 50000;
// A chain's clinics have more clients: four thousand a workplace.
int clientsFor(int workplaces) {
    // For example, 50 workplaces give 200000 clients, while 15 or fewer give kClients.
    return workplaces > int(clinicWorkplaces().size()) ? workplaces * 4000 : kClients;
}
// Share of slots booked up to two weeks ahead; later weeks fill up less.
constexpr double kBooked = 0.78;
// Used for days more than 14 days after today; see the booking loop in ensureClinic.
constexpr double kBookedLater = 0.45;
// The last planned day is today plus this many days.
constexpr int kDaysAhead = 28;

// The parameters the upgrade writes: working day 8:00-16:30, pause 11:30-12:30.
struct Hours {
    // Must equal the ParamP defaults the upgrade writes; ensureClinic throws when they differ.
    int prOdH = 8, prOdM = 0, prDoH = 16, prDoM = 30, ppOdH = 11, ppOdM = 30, ppDoH = 12, ppDoM = 30;
    // The pause counts as present when any of its four fields is nonzero. The sum works as that
    // test because all four are non-negative.
    bool pause() const { return ppOdH + ppOdM + ppDoH + ppDoM > 0; }
};

// Both years are inclusive.
QSet<QDate> holidays(int fromYear, int toYear) {
    QSet<QDate> out;
    for (int y = fromYear; y <= toYear; ++y)
        for (const Svatek& s : TabulkaSvatku(y))
            out.insert(s.datum);
    return out;
}

// Holidays and Sundays (Qt's dayOfWeek 7) are closed, Saturdays (6) open only for workplaces with
// so set, and every other day is open.
bool works(const Workplace& w, const QDate& d, const QSet<QDate>& svatky) {
    if (svatky.contains(d))
        return false;
    const int dow = d.dayOfWeek();
    if (dow == 7)
        return false;
    if (dow == 6)
        return w.so;
    return true;
}

// The starts of the free slots of a founded day, as the founding computes them.
QList<tk::TDateTime> slotStarts(const Workplace& w, const QDate& d, const Hours& h) {
    const tk::TDateTime den = tk::fromDate(d);
    // A day is a whole number with the time as a fraction of it: hours divided by 24, minutes by
    // 1440.
    const auto at = [den](int hh, int mm) { return den + hh / 24.0 + mm / 1440.0; };
    // With a kept pause, the slots come in two runs: from the start of work to the start of the
    // pause, then from the end of the pause to the end of work.
    if (w.gpp && h.pause())
        return ZacatkyIntervalu(at(h.prOdH, h.prOdM), at(h.ppOdH, h.ppOdM), w.interval) +
               ZacatkyIntervalu(at(h.ppDoH, h.ppDoM), at(h.prDoH, h.prDoM), w.interval);
    return ZacatkyIntervalu(at(h.prOdH, h.prOdM), at(h.prDoH, h.prDoM), w.interval);
}

int rowsOfDay(const Workplace& w, const QDate& d, const Hours& h) {
    // Two day markers, two more when the pause is kept, plus one row per slot. This must match
    // what ensureClinic writes for a day, or its final row check throws.
    return (w.gpp && h.pause() ? 4 : 2) + int(slotStarts(w, d, h).size());
}

struct PlannedDay {
    QDate day;
    int workplace; // index into clinicWorkplaces()
};

// Workplace-days back from four weeks ahead until the next one would pass the target; in founding order.
QList<PlannedDay> planDays(qint64 target, const QDate& today, const Hours& h, int workplaces, qint64& rows) {
    // workplacesFor returns at least fifteen, so mid trims the list when fewer are asked for.
    const QList<Workplace> ws = workplacesFor(workplaces).mid(0, workplaces);
    const QDate last = today.addDays(kDaysAhead);
    // Covers the last day's year and the sixty before it, so days planned years back still skip
    // holidays.
    const QSet<QDate> svatky = holidays(last.year() - 60, last.year());
    QList<PlannedDay> out;
    rows = 0;
    // Walks back one day at a time from the last day, and within each day from the last workplace
    // to the first. It stops at the first workplace-day whose rows would pass the target, so rows
    // ends at most at target. A target smaller than any day's rows returns an empty list.
    for (QDate d = last;; d = d.addDays(-1)) {
        for (int i = ws.size() - 1; i >= 0; --i) {
            if (!works(ws.at(i), d, svatky))
                continue;
            const int n = rowsOfDay(ws.at(i), d, h);
            if (rows + n > target) {
                // Reversed so that days run oldest first, and within a day from the first
                // workplace to the last.
                std::reverse(out.begin(), out.end());
                return out;
            }
            rows += n;
            out.append({d, i});
        }
    }
}

// Czech names, the female surname beside the male one.
const char* const kSurnames[][2] = {
    {"NOVÁK", "NOVÁKOVÁ"},
    {"SVOBODA", "SVOBODOVÁ"},
    {"NOVOTNÝ", "NOVOTNÁ"},
    {"DVOŘÁK", "DVOŘÁKOVÁ"},
    {"ČERNÝ", "ČERNÁ"},
    {"PROCHÁZKA", "PROCHÁZKOVÁ"},
    {"KUČERA", "KUČEROVÁ"},
    {"VESELÝ", "VESELÁ"},
    {"HORÁK", "HORÁKOVÁ"},
    {"NĚMEC", "NĚMCOVÁ"},
    {"MAREK", "MARKOVÁ"},
    {"POSPÍŠIL", "POSPÍŠILOVÁ"},
    {"POKORNÝ", "POKORNÁ"},
    {"HÁJEK", "HÁJKOVÁ"},
    {"KRÁL", "KRÁLOVÁ"},
    {"JELÍNEK", "JELÍNKOVÁ"},
    {"RŮŽIČKA", "RŮŽIČKOVÁ"},
    {"BENEŠ", "BENEŠOVÁ"},
    {"FIALA", "FIALOVÁ"},
    {"SEDLÁČEK", "SEDLÁČKOVÁ"},
    {"DOLEŽAL", "DOLEŽALOVÁ"},
    {"ZEMAN", "ZEMANOVÁ"},
    {"KOLÁŘ", "KOLÁŘOVÁ"},
    {"NAVRÁTIL", "NAVRÁTILOVÁ"},
    {"ČERMÁK", "ČERMÁKOVÁ"},
    {"VANĚK", "VAŇKOVÁ"},
    {"URBAN", "URBANOVÁ"},
    {"BLAŽEK", "BLAŽKOVÁ"},
    {"KŘÍŽ", "KŘÍŽOVÁ"},
    {"KOVÁŘ", "KOVÁŘOVÁ"},
    {"KRATOCHVÍL", "KRATOCHVÍLOVÁ"},
    {"BARTOŠ", "BARTOŠOVÁ"},
    {"VLČEK", "VLČKOVÁ"},
    {"POLÁK", "POLÁKOVÁ"},
    {"MUSIL", "MUSILOVÁ"},
    {"KOPECKÝ", "KOPECKÁ"},
    {"ŠIMEK", "ŠIMKOVÁ"},
    {"KONEČNÝ", "KONEČNÁ"},
    {"MALÝ", "MALÁ"},
    {"HOLUB", "HOLUBOVÁ"},
    {"STAREK", "STARKOVÁ"},
    {"ŠTĚPÁNEK", "ŠTĚPÁNKOVÁ"},
};
const char* const kMen[] = {"Jiří",     "Jan",      "Petr",   "Josef",  "Pavel",  "Martin",    "Tomáš",
                            "Jaroslav", "Miroslav", "Zdeněk", "Václav", "Michal", "František", "Karel",
                            "Milan",    "Lukáš",    "David",  "Jakub",  "Ondřej", "Vladimír"};
const char* const kWomen[] = {"Marie", "Jana",   "Eva",     "Hana",   "Anna",      "Lenka",    "Kateřina",
                              "Lucie", "Věra",   "Alena",   "Petra",  "Jaroslava", "Veronika", "Martina",
                              "Jitka", "Tereza", "Ludmila", "Helena", "Michaela",  "Zdeňka"};
const char* const kTitles[] = {"Ing.", "Mgr.", "MUDr.", "Bc.", "PhDr.", "JUDr."};
const char* const kStreets[] = {"Husova",   "Palackého",  "Masarykova", "Nádražní", "Školní",
                                "Zahradní", "Komenského", "Lidická",    "Polní",    "Krátká"};
const char* const kTowns[] = {"Brno", "Praha", "Ostrava", "Olomouc", "Zlín", "Jihlava", "Kroměříž", "Přerov"};
const char* const kInsurers[] = {"111", "201", "205", "207", "209", "211", "213"};

// A uniform pick over all N entries; the distribution's bounds are inclusive.
template <typename T, size_t N> const T& pick(const T (&list)[N], std::mt19937& rng) {
    return list[std::uniform_int_distribution<size_t>(0, N - 1)(rng)];
}

struct Client {
    QString rc;
    QString jmenoPac; // as a booking stores it
};

// A ten-digit birth number divisible by 11, women's months raised by 50.
QString birthNumber(const QDate& born, bool woman, int serial) {
    // The date digits YYMMDD. A woman born on the 7th of March 1985 gives 85·10000 + 53·100 + 7 =
    // 855307.
    const qint64 prefix =
        (born.year() % 100) * 10000LL + (born.month() + (woman ? 50 : 0)) * 100LL + born.day();
    // The serial becomes the last four of the ten digits.
    qint64 n = prefix * 10000 + serial;
    // Rounds up to the next multiple of 11.
    n += (11 - n % 11) % 11;
    // When the rounding carried into the next date prefix (a serial near 9999), stepping back by
    // 11 keeps both the prefix and the divisibility.
    if (n >= (prefix + 1) * 10000)
        n -= 11;
    // Padded to ten digits, so birth years ending 00–09 keep their leading zero.
    return QStringLiteral("%1").arg(n, 10, 10, QLatin1Char('0'));
}

// Turns a failed statement into a tk::DatabaseError carrying the driver's text.
void exec(QSqlQuery& q) {
    if (!q.exec())
        throw tk::DatabaseError(q.lastError().text());
}

void prepare(QSqlQuery& q, const QString& sql) {
    if (!q.prepare(sql))
        throw tk::DatabaseError(q.lastError().text());
}

// Rows written a few hundred to a statement: one round trip each to a server, where a row a statement
// would take a million.
class Batch {
public:
    // `values` is one row's "(?,?,0,?)"; each "?" is a value given to add().
    Batch(QSqlDatabase db, const QString& insert, const QString& values)
        : db_(std::move(db)), insert_(insert), values_(values),
          columns_(int(values.count(QLatin1Char('?')))) {}
    ~Batch() = default;
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

    // Values are gathered flat, row after row. Each row must carry exactly as many values as
    // values_ has question marks, since the row count is derived by division. Reaching 500 rows
    // flushes.
    void add(const QVariantList& row) {
        pending_ << row;
        if (pending_.size() == qsizetype(kRows) * columns_)
            flush();
    }
    // A 500-row statement is prepared once into full_ and reused. The remainder goes through
    // rest_, which is prepared again only when its row count differs from the previous
    // remainder's.
    void flush() {
        const int rows = int(pending_.size()) / columns_;
        if (rows == 0)
            return;
        std::unique_ptr<QSqlQuery>& q = rows == kRows ? full_ : rest_;
        if (!q || (rows != kRows && rows != restRows_)) {
            q = std::make_unique<QSqlQuery>(db_);
            QStringList all;
            for (int i = 0; i < rows; ++i)
                all << values_;
            prepare(*q, insert_ + QStringLiteral(" values ") + all.join(QLatin1Char(',')));
            if (rows != kRows)
                restRows_ = rows;
        }
        // Values bind by position across all rows, so value i of row r lands on placeholder
        // r·columns_ + i.
        for (int i = 0; i < int(pending_.size()); ++i)
            q->bindValue(i, pending_.at(i));
        exec(*q);
        // Cleared only after a successful exec; a throw leaves the rows pending.
        pending_.clear();
    }

private:
    static constexpr int kRows = 500;
    QSqlDatabase db_;
    QString insert_, values_;
    int columns_;
    QVariantList pending_;
    std::unique_ptr<QSqlQuery> full_, rest_;
    int restRows_ = kRows;
};

// One key=value line per field, which reusable reads back.
QString planText(qint64 target, int workplaces, const Clinic& c) {
    return QStringLiteral("generator=%1\ntarget=%2\nrows=%3\nfirst=%4\nlast=%5\nclients=%6\nworkplaces=%7\n")
        .arg(kGenerator)
        .arg(target)
        .arg(c.reserveRows)
        .arg(c.firstDay.toString(Qt::ISODate), c.lastDay.toString(Qt::ISODate))
        .arg(c.clients)
        .arg(workplaces);
}

// The clinic a cache folder was filled with, when it still matches its plan file and the target.
bool reusable(const QString& root, qint64 target, const Place& place, Clinic& out) {
    // A file database must exist as a file, and the plan file must open, before anything is
    // compared.
    QFile f(root + QStringLiteral("/plan.txt"));
    if ((!place.onServer() && !QFileInfo(databaseFileIn(root)).isFile()) || !f.open(QIODevice::ReadOnly))
        return false;
    // Lines without '=', or starting with it, are skipped.
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            keys.insert(line.left(eq), line.mid(eq + 1));
    }
    // Any change of generator version, target or workplace count makes the cache stale.
    if (keys.value(QStringLiteral("generator")).toInt() != kGenerator ||
        keys.value(QStringLiteral("target")).toLongLong() != target ||
        keys.value(QStringLiteral("workplaces")).toInt() != place.workplaces)
        return false;
    out.reserveRows = keys.value(QStringLiteral("rows")).toLongLong();
    out.firstDay = QDate::fromString(keys.value(QStringLiteral("first")), Qt::ISODate);
    out.lastDay = QDate::fromString(keys.value(QStringLiteral("last")), Qt::ISODate);
    out.clients = keys.value(QStringLiteral("clients")).toInt();
    // Starts at -1, so a failed count never equals a planned row count, which is never negative.
    qint64 counted = -1;
    // Opens the server database through the settings file under root, as the program would.
    if (place.onServer()) {
        try {
            const tk::IniFile ini(root + QStringLiteral("/Kinemo.INI"));
            tk::Connection c(QStringLiteral("bench-check"));
            c.setEngine(tk::makeEngine(KLEngine(ini)));
            c.setConnectionString(RetezecPripojeni(ini, QStringLiteral("Kalendo"), QString()));
            c.open();
            counted = c.select(QStringLiteral("select count(*) from Reserve"), {}, {}, 1)
                          .value(0)
                          .value(0)
                          .toLongLong();
        } catch (const tk::DatabaseError&) {
            // Any database error means the clinic is filled again.
            return false;
        }
    } else {
        // Opened read-only, so the check cannot change the cached file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-check"));
        db.setDatabaseName(databaseFileIn(root));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from Reserve")) && q.next())
                counted = q.value(0).toLongLong();
        }
        db.close();
    }
    // Releases the connection name so a later check can add it again.
    QSqlDatabase::removeDatabase(QStringLiteral("bench-check"));
    return counted == out.reserveRows;
}

} // namespace

QString programFolderIn(const QString& root) {
    return root + QStringLiteral("/Kalend/");
}

QString databaseFileIn(const QString& root) {
    return programFolderIn(root) + QStringLiteral("data/Kalendo.sqlite");
}

Clinic ensureClinic(const QString& root, qint64 target, const QDate& today, const Place& place,
                    const QString& prefix, QTextStream& log) {
    Clinic clinic;
    // Used only for the log lines.
    const QString where = place.onServer()
                              ? place.server + QLatin1Char('/') + prefix + QStringLiteral("kalendo")
                              : databaseFileIn(root);
    // Written before the reuse check because reusable reads Kinemo.INI under root.
    if (place.onServer()) {
        QDir().mkpath(root);
        writeServerSettings(root, place.server, prefix);
    }
    if (reusable(root, target, place, clinic)) {
        log << "  reusing " << where << " (" << clinic.reserveRows << " rows)\n";
        log.flush();
        return clinic;
    }
    QElapsedTimer timer;
    timer.start();
    // Also deletes plan.txt, so a fill that fails leaves no plan that reusable could accept.
    QDir(root).removeRecursively();
    QDir().mkpath(programFolderIn(root));
    if (place.onServer()) {
        // Written again because the wipe removed it. The server databases under the prefix are
        // dropped before the new fill.
        writeServerSettings(root, place.server, prefix);
        dropServerDatabases(place.server, prefix);
    }
    const Hours hours;
    // Also sets clinic.reserveRows to the exact planned count.
    const QList<PlannedDay> days = planDays(target, today, hours, place.workplaces, clinic.reserveRows);
    if (days.isEmpty())
        throw tk::DatabaseError(QStringLiteral("no day fits into %1 rows").arg(target));
    clinic.firstDay = days.front().day;
    clinic.lastDay = days.back().day;
    clinic.clients = clientsFor(place.workplaces);
    log << "  filling " << where << ": " << clinic.reserveRows << " rows, "
        << clinic.firstDay.toString(Qt::ISODate) << " .. " << clinic.lastDay.toString(Qt::ISODate) << "\n";
    log.flush();

    // The database as the program makes it: installation (version 0), then the upgrade's tables,
    // indexes and default parameters.
    const QString folder = programFolderIn(root);
    TDmKL dm(folder);
    const tk::IniFile ini(root + QStringLiteral("/Kinemo.INI")); // absent: every key has its default
    const QString engine = KLEngine(ini);
    dm.SpojeniKL->setEngine(tk::makeEngine(engine));
    dm.SpojeniKL->setConnectionString(
        RetezecPripojeni(ini, QStringLiteral("Kalendo"), VychoziDataSource(engine, folder)));
    // Installation, connection and upgrade run in this order, each checked before the next step.
    InstalaceKL(dm);
    int chyby = 0;
    PripojKL(dm, chyby, ini);
    if (chyby != 0)
        throw tk::DatabaseError(QStringLiteral("the installed database does not open"));
    bool ok = false;
    UpGradeDat(dm, ok);
    if (!ok)
        throw tk::DatabaseError(QStringLiteral("the upgrade did not reach the current version"));
    {
        // An empty ParamP gives an empty list, which also fails the comparison below.
        const QList<QVariantList> p = dm.SpojeniKL->select(
            QStringLiteral("select PrOdH,PrOdM,PrDoH,PrDoM,PPOdH,PPOdM,PPDoH,PPDoM from ParamP"), {}, {}, 1);
        const QList<int> want{hours.prOdH, hours.prOdM, hours.prDoH, hours.prDoM,
                              hours.ppOdH, hours.ppOdM, hours.ppDoH, hours.ppDoM};
        QList<int> got;
        for (const QVariant& v : p.value(0))
            got << v.toInt();
        if (got != want)
            throw tk::DatabaseError(QStringLiteral("the default working hours are not the ones planned for"));
    }

    tk::Engine& eng = *dm.SpojeniKL->engine();
    const auto stamp = [&eng](tk::TDateTime t) { return eng.toDb(t, tk::FieldType::DateTime); };
    // A fixed seed, so the same target always gives the same clinic. Changing the order of the
    // draws below changes the content, which is what kGenerator guards.
    std::mt19937 rng(20261210);
    std::uniform_real_distribution<double> unit(0.0, 1.0);

    // One transaction for all inserts, so a throw inside leaves none of these rows behind.
    dm.SpojeniKL->inTransaction([&] {
        QSqlDatabase db = dm.SpojeniKL->database();
        QSqlQuery q(db);

        // Workers.
        prepare(q, QStringLiteral("insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values (?,?,?,?)"));
        QStringList workers;
        // Twelve workers with codes 01 to 12. Those with i % 3 != 0 are women (eight), the rest
        // men. Surnames come from index (i·7) % 42; i % 4 == 0 gets MUDr. and i % 4 == 1 gets Bc.
        for (int i = 1; i <= 12; ++i) {
            const bool woman = i % 3 != 0;
            const auto& s = kSurnames[(i * 7) % std::size(kSurnames)];
            workers << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
            q.bindValue(0, workers.back());
            q.bindValue(1, i % 4 == 0 ? QStringLiteral("MUDr.")
                                      : (i % 4 == 1 ? QStringLiteral("Bc.") : QString()));
            // The workers' list keeps names as typed, not in capitals.
            const QString prijmeni = QString::fromUtf8(s[woman ? 1 : 0]);
            // The first letter kept, the rest lowered: NOVÁKOVÁ becomes Nováková.
            q.bindValue(2, prijmeni.left(1) + prijmeni.mid(1).toLower());
            q.bindValue(3,
                        QString::fromUtf8(woman ? kWomen[i % std::size(kWomen)] : kMen[i % std::size(kMen)]));
            exec(q);
        }

        // Workplaces.
        prepare(q, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                  "values (?,?,?,?,?,1,?,0,0)"));
        // Writes every workplace workplacesFor returns, so never fewer than fifteen, even when
        // fewer are planned.
        for (const Workplace& w : workplacesFor(place.workplaces)) {
            q.bindValue(0, w.kod);
            q.bindValue(1, w.nazev);
            q.bindValue(2, w.interval);
            q.bindValue(3, w.kpr);
            q.bindValue(4, w.gpp ? 1 : 0);
            q.bindValue(5, w.so ? 1 : 0);
            exec(q);
        }

        // Holidays of every year the days touch, and of the next one.
        prepare(q, QStringLiteral("insert into Svatek (Datum,Nazev) values (?,?)"));
        // From the first day's year through the year after the last day's.
        for (int y = clinic.firstDay.year(); y <= clinic.lastDay.year() + 1; ++y)
            for (const Svatek& s : TabulkaSvatku(y)) {
                q.bindValue(0, stamp(tk::fromDate(s.datum)));
                q.bindValue(1, s.nazev);
                exec(q);
            }

        // Clients.
        Batch pacienti(db,
                       QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno,Ulice,Misto,PSC,DatNar,"
                                      "KodZP,Telefon,Mail)"),
                       QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?)"));
        std::vector<Client> clients;
        clients.reserve(size_t(clinic.clients));
        QSet<QString> rcs;
        // Birth dates are drawn uniformly from the start of 1930 to the end of 2021.
        const QDate oldest(1930, 1, 1);
        const int span = int(oldest.daysTo(QDate(2021, 12, 31)));
        // A birth number already drawn is skipped and drawn again, so each client's number is
        // unique. The random values used on that try are still consumed.
        while (int(clients.size()) < clinic.clients) {
            const bool woman = unit(rng) < 0.6;
            const QDate born = oldest.addDays(std::uniform_int_distribution<int>(0, span)(rng));
            const QString rc = birthNumber(born, woman, std::uniform_int_distribution<int>(0, 9999)(rng));
            if (rcs.contains(rc))
                continue;
            rcs.insert(rc);
            const QString prijmeni = QString::fromUtf8(pick(kSurnames, rng)[woman ? 1 : 0]);
            const QString jmeno = QString::fromUtf8(woman ? pick(kWomen, rng) : pick(kMen, rng));
            const QString titul = unit(rng) < 0.1 ? QString::fromUtf8(pick(kTitles, rng)) : QString();
            // The values drawn in the order they always were, so that the clinic stays the same.
            const QString ulice = QString::fromUtf8(pick(kStreets, rng)) + QLatin1Char(' ') +
                                  QString::number(std::uniform_int_distribution<int>(1, 2500)(rng));
            const QString misto = QString::fromUtf8(pick(kTowns, rng));
            const QString psc = QString::number(std::uniform_int_distribution<int>(10000, 79999)(rng));
            const QString zp = QString::fromUtf8(pick(kInsurers, rng));
            // A 6 followed by eight digits, zero-padded.
            const QString telefon = QStringLiteral("6%1").arg(
                std::uniform_int_distribution<int>(0, 99999999)(rng), 8, 10, QLatin1Char('0'));
            pacienti.add({rc, titul, prijmeni, jmeno, ulice, misto, psc, stamp(tk::fromDate(born)), zp,
                          telefon, QString()});
            // The name as the client look-up gives it to a booking.
            clients.push_back(
                {rc, (prijmeni + QLatin1Char(' ') + jmeno + QLatin1Char(' ') + titul).left(30)});
        }

        // Writes the clients left over below a full batch.
        pacienti.flush();

        // Founded days: the rows in the order and shape the founding writes them (markers of the day and
        // of the pause, then the free slots with empty client and name), most slots then booked.
        Batch reserve(db,
                      QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba,RCPacienta,JmenoPac,"
                                     "PKZadanky,KodPrac,Hotovo)"),
                      QStringLiteral("(?,?,?,?,?,0,?,?)"));
        const QList<Workplace> ws = workplacesFor(place.workplaces);
        const QString empty = QStringLiteral("");
        const auto row = [&](const QString& obj, tk::TDateTime cas, int doba, const QString& rc,
                             const QString& jmeno, const QString& kodPrac, bool hotovo) {
            reserve.add({obj, stamp(cas), doba, rc, jmeno, kodPrac, hotovo ? 1 : 0});
        };
        qint64 written = 0;
        for (const PlannedDay& pd : days) {
            const Workplace& w = ws.at(pd.workplace);
            const tk::TDateTime den = tk::fromDate(pd.day);
            const QString& kpr = w.kpr;
            // Two marker rows at the start and end of the working day, with Doba 0 and fixed texts
            // in the client and name fields. The pause pair follows only when rowsOfDay counted
            // it.
            row(w.kod, den + tk::encodeTime(hours.prOdH, hours.prOdM), 0, QStringLiteral("1"),
                QStringLiteral("======ZPD======="), kpr, false);
            row(w.kod, den + tk::encodeTime(hours.prDoH, hours.prDoM), 0, QStringLiteral("4"),
                QStringLiteral("======KPD======="), kpr, false);
            written += 2;
            if (w.gpp && hours.pause()) {
                row(w.kod, den + tk::encodeTime(hours.ppOdH, hours.ppOdM), 0, QStringLiteral("2"),
                    QStringLiteral("======ZPP======="), kpr, false);
                row(w.kod, den + tk::encodeTime(hours.ppDoH, hours.ppDoM), 0, QStringLiteral("3"),
                    QStringLiteral("======KPP======="), kpr, false);
                written += 2;
            }
            // Days more than 14 days after today use the lower booking share.
            const double booked = today.daysTo(pd.day) > 14 ? kBookedLater : kBooked;
            for (tk::TDateTime start : slotStarts(w, pd.day, hours)) {
                if (unit(rng) < booked) {
                    // Frequent clients come back for courses: a skewed pick.
                    const auto c = size_t(std::pow(unit(rng), 1.6) * clinic.clients) % clients.size();
                    // The workplace's permanent worker when it has one, otherwise one of the
                    // twelve at random.
                    const QString worker =
                        kpr != QLatin1String("00")
                            ? kpr
                            : workers.at(std::uniform_int_distribution<int>(0, int(workers.size()) - 1)(rng));
                    // Only bookings on days before today are marked done.
                    row(w.kod, start, w.interval, clients[c].rc, clients[c].jmenoPac, worker, pd.day < today);
                } else {
                    row(w.kod, start, w.interval, empty, empty, kpr, false);
                }
                ++written;
            }
        }
        reserve.flush();
        // Catches any divergence between rowsOfDay and the rows written above.
        if (written != clinic.reserveRows)
            throw tk::DatabaseError(
                QStringLiteral("wrote %1 rows, planned %2").arg(written).arg(clinic.reserveRows));
    });
    // What a server's autovacuum would have done by the time the clinic works with the rows: the planner's
    // statistics and the visibility map that lets a count read an index alone.
    if (place.onServer())
        dm.SpojeniKL->execute(QStringLiteral("vacuum analyze"));
    dm.SpojeniKL->close();

    // Written last, so only a fill that completed leaves a plan for reusable to accept.
    QFile plan(root + QStringLiteral("/plan.txt"));
    if (!plan.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw tk::DatabaseError(QStringLiteral("cannot write ") + plan.fileName());
    plan.write(planText(target, place.workplaces, clinic).toUtf8());
    log << "  filled in " << QString::number(timer.elapsed() / 1000.0, 'f', 1) << " s\n";
    log.flush();
    return clinic;
}

} // namespace bench
