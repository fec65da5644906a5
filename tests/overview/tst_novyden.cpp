/*
 * Tests founding a working day from the overview window. Each test builds a Prehled, optionally
 * with a callback that rewrites the day's hours (ParamP) and the workplace's flags (Objekt). It
 * then selects a workplace-day with pracovisteDen and calls ZalozNovyDen inside tk::guard. Results
 * are read from the list text (seznam), SQL counts on Reserve, the lock count (zamky), recorded
 * dialog texts and the BbTiskNovy caption. Three refusal paths are covered: a marker row already
 * present, a lock held by another station, and a failed insert; each must end with one message and
 * no new rows. The last test books a founded slot through the navigator.
 */
#include "PrehledProgram.h"
#include "data/rezervace/ZamekDne.h"
#include "support/Ovladac.h"
#include "support/tk_TestEngine.h"
#include "toolkit/widgets/Guarded.h"

#include <QtTest>

using namespace kltest;

// Founding a working day: marker rows and free slots, all or nothing.
class TestNovyDen : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;

    // Builds a setup callback for Prehled. It sets the day's start and end (PrOd/PrDo) and pause
    // (PPOd/PPDo) hours and minutes on every ParamP row, since the update has no where clause. It
    // then applies objekt as the SET list of workplace 00001, e.g.
    // parametry(8,0,9,0,0,0,0,0,"Gin=0").
    static std::function<void(TDmKL&)> parametry(int odH, int odM, int doH, int doM, int ppOdH, int ppOdM,
                                                 int ppDoH, int ppDoM, const QString& objekt) {
        // Captures by value because the lambda is returned and runs after parametry's arguments
        // are gone; reference captures would dangle.
        return [=](TDmKL& dm) {
            execKL(dm,
                   QStringLiteral("update ParamP set PrOdH=%1,PrOdM=%2,PrDoH=%3,PrDoM=%4,PPOdH=%5,PPOdM=%6,"
                                  "PPDoH=%7,PPDoM=%8")
                       .arg(odH)
                       .arg(odM)
                       .arg(doH)
                       .arg(doM)
                       .arg(ppOdH)
                       .arg(ppOdM)
                       .arg(ppDoH)
                       .arg(ppDoM));
            // objekt is pasted into the SQL as it stands, so it must be a valid SET list such as
            // "Gpp=1,Gin=1,Interval=30".
            execKL(dm, QStringLiteral("update Objekt set %1 where Kod='00001'").arg(objekt));
        };
    }

private Q_SLOTS:
    // QtTest calls init before every test function, so each test gets a freshly installed
    // environment and dialog recorder.
    void init() { dialogs = &tktest::installTestEnvironment(); }

    void generatesTheDay_data() {
        // Eight integers kept as strings; generatesTheDay turns them into ints in this order and
        // passes them to parametry.
        QTest::addColumn<QStringList>("params"); // odH odM doH doM ppOdH ppOdM ppDoH ppDoM
        QTest::addColumn<QString>("objekt");
        QTest::addColumn<QStringList>("rows");
        // A day of 7:00 to 15:30 with a pause from 11:30 to 12:00.
        const QStringList example{"7", "0", "15", "30", "11", "30", "12", "0"};
        // With 30-minute slots a slot is kept only if it ends by the pause or the day's end. 11:00
        // ends at 11:30 and 15:00 at 15:30, both kept, giving 9 + 7 slots plus 4 markers: twenty
        // rows.
        QStringList twenty{"07:00 ======ZPD=======", "07:00 "};
        for (const char* t : {"07:30", "08:00", "08:30", "09:00", "09:30", "10:00", "10:30", "11:00"})
            twenty << QString::fromLatin1(t) + QLatin1Char(' ');
        twenty << "11:30 ======ZPP======="
               << "12:00 ======KPP=======";
        for (const char* t : {"12:00", "12:30", "13:00", "13:30", "14:00", "14:30", "15:00"})
            twenty << QString::fromLatin1(t) + QLatin1Char(' ');
        twenty << "15:30 ======KPD=======";
        QTest::newRow("worked example") << example << "Gpp=1,Gin=1,Interval=30" << twenty;
        // With 40 minutes the morning stops at 10:20, because 11:00 would end at 11:40, past the
        // pause. The afternoon stops at 14:40, because 15:20 would end at 16:00, past 15:30.
        QTest::newRow("40 minutes") << example << "Gpp=1,Gin=1,Interval=40"
                                    << QStringList{"07:00 ======ZPD=======",
                                                   "07:00 ",
                                                   "07:40 ",
                                                   "08:20 ",
                                                   "09:00 ",
                                                   "09:40 ",
                                                   "10:20 ",
                                                   "11:30 ======ZPP=======",
                                                   "12:00 ======KPP=======",
                                                   "12:00 ",
                                                   "12:40 ",
                                                   "13:20 ",
                                                   "14:00 ",
                                                   "14:40 ",
                                                   "15:30 ======KPD======="};
        // Gpp=1 with a 0:00 to 0:00 pause produces no pause markers and no gap between slots.
        QTest::newRow("pause asked for but none set")
            << QStringList{"8", "0", "10", "0", "0", "0", "0", "0"} << "Gpp=1,Gin=1,Interval=60"
            << QStringList{"08:00 ======ZPD=======", "08:00 ", "09:00 ", "10:00 ======KPD======="};
        // A 9:00 to 9:30 pause is ignored when Gpp=0: no markers appear and the 9:00 slot is still
        // generated.
        QTest::newRow("pause set but not asked for")
            << QStringList{"8", "0", "10", "0", "9", "0", "9", "30"} << "Gpp=0,Gin=1,Interval=60"
            << QStringList{"08:00 ======ZPD=======", "08:00 ", "09:00 ", "10:00 ======KPD======="};
        // Gin=0 leaves only the four markers, with no slots at all.
        QTest::newRow("no slots") << example << "Gpp=1,Gin=0,Interval=30"
                                  << QStringList{"07:00 ======ZPD=======", "11:30 ======ZPP=======",
                                                 "12:00 ======KPP=======", "15:30 ======KPD======="};
        // 8:30 + 30 ends exactly at 9:00, so the boundary counts as fitting and 8:30 is kept.
        QTest::newRow("exact multiple")
            << QStringList{"8", "0", "9", "0", "0", "0", "0", "0"} << "Gpp=0,Gin=1,Interval=30"
            << QStringList{"08:00 ======ZPD=======", "08:00 ", "08:30 ", "09:00 ======KPD======="};
        // 8:30 + 30 would end at 9:00, past 8:59, so only 8:00 remains; the end marker sits at
        // 8:59.
        QTest::newRow("one minute shorter")
            << QStringList{"8", "0", "8", "59", "0", "0", "0", "0"} << "Gpp=0,Gin=1,Interval=30"
            << QStringList{"08:00 ======ZPD=======", "08:00 ", "08:59 ======KPD======="};
    }

    void generatesTheDay() {
        QFETCH(QStringList, params);
        QFETCH(QString, objekt);
        QFETCH(QStringList, rows);
        QList<int> p;
        for (const QString& s : params)
            p << s.toInt();
        Prehled t(parametry(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], objekt));
        QVERIFY(t.ok);
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        // The caption reads "Nový D" while the selected day has no rows and "Tisk O" once it does.
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QStringLiteral("Nový D"));
        QVERIFY(tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        // Reloads the selection; without it seznam would still show the list from before founding.
        t.w().ObnovVyber();
        QCOMPARE(t.seznam(), rows);
        // The generating flag must be cleared again once founding returns.
        QVERIFY(!t.dm().rezervace().GenerovaniDne);
        QCOMPARE(t.zamky(), 0); // founding takes no lock
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QStringLiteral("Tisk O"));
        // Every generated row belongs to the workplace and has the defaults of a new row.
        QCOMPARE(scalarKL(t.dm(),
                          QStringLiteral("select count(*) from Reserve where Objekt<>'00001' or Hotovo<>0 or "
                                         "PKZadanky<>0 or KodPrac<>'00'"))
                     .toInt(),
                 0);
        // A successful founding shows no dialog at all.
        QCOMPARE(dialogs->texts(), QStringList());
    }

    // A founded day's free slots have empty texts, not NULL: "Volné" and the lists outside the workplace-day
    // find them. The default parameters: 8:00-16:30, pause 11:30-12:30; "Vana" has 30-minute slots.
    void freeSlotsAreEmptyAndListedAsFree() {
        Prehled t;
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        t.w().ObnovVyber();
        // 19 rows: 4 markers plus 15 slots. The morning runs 8:00 to 11:00 (7 slots) and the
        // afternoon 12:30 to 16:00 (8 slots).
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 19);
        // No row of the day, markers included, holds NULL in either column.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve where RCPacienta is null or "
                                                 "JmenoPac is null"))
                     .toInt(),
                 0);
        // Exactly the 15 slots have both texts empty; markers carry text, e.g. RCPacienta '1' for
        // ZPD.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve where RCPacienta='' and "
                                                 "JmenoPac=''"))
                     .toInt(),
                 15);
        kltest::klikni(kltest::ovladac<QRadioButton>(t.w(), "RBZVolno"));
        QVERIFY(kltest::ovladac<QRadioButton>(t.w(), "RBZVolno")->isChecked());
        // The status bar's third field counts what the "Volné" filter selects, the same 15 slots.
        QCOMPARE(t.w().statusText(2), QStringLiteral("Počet vybraných položek     15"));
        QCOMPARE(t.seznam().first(), QStringLiteral("08:00 "));
        QCOMPARE(t.seznam().last(), QStringLiteral("16:00 "));
        // The week of the day lists its slots, without the markers.
        kltest::klikni(kltest::ovladac<QRadioButton>(t.w(), "RBZVse"));
        kltest::klikni(kltest::ovladac<QRadioButton>(t.w(), "RBVTyden"));
        QVERIFY(kltest::ovladac<QRadioButton>(t.w(), "RBVTyden")->isChecked());
        // The week view counts 15 rows: the slots, without the 4 markers.
        QCOMPARE(t.dm().rezervace().QReserve->recordCount(), 15);
    }

    void markerTextsAndTheWorkersCode() {
        Prehled t(parametry(8, 0, 9, 0, 0, 0, 0, 0, QStringLiteral("Gin=0")));
        t.pracovisteDen(QStringLiteral("00002"), dnes(), QStringLiteral("Magnet"));
        // The workplace's permanent worker when the selection names no worker.
        t.w().GBObdobi->StalyPracovnik = QStringLiteral("03");
        QVERIFY(tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        // Counts the whole Reserve table, which holds only this founded day.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 5);
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve where KodPrac<>'03'")).toInt(),
                 0);
        const QVariant zpd =
            scalarKL(t.dm(), QStringLiteral("select JmenoPac from Reserve where RCPacienta='1'"));
        // The day-start marker is the row whose RCPacienta is '1'.
        QCOMPARE(zpd.toString(), QStringLiteral("======ZPD======="));
        // Checks the length as well, so a trimmed or padded marker text would fail.
        QCOMPARE(zpd.toString().size(), 16);
    }

    void refusedWhenAnotherStationFoundedTheDay() {
        Prehled t;
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QStringLiteral("Nový D"));
        // Inserts a day-start marker directly, as another station's founding would. The caption
        // still reads "Nový D" because the selection was not reloaded.
        reservation(t.dm(), QStringLiteral("00001"), dnes(), 8, 0, 0, QStringLiteral("1"),
                    QStringLiteral("======ZPD======="));
        // Clears earlier dialogs so that only this refusal's message is counted.
        dialogs->clear();
        QVERIFY(!tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY(dialogs->last().startsWith(
            QStringLiteral("Založení nového pracovního dne je možné jen pokud\r\n")));
        // After the refusal the caption shows "<?>", neither "Nový D" nor "Tisk O".
        QCOMPARE(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text(), QStringLiteral("<?>"));
        // Only the directly inserted marker remains; nothing was added.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 1);
    }

    // Another station holds the workplace-day (it is founding it this moment, or its lock was left by a
    // station that died): the day is not written, and the lock message says why.
    void refusedWhileAnotherStationHoldsTheDay() {
        Prehled t;
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        // Takes the workplace-day lock under the station name "JINA" on the same connection,
        // standing for another station.
        QVERIFY(
            ZamkniDenPracoviste(*t.dm().SpojeniKL, QStringLiteral("00001"), dnes(), QStringLiteral("JINA")));
        dialogs->clear();
        QVERIFY(!tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        QCOMPARE(dialogs->texts(), QStringList{ZpravaZamceno()});
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 0);
        // The other station's lock stays; once it is gone the day is founded.
        QCOMPARE(t.zamky(), 1);
        // Releases the other station's lock and reloads the selection before founding again.
        OdemkniDenPracoviste(*t.dm().SpojeniKL, QStringLiteral("00001"), dnes(), QStringLiteral("JINA"));
        t.w().ObnovVyber();
        QVERIFY(tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        QVERIFY(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt() > 0);
        // A successful founding leaves no lock of its own behind.
        QCOMPARE(t.zamky(), 0);
    }

    void aFailurePartWayLeavesNoRowsOfTheDay() {
        Prehled t;
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        // Makes the insert of the 14:00 slot fail. Slots before it have already been written by
        // then, so the zero count below shows they were rolled back.
        failOn(t.dm(), QStringLiteral("insert"), QStringLiteral("Reserve"),
               QStringLiteral("new.DatumCas='%1'").arg(stamp(dnes(), 14, 0)));
        dialogs->clear();
        QVERIFY(!tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        QCOMPARE(dialogs->texts().size(), 1);
        // The message passes on the text of the injected failure.
        QVERIFY(dialogs->last().contains(QStringLiteral("disk full")));
        QVERIFY(!t.dm().rezervace().GenerovaniDne);
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 0);
        // The list stays open and empty rather than closed after the failure.
        QVERIFY(t.dm().rezervace().QReserve->isActive());
        QVERIFY(t.dm().rezervace().QReserve->isEmpty());
        // Back in browsing: the navigator of the writable selection, the step buttons off.
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->visibleButtons().size(), 10);
        // The step spinners are disabled in browse mode.
        QVERIFY(!kltest::ovladac<TUpDown>(t.w(), "UpDwHod")->isEnabled());
        QVERIFY(!kltest::ovladac<TUpDown>(t.w(), "UpDwDoba")->isEnabled());
        QCOMPARE(t.dm().rezervace().QReserve->state(), tk::DatasetState::Browse);
    }

    void bookingAFreeSlotEndToEnd() {
        Prehled t;
        // Registers the client that is booked into the slot below.
        klientVEvidenci(t.dm(), QStringLiteral("8551011234"), QStringLiteral("NOVAK"));
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { t.w().PSeznam->ZalozNovyDen(); }));
        t.w().ObnovVyber();
        tk::Dataset& q = *t.dm().rezervace().QReserve;
        // Finds the 9:00 slot by its date plus time value; DatumCas combines both.
        QVERIFY(q.locate(QStringLiteral("DatumCas"), tk::fromDate(dnes()) + tk::encodeTime(9, 0)));
        const int id = t.dm().rezervace().QReserveIDRes->asInteger();
        QVERIFY(t.dm().rezervace().QReserveJmenoPac->asString().isEmpty());
        // Edit takes the workplace-day lock, shows the block label, disables the period box and
        // narrows the navigator to Post and Cancel.
        kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->click(tk::DBNavigator::Edit);
        QCOMPARE(q.state(), tk::DatasetState::Edit);
        QCOMPARE(t.zamky(), 1);
        QVERIFY(kltest::ovladac<QLabel>(t.w(), "LbBlok")->isVisible());
        QVERIFY(!t.w().GBObdobi->isEnabled());
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->visibleButtons(),
                 (QList<tk::DBNavigator::Button>{tk::DBNavigator::Post, tk::DBNavigator::Cancel}));
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(t.w(), "EdDRCP"), QStringLiteral("8551011234"));
        kltest::ovladac<tk::DBEdit>(t.w(), "EdDJmPac")->clear();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(t.w(), "EdDJmPac"), QStringLiteral("Novak Jan"));
        // Post ends the edit and releases the lock; the checks that follow confirm each edit-mode
        // change is undone.
        kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->click(tk::DBNavigator::Post);
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QCOMPARE(t.zamky(), 0);
        QVERIFY(!kltest::ovladac<QLabel>(t.w(), "LbBlok")->isVisible());
        QVERIFY(t.w().GBObdobi->isEnabled());
        // The same IDRes shows that the free slot was updated in place, not booked as a new row.
        QCOMPARE(t.dm().rezervace().QReserveIDRes->asInteger(), id);
        QCOMPARE(t.dm().rezervace().QReserveJmenoPac->asString(), QStringLiteral("Novak Jan"));
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select RCPacienta from Reserve where IDRes=%1").arg(id))
                     .toString(),
                 QStringLiteral("8551011234"));
        QCOMPARE(dialogs->texts(), QStringList());
    }
};

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestNovyDen)
#include "tst_novyden.moc"
