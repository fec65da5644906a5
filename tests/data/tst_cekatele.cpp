// The waiting list on the data module: which entries fit a free slot, the order they are offered in,
// the checks of an entry, and the booking from the list, alone and against another station.

#include "data/DmKL.h"
#include "data/cekatele/CekateleSql.h"
#include "support/KalendoFixture.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace kltest;

namespace {

const QDate kDen(2026, 12, 10); // a Thursday
const QString kRcX = QStringLiteral("8551011234");
const QString kRcY = QStringLiteral("7903125678");

// One entry as a receptionist writes it; the weekdays as digits 1 (Monday) to 7.
struct Zaznam {
    QString objekt;
    QString dny = QStringLiteral("12345");
    QString od = QStringLiteral("08:00"), doCasu = QStringLiteral("12:00");
    std::optional<QDate> nejdrive, nejpozdeji;
    bool priorita = false;
    QString rc = kRcX;
    QDateTime zadano = QDateTime(QDate(2026, 11, 1), QTime(9, 0));
};

Vyber vyberDne(const QDate& den) {
    Vyber v;
    v.datum = den;
    v.obj = true;
    v.objKod = QStringLiteral("00001");
    v.objNazvano = true;
    v.zobrazeni = Zobrazeni::Vse;
    return v;
}

void ukaz(TDmKL& dm, const QDate& den) {
    dm.rezervace().NastavVyber(vyberDne(den));
    dm.rezervace().SestavSeznam(vyberDne(den), RezimTiskO, tk::clock().now());
}

// The list's row that starts at h:mm becomes current.
void naRadek(TDmKL& dm, int h, int m) {
    tk::Dataset& q = *dm.rezervace().QReserve;
    const tk::TDateTime cas = tk::fromDate(kDen) + tk::encodeTime(h, m);
    for (int i = 1; i <= q.recordCount(); ++i)
        if (std::abs(q.rowValue(i, *dm.rezervace().QReserveDatumCas).toDouble() - cas) < tk::kTolerance) {
            q.setRecNo(i);
            return;
        }
    QFAIL("no row starts then");
}

} // namespace

Q_DECLARE_METATYPE(Zaznam)

class TestCekatele : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs_ = nullptr;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<TDmKL> dm_;

    // Writes the entry through the list's dataset, as the window does; its IDCek.
    static int vloz(TDmKL& dm, const Zaznam& z) {
        tk::Dataset& q = *dm.cekatele().seznam()->dataset();
        const auto pole = [&q](const char* jmeno) -> tk::Field& {
            return q.fieldByName(QString::fromLatin1(jmeno));
        };
        if (!q.isActive())
            q.open();
        q.insert();
        pole("RCPacienta").setAsString(z.rc);
        pole("Objekt").setAsString(z.objekt);
        const std::array<const char*, 7> dny{"Po", "Ut", "St", "Ct", "Pa", "So", "Ne"};
        for (int i = 0; i < 7; ++i)
            pole(dny.at(size_t(i))).setAsBoolean(z.dny.contains(QString::number(i + 1)));
        pole("CasOd").setAsString(z.od);
        pole("CasDo").setAsString(z.doCasu);
        if (z.nejdrive)
            pole("DatumOd").setAsDateTime(tk::fromDate(*z.nejdrive));
        if (z.nejpozdeji)
            pole("DatumDo").setAsDateTime(tk::fromDate(*z.nejpozdeji));
        pole("Priorita").setAsBoolean(z.priorita);
        q.post();
        const int id = pole("IDCek").asInteger();
        // The date added is the program's own; a test sets when the client began to wait.
        execKL(dm, QStringLiteral("update Cekatele set Zadano=%1 where IDCek=%2")
                       .arg(dm.SpojeniKL->dialect().dateValue(z.zadano.date()))
                       .arg(id));
        return id;
    }

    int pocetZaznamu() { return scalarKL(*dm_, QStringLiteral("select count(*) from Cekatele")).toInt(); }

    // The 8:30 slot of kDen as the list shows it.
    TerminCekatele termin830(TDmKL& dm) {
        ukaz(dm, kDen);
        naRadek(dm, 8, 30);
        const std::optional<TerminCekatele> t = dm.cekatele().terminRadku();
        return t.value_or(TerminCekatele{});
    }

    // Who holds the 8:30 slot now, as the database has it.
    QString klient830() {
        const tk::TDateTime cas = tk::fromDate(kDen) + tk::encodeTime(8, 30);
        const QList<QVariantList> r = dm_->SpojeniKL->select(
            QStringLiteral(
                "select RCPacienta from Reserve where Objekt='00001' and Doba>0 and DatumCas>? and "
                "DatumCas<?"),
            {{cas - tk::kTolerance, tk::FieldType::DateTime},
             {cas + tk::kTolerance, tk::FieldType::DateTime}},
            {tk::FieldType::String});
        return r.size() == 1 ? r.front().value(0).toString().trimmed() : QStringLiteral("?");
    }

private Q_SLOTS:
    void init() {
        dialogs_ = &tktest::installTestEnvironment();
        folder_ = std::make_unique<ProgramFolder>();
        folder_->createKalendo();
        dm_ = openKalendo(*folder_);
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                    "values ('00001','Vana',30,'00',1,1,0,0,0)"));
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                    "values ('00002','Masáže',30,'00',1,1,0,0,0)"));
        klientVEvidenci(*dm_, kRcX, QStringLiteral("NOVÁKOVÁ"));
        klientVEvidenci(*dm_, kRcY, QStringLiteral("DVOŘÁK"));
        dm_->IdPc = QStringLiteral("PC1");
        dm_->rezervace().NastavVyber(vyberDne(kDen));
        dm_->rezervace().ZalozNovyDen();
        ukaz(*dm_, kDen);
        dialogs_->clear();
    }
    void cleanup() {
        dm_.reset();
        folder_.reset();
    }

    // Which entries fit the 8:30-9:00 slot of workplace 00001 on Thursday 10.12.2026; the offer lists the
    // ones the count counts.
    void anEntryFitsTheSlot_data() {
        QTest::addColumn<Zaznam>("zaznam");
        QTest::addColumn<bool>("hodiSe");
        const auto z = [](auto uprav) {
            Zaznam r;
            r.objekt = QStringLiteral("00001");
            uprav(r);
            return r;
        };
        const auto beze = [](Zaznam&) {};
        QTest::newRow("its workplace") << z(beze) << true;
        QTest::newRow("any workplace") << z([](Zaznam& r) { r.objekt.clear(); }) << true;
        QTest::newRow("another workplace")
            << z([](Zaznam& r) { r.objekt = QStringLiteral("00002"); }) << false;
        QTest::newRow("Thursday alone") << z([](Zaznam& r) { r.dny = QStringLiteral("4"); }) << true;
        QTest::newRow("all days but Thursday")
            << z([](Zaznam& r) { r.dny = QStringLiteral("123567"); }) << false;
        QTest::newRow("window ends with the slot")
            << z([](Zaznam& r) { r.doCasu = QStringLiteral("09:00"); }) << true;
        QTest::newRow("window starts with the slot")
            << z([](Zaznam& r) { r.od = QStringLiteral("08:30"); }) << true;
        QTest::newRow("window ends a minute early")
            << z([](Zaznam& r) { r.doCasu = QStringLiteral("08:59"); }) << false;
        QTest::newRow("window starts a minute late")
            << z([](Zaznam& r) { r.od = QStringLiteral("08:31"); }) << false;
        QTest::newRow("afternoon only") << z([](Zaznam& r) {
            r.od = QStringLiteral("13:00");
            r.doCasu = QStringLiteral("16:00");
        }) << false;
        QTest::newRow("earliest on the day") << z([](Zaznam& r) { r.nejdrive = kDen; }) << true;
        QTest::newRow("earliest the day after")
            << z([](Zaznam& r) { r.nejdrive = kDen.addDays(1); }) << false;
        QTest::newRow("latest on the day") << z([](Zaznam& r) { r.nejpozdeji = kDen; }) << true;
        QTest::newRow("latest the day before")
            << z([](Zaznam& r) { r.nejpozdeji = kDen.addDays(-1); }) << false;
        QTest::newRow("both dates around the day") << z([](Zaznam& r) {
            r.nejdrive = kDen.addDays(-9);
            r.nejpozdeji = kDen.addDays(21);
        }) << true;
    }
    void anEntryFitsTheSlot() {
        QFETCH(Zaznam, zaznam);
        QFETCH(bool, hodiSe);
        vloz(*dm_, zaznam);
        const TerminCekatele t = termin830(*dm_);
        QCOMPARE(t.doba, 30);
        QCOMPARE(dm_->cekatele().pocet(t), hodiSe ? 1 : 0);
        dm_->cekatele().otevriNabidku(t);
        QCOMPARE(dm_->cekatele().nabidka()->dataset()->recordCount(), hodiSe ? 1 : 0);
    }

    // The count's test is one the index IxCekateleTermin serves, on each engine.
    void theCountIsServedByItsIndex() {
        const QString kde = PodminkaCekatelu(termin830(*dm_), dm_->SpojeniKL->dialect());
        QSqlQuery q(dm_->SpojeniKL->database());
        if (tktest::onServer()) {
            // With a handful of rows a scan is cheaper; the question is whether the index can serve.
            QVERIFY(q.exec(QStringLiteral("set enable_seqscan=off")));
            QVERIFY2(q.exec(QStringLiteral("explain select count(*) from Cekatele where ") + kde),
                     qPrintable(kde));
        } else {
            QVERIFY2(q.exec(QStringLiteral("explain query plan select count(*) from Cekatele where ") + kde),
                     qPrintable(kde));
        }
        QStringList radky;
        while (q.next()) {
            QString radek;
            for (int i = 0; i < q.record().count(); ++i)
                radek += q.value(i).toString() + QLatin1Char(' ');
            radky << radek;
        }
        const QString plan = radky.join(QLatin1Char('\n'));
        QVERIFY2(plan.contains(QLatin1String("ixcekateletermin"), Qt::CaseInsensitive), qPrintable(plan));
        // Both the workplace and the window's start are conditions of the index, not filters on what it read.
        const bool obe = std::any_of(radky.begin(), radky.end(), [](const QString& r) {
            return (r.contains(QLatin1String("Index Cond")) || r.contains(QLatin1String("USING INDEX"))) &&
                   r.contains(QLatin1String("objekt"), Qt::CaseInsensitive) &&
                   r.contains(QLatin1String("casod"), Qt::CaseInsensitive);
        });
        QVERIFY2(obe, qPrintable(plan));
        if (tktest::onServer())
            QVERIFY(q.exec(QStringLiteral("set enable_seqscan=on")));
    }

    // Only a free slot of a writable workplace-day is one the list can fill.
    void onlyAFreeSlotOfAWritableDayCounts() {
        ukaz(*dm_, kDen);
        dm_->rezervace().QReserve->setRecNo(1); // the start of the day
        QVERIFY(!dm_->cekatele().terminRadku());
        naRadek(*dm_, 11, 30); // the pause's start
        QVERIFY(!dm_->cekatele().terminRadku());
        naRadek(*dm_, 8, 30);
        QVERIFY(dm_->cekatele().terminRadku());
        Vyber jenObsazene = vyberDne(kDen);
        jenObsazene.zobrazeni = Zobrazeni::Volne;
        dm_->rezervace().NastavVyber(jenObsazene);
        QVERIFY(!dm_->cekatele().terminRadku());
    }

    // Priority first, then whoever has waited longest.
    void theOfferPutsPriorityThenTheLongestWaitingFirst() {
        Zaznam a, b, c;
        a.zadano = QDateTime(QDate(2026, 12, 1), QTime(8, 0));
        b.priorita = true;
        b.rc = kRcY;
        b.zadano = QDateTime(QDate(2026, 12, 5), QTime(8, 0));
        c.zadano = QDateTime(QDate(2026, 11, 20), QTime(8, 0));
        const int ida = vloz(*dm_, a), idb = vloz(*dm_, b), idc = vloz(*dm_, c);
        dm_->cekatele().otevriNabidku(termin830(*dm_));
        QList<int> poradi;
        tk::Dataset& nabidka = *dm_->cekatele().nabidka()->dataset();
        for (nabidka.first(); !nabidka.eof(); nabidka.next())
            poradi << nabidka.fieldByName(QStringLiteral("IDCek")).asInteger();
        QCOMPARE(poradi, (QList<int>{idb, idc, ida}));
    }

    // An entry the program could not use is refused with a message and stays being written.
    void aFaultyEntryIsRefused_data() {
        QTest::addColumn<Zaznam>("zaznam");
        QTest::addColumn<QString>("zprava");
        Zaznam nikdo;
        nikdo.rc = QStringLiteral("1111111111");
        QTest::newRow("client not on record") << nikdo << QStringLiteral("není v evidenci klientů");
        Zaznam pracoviste;
        pracoviste.objekt = QStringLiteral("9");
        QTest::newRow("no such workplace") << pracoviste << QStringLiteral("Pracoviště \"00009\" neexistuje");
        Zaznam casy;
        casy.od = QStringLiteral("12:00");
        casy.doCasu = QStringLiteral("08:00");
        QTest::newRow("times reversed") << casy << QStringLiteral("od dříve než do");
        Zaznam cas;
        cas.od = QStringLiteral("25:00");
        QTest::newRow("no time of day") << cas << QStringLiteral("hh:mm");
        Zaznam data;
        data.nejdrive = kDen;
        data.nejpozdeji = kDen.addDays(-1);
        QTest::newRow("dates reversed") << data << QStringLiteral("nejdříve nesmí být po");
        Zaznam dny;
        dny.dny.clear();
        QTest::newRow("no weekday") << dny << QStringLiteral("alespoň jeden den");
    }
    void aFaultyEntryIsRefused() {
        QFETCH(Zaznam, zaznam);
        QFETCH(QString, zprava);
        QVERIFY(!tk::guard([&] { vloz(*dm_, zaznam); }));
        QVERIFY2(dialogs_->last().contains(zprava), qPrintable(dialogs_->last()));
        QVERIFY(dm_->cekatele().seznam()->dataset()->isEditing());
        dm_->cekatele().seznam()->dataset()->cancel();
        QCOMPARE(pocetZaznamu(), 0);
    }

    // A time typed short is stored as it is compared; the station and the client's name come with it.
    void anEntryIsStoredAsItIsCompared() {
        Zaznam z;
        z.od = QStringLiteral("8:05");
        z.doCasu = QStringLiteral(" 930");
        vloz(*dm_, z);
        const QList<QVariantList> r = dm_->SpojeniKL->select(
            QStringLiteral("select CasOd,CasDo,IdPc,JmenoPac from Cekatele"), {},
            {tk::FieldType::String, tk::FieldType::String, tk::FieldType::String, tk::FieldType::String});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.front().value(0).toString(), QStringLiteral("08:05"));
        QCOMPARE(r.front().value(1).toString(), QStringLiteral("09:30"));
        QCOMPARE(r.front().value(2).toString(), QStringLiteral("PC1"));
        QVERIFY(r.front().value(3).toString().startsWith(QStringLiteral("NOVÁKOVÁ")));
    }

    // Booking from the list books the client into the slot and takes the entry off, recorded in the
    // history as a booking of this station.
    void bookingTakesTheEntryOff() {
        Zaznam z;
        z.objekt = QStringLiteral("00001");
        const int id = vloz(*dm_, z);
        vloz(*dm_, Zaznam{QString(),
                          QStringLiteral("4"),
                          QStringLiteral("08:00"),
                          QStringLiteral("10:00"),
                          {},
                          {},
                          false,
                          kRcY,
                          QDateTime(QDate(2026, 11, 2), QTime(9, 0))});
        const TerminCekatele t = termin830(*dm_);
        QCOMPARE(dm_->cekatele().pocet(t), 2);
        QVERIFY(dm_->cekatele().objednej(id, t));
        QCOMPARE(klient830(), kRcX);
        QCOMPARE(pocetZaznamu(), 1);
        QCOMPARE(
            scalarKL(*dm_, QStringLiteral("select count(*) from Cekatele where IDCek=%1").arg(id)).toInt(),
            0);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select Akce from Historie where RCPacienta='%1'").arg(kRcX))
                     .toString(),
                 QStringLiteral("Objednání"));
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        QVERIFY(dialogs_->texts().isEmpty());
    }

    // Another station booked the slot after this one counted it: nothing is booked, the entry stays, and
    // the receptionist reads why.
    void aSlotTakenMeanwhileBooksNothing() {
        const int id = vloz(*dm_, Zaznam{});
        const TerminCekatele t = termin830(*dm_);
        QCOMPARE(dm_->cekatele().pocet(t), 1);

        auto druha = openKalendo(*folder_);
        druha->IdPc = QStringLiteral("PC2");
        ukaz(*druha, kDen);
        naRadek(*druha, 8, 30);
        druha->rezervace().QReserve->edit();
        druha->rezervace().QReserveRCPacienta->setAsString(kRcY);
        druha->rezervace().QReserve->post();

        QVERIFY(!dm_->cekatele().objednej(id, t));
        QCOMPARE(klient830(), kRcY);
        QCOMPARE(pocetZaznamu(), 1);
        QVERIFY2(dialogs_->last().contains(QStringLiteral("mezitím obsadila jiná stanice")) &&
                     dialogs_->last().contains(QStringLiteral("čekatel zůstává v seznamu")),
                 qPrintable(dialogs_->last()));
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
    }

    // Two stations offer the same slot to two waiting clients at once: one client is booked, the other
    // station books nothing and its entry stays. The second station's attempt is forced into the first
    // one's booking: while the first holds the day's lock, or after the first has written and before the
    // second takes the lock over the list it read.
    void twoStationsBookOneClient_data() {
        QTest::addColumn<bool>("behemZamku");
        QTest::newRow("while the first holds the lock") << true;
        QTest::newRow("between the second's reading and its lock") << false;
    }
    void twoStationsBookOneClient() {
        QFETCH(bool, behemZamku);
        const int idX = vloz(*dm_, Zaznam{});
        Zaznam y;
        y.rc = kRcY;
        const int idY = vloz(*dm_, y);
        auto druha = openKalendo(*folder_);
        druha->IdPc = QStringLiteral("PC2");
        const TerminCekatele tA = termin830(*dm_), tB = termin830(*druha);
        QCOMPARE(dm_->cekatele().pocet(tA), 2);
        QCOMPARE(druha->cekatele().pocet(tB), 2);

        bool a = false, b = false;
        if (behemZamku) {
            const auto puvodni = dm_->rezervace().QReserve->beforePost;
            dm_->rezervace().QReserve->beforePost = [&, puvodni, jednou = true](tk::Dataset& ds) mutable {
                if (std::exchange(jednou, false))
                    b = druha->cekatele().objednej(idY, tB);
                puvodni(ds);
            };
            a = dm_->cekatele().objednej(idX, tA);
        } else {
            const auto puvodni = druha->rezervace().QReserve->beforeEdit;
            druha->rezervace().QReserve->beforeEdit = [&, puvodni, jednou = true](tk::Dataset& ds) mutable {
                if (std::exchange(jednou, false))
                    a = dm_->cekatele().objednej(idX, tA);
                puvodni(ds);
            };
            b = druha->cekatele().objednej(idY, tB);
        }
        QVERIFY(a);
        QVERIFY(!b);
        QCOMPARE(klient830(), kRcX);
        QCOMPARE(
            scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where RCPacienta<>'' and Doba>0"))
                .toInt(),
            1);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select IDCek from Cekatele")).toInt(), idY);
        QCOMPARE(pocetZaznamu(), 1);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        QVERIFY2(!dialogs_->texts().isEmpty(), "the second station says why it booked nothing");
    }

    // A row being written in the list is never dropped by a booking from the waiting list.
    void aRowBeingWrittenIsLeftAlone() {
        const int id = vloz(*dm_, Zaznam{});
        const TerminCekatele t = termin830(*dm_);
        naRadek(*dm_, 9, 0);
        dm_->rezervace().QReserve->edit();
        dm_->rezervace().QReserveDoba->setAsInteger(20);
        QVERIFY(!dm_->cekatele().objednej(id, t));
        QVERIFY2(dialogs_->last().contains(QStringLiteral("rozepsanou rezervaci")),
                 qPrintable(dialogs_->last()));
        QVERIFY(dm_->rezervace().QReserve->isEditing());
        QCOMPARE(dm_->rezervace().QReserveDoba->asInteger(), 20);
        QCOMPARE(pocetZaznamu(), 1);
        QCOMPARE(klient830(), QString());
        dm_->rezervace().QReserve->cancel();
    }

    // An entry another station booked meanwhile is not booked a second time: the write is undone.
    void anEntryGoneMeanwhileBooksNothing() {
        const int id = vloz(*dm_, Zaznam{});
        const TerminCekatele t = termin830(*dm_);
        const auto puvodni = dm_->rezervace().QReserve->beforePost;
        dm_->rezervace().QReserve->beforePost = [&, puvodni](tk::Dataset& ds) {
            execKL(*dm_, QStringLiteral("delete from Cekatele"));
            puvodni(ds);
        };
        QVERIFY(!dm_->cekatele().objednej(id, t));
        QCOMPARE(klient830(), QString());
        QVERIFY2(dialogs_->last().contains(QStringLiteral("Čekatel už v seznamu není")),
                 qPrintable(dialogs_->last()));
        QCOMPARE(
            scalarKL(*dm_, QStringLiteral("select count(*) from Historie where Akce='Objednání'")).toInt(),
            0);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
    }

    // A database made before the waiting list gets its table at the start; the data version stays.
    void theStartMakesAMissingList() {
        dm_.reset();
        {
            auto stara = openKalendo(*folder_);
            execKL(*stara, QStringLiteral("drop table Cekatele"));
        }
        dm_ = openKalendo(*folder_);
        QCOMPARE(pocetZaznamu(), 0);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select VerDatP from VerDatP")).toInt(), 1);
        dm_->IdPc = QStringLiteral("PC1");
        vloz(*dm_, Zaznam{});
        QCOMPARE(dm_->cekatele().pocet(termin830(*dm_)), 1);
    }
};

QTEST_MAIN(TestCekatele)
#include "tst_cekatele.moc"
