// The record rules of reservations on the data module alone, without any window: the lock of the
// workplace-day, the free window, the overlap refusal, the defaults of a new row, and what they report.

#include "app/ZpravyDat.h"
#include "data/DmKL.h"
#include "data/KLConect.h"
#include "support/KalendoFixture.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QSignalSpy>
#include <QtTest>
#include <cmath>

using namespace kltest;
using tk::encodeTime;

namespace {

const QDate kDen(2026, 12, 10);

tk::TDateTime cas(int h, int m) {
    return tk::fromDate(kDen) + encodeTime(h, m);
}

bool near(double a, double b) {
    return std::abs(a - b) < 1e-7;
}

} // namespace

class TestPravidla : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs_ = nullptr;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<TDmKL> dm_;
    Vyber vyber_;

    int zamky() { return scalarKL(*dm_, QStringLiteral("select count(*) from BlokRes")).toInt(); }

    // The writable selection of workplace 00001 on kDen, handed to the rules, with the day founded:
    // 8:00 start, slots of 30 minutes to 11:30, the pause to 12:30, slots to 16:30, the end. 19 rows.
    void zalozDen() {
        vyber_ = Vyber{};
        vyber_.datum = kDen;
        vyber_.obj = true;
        vyber_.objKod = QStringLiteral("00001");
        vyber_.objNazvano = true;
        vyber_.zobrazeni = Zobrazeni::Vse;
        dm_->rezervace().NastavVyber(vyber_);
        dm_->rezervace().ZalozNovyDen();
        dm_->rezervace().SestavSeznam(vyber_, RezimTiskO, tk::clock().now());
        dialogs_->clear();
    }

private Q_SLOTS:
    void init() {
        dialogs_ = &tktest::installTestEnvironment();
        folder_ = std::make_unique<ProgramFolder>();
        folder_->createKalendo();
        dm_ = openKalendo(*folder_);
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                    "values ('00001','Vana',30,'03',1,1,0,0,0)"));
        // The client the tests book; a reference naming nobody would be refused.
        execKL(*dm_,
               QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) values "
                              "('8551011234','Ing.','NOVÁKOVÁ','Jana'),('535228123','','DVOŘÁK','Petr')"));
        dm_->IdPc = QStringLiteral("PC1");
        zalozDen();
    }
    void cleanup() {
        dm_.reset();
        folder_.reset();
    }

    void theFoundedDayIsTheListOfTheSelection() {
        QCOMPARE(dm_->rezervace().QReserve->recordCount(), 19);
        QCOMPARE(zamky(), 0);
        QVERIFY(!dm_->rezervace().GenerovaniDne);
    }

    void editTakesAndCancelReleasesTheLock() {
        QSignalSpy zacala(&dm_->rezervace(), &TRezervace::zacalaUprava);
        QSignalSpy zamcen(&dm_->rezervace(), &TRezervace::denZamcen);
        QSignalSpy odemcen(&dm_->rezervace(), &TRezervace::denOdemcen);
        QSignalSpy skoncila(&dm_->rezervace(), &TRezervace::skoncilaUprava);
        QSignalSpy fokus(&dm_->rezervace(), &TRezervace::fokusPole);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(3);
        q.edit();
        QCOMPARE(zamky(), 1);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select IdPC from BlokRes where Objekt='00001'")).toString(),
                 QStringLiteral("PC1"));
        QCOMPARE(zacala.count(), 1);
        QCOMPARE(zamcen.count(), 1);
        // The start first, then the client: the last request wins.
        QCOMPARE(fokus.count(), 2);
        QCOMPARE(fokus.last().at(0).toString(), QStringLiteral("RCPacienta"));
        q.cancel();
        QCOMPARE(zamky(), 0);
        QCOMPARE(odemcen.count(), 1);
        QCOMPARE(skoncila.count(), 1);
    }

    void anotherStationsLockRefusesEditAndInsert_data() {
        QTest::addColumn<bool>("insert");
        QTest::newRow("edit") << false;
        QTest::newRow("insert") << true;
    }
    void anotherStationsLockRefusesEditAndInsert() {
        QFETCH(bool, insert);
        execKL(*dm_, QStringLiteral("insert into BlokRes (Objekt,Datum,IdPC) values ('00001','%1','PC2')")
                         .arg(kDen.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00.000")));
        QSignalSpy skoncila(&dm_->rezervace(), &TRezervace::skoncilaUprava);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(3);
        QVERIFY(!tk::guard([&] { insert ? q.insert() : q.edit(); }));
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QVERIFY(dialogs_->last().startsWith(QStringLiteral("Rezervace na toto pracoviště a den\r\n")));
        QCOMPARE(skoncila.count(), 1);
        QCOMPARE(zamky(), 1); // the other station's lock stays
        QCOMPARE(q.recordCount(), 19);
    }

    void theFreeWindowOfTheEditedRow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<double>("konecPredchozi");
        QTest::addColumn<double>("zacatekNasledujici");
        QTest::newRow("first: from midnight") << 1 << cas(0, 0) << cas(8, 0);
        QTest::newRow("middle: between the neighbours") << 2 << cas(8, 0) << cas(8, 30);
        QTest::newRow("after the pause") << 11 << cas(12, 30) << cas(13, 0);
        QTest::newRow("last: to 23:59") << 19 << cas(16, 30) << cas(23, 59);
    }
    void theFreeWindowOfTheEditedRow() {
        QFETCH(int, row);
        QFETCH(double, konecPredchozi);
        QFETCH(double, zacatekNasledujici);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(row);
        q.edit();
        QVERIFY(near(dm_->rezervace().KonecPredchozi, konecPredchozi));
        QVERIFY(near(dm_->rezervace().ZacatekNasledujici, zacatekNasledujici));
        QCOMPARE(q.recNo(), row); // the neighbours were read without moving
        q.cancel();
    }

    void anOverlapIsRefusedAndTheRowStaysInEditing() {
        QSignalSpy ulozen(&dm_->rezervace(), &TRezervace::radekUlozen);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(2); // 8:00-8:30 between the start row and 8:30
        q.edit();
        dm_->rezervace().QReserveDoba->setAsInteger(31);
        QVERIFY(!tk::guard([&] { q.post(); }));
        QCOMPARE(dialogs_->last(),
                 QStringLiteral("Rezervace se časově překrývá s předchozí nebo následující. "));
        QVERIFY(q.isEditing());
        QCOMPARE(dm_->rezervace().QReserveDoba->asInteger(), 31);
        QCOMPARE(zamky(), 1);
        QCOMPARE(ulozen.count(), 0);
        // Ending exactly where the next row begins is allowed.
        dm_->rezervace().QReserveDoba->setAsInteger(30);
        dm_->rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
        dm_->rezervace().QReserveJmenoPac->setAsString(QStringLiteral("NOVÁKOVÁ Jana Ing."));
        const int id = dm_->rezervace().QReserveIDRes->asInteger();
        q.post();
        QCOMPARE(ulozen.count(), 1);
        QCOMPARE(ulozen.last().at(0).toInt(), id);
        QCOMPARE(dm_->rezervace().PosledniIDRes, id);
        QCOMPARE(dm_->rezervace().QReserveIDRes->asInteger(),
                 id); // the posted row is current after the re-read
        QCOMPARE(zamky(), 0);
        QCOMPARE(
            scalarKL(*dm_, QStringLiteral("select JmenoPac from Reserve where IDRes=%1").arg(id)).toString(),
            QStringLiteral("NOVÁKOVÁ Jana Ing."));
    }

    // The rules show nothing themselves: a refusal goes out as the data module's notice before the abort,
    // and the program shows each notice once however often it connects the module.
    void aRefusalIsTheDataModulesNotice() {
        QSignalSpy zprava(dm_.get(), &TDmKL::zprava);
        UkazujZpravy(*dm_);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(2);
        q.edit();
        dm_->rezervace().QReserveDoba->setAsInteger(31);
        QVERIFY_THROWS_EXCEPTION(tk::Abort, q.post());
        const QString text = QStringLiteral("Rezervace se časově překrývá s předchozí nebo následující. ");
        QCOMPARE(zprava.count(), 1);
        QCOMPARE(zprava.at(0).at(0).toString(), text);
        QCOMPARE(zprava.at(0).at(1).value<tk::MessageIcon>(), tk::MessageIcon::Warning);
        QCOMPARE(dialogs_->texts(), QStringList{text});
        QCOMPARE(dialogs_->shown().back().icon, tk::MessageIcon::Warning);
        q.cancel();

        TDmKL samotny(folder_->slozkaProgramu());
        samotny.Ohlas(text);
        QCOMPARE(dialogs_->texts().size(), 1);
    }

    void theDefaultsOfANewRow_data() {
        QTest::addColumn<bool>("klientNazvan");
        QTest::addColumn<bool>("pracovnikNazvan");
        QTest::addColumn<QString>("stalyPracovnik");
        QTest::addColumn<QString>("rc");
        QTest::addColumn<QString>("kodPrac");
        QTest::newRow("nothing named") << false << false << "00"
                                       << ""
                                       << "00";
        QTest::newRow("the workplace's permanent worker") << false << false << "03"
                                                          << ""
                                                          << "03";
        QTest::newRow("the selection's client and worker") << true << true << "03"
                                                           << "8551011234"
                                                           << "07";
    }
    void theDefaultsOfANewRow() {
        QFETCH(bool, klientNazvan);
        QFETCH(bool, pracovnikNazvan);
        QFETCH(QString, stalyPracovnik);
        QFETCH(QString, rc);
        QFETCH(QString, kodPrac);
        Vyber v = vyber_;
        v.rcpText = QStringLiteral("8551011234");
        v.rcpNazvano = klientNazvan;
        v.kprKod = QStringLiteral("07");
        v.kprNazvano = pracovnikNazvan;
        v.stalyPracovnik = stalyPracovnik;
        dm_->rezervace().NastavVyber(v);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(3); // before the 8:30 slot: the new row starts at the end of the 8:00 slot
        q.insert();
        QVERIFY(near(dm_->rezervace().QReserveDatumCas->asDateTime(), cas(8, 30)));
        QCOMPARE(dm_->rezervace().QReserveObjekt->asString(), QStringLiteral("00001"));
        QCOMPARE(dm_->rezervace().QReserveDoba->asInteger(), 30); // the workplace's interval
        QCOMPARE(dm_->rezervace().QReserveRCPacienta->asString().trimmed(), rc);
        QCOMPARE(dm_->rezervace().QReserveKodPrac->asString(), kodPrac);
        QCOMPARE(dm_->rezervace().QReserveJmenoPac->asString(), QString());
        QCOMPARE(dm_->rezervace().QReserveHotovo->asBoolean(), false);
        QCOMPARE(zamky(), 1);
        q.cancel();
        QCOMPARE(zamky(), 0);
        QCOMPARE(q.recordCount(), 19);
    }

    // Another station writes row 3 of the day (the slot at 8:30) behind this one's back; `jak` says how.
    void jinaStaniceZmeni(const QString& jak) {
        auto druha = openKalendo(*folder_);
        const QString radek =
            QStringLiteral(" where IDRes=%1")
                .arg(dm_->rezervace().QReserve->rowValue(3, *dm_->rezervace().QReserveIDRes).toInt());
        if (jak == QLatin1String("books"))
            execKL(*druha,
                   QStringLiteral("update Reserve set RCPacienta='535228123',JmenoPac='Jiná' ") + radek);
        else if (jak == QLatin1String("moves"))
            execKL(*druha, QStringLiteral("update Reserve set Doba=15") + radek);
        else
            execKL(*druha, QStringLiteral("delete from Reserve") + radek);
    }

    // What the station showed and what the database holds part ways before the lock is taken: the edit
    // re-reads the day under the lock and refuses to open a row that is no longer what the user chose.
    void aRowChangedBeforeTheLockIsNotOpened_data() {
        QTest::addColumn<QString>("jak");
        QTest::addColumn<bool>("insert");
        QTest::newRow("booked, edit") << "books" << false;
        QTest::newRow("shortened, edit") << "moves" << false;
        QTest::newRow("deleted, edit") << "deletes" << false;
        QTest::newRow("deleted, insert before it") << "deletes" << true;
    }
    void aRowChangedBeforeTheLockIsNotOpened() {
        QFETCH(QString, jak);
        QFETCH(bool, insert);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(3);
        jinaStaniceZmeni(jak);
        QSignalSpy odemcen(&dm_->rezervace(), &TRezervace::denOdemcen);
        QVERIFY(!tk::guard([&] { insert ? q.insert() : q.edit(); }));
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QCOMPARE(dialogs_->texts().size(), 1);
        QVERIFY2(dialogs_->last().startsWith(QStringLiteral("Termín čt 10.12.2026 8:30 mezitím změnila")),
                 qPrintable(dialogs_->last()));
        QCOMPARE(zamky(), 0);
        QCOMPARE(odemcen.count(), 1);
        // The list shows the other station's rows.
        QCOMPARE(q.recordCount(), jak == QLatin1String("deletes") ? 18 : 19);
        if (jak == QLatin1String("books")) {
            QCOMPARE(q.rowValue(3, *dm_->rezervace().QReserveJmenoPac).toString(), QStringLiteral("Jiná"));
            QCOMPARE(q.recNo(), 3);
        }
    }

    // A station that wrote without the lock (or a row changed while this one held it): the post and the
    // delete match the row by what was read, write nothing, say which slot, and show the rows anew.
    void aPostOrDeleteNeverOverwritesAnotherStationsChange_data() {
        QTest::addColumn<QString>("jak");
        QTest::addColumn<bool>("smazat");
        QTest::newRow("booked, post") << "books" << false;
        QTest::newRow("shortened, post") << "moves" << false;
        QTest::newRow("deleted, post") << "deletes" << false;
        QTest::newRow("booked, delete") << "books" << true;
    }
    void aPostOrDeleteNeverOverwritesAnotherStationsChange() {
        QFETCH(QString, jak);
        QFETCH(bool, smazat);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        q.setRecNo(3);
        const int id = dm_->rezervace().QReserveIDRes->asInteger();
        if (!smazat) {
            q.edit();
            dm_->rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
            dm_->rezervace().QReserveJmenoPac->setAsString(QStringLiteral("Moje"));
        }
        jinaStaniceZmeni(jak);
        dialogs_->clear();
        QVERIFY(!tk::guard([&] { smazat ? q.deleteRecord() : q.post(); }));
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QCOMPARE(dialogs_->texts().size(), 1);
        QVERIFY2(dialogs_->last().startsWith(QStringLiteral("Termín čt 10.12.2026 8:30 mezitím změnila")),
                 qPrintable(dialogs_->last()));
        QCOMPARE(zamky(), 0);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where JmenoPac='Moje'")).toInt(),
                 0);
        const QString jmeno =
            scalarKL(*dm_, QStringLiteral("select JmenoPac from Reserve where IDRes=%1").arg(id)).toString();
        QCOMPARE(jmeno.trimmed(), jak == QLatin1String("books") ? QStringLiteral("Jiná") : QString());
        QCOMPARE(q.recordCount(), jak == QLatin1String("deletes") ? 18 : 19);
        if (jak != QLatin1String("deletes")) {
            QCOMPARE(dm_->rezervace().QReserveIDRes->asInteger(), id);
            QCOMPARE(dm_->rezervace().QReserveJmenoPac->asString().trimmed(), jmeno.trimmed());
        }
    }

    // Every path that empties or leaves out a client writes the empty text, and the database refuses NULL.
    void clientAndNameAreNeverNull() {
        tk::Dataset& q = *dm_->rezervace().QReserve;
        const QString nuly =
            QStringLiteral("select count(*) from Reserve where RCPacienta is null or JmenoPac is null");
        // A booking cancelled by emptying its client and name.
        q.setRecNo(3);
        q.edit();
        dm_->rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
        dm_->rezervace().QReserveJmenoPac->setAsString(QStringLiteral("Novák"));
        q.post();
        q.edit();
        dm_->rezervace().QReserveRCPacienta->setAsString(QString());
        dm_->rezervace().QReserveJmenoPac->setAsString(QString());
        q.post();
        QCOMPARE(scalarKL(*dm_, nuly).toInt(), 0);
        QCOMPARE(
            scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where Doba>0 and RCPacienta='' and "
                                          "JmenoPac=''"))
                .toInt(),
            15);
        // A day founded while the selection names a client.
        vyber_.datum = kDen.addDays(1);
        vyber_.rcpNazvano = true;
        vyber_.rcpText = QStringLiteral("8551011234");
        dm_->rezervace().NastavVyber(vyber_);
        dm_->rezervace().SestavSeznam(vyber_, RezimTiskO, tk::clock().now());
        dm_->rezervace().ZalozNovyDen();
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Reserve")).toInt(), 38);
        QCOMPARE(scalarKL(*dm_, nuly).toInt(), 0);
        // Whatever writes to the table.
        for (const char* sloupec : {"RCPacienta", "JmenoPac"})
            QVERIFY_THROWS_EXCEPTION(
                tk::DatabaseError,
                execKL(*dm_, QStringLiteral("update Reserve set %1=null where IDRes=%2")
                                 .arg(QLatin1String(sloupec))
                                 .arg(q.rowValue(3, *dm_->rezervace().QReserveIDRes).toInt())));
        // A row that leaves them out gets empty texts.
        execKL(*dm_, QStringLiteral("insert into Reserve (Objekt,DatumCas,Doba) values ('00002','2026-12-12 "
                                    "08:00:00',30)"));
        QCOMPARE(scalarKL(*dm_, nuly).toInt(), 0);
    }

    void withoutASelectionTheRulesRefuseRatherThanSkip() {
        // A second module on the same database that was never handed a selection.
        auto dm = openKalendo(*folder_);
        tk::Dataset& q = *dm->rezervace().QReserve;
        QVERIFY(!q.isEmpty());
        q.setRecNo(3);
        QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, q.edit());
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QVERIFY_THROWS_EXCEPTION(tk::DatabaseError, q.insert());
        QCOMPARE(q.state(), tk::DatasetState::Browse);
        QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        QCOMPARE(scalarKL(*dm, QStringLiteral("select count(*) from Reserve")).toInt(), 19);
    }
};

QTEST_MAIN(TestPravidla)
#include "tst_pravidla.moc"
