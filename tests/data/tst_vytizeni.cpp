// The occupancy figures against counts made by hand, on days founded and booked by the data module's own
// routines: a holiday, a Saturday, a half-booked day, a day not founded and the workers' shares.

#include "data/DmKL.h"
#include "data/vytizeni/Vytizeni.h"
#include "support/KalendoFixture.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/DateTime.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>
#include <cmath>

using namespace kltest;

namespace {

// Vana: 30-minute slots with the pause, 8:00-11:30 and 12:30-16:30, 15 a day, worker 03.
// Laser: 60-minute slots through the pause, 8:00-16:00, 8 a day, no worker.
const QString kVana = QStringLiteral("00001");
const QString kLaser = QStringLiteral("00002");
// Bazén works on holidays: 60-minute slots, 8 a day, worker 07. Founded in its own test only.
const QString kBazen = QStringLiteral("00004");
const QString kRc = QStringLiteral("8551011234");

Vyber vyberDne(const QString& objekt, const QDate& den) {
    Vyber v;
    v.datum = den;
    v.obj = true;
    v.objKod = objekt;
    v.objNazvano = true;
    v.zobrazeni = Zobrazeni::Vse;
    v.stalyPracovnik = objekt == kVana    ? QStringLiteral("03")
                       : objekt == kBazen ? QStringLiteral("07")
                                          : QStringLiteral("00");
    return v;
}

// slots, booked, minutes, booked minutes
using Figury = QList<qint64>;
Figury figury(const CitacVytizeni& c) {
    return {c.sloty, c.obsazene, c.minuty, c.minutyObsazene};
}

} // namespace

class TestVytizeni : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<TDmKL> dm_;

    void ukaz(const QString& objekt, const QDate& den) {
        dm_->rezervace().NastavVyber(vyberDne(objekt, den));
        dm_->rezervace().SestavSeznam(vyberDne(objekt, den), RezimTiskO, tk::clock().now());
    }
    void zaloz(const QString& objekt, const QDate& den) {
        ukaz(objekt, den);
        dm_->rezervace().ZalozNovyDen();
    }
    // Books the slot that starts at h:m as the detail panel does: edit the row, write the client, post.
    void obsad(const QString& objekt, const QDate& den, int h, int m, const QString& pracovnik = {}) {
        ukaz(objekt, den);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        // Times compared with the program's tolerance for day fractions.
        const tk::TDateTime cas = tk::fromDate(den) + h / 24.0 + m / 1440.0;
        for (int r = 1; r <= q.recordCount(); ++r) {
            if (std::abs(q.rowValue(r, *dm_->rezervace().QReserveDatumCas).toDouble() - cas) > 0.00001 ||
                q.rowValue(r, *dm_->rezervace().QReserveDoba).toInt() == 0)
                continue;
            q.setRecNo(r);
            q.edit();
            dm_->rezervace().QReserveRCPacienta->setAsString(kRc);
            dm_->rezervace().QReserveJmenoPac->setAsString(QStringLiteral("NOVÁKOVÁ Jana"));
            if (!pracovnik.isEmpty())
                dm_->rezervace().QReserveKodPrac->setAsString(pracovnik);
            q.post();
            return;
        }
        QFAIL(qPrintable(QStringLiteral("no slot at %1:%2").arg(h).arg(m)));
    }

    Vytizeni spocti(const QDate& od, const QDate& doDne, const QString& objekt = {}) {
        return SpoctiVytizeni(*dm_->SpojeniKL, {od, doDne, objekt});
    }

private Q_SLOTS:
    void initTestCase() {
        tktest::installTestEnvironment();
        folder_ = std::make_unique<ProgramFolder>();
        folder_->createKalendo();
        dm_ = openKalendo(*folder_);
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values "
                                    "('00001','Vana',30,'03',1,1,0,0,0),('00002','Laser',60,'00',0,1,0,0,0),"
                                    "('00003','Trakce',20,'00',1,1,0,0,0)"));
        dm_->ciselniky().ImportujSvatky(2026); // 24.12. is Thursday
        klientVEvidenci(*dm_, kRc, QStringLiteral("NOVÁKOVÁ"));
        // The workers the bookings name: a worker who is not on record is refused at Post.
        execKL(*dm_, QStringLiteral("insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values "
                                    "('03','','Malá','Eva'),('05','','Velký','Adam'),('07','','Bílá','Iva'),"
                                    "('09','','Černý','Jan')"));
        // Monday 7.12.: Vana, two bookings of its worker and one of worker 05.
        zaloz(kVana, QDate(2026, 12, 7));
        obsad(kVana, QDate(2026, 12, 7), 8, 0);
        obsad(kVana, QDate(2026, 12, 7), 8, 30);
        obsad(kVana, QDate(2026, 12, 7), 9, 0, QStringLiteral("05"));
        // Tuesday 8.12.: Laser half booked.
        zaloz(kLaser, QDate(2026, 12, 8));
        for (int h : {8, 9, 10, 11})
            obsad(kLaser, QDate(2026, 12, 8), h, 0);
        // Wednesday 9.12. is founded nowhere. Saturday 12.12.: Laser founded though it does not work
        // Saturdays, two bookings of worker 05.
        zaloz(kLaser, QDate(2026, 12, 12));
        obsad(kLaser, QDate(2026, 12, 12), 8, 0, QStringLiteral("05"));
        obsad(kLaser, QDate(2026, 12, 12), 9, 0, QStringLiteral("05"));
        // Thursday 24.12., a holiday: Vana founded, one booking at 9:00.
        zaloz(kVana, QDate(2026, 12, 24));
        obsad(kVana, QDate(2026, 12, 24), 9, 0);
    }
    void cleanupTestCase() {
        dm_.reset();
        folder_.reset();
    }

    void theFiguresMatchTheHandCount_data() {
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("doDne");
        QTest::addColumn<QString>("objekt");
        QTest::addColumn<Figury>("celkem");
        QTest::addColumn<int>("vynechane");
        // The week: Vana 15 slots (3 booked), Laser 8 + 8 (4 + 2); 30 and 60 minutes each.
        QTest::newRow("týden, všechna pracoviště")
            << QDate(2026, 12, 7) << QDate(2026, 12, 13) << QString() << Figury{31, 9, 1410, 450} << 0;
        QTest::newRow("týden, Laser")
            << QDate(2026, 12, 7) << QDate(2026, 12, 13) << kLaser << Figury{16, 6, 960, 360} << 0;
        QTest::newRow("den napůl obsazený")
            << QDate(2026, 12, 8) << QDate(2026, 12, 8) << kLaser << Figury{8, 4, 480, 240} << 0;
        QTest::newRow("sobota založená")
            << QDate(2026, 12, 12) << QDate(2026, 12, 12) << QString() << Figury{8, 2, 480, 120} << 0;
        QTest::newRow("den nezaložený")
            << QDate(2026, 12, 9) << QDate(2026, 12, 9) << QString() << Figury{0, 0, 0, 0} << 0;
        // Only the booked slot of the holiday counts; its 14 free slots are not available.
        QTest::newRow("svátek") << QDate(2026, 12, 24) << QDate(2026, 12, 24) << kVana << Figury{1, 1, 30, 30}
                                << 14;
        QTest::newRow("měsíc") << QDate(2026, 12, 1) << QDate(2026, 12, 31) << QString()
                               << Figury{32, 10, 1440, 480} << 14;
        QTest::newRow("jiné pracoviště") << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                         << QStringLiteral("00003") << Figury{0, 0, 0, 0} << 0;
    }
    void theFiguresMatchTheHandCount() {
        QFETCH(QDate, od);
        QFETCH(QDate, doDne);
        QFETCH(QString, objekt);
        QFETCH(Figury, celkem);
        QFETCH(int, vynechane);
        const Vytizeni v = spocti(od, doDne, objekt);
        QCOMPARE(figury(v.celkem), celkem);
        QCOMPARE(v.svatecniVynechane, vynechane);
        // The workplaces and the workers each add up to the whole.
        CitacVytizeni pracoviste, pracovnici;
        for (const RadekVytizeni& r : v.pracoviste)
            pracoviste.pricti(r.c);
        for (const RadekVytizeni& r : v.pracovnici)
            pracovnici.pricti(r.c);
        QCOMPARE(figury(pracoviste), celkem);
        QCOMPARE(figury(pracovnici), celkem);
        if (celkem.at(2) == 0)
            QVERIFY(!v.celkem.procento());
        else
            QCOMPARE(*v.celkem.procento(), 100.0 * double(celkem.at(3)) / double(celkem.at(2)));
    }

    void everyWorkplaceIsListedEvenWhenEmpty() {
        const Vytizeni v = spocti(QDate(2026, 12, 7), QDate(2026, 12, 13));
        QStringList kody;
        for (const RadekVytizeni& r : v.pracoviste)
            kody << r.kod + QLatin1Char(' ') + r.nazev;
        QCOMPARE(kody, (QStringList{"00001 Vana", "00002 Laser", "00003 Trakce"}));
        QCOMPARE(figury(v.pracoviste.at(0).c), (Figury{15, 3, 450, 90}));
        QCOMPARE(figury(v.pracoviste.at(1).c), (Figury{16, 6, 960, 360}));
        QVERIFY(!v.pracoviste.at(2).c.procento());
    }

    // Each worker's share is counted by the worker the booking's row names.
    void theWorkersShares() {
        const Vytizeni v = spocti(QDate(2026, 12, 1), QDate(2026, 12, 31));
        QMap<QString, Figury> podle;
        for (const RadekVytizeni& r : v.pracovnici)
            podle[r.kod] = figury(r.c);
        QCOMPARE(podle.keys(), (QStringList{"00", "03", "05"}));
        QCOMPARE(podle.value("03"), (Figury{15, 3, 450, 90}));
        QCOMPARE(podle.value("05"), (Figury{3, 3, 150, 150}));
        QCOMPARE(podle.value("00"), (Figury{14, 4, 840, 240}));
    }

    // Weekday by hour of Vana: Monday 8:00 and 8:30 booked, 9:00 booked and 9:30 free; the holiday's
    // Thursday only its booked 9:00.
    void theWeekdayHourGrid_data() {
        QTest::addColumn<int>("den");
        QTest::addColumn<int>("hodina");
        QTest::addColumn<Figury>("c");
        QTest::newRow("pondělí 8") << 0 << 8 << Figury{2, 2, 60, 60};
        QTest::newRow("pondělí 9") << 0 << 9 << Figury{2, 1, 60, 30};
        QTest::newRow("pondělí 11") << 0 << 11 << Figury{1, 0, 30, 0};
        QTest::newRow("pondělí 12 (pauza do 12:30)") << 0 << 12 << Figury{1, 0, 30, 0};
        QTest::newRow("čtvrtek 9 (svátek)") << 3 << 9 << Figury{1, 1, 30, 30};
        QTest::newRow("čtvrtek 10 (svátek)") << 3 << 10 << Figury{0, 0, 0, 0};
        QTest::newRow("středa 8 (nezaloženo)") << 2 << 8 << Figury{0, 0, 0, 0};
    }
    void theWeekdayHourGrid() {
        QFETCH(int, den);
        QFETCH(int, hodina);
        QFETCH(Figury, c);
        const Vytizeni v = spocti(QDate(2026, 12, 1), QDate(2026, 12, 31), kVana);
        QCOMPARE(figury(v.mrizka[size_t(den)][size_t(hodina)]), c);
    }

    void theLineByDayAndByWeek() {
        const Vytizeni v = spocti(QDate(2026, 12, 1), QDate(2026, 12, 31));
        const auto dny = v.rada(kLaser, false);
        QCOMPARE(int(dny.size()), 2);
        QCOMPARE(figury(dny.at(QDate(2026, 12, 12))), (Figury{8, 2, 480, 120}));
        const auto tydny = v.rada(kLaser, true);
        QCOMPARE(int(tydny.size()), 1);
        QCOMPARE(figury(tydny.at(QDate(2026, 12, 7))), (Figury{16, 6, 960, 360}));
        QCOMPARE(int(v.rada(kVana, true).size()), 2); // the weeks of 7.12. and of 21.12.
    }

    // A period runs from its first day's midnight up to the midnight after its last day.
    void thePeriodsEdges() {
        const QString radky = QStringLiteral(
            "insert into Reserve (Objekt,DatumCas,Doba,RCPacienta,JmenoPac,PKZadanky,KodPrac) values "
            "('00003','2026-11-30 23:30:00.000',20,'','',0,'00'),('00003','2026-12-01 "
            "00:00:00.000',20,'','',0,'00'),"
            "('00003','2026-12-31 23:40:00.000',20,'','',0,'00'),('00003','2027-01-01 "
            "00:00:00.000',20,'','',0,'00')");
        execKL(*dm_, radky);
        const Vytizeni v = spocti(QDate(2026, 12, 1), QDate(2026, 12, 31), QStringLiteral("00003"));
        execKL(*dm_, QStringLiteral("delete from Reserve where Objekt='00003'"));
        QCOMPARE(figury(v.celkem), (Figury{2, 0, 40, 0}));
        QCOMPARE(figury(v.mrizka[1][0]), (Figury{1, 0, 20, 0}));  // Tuesday 1.12. 0:00
        QCOMPARE(figury(v.mrizka[3][23]), (Figury{1, 0, 20, 0})); // Thursday 31.12. 23:40
    }

    // On a holiday a workplace that works on holidays counts all its slots beside one that does not. A
    // worker named only on slots that do not count is not listed.
    void aHolidayCountsWhereTheWorkplaceWorksOnHolidays() {
        const QDate svatek(2026, 12, 24);
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values "
                                    "('00004','Bazén',60,'07',0,1,0,0,1)"));
        zaloz(kBazen, svatek);
        obsad(kBazen, svatek, 10, 0);
        ukaz(kVana, svatek);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        const tk::TDateTime patnact = tk::fromDate(svatek) + 15 / 24.0;
        for (int r = 1; r <= q.recordCount(); ++r)
            if (std::abs(q.rowValue(r, *dm_->rezervace().QReserveDatumCas).toDouble() - patnact) < 0.00001 &&
                q.rowValue(r, *dm_->rezervace().QReserveDoba).toInt() > 0) {
                q.setRecNo(r);
                q.edit();
                dm_->rezervace().QReserveKodPrac->setAsString(QStringLiteral("09"));
                q.post();
            }
        const Vytizeni v = spocti(svatek, svatek);
        const Vytizeni mesic = spocti(QDate(2026, 12, 1), QDate(2026, 12, 31));
        execKL(*dm_, QStringLiteral("delete from Reserve where Objekt='00004'"));
        execKL(*dm_, QStringLiteral("delete from Objekt where Kod='00004'"));

        QCOMPARE(figury(v.celkem), (Figury{9, 2, 510, 90}));
        QCOMPARE(v.svatecniVynechane, 14);
        QMap<QString, Figury> mista, pracovnici;
        for (const RadekVytizeni& r : v.pracoviste)
            mista[r.kod] = figury(r.c);
        for (const RadekVytizeni& r : v.pracovnici)
            pracovnici[r.kod] = figury(r.c);
        QCOMPARE(mista.value(kVana), (Figury{1, 1, 30, 30}));
        QCOMPARE(mista.value(kBazen), (Figury{8, 1, 480, 60}));
        QCOMPARE(pracovnici.keys(), (QStringList{"03", "07"}));
        QCOMPARE(pracovnici.value("07"), (Figury{8, 1, 480, 60}));
        QCOMPARE(figury(v.rada(kVana, false).at(svatek)), (Figury{1, 1, 30, 30}));
        QCOMPARE(figury(v.mrizka[3][9]), (Figury{2, 1, 90, 30})); // Vana's booking, Bazén's free slot
        QCOMPARE(figury(v.mrizka[3][15]), (Figury{1, 0, 60, 0})); // Bazén's alone
        // The month: Vana's holiday as before, Bazén's day whole.
        QCOMPARE(figury(mesic.celkem), (Figury{40, 11, 1920, 540}));
        QCOMPARE(mesic.svatecniVynechane, 14);
    }

    // The figures come from a thread with its own connection; the asking thread goes on meanwhile.
    // On SQLite the year is read through the occupancy's index, in the order of its groups; the rows
    // it holds are named by the read's own terms, so no list is read through it (see the list's plan in
    // overview/tst_kalendarvykon). The server's planner chooses by its statistics; the benchmark measures
    // it there.
    void theReadIsServedByItsIndex() {
        if (tktest::onServer())
            QSKIP("the server's planner chooses by its statistics");
        QSqlQuery q(dm_->SpojeniKL->database());
        QVERIFY(
            q.prepare(QStringLiteral("explain query plan ") + VytizeniSql(dm_->SpojeniKL->dialect(), false)));
        q.addBindValue(QStringLiteral("2026-01-01 00:00:00.000"));
        q.addBindValue(QStringLiteral("2027-01-01 00:00:00.000"));
        QVERIFY(q.exec());
        QString plan;
        while (q.next())
            plan += q.value(3).toString() + QLatin1Char('\n');
        QVERIFY2(plan.contains(QLatin1String("USING INDEX IxReserveVytizeni")), qPrintable(plan));
        QVERIFY2(!plan.contains(QLatin1String("TEMP B-TREE")), qPrintable(plan));
    }

    void theComputationRunsOffTheWindowThread() {
        TVypocetVytizeni vypocet(dm_->spolecne());
        QSignalSpy hotovo(&vypocet, &TVypocetVytizeni::hotovo);
        vypocet.spust({QDate(2026, 12, 7), QDate(2026, 12, 13), {}});
        vypocet.spust({QDate(2026, 12, 1), QDate(2026, 12, 31), {}});
        QVERIFY(vypocet.bezi());
        QTRY_COMPARE(hotovo.size(), 1);
        QVERIFY(!vypocet.bezi());
        // Only the latest request is delivered.
        QCOMPARE(vypocet.vysledek()->zadani.doDne, QDate(2026, 12, 31));
        QCOMPARE(figury(vypocet.vysledek()->celkem), (Figury{32, 10, 1440, 480}));
    }
};

QTEST_MAIN(TestVytizeni)
#include "tst_vytizeni.moc"
