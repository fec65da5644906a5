/*
 * Tests the rules for writing a reservation by driving the overview window through the Prehled
 * fixture. Each test starts from a fresh short day founded for workplace 00001 today, which gives
 * four rows. It then clicks the navigator's buttons and checks the dataset state, the dialog texts
 * the test environment recorded and the number of lock rows reported by t->zamky(). Edit and
 * Insert take a lock row in BlokRes, and Post or Cancel releases it. The last two tests skip the
 * window and call ZamkniDenPracoviste and OdemkniDenPracoviste directly, the last one from two
 * threads with connections of their own.
 */
#include "PrehledProgram.h"
#include "support/Ovladac.h"
#include "toolkit/widgets/Guarded.h"

#include "data/KLConect.h"
#include "data/rezervace/ZamekDne.h"
#include "support/tk_TestEngine.h"

#include <QThread>
#include <QtTest>
#include <atomic>

using namespace kltest;
using N = tk::DBNavigator;

namespace {
// The refusal shown when a lock row already exists for the workplace-day; it is compared whole, so
// any change in wording breaks anExistingLockRefusesEditAndInsert.
const QString kZamceno =
    QStringLiteral("Rezervace na toto pracoviště a den\r\nje blokováno někým, kdo ji započal "
                   "dříve.\r\nPočkejte prosím až jím bude uvolněna.\r\n(viz. 2 Rezervace -> 1 "
                   "Blokované).");
// The overlap refusal, trailing space included; two tests compare it whole, so it must match the
// shown text exactly.
const QString kPrekryv = QStringLiteral("Rezervace se časově překrývá s předchozí nebo následující. ");

// The working hours of a short day without a pause: founded by the program, it holds the 08:00 start marker,
// the slots 08:00 and 08:30 (30 min) and the 09:00 end marker.
void kratkyDen(TDmKL& dm) {
    // Day 08:00–09:00 with a pause of 0:00–0:00, which the working-hours test treats as no pause;
    // with the interval of 30 below this yields the start marker, 08:00, 08:30 and the end marker,
    // the four rows init expects.
    execKL(dm, QStringLiteral(
                   "update ParamP set PrOdH=8,PrOdM=0,PrDoH=9,PrDoM=0,PPOdH=0,PPOdM=0,PPDoH=0,PPDoM=0"));
    // The interval of 30 is also what Insert later takes as the new row's default Doba.
    execKL(dm, QStringLiteral("update Objekt set Gpp=0,Gin=1,Interval=30 where Kod='00001'"));
}
} // namespace

// The rules around writing a reservation: the workplace-day lock, the free window and the overlap check.
class TestRezervace : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    // Recreated in init and reset in cleanup, so every test gets its own window and database.
    std::unique_ptr<Prehled> t;
    // Not owned: it points into t's data module and is valid only while t lives.
    tk::Dataset* q = nullptr;

    // Today's date plus an encoded time, e.g. at(8, 30) is today at 08:30; used to compare the
    // DatumCas fields exactly.
    tk::TDateTime at(int h, int m, int s = 0) { return tk::fromDate(dnes()) + tk::encodeTime(h, m, s); }

private Q_SLOTS:
    // The order matters: the environment is installed before the window so its dialogs are
    // recorded, founding the day runs under guard so an exception fails the QVERIFY instead of
    // aborting, ObnovVyber reloads the list, and dialogs are cleared so each test sees only its
    // own messages.
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Prehled>(kratkyDen);
        QVERIFY(t->ok);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { t->w().PSeznam->ZalozNovyDen(); }));
        t->w().ObnovVyber();
        q = t->dm().rezervace().QReserve;
        // Four rows: start marker, 08:00, 08:30, end marker.
        QCOMPARE(q->recordCount(), 4);
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    // Row 2 is the 08:00 slot. Insert places the new row before it, starting at the previous row's
    // end (the 08:00 marker). With the default 30 minutes it would end at 08:30, past 08:00, so
    // Post is refused and the row stays in Insert. Setting Doba to 0 makes it fit, so the post
    // succeeds, the lock goes and the list has 5 rows.
    void insertBeforeTheSecondRowStartsAtThePreviousEnd() {
        q->setRecNo(2);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Insert);
        QCOMPARE(q->state(), tk::DatasetState::Insert);
        QCOMPARE(t->dm().rezervace().QReserveDatumCas->asDateTime(), at(8, 0));
        QCOMPARE(t->dm().rezervace().QReserveDoba->asInteger(), 30); // the workplace's interval
        QCOMPARE(t->dm().rezervace().QReserveObjekt->asString(), QStringLiteral("00001"));
        QCOMPARE(t->zamky(), 1);
        // 08:00 + 30 min does not fit before the selected row's 08:00.
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Post);
        QCOMPARE(dialogs->texts(), QStringList{kPrekryv});
        QCOMPARE(q->state(), tk::DatasetState::Insert);
        t->dm().rezervace().QReserveDoba->setAsInteger(0);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Post);
        QCOMPARE(q->state(), tk::DatasetState::Browse);
        QCOMPARE(t->zamky(), 0);
        QCOMPARE(q->recordCount(), 5);
        // After a successful post the current row is the one just written, whose id the module
        // keeps in PosledniIDRes.
        QCOMPARE(t->dm().rezervace().QReserveIDRes->asInteger(), t->dm().rezervace().PosledniIDRes);
        // A new row without a client is a free slot: empty texts, listed under "Volné".
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where RCPacienta is null or "
                                                  "JmenoPac is null"))
                     .toInt(),
                 0);
        // The free-slot filter lists the new zero-length row and both original slots: two at 08:00
        // and one at 08:30.
        kltest::klikni(kltest::ovladac<QRadioButton>(t->w(), "RBZVolno"));
        QCOMPARE(t->seznam(), (QStringList{"08:00 ", "08:00 ", "08:30 "}));
    }

    // A statement of the lock that fails (a lost server link, a full disk) is reported, and the list is
    // back in browsing: the next Edit or Insert begins once the database works again.
    void aFailedLockLeavesTheListReadyForTheNextAction_data() {
        // Button and expected state are stored as int and cast back in the test.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("state");
        QTest::newRow("edit") << int(N::Edit) << int(tk::DatasetState::Edit);
        QTest::newRow("insert") << int(N::Insert) << int(tk::DatasetState::Insert);
    }

    void aFailedLockLeavesTheListReadyForTheNextAction() {
        QFETCH(int, button);
        QFETCH(int, state);
        // failOn makes every insert into BlokRes fail; the error text is expected to contain "disk
        // full".
        failOn(t->dm(), QStringLiteral("insert"), QStringLiteral("BlokRes"), QStringLiteral("1=1"));
        auto& nav = *kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator");
        // Captured before the click, so the later comparison proves the navigator is back to its
        // browsing set of buttons.
        const QList<N::Button> browsing = nav.visibleButtons();
        q->setRecNo(2);
        nav.click(N::Button(button));
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->last().contains(QStringLiteral("disk full")), qPrintable(dialogs->last()));
        QCOMPARE(q->state(), tk::DatasetState::Browse);
        QCOMPARE(nav.visibleButtons(), browsing);
        QCOMPARE(t->zamky(), 0);

        // Dropping the Porucha trigger ends the failure; on the server the statement must name its
        // table, elsewhere it must not.
        execKL(t->dm(), QStringLiteral("drop trigger Porucha") +
                            (tktest::onServer() ? QStringLiteral(" on BlokRes") : QString()));
        dialogs->clear();
        // With the database working again, the same action must now succeed without a dialog, take
        // one lock, and release it on Cancel.
        q->setRecNo(2);
        nav.click(N::Button(button));
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(int(q->state()), state);
        QCOMPARE(t->zamky(), 1);
        nav.click(N::Cancel);
        QCOMPARE(t->zamky(), 0);
    }

    void insertsThatAreRefused_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<QString>("message");
        // The next day has no founded rows, so Insert is refused until a new day is founded.
        QTest::newRow("empty list")
            << true
            << "Před vložením nové rezervace je nutné\r\nzaložit nový pracovní den tlačítkem "
               "\"Nový\".";
        // The first row is the start marker, and nothing may be inserted before it.
        QTest::newRow("before the first row") << false
                                              << "Nová rezervace se vkládá vždy před vybranou.\r\nZačátek "
                                                 "pracovního dne můžete posunout ručně.";
    }

    void insertsThatAreRefused() {
        QFETCH(bool, empty);
        QFETCH(QString, message);
        if (empty)
            t->pracovisteDen(QStringLiteral("00001"), dnes().addDays(1));
        else
            q->first();
        const int rows = q->recordCount();
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Insert);
        QCOMPARE(dialogs->texts(), QStringList{message});
        QCOMPARE(q->state(), tk::DatasetState::Browse);
        QCOMPARE(q->recordCount(), rows);
        QCOMPARE(t->zamky(), 0);
        // Ten visible buttons is the browsing set, the same count the other tests check after a
        // refusal.
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->visibleButtons().size(), 10);
    }

    // The start marker's free window runs from 00:00 to the first slot at 08:00, and the end
    // marker's from 09:00 to 23:59. Moving each marker to the edge of its window is accepted.
    void theFreeWindowOfTheFirstAndLastRows() {
        q->first();
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->dm().rezervace().KonecPredchozi, at(0, 0));
        QCOMPARE(t->dm().rezervace().ZacatekNasledujici, at(8, 0));
        t->dm().rezervace().QReserveDatumCas->setAsDateTime(at(0, 0));
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Post);
        QCOMPARE(q->state(), tk::DatasetState::Browse);
        q->last();
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->dm().rezervace().KonecPredchozi, at(9, 0));
        QCOMPARE(t->dm().rezervace().ZacatekNasledujici, at(23, 59));
        t->dm().rezervace().QReserveDatumCas->setAsDateTime(at(23, 59));
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Post);
        QCOMPARE(q->state(), tk::DatasetState::Browse);
        // Edit on each marker said what it is; neither post was refused.
        QCOMPARE(dialogs->texts().size(), 2);
        for (const QString& text : dialogs->texts())
            QVERIFY2(text.contains(QStringLiteral(", ne rezervace.")), qPrintable(text));
    }

    // Offset in seconds added to the row's 08:00 start.
    void aRowMayEndExactlyWhereTheNextBegins_data() {
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("exactly") << 0 << true;
        QTest::newRow("one second later") << 1 << false;
    }

    // Row 2 lasts 30 minutes. Starting at 08:00:00 it ends exactly at 08:30, where the next row
    // begins, and is accepted. Starting at 08:00:01 it ends at 08:30:01, so the post is refused
    // and the row stays in Edit.
    void aRowMayEndExactlyWhereTheNextBegins() {
        QFETCH(int, second);
        QFETCH(bool, accepted);
        q->setRecNo(2); // 08:00-08:30, the next starts at 08:30
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        t->dm().rezervace().QReserveDatumCas->setAsDateTime(at(8, 0, second));
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Post);
        QCOMPARE(q->state(), accepted ? tk::DatasetState::Browse : tk::DatasetState::Edit);
        QCOMPARE(dialogs->texts(), accepted ? QStringList() : QStringList{kPrekryv});
    }

    void anExistingLockRefusesEditAndInsert_data() {
        QTest::addColumn<QString>("station");
        QTest::addColumn<int>("button");
        QTest::newRow("another station, edit") << "JINY" << int(N::Edit);
        QTest::newRow("another station, insert") << "JINY" << int(N::Insert);
        QTest::newRow("this station's leftover") << "??" << int(N::Edit);
    }

    void anExistingLockRefusesEditAndInsert() {
        QFETCH(QString, station);
        QFETCH(int, button);
        // The lock row is written straight into BlokRes for workplace 00001 today, bypassing the
        // window.
        execKL(t->dm(), QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00001','%1','%2')")
                            .arg(stamp(dnes(), 0, 0), station));
        // Row 3 is the 08:30 slot.
        q->setRecNo(3);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Button(button));
        QCOMPARE(dialogs->texts(), QStringList{kZamceno});
        QCOMPARE(q->state(), tk::DatasetState::Browse);
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->visibleButtons().size(), 10);
        // The period box stays enabled and LbBlok hidden: a refusal must not leave the window
        // looking locked.
        QVERIFY(t->w().GBObdobi->isEnabled());
        QVERIFY(!kltest::ovladac<QLabel>(t->w(), "LbBlok")->isVisible());
        QCOMPARE(t->zamky(), 1); // someone else's row stays
        QCOMPARE(q->recordCount(), 4);
    }

    // Insert takes a lock and disables the grid; Cancel must drop the lock, keep four rows, return
    // to row 3 and enable the grid again.
    void cancelAfterInsertReleasesTheLock() {
        q->setRecNo(3);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Insert);
        QCOMPARE(t->zamky(), 1);
        QVERIFY(!kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam")->isEnabled());
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Cancel);
        QCOMPARE(t->zamky(), 0);
        QCOMPARE(q->recordCount(), 4);
        QCOMPARE(q->recNo(), 3);
        QVERIFY(kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam")->isEnabled());
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->visibleButtons().size(), 10);
    }

    // Two lock rows of this station are written first, one for workplace 00002 today and one for
    // 00001 tomorrow. Edit adds a third, and Cancel must delete only that one, leaving 2.
    void releaseDeletesOnlyThisStationsLock() {
        // Another workplace-day's lock of this station and another station's lock stay.
        execKL(t->dm(), QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00002','%1','%2')")
                            .arg(stamp(dnes(), 0, 0), t->dm().IdPc));
        execKL(t->dm(), QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00001','%1','%2')")
                            .arg(stamp(dnes().addDays(1), 0, 0), t->dm().IdPc));
        q->setRecNo(2);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->zamky(), 3);
        t->dm().rezervace().QBlokRes->last(); // the blocked-days window may move the dataset meanwhile
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Cancel);
        QCOMPARE(t->zamky(), 2);
        QCOMPARE(scalarKL(t->dm(),
                          QStringLiteral("select count(*) from BlokRes where Objekt='00001' and Datum='%1'")
                              .arg(stamp(dnes(), 0, 0)))
                     .toInt(),
                 0);
    }

    // The worker code typed in the selection ("05") is copied into KodPrac when the edited row has
    // none.
    void aRowWithoutWorkerTakesTheSelectionsWorker() {
        kltest::ovladac<QLineEdit>(t->w(), "EdVKPr")->setText(QStringLiteral("05"));
        q->setRecNo(2);
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("05"));
        kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->click(N::Cancel);
    }

    // Zero-length pause, a pause past the 09:00 end and a start after the end are refused; the
    // defaults and no pause at all are accepted.
    void workingHoursAreChecked_data() {
        QTest::addColumn<QString>("set");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("default") << "PrOdH=8" << true;
        QTest::newRow("pause 12:00-12:00") << "PPOdH=12,PPOdM=0,PPDoH=12,PPDoM=0" << false;
        QTest::newRow("pause ends after the day") << "PPOdH=16,PPOdM=0,PPDoH=17,PPDoM=0" << false;
        QTest::newRow("day ends before it starts") << "PrOdH=17" << false;
        QTest::newRow("no pause, day checked only") << "PPOdH=0,PPOdM=0,PPDoH=0,PPDoM=0" << true;
    }

    void workingHoursAreChecked() {
        QFETCH(QString, set);
        QFETCH(bool, accepted);
        tk::Dataset& p = *t->dm().ciselniky().QParamP;
        p.edit();
        // Each "Name=value" pair is written to the ParamP field of that name as an integer.
        for (const QString& pair : set.split(QLatin1Char(','))) {
            const QStringList kv = pair.split(QLatin1Char('='));
            p.fieldByName(kv[0]).setAsInteger(kv[1].toInt());
        }
        // guard returns false when post throws; a refused post leaves ParamP in Edit and shows the
        // parameters message.
        const bool posted = tk::guard([&] { p.post(); });
        QCOMPARE(posted, accepted);
        QCOMPARE(p.state(), accepted ? tk::DatasetState::Browse : tk::DatasetState::Edit);
        QCOMPARE(dialogs->texts(), accepted
                                       ? QStringList()
                                       : QStringList{QStringLiteral(
                                             "Tak takhle se pracovat nedá !\r\nNastavte nejdříve parametry "
                                             "pracovní doby.")});
        // The refused edit is cancelled so the test does not end with ParamP still open for
        // editing.
        if (!accepted)
            p.cancel();
    }

    // The unique index, not the writers' serialisation, is what keeps a workplace-day to one lock row: a
    // second row written by any path is refused by the database itself.
    void theDatabaseHoldsOneLockRowPerWorkplaceDay_data() {
        QTest::addColumn<QString>("objekt");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("refused");
        QTest::newRow("same workplace-day") << "00002" << 0 << true;
        QTest::newRow("another day") << "00002" << 1 << false;
        QTest::newRow("another workplace") << "00003" << 0 << false;
    }

    // Station A takes the lock on workplace 00002 today. A plain insert by B into the same
    // workplace-day must fail; another day or another workplace succeeds, leaving two rows.
    void theDatabaseHoldsOneLockRowPerWorkplaceDay() {
        QFETCH(QString, objekt);
        QFETCH(int, days);
        QFETCH(bool, refused);
        QVERIFY(
            ZamkniDenPracoviste(*t->dm().SpojeniKL, QStringLiteral("00002"), dnes(), QStringLiteral("A")));
        const QString druhy = QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('%1',%2,'B')")
                                  .arg(objekt, t->dm().SpojeniKL->dialect().dateValue(dnes().addDays(days)));
        QCOMPARE(!tk::guard([&] { execKL(t->dm(), druhy); }), refused);
        QCOMPARE(t->zamky(), refused ? 1 : 2);
    }

    // Two stations, each with its own connection to the database, race for the same workplace-day.
    void twoStationsNeverHoldTheSameDay() {
        // Each thread opens its own connection with the same engine and connection string, so the
        // race goes through the database and not through one shared connection.
        const QString cs = t->dm().SpojeniKL->connectionString();
        // holders is how many threads believe they hold the lock right now, overlaps counts times
        // a second one got it meanwhile, and taken proves the race actually happened.
        std::atomic<int> holders{0}, overlaps{0}, taken{0};
        auto station = [&](const QString& id) {
            tk::Connection c(id);
            c.setEngine(tk::makeEngine(t->dm().SpojeniKL->engine()->name()));
            c.setConnectionString(cs);
            c.open();
            // A refused attempt throws inside guard, which leaves mine false and skips to the next
            // try.
            for (int i = 0; i < 150; ++i) {
                bool mine = false;
                tk::guard([&] { mine = ZamkniDenPracoviste(c, QStringLiteral("00002"), dnes(), id); });
                if (!mine)
                    continue;
                ++taken;
                if (++holders > 1)
                    ++overlaps;
                // The hold is stretched slightly to widen the window for an overlap. holders drops
                // before the unlock, so the other thread locking right after it cannot count a
                // false overlap.
                QThread::usleep(50);
                --holders;
                tk::guard([&] { OdemkniDenPracoviste(c, QStringLiteral("00002"), dnes(), id); });
            }
        };
        std::unique_ptr<QThread> a(QThread::create(station, QStringLiteral("A")));
        std::unique_ptr<QThread> b(QThread::create(station, QStringLiteral("B")));
        a->start();
        b->start();
        // Each thread gets up to two minutes for its 150 attempts.
        QVERIFY(a->wait(120000));
        QVERIFY(b->wait(120000));
        QCOMPARE(overlaps.load(), 0);
        QVERIFY(taken.load() > 0);
        // Every lock a thread took was released, so the table ends empty.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
    }
};

QTEST_MAIN(TestRezervace)
#include "tst_rezervace.moc"
