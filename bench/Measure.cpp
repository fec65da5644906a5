#include "Measure.h"

#include "Common.h"
#include "FillClinic.h"
#include "LiteralDates.h"
#include "Okno.h"

#include "app/FoKL.h"
#include "codelists/Ciselniky.h"
#include "codelists/FoNapovedaP.h"
#include "codelists/FoSeznamP.h"
#include "data/DmKL.h"
#include "data/vytizeni/Vytizeni.h"
#include "editing/FoOpakovat.h"
#include "editing/PanelDetailu.h"
#include "occupancy/FoVytizeni.h"
#include "overview/PanelSeznamu.h"
#include "overview/PanelVyberu.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Engine.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/DBGrid.h"
#include "toolkit/widgets/DBNavigator.h"
#include "toolkit/widgets/UpDown.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

namespace {

using Steady = std::chrono::steady_clock;
using N = tk::DBNavigator;

// A measurement stops repeating after this long once it has three runs: the slow ones at a million rows
// would otherwise take minutes.
constexpr qint64 kBudgetMs = 20000;

double msSince(Steady::time_point t0) {
    return std::chrono::duration<double, std::milli>(Steady::now() - t0).count();
}

// Times `body` alone; what it needs before is done by `prepare`, outside the clock.
double timed(const std::function<void()>& body) {
    const auto t0 = Steady::now();
    body();
    return msSince(t0);
}

void log(const QString& text) {
    std::fprintf(stderr, "    %s\n", qPrintable(text));
    std::fflush(stderr);
}

// Runs `once(i)` up to `runs` times (it returns the time of its own timed part).
Sample repeat(const QString& key, int runs, const std::function<double(int)>& once) {
    Sample s;
    s.key = key;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < runs; ++i) {
        // What the previous run left for the event loop (painting, layout) is not this run's.
        QApplication::processEvents();
        s.ms.push_back(once(i));
        if (all.elapsed() > kBudgetMs && s.ms.size() >= 3)
            break;
    }
    return s;
}

QString periodName(Obdobi o) {
    switch (o) {
    case Obdobi::Den:
        return QStringLiteral("day");
    case Obdobi::Tyden:
        return QStringLiteral("week");
    case Obdobi::Mesic:
        return QStringLiteral("month");
    case Obdobi::Rok:
        return QStringLiteral("year");
    case Obdobi::Vse:
        break;
    }
    return QStringLiteral("all");
}

class Session {
public:
    Session(const QString& root, int runs, QuietDialogs& dialogs, int profileRefreshes, bool quick)
        : folder_(programFolderIn(root)), runs_(runs), profileRefreshes_(profileRefreshes), quick_(quick),
          dialogs_(dialogs) {}

    QList<Sample> samples;

    void run() {
        measureStart();
        unlock();
        TDmKL& dm = *p_->dm;
        info(QStringLiteral("info.rows"),
             scalar(dm, QStringLiteral("select count(*) from Reserve")).toLongLong());
        // The measured workplace's last day with rows up to today; a small clinic's rows may all lie
        // ahead, and then its first day.
        const QDate today = tk::toDate(tk::clock().today());
        const tk::Bound objekt{measuredWorkplace(), tk::FieldType::String};
        QVariant den =
            scalar(dm, QStringLiteral("select max(DatumCas) from Reserve where Objekt=? and DatumCas<?"),
                   {objekt, tk::Bound{tk::fromDate(today.addDays(1)), tk::FieldType::DateTime}},
                   {tk::FieldType::DateTime});
        if (den.isNull())
            den = scalar(dm, QStringLiteral("select min(DatumCas) from Reserve where Objekt=?"), {objekt},
                         {tk::FieldType::DateTime});
        day_ = den.isNull() ? today : tk::toDate(den.toDouble());
        info(QStringLiteral("info.day"), 0, day_.toString(Qt::ISODate));
        if (profileRefreshes_ > 0) {
            // Only the workplace-day refresh, many times: for a profiler.
            workplaceSelection(w(), Obdobi::Den, day_);
            Sample s = repeat(QStringLiteral("day.indexed"), profileRefreshes_,
                              [&](int) { return timed([&] { w().ObnovVyber(); }); });
            add(s);
            p_.reset();
            return;
        }
        measureRoundTrip();
        measurePeriods();
        // The literal day test is an engine of the benchmark's own, on SQLite.
        if (!onServer() && !quick_)
            measureLiteral();
        measureCodeKeystroke();
        measureClient();
        measureClientsList();
        measureFounding();
        measureBooking();
        measureCourse();
        if (!quick_) {
            measureScrolling();
            measureHistory();
            measureWaiting();
            measureOccupancy();
        }
        // Last: counting traces every message the connection sends from then on.
        if (onServer())
            countRoundTrips();
        p_.reset();
    }

private:
    QString folder_;
    int runs_;
    int profileRefreshes_;
    bool quick_;
    QuietDialogs& dialogs_;
    std::unique_ptr<Program> p_;
    QDate day_;
    QList<QDate> founded_;

    void info(const QString& key, qint64 rows, const QString& note = QString()) {
        Sample s;
        s.key = key;
        s.rows = rows;
        s.note = note;
        samples << s;
    }

    void add(Sample s) {
        if (!dialogs_.shown.isEmpty()) {
            s.note += (s.note.isEmpty() ? QString() : QStringLiteral("; ")) +
                      QStringLiteral("boxes shown: ") + QString::number(dialogs_.shown.size());
            dialogs_.shown.clear();
        }
        log(QStringLiteral("%1: median %2 ms over %3 runs%4")
                .arg(s.key)
                .arg(median(s.ms), 0, 'f', 2)
                .arg(s.ms.size())
                .arg(s.rows >= 0 ? QStringLiteral(", %1 rows").arg(s.rows) : QString()));
        samples << s;
    }

    TFoKL& w() { return *p_->w; }
    TDmKL& dm() { return *p_->dm; }
    bool onServer() { return dm().SpojeniKL->engine()->name() != QLatin1String("sqlite"); }

    // The round trips to the server of a click: the workplace-day moved a day on by its spinner, a day
    // founded, a booking's Edit and its Post (the birth number typed between them is not counted).
    void countRoundTrips() {
        tk::Engine& engine = *dm().SpojeniKL->engine();
        const auto trips = [&](const QString& key, const std::function<void()>& click) {
            QSqlDatabase db = dm().SpojeniKL->database();
            engine.countRoundTrips(db);
            click();
            QApplication::processEvents();
            info(key, engine.roundTrips(dm().SpojeniKL->database()));
        };
        const QDate den = founded_.isEmpty() ? day_ : founded_.back();
        workplaceSelection(w(), Obdobi::Den, den);
        trips(QStringLiteral("trips.refresh"),
              [&] { control<TUpDown>(*w().GBObdobi, "UpDwDen")->upButton()->click(); });
        const QDate novy = nextWorkingDay(founded_.isEmpty() ? day_ : founded_.back());
        workplaceSelection(w(), Obdobi::Den, novy);
        trips(QStringLiteral("trips.found"),
              [&] { control<QPushButton>(*w().PSeznam, "BbTiskNovy")->click(); });
        if (!firstFreeSlot())
            return;
        N& nav = *control<tk::DBNavigator>(*w().PSeznam, "Navigator");
        trips(QStringLiteral("trips.edit"), [&] { nav.button(N::Edit)->click(); });
        typeClient();
        QApplication::processEvents(); // the client's look-up belongs to the typing
        trips(QStringLiteral("trips.post"), [&] { nav.button(N::Post)->click(); });
        if (TFoOpakovat* o = courseReady())
            trips(QStringLiteral("trips.course"), [&] { control<QPushButton>(*o, "BbObjednat")->click(); });
    }

    // The first free slot of the list made current; false when the list has none.
    bool firstFreeSlot() {
        tk::Dataset& q = *dm().rezervace().QReserve;
        int id = 0;
        for (int r = 1; r <= q.recordCount() && id == 0; ++r)
            if (q.rowValue(r, *dm().rezervace().QReserveDoba).toInt() > 0 &&
                q.rowValue(r, *dm().rezervace().QReserveRCPacienta).toString().trimmed().isEmpty())
                id = q.rowValue(r, *dm().rezervace().QReserveIDRes).toInt();
        return id != 0 && q.locate(QStringLiteral("IDRes"), id);
    }

    // The birth number of the client 1234 typed into the detail panel of the row being written.
    void typeClient() {
        auto* rcPole = control<tk::DBEdit>(*w().GBDetail, "EdDRCP");
        QTest::keyClick(rcPole, Qt::Key_Home);
        QTest::keyClicks(rcPole, scalar(dm(), QStringLiteral("select RC from Pacienti where IDPacienta=?"),
                                        {tk::Bound{1234, tk::FieldType::Integer}})
                                     .toString()
                                     .trimmed());
    }

    // The cost of a statement that does nothing: the network's round trip on a server.
    void measureRoundTrip() {
        // Sent as it stands, neither kept nor prepared: one round trip each.
        QSqlQuery q(dm().SpojeniKL->database());
        Sample s = repeat(QStringLiteral("roundtrip"), std::max(20, runs_), [&](int) {
            return timed([&] {
                if (!q.exec(QStringLiteral("select 1")) || !q.next())
                    throw tk::DatabaseError(QStringLiteral("select 1 failed"));
            });
        });
        add(s);
    }

    // A birth number typed into the selection box, a key at a time: each key looks the client up and
    // refreshes the workplace's day.
    void measureCodeKeystroke() {
        workplaceSelection(w(), Obdobi::Den, day_);
        const QString rc = scalar(dm(), QStringLiteral("select RC from Pacienti where IDPacienta=?"),
                                  {tk::Bound{1234, tk::FieldType::Integer}})
                               .toString()
                               .trimmed();
        auto* rcPole = control<QLineEdit>(w(), "EdVRCP");
        auto* jmeno = control<QLabel>(w(), "LbVJmPac");
        Sample s;
        s.key = QStringLiteral("code.keystroke");
        Sample painted;
        painted.key = QStringLiteral("code.painted");
        QElapsedTimer all;
        all.start();
        for (int i = 0; i < std::max(3, runs_ / 2); ++i) {
            setSelection(w(), [&] { rcPole->clear(); });
            rcPole->setFocus();
            QApplication::processEvents();
            // The key's own work (the look-up and the refresh), then the window's repainting apart.
            for (const QChar c : rc) {
                s.ms.push_back(timed([&] { QTest::keyClicks(rcPole, QString(c)); }));
                painted.ms.push_back(timed([&] { QApplication::processEvents(); }));
            }
            if (jmeno->text().trimmed().isEmpty())
                s.note = QStringLiteral("the client %1 was not named").arg(rc);
            if (all.elapsed() > kBudgetMs && i >= 2)
                break;
        }
        s.rows = dm().rezervace().QReserve->recordCount();
        add(s);
        add(painted);
        setSelection(w(), [&] { rcPole->clear(); });
    }

    void measureStart() {
        // Each run a new data module and window, as a new process would have; the last one stays.
        Sample s = repeat(QStringLiteral("start"), std::max(3, runs_ / 2), [&](int) {
            p_.reset();
            const auto t0 = Steady::now();
            p_ = std::make_unique<Program>(folder_);
            const bool ok = p_->start();
            const double ms = msSince(t0);
            if (!ok)
                throw tk::DatabaseError(QStringLiteral("the start did not reach the password prompt"));
            return ms;
        });
        add(s);
    }

    void unlock() {
        Sample s;
        s.key = QStringLiteral("unlock");
        s.ms.push_back(timed([&] {
            control<QLineEdit>(w(), "EdHeslo")->clear();
            control<QPushButton>(w(), "BtOK")->click();
        }));
        if (!w().isUnlocked())
            throw tk::DatabaseError(QStringLiteral("the empty password did not unlock the window"));
        s.rows = dm().rezervace().QReserve->recordCount();
        add(s);
        QApplication::processEvents();
    }

    void measurePeriods() {
        for (Obdobi o : {Obdobi::Den, Obdobi::Tyden, Obdobi::Mesic, Obdobi::Rok, Obdobi::Vse}) {
            workplaceSelection(w(), o, day_);
            Sample s = repeat(QStringLiteral("period.") + periodName(o), runs_,
                              [&](int) { return timed([&] { w().ObnovVyber(); }); });
            s.rows = dm().rezervace().QReserve->recordCount();
            add(s);
        }
    }

    void measureLiteral() {
        workplaceSelection(w(), Obdobi::Den, day_);
        Sample indexed = repeat(QStringLiteral("day.indexed"), runs_,
                                [&](int) { return timed([&] { w().ObnovVyber(); }); });
        indexed.rows = dm().rezervace().QReserve->recordCount();
        add(indexed);

        // The same connection string on an engine whose day test applies a function to the column.
        tk::Connection& spojeni = *dm().SpojeniKL;
        spojeni.setEngine(std::make_shared<LiteralDayEngine>());
        spojeni.open();
        Sample literal = repeat(QStringLiteral("day.literal"), runs_,
                                [&](int) { return timed([&] { w().ObnovVyber(); }); });
        literal.rows = dm().rezervace().QReserve->recordCount();
        literal.note = dm().rezervace().QReserve->sqlText().contains(QLatin1String("strftime('%Y%m%d'"))
                           ? QString()
                           : QStringLiteral("the list's query did not take the literal day test");
        add(literal);
        spojeni.setEngine(std::shared_ptr<tk::Engine>(tk::makeEngine(QStringLiteral("sqlite"))));
        spojeni.open();
        w().ObnovVyber();
    }

    void measureClient() {
        // The client with the most bookings: the longest list a client selection gives.
        const QString rc =
            scalar(dm(), QStringLiteral("select RCPacienta from Reserve where length(RCPacienta)=10 "
                                        "group by RCPacienta order by count(*) desc limit 1"))
                .toString();
        TPanelVyberu& v = *w().GBObdobi;
        setSelection(w(), [&] {
            control<QLineEdit>(v, "EdVRCP")->setText(rc);
            control<QCheckBox>(v, "ChBVRCP")->setChecked(true);
            control<QCheckBox>(v, "ChBVObj")->setChecked(false);
            control<QCheckBox>(v, "ChBVKPr")->setChecked(false);
            control<QRadioButton>(*w().PSeznam, "RBZVse")->setChecked(true);
            control<QRadioButton>(v, "RBVVse")->setChecked(true);
        });
        Sample s = repeat(QStringLiteral("client.all"), runs_,
                          [&](int) { return timed([&] { w().ObnovVyber(); }); });
        s.rows = dm().rezervace().QReserve->recordCount();
        if (control<QPushButton>(*w().PSeznam, "BbTiskNovy")->text() != QLatin1String("Tisk K"))
            s.note = QStringLiteral("the universal button shows \"%1\", not \"Tisk K\"")
                         .arg(control<QPushButton>(*w().PSeznam, "BbTiskNovy")->text());
        add(s);
        // Back to a small selection before the filter goes.
        workplaceSelection(w(), Obdobi::Den, day_);
        setSelection(w(), [&] { control<QLineEdit>(v, "EdVRCP")->clear(); });
    }

    void measureClientsList() {
        // A surname prefix typed letter by letter; the list is sorted by name, so the box searches names.
        const QString typed = QStringLiteral("SVOBOD");
        Sample open;
        open.key = QStringLiteral("clients.open");
        Sample keys;
        keys.key = QStringLiteral("clients.keystroke");
        QElapsedTimer all;
        all.start();
        for (int i = 0; i < std::max(3, runs_ / 2); ++i) {
            TFoSeznam* okno = nullptr;
            open.ms.push_back(timed([&] {
                control<QAction>(w(), "N14Pacienti")->trigger();
                okno = w().Ciselniky->FoSeznamP;
                QElapsedTimer t;
                t.start();
                while (okno && !okno->isVisible() && t.elapsed() < 10000)
                    QApplication::processEvents();
                QApplication::processEvents();
            }));
            if (!okno || !okno->isVisible())
                throw tk::DatabaseError(QStringLiteral("the clients list did not open"));
            open.rows = okno->dataset()->recordCount();
            control<QLineEdit>(*okno, "EdHledat")->setFocus();
            for (const QChar c : typed)
                keys.ms.push_back(timed([&] {
                    QTest::keyClick(control<QLineEdit>(*okno, "EdHledat"), c.toLatin1());
                    QApplication::processEvents();
                }));
            const QString found = dm().ciselniky().QPacientiPrijmeni->asString();
            if (!found.startsWith(typed))
                keys.note = QStringLiteral("the search stopped at \"%1\"").arg(found);
            okno->close();
            QApplication::processEvents();
            if (all.elapsed() > kBudgetMs && open.ms.size() >= 3)
                break;
        }
        add(open);
        add(keys);
    }

    // The next day after `d` the measured workplace works on.
    QDate nextWorkingDay(QDate d) {
        const std::optional<Pracoviste> pr = dm().ciselniky().NajdiPracoviste(measuredWorkplace());
        do
            d = d.addDays(1);
        while (dm().ciselniky().NepracovniDen(d, pr) != 0);
        return d;
    }

    void measureFounding() {
        const QVariant last =
            scalar(dm(), QStringLiteral("select max(DatumCas) from Reserve where Objekt=?"),
                   {tk::Bound{measuredWorkplace(), tk::FieldType::String}}, {tk::FieldType::DateTime});
        QDate d = last.isNull() ? day_ : tk::toDate(last.toDouble());
        Sample s = repeat(QStringLiteral("found"), runs_, [&](int) {
            d = nextWorkingDay(d);
            workplaceSelection(w(), Obdobi::Den, d);
            if (control<QPushButton>(*w().PSeznam, "BbTiskNovy")->text() != QStringLiteral("Nový D"))
                throw tk::DatabaseError(
                    QStringLiteral("%1 cannot be founded: the button shows \"%2\", %3 rows, %4")
                        .arg(d.toString(Qt::ISODate),
                             control<QPushButton>(*w().PSeznam, "BbTiskNovy")->text())
                        .arg(dm().rezervace().QReserve->recordCount())
                        .arg(dm().rezervace().QReserve->sqlText()));
            // The selection's own repaint is not the founding's.
            QApplication::processEvents();
            const double ms = timed([&] {
                control<QPushButton>(*w().PSeznam, "BbTiskNovy")->click();
                QApplication::processEvents();
            });
            if (dm().rezervace().QReserve->isEmpty())
                throw tk::DatabaseError(
                    QStringLiteral("founding %1 wrote nothing").arg(d.toString(Qt::ISODate)));
            founded_ << d;
            return ms;
        });
        s.rows = dm().rezervace().QReserve->recordCount();
        add(s);
    }

    void measureBooking() {
        if (founded_.isEmpty())
            return;
        const QString rc = scalar(dm(), QStringLiteral("select RC from Pacienti where IDPacienta=?"),
                                  {tk::Bound{1234, tk::FieldType::Integer}})
                               .toString()
                               .trimmed();
        TPanelDetailu& d = *w().GBDetail;
        N& nav = *control<tk::DBNavigator>(*w().PSeznam, "Navigator");
        tk::Dataset& q = *dm().rezervace().QReserve;
        QString note;
        int day = 0;
        // Runs alternate with the history recorded and not (its hook taken off for the run), so that both
        // meet the same machine and the same table; the Post click is also timed alone.
        Sample bez{QStringLiteral("book.nohistory"), {}, -1, {}};
        Sample post{QStringLiteral("book.post"), {}, -1, {}};
        Sample postBez{QStringLiteral("book.post.nohistory"), {}, -1, {}};
        Sample s = repeat(QStringLiteral("book"), 2 * runs_, [&](int i) {
            const bool bezHistorie = i % 2 == 1;
            // The first free slot of a founded day; the next day when this one is full.
            int id = 0;
            for (int tries = 0; id == 0 && tries <= founded_.size(); ++tries) {
                workplaceSelection(w(), Obdobi::Den, founded_.at(day));
                for (int r = 1; r <= q.recordCount() && id == 0; ++r)
                    if (q.rowValue(r, *dm().rezervace().QReserveJmenoPac).toString().trimmed().isEmpty() &&
                        q.rowValue(r, *dm().rezervace().QReserveRCPacienta).toString().trimmed().isEmpty())
                        id = q.rowValue(r, *dm().rezervace().QReserveIDRes).toInt();
                if (id == 0)
                    day = (day + 1) % int(founded_.size());
            }
            if (id == 0 || !q.locate(QStringLiteral("IDRes"), id))
                throw tk::DatabaseError(QStringLiteral("no free slot left on the founded days"));
            const auto hook = q.afterWrite;
            if (bezHistorie)
                q.afterWrite = nullptr;
            // The selection's own repaint is not the booking's.
            QApplication::processEvents();
            double postMs = 0;
            const double ms = timed([&] {
                nav.button(N::Edit)->click();
                QTest::keyClick(control<tk::DBEdit>(d, "EdDRCP"), Qt::Key_Home);
                QTest::keyClicks(control<tk::DBEdit>(d, "EdDRCP"), rc);
                postMs = timed([&] { nav.button(N::Post)->click(); });
                QApplication::processEvents();
            });
            q.afterWrite = hook;
            (bezHistorie ? postBez : post).ms.push_back(postMs);
            const QString stored =
                scalar(dm(), QStringLiteral("select RCPacienta from Reserve where IDRes=?"),
                       {tk::Bound{id, tk::FieldType::Integer}})
                    .toString()
                    .trimmed();
            if (q.isEditing() || stored != rc)
                note = QStringLiteral("a booking was not written (%1)").arg(stored);
            if (bezHistorie)
                bez.ms.push_back(ms);
            return bezHistorie ? -1.0 : ms;
        });
        std::erase(s.ms, -1.0);
        s.note = note;
        add(s);
        add(bez);
        add(post);
        add(postBez);
    }

    // A course's window ("Opakovat") for ten more weekly visits of a booking made on a working day two
    // months after every row of the measured workplace (the days founded and counted afterwards stay as
    // they were): founded, its first free slot booked, the count typed. None when no booking could be made
    // there.
    TFoOpakovat* courseReady() {
        const QVariant last =
            scalar(dm(), QStringLiteral("select max(DatumCas) from Reserve where Objekt=?"),
                   {tk::Bound{measuredWorkplace(), tk::FieldType::String}}, {tk::FieldType::DateTime});
        const QDate d = nextWorkingDay((last.isNull() ? day_ : tk::toDate(last.toDouble())).addDays(60));
        workplaceSelection(w(), Obdobi::Den, d);
        control<QPushButton>(*w().PSeznam, "BbTiskNovy")->click();
        if (!firstFreeSlot())
            return nullptr;
        N& nav = *control<tk::DBNavigator>(*w().PSeznam, "Navigator");
        nav.button(N::Edit)->click();
        typeClient();
        nav.button(N::Post)->click();
        for (TFoOpakovat* stare : w().findChildren<TFoOpakovat*>())
            delete stare;
        control<QPushButton>(w(), "BbOpakovat")->click();
        auto* o = w().findChild<TFoOpakovat*>(QStringLiteral("FoOpakovat"));
        if (!o)
            return nullptr;
        auto* pocet = control<QSpinBox>(*o, "EdPocet");
        pocet->setValue(10);
        QApplication::processEvents();
        return o;
    }

    // A course of ten weekly visits booked ("Objednat"), founding each day it books into.
    void measureCourse() {
        QString note;
        Sample s = repeat(QStringLiteral("course"), runs_, [&](int) {
            TFoOpakovat* o = courseReady();
            if (!o)
                throw tk::DatabaseError(QStringLiteral("no booking to start a course from"));
            const double ms = timed([&] {
                control<QPushButton>(*o, "BbObjednat")->click();
                QApplication::processEvents();
            });
            const QString vysledek = control<QLabel>(*o, "LbVysledek")->text();
            if (!vysledek.startsWith(QStringLiteral("Objednáno 10 z 10.")))
                note = vysledek.section(QLatin1Char('\n'), 0, 0);
            delete o;
            return ms;
        });
        s.note = note;
        add(s);
    }

    // "2 Historie změn" for the selected workplace-day, among as many history rows as the clinic has
    // reservations (each stands for its booking, recorded). The window stays open, as a receptionist
    // leaves it: each run after the first filters it anew.
    void measureHistory() {
        const qint64 reservations = scalar(dm(), QStringLiteral("select count(*) from Reserve")).toLongLong();
        if (scalar(dm(), QStringLiteral("select count(*) from Historie")).toLongLong() < reservations)
            dm().SpojeniKL->execute(
                QStringLiteral(
                    "insert into Historie (Cas,IdPc,Akce,Objekt,DatumCas,IDRes,RCPacienta,Pred,Po) "
                    "select DatumCas,'BENCH','Objednání',Objekt,DatumCas,IDRes,RCPacienta,'',"
                    "'JmenoPac: ' || JmenoPac from Reserve"),
                {});
        info(QStringLiteral("info.history"),
             scalar(dm(), QStringLiteral("select count(*) from Historie")).toLongLong());
        workplaceSelection(w(), Obdobi::Den, day_);
        auto* menu = w().findChild<QAction*>(QStringLiteral("N22Historie"));
        if (!menu)
            throw tk::DatabaseError(QStringLiteral("no menu item N22Historie"));
        Sample s = repeat(QStringLiteral("history.day"), runs_, [&](int) {
            return timed([&] {
                menu->trigger();
                QApplication::processEvents();
            });
        });
        s.rows = dm().historie().QHistorie->recordCount();
        add(s);
    }

    // "Čekatelé: N" on a slot of the measured workplace-day among 10 000 waiting clients spread over the
    // workplaces (a fifth of them for any), the weekdays, the times of day and the dates; then the
    // workplace-day's refresh with the count on its current row.
    void measureWaiting() {
        constexpr int kCekatelu = 10000;
        // Filled anew each time, after a measurement with no one waiting.
        dm().SpojeniKL->execute(QStringLiteral("delete from Cekatele"), {});
        workplaceSelection(w(), Obdobi::Den, day_);
        tk::Dataset& q = *dm().rezervace().QReserve;
        TerminCekatele t;
        int radek = 0; // the slot's row; a free one where the day has any
        for (int i = 1; i <= q.recordCount(); ++i) {
            if (q.rowValue(i, *dm().rezervace().QReserveDoba).toInt() <= 0)
                continue;
            const bool volny =
                q.rowValue(i, *dm().rezervace().QReserveRCPacienta).toString().trimmed().isEmpty() &&
                q.rowValue(i, *dm().rezervace().QReserveJmenoPac).toString().trimmed().isEmpty();
            if (radek == 0 || volny) {
                radek = i;
                t.objekt = measuredWorkplace();
                t.zacatek = q.rowValue(i, *dm().rezervace().QReserveDatumCas).toDouble();
                t.doba = q.rowValue(i, *dm().rezervace().QReserveDoba).toInt();
            }
            if (volny)
                break;
        }
        // The same with no one waiting, before the list is filled.
        Sample r0 = repeat(QStringLiteral("waiting.refresh0"), runs_, [&](int) {
            return timed([&] {
                w().ObnovVyber();
                if (radek > 0)
                    q.setRecNo(radek);
            });
        });
        r0.rows = q.recordCount();
        add(r0);
        QList<QString> objekty{QString()};
        for (const QVariantList& r :
             dm().SpojeniKL->select(QStringLiteral("select Kod from Objekt"), {}, {tk::FieldType::String}))
            objekty << r.value(0).toString().trimmed();
        dm().SpojeniKL->inTransaction([&] {
            for (qint64 i = 0; i < kCekatelu; ++i) {
                const int h = 7 + int(i % 8);
                QList<tk::Bound> b{
                    {QStringLiteral("%1").arg(1000000 + i), tk::FieldType::String},
                    {i % 5 == 0 ? QString() : objekty.at(int(i % objekty.size())), tk::FieldType::String}};
                for (int d = 0; d < 7; ++d)
                    b << tk::Bound{int((i >> d) & 1), tk::FieldType::Integer};
                b << tk::Bound{QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0')), tk::FieldType::String}
                  << tk::Bound{QStringLiteral("%1:30").arg(h + 2 + int(i % 3), 2, 10, QLatin1Char('0')),
                               tk::FieldType::String}
                  << tk::Bound{i % 3 == 0 ? QVariant() : QVariant(tk::fromDate(day_.addDays(-int(i % 60)))),
                               tk::FieldType::DateTime}
                  << tk::Bound{i % 4 == 0 ? QVariant() : QVariant(tk::fromDate(day_.addDays(int(i % 90)))),
                               tk::FieldType::DateTime}
                  << tk::Bound{int(i % 7 == 0), tk::FieldType::Integer}
                  << tk::Bound{tk::fromDate(day_.addDays(-int(i % 200))), tk::FieldType::DateTime};
                dm().SpojeniKL->execute(
                    QStringLiteral("insert into Cekatele (RCPacienta,JmenoPac,Objekt,Po,Ut,St,Ct,Pa,So,Ne,"
                                   "CasOd,CasDo,DatumOd,DatumDo,Priorita,Zadano,IdPc) values "
                                   "(?,'BENCH',?,?,?,?,?,?,?,?,?,?,?,?,?,?,'BENCH')"),
                    b);
            }
        });
        int pocet = 0;
        Sample s = repeat(QStringLiteral("waiting.count"), runs_ * 20,
                          [&](int) { return timed([&] { pocet = dm().cekatele().pocet(t); }); });
        s.rows = scalar(dm(), QStringLiteral("select count(*) from Cekatele")).toLongLong();
        s.note = QStringLiteral("%1 fit the slot %2")
                     .arg(pocet)
                     .arg(tk::formatDateTime(QStringLiteral("d.m.yyyy h:nn"), t.zacatek));
        add(s);
        // The refresh, then the list moved to the slot: the count shown on it is part of the time.
        auto* bb = w().findChild<QPushButton*>(QStringLiteral("BbCekatele"));
        Sample r = repeat(QStringLiteral("waiting.refresh"), runs_, [&](int) {
            return timed([&] {
                w().ObnovVyber();
                if (radek > 0)
                    q.setRecNo(radek);
            });
        });
        r.rows = q.recordCount();
        r.note = bb && bb->isVisible() ? bb->text() : QStringLiteral("no count shown (the slot is booked)");
        add(r);
    }

    // "4 Vytížení" over the year of the measured day, all workplaces: the figures alone, computed on the
    // program's connection (occupancy.year); and the window's "Rok" clicked until it shows them, computed on
    // its own thread and connection and drawn (occupancy.window).
    void measureOccupancy() {
        const ZadaniVytizeni rok{QDate(day_.year(), 1, 1), QDate(day_.year(), 12, 31), QString()};
        qint64 sloty = 0;
        Sample s = repeat(QStringLiteral("occupancy.year"), runs_, [&](int) {
            return timed([&] { sloty = SpoctiVytizeni(*dm().SpojeniKL, rok).celkem.sloty; });
        });
        s.rows = sloty;
        add(s);

        auto* menu = w().findChild<QAction*>(QStringLiteral("N24Vytizeni"));
        if (!menu)
            throw tk::DatabaseError(QStringLiteral("no menu item N24Vytizeni"));
        menu->trigger();
        auto* okno = w().findChild<TFoVytizeni*>(QStringLiteral("FoVytizeni"));
        if (!okno)
            throw tk::DatabaseError(QStringLiteral("no window FoVytizeni"));
        const auto pockej = [&] {
            while (okno->pocita())
                QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            QApplication::processEvents();
        };
        const auto klik = [&](const char* jmeno) {
            auto* b = control<QRadioButton>(*okno, jmeno);
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
        };
        control<QComboBox>(*okno, "CbVPracoviste")->setCurrentIndex(0);
        pockej();
        Sample o = repeat(QStringLiteral("occupancy.window"), runs_, [&](int) {
            klik("RBVMesic");
            pockej();
            return timed([&] {
                klik("RBVRok");
                pockej();
            });
        });
        o.rows = okno->vysledek() ? okno->vysledek()->celkem.sloty : -1;
        if (!okno->vysledek() || okno->vysledek()->zadani != rok)
            o.note = QStringLiteral("the window did not show the year");
        add(o);
        okno->close();
    }

    void measureScrolling() {
        // The display whose list over all time, without filters, comes nearest to 200 000 rows.
        // Without the marker rows, as a list without a workplace-day shows them.
        const QString bezZnacek = QStringLiteral(" from Reserve where RCPacienta not in(?,?,?,?)");
        QList<tk::Bound> znacky;
        for (const char* z : {"1", "2", "3", "4"})
            znacky << tk::Bound{QString::fromLatin1(z), tk::FieldType::String};
        const qint64 all = scalar(dm(), QStringLiteral("select count(*)") + bezZnacek, znacky).toLongLong();
        const qint64 free =
            scalar(dm(), QStringLiteral("select count(*)") + bezZnacek + QStringLiteral(" and JmenoPac=?"),
                   znacky + QList<tk::Bound>{tk::Bound{QStringLiteral(" "), tk::FieldType::String}})
                .toLongLong();
        const qint64 target = 200000;
        struct Choice {
            QRadioButton* rb;
            qint64 rows;
            QString name;
        };
        const QList<Choice> choices{
            {control<QRadioButton>(*w().PSeznam, "RBZVolno"), free, QStringLiteral("Volné")},
            {control<QRadioButton>(*w().PSeznam, "RBZObsazeno"), all - free, QStringLiteral("Obsazené")},
            {control<QRadioButton>(*w().PSeznam, "RBZVse"), all, QStringLiteral("Vše")}};
        Choice best = choices.front();
        for (const Choice& c : choices)
            if (std::llabs(c.rows - target) < std::llabs(best.rows - target))
                best = c;
        TPanelVyberu& v = *w().GBObdobi;
        Sample refresh;
        refresh.key = QStringLiteral("scroll.refresh");
        refresh.ms.push_back(timed([&] {
            setSelection(w(), [&] {
                control<QCheckBox>(v, "ChBVObj")->setChecked(false);
                control<QCheckBox>(v, "ChBVRCP")->setChecked(false);
                control<QCheckBox>(v, "ChBVKPr")->setChecked(false);
                control<QRadioButton>(v, "RBVVse")->setChecked(true);
                best.rb->setChecked(true);
            });
        }));
        tk::Dataset& q = *dm().rezervace().QReserve;
        refresh.rows = q.recordCount();
        refresh.note = QStringLiteral("Vše, no filter, display ") + best.name;
        add(refresh);

        tk::DBGrid* grid = control<tk::DBGrid>(*w().PSeznam, "DBGridSeznam");
        grid->setFocus();
        QApplication::processEvents();
        QString note;
        Sample s = repeat(QStringLiteral("scroll.end"), runs_, [&](int) {
            QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
            QApplication::processEvents();
            const double ms = timed([&] {
                QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
                QApplication::processEvents();
                grid->viewport()->repaint();
            });
            if (q.recNo() != q.recordCount())
                note = QStringLiteral("the list stopped at row %1 of %2").arg(q.recNo()).arg(q.recordCount());
            return ms;
        });
        s.rows = q.recordCount();
        s.note = note.isEmpty() ? refresh.note : note;
        add(s);
    }
};

} // namespace

int measureInstallation(const QString& root, int runs, const QString& resultFile, int profileRefreshes,
                        bool quick) {
    QuietDialogs& dialogs = installQuietDialogs();
    Session session(root, runs, dialogs, profileRefreshes, quick);
    int code = 0;
    try {
        session.run();
    } catch (const tk::DatabaseError& e) {
        std::fprintf(stderr, "measuring failed: %s\n", qPrintable(e.message()));
        code = 1;
    } catch (const tk::Abort&) {
        std::fprintf(stderr, "measuring failed: an action was refused\n");
        code = 1;
    }
    QFile out(resultFile);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return 2;
    QTextStream ts(&out);
    for (const Sample& s : session.samples)
        ts << encodeSample(s) << '\n';
    return code;
}

} // namespace bench
