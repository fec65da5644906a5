// The history of reservation rows on the data module alone: one row per change, with its station and
// the values before and after, written with the change or not at all.

#include "data/DmKL.h"
#include "data/UdrzbaDat.h"
#include "support/KalendoFixture.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/SqlQuote.h"
#include "toolkit/core/Text.h"
#include "toolkit/widgets/Guarded.h"

#include <QtTest>

using namespace kltest;

namespace {

const QDate kDen(2026, 12, 10);
const QString kRc = QStringLiteral("8551011234");
const QString kJmeno = QStringLiteral("NOVÁKOVÁ Jana Ing.");

// What a user changes in the list of kDen (19 rows: row 1 the start marker, row 3 the 8:30 slot).
enum class Krok { Objednat, ZmenitDobu, ZmenitPracovnika, Zrusit, Smazat, Vlozit };

} // namespace

Q_DECLARE_METATYPE(Krok)

class TestHistorie : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs_ = nullptr;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<TDmKL> dm_;

    static Vyber vyberDne(const QDate& den) {
        Vyber v;
        v.datum = den;
        v.obj = true;
        v.objKod = QStringLiteral("00001");
        v.objNazvano = true;
        v.zobrazeni = Zobrazeni::Vse;
        return v;
    }

    static void ukaz(TDmKL& dm, const QDate& den) {
        dm.rezervace().NastavVyber(vyberDne(den));
        dm.rezervace().SestavSeznam(vyberDne(den), RezimTiskO, tk::clock().now());
    }

    // The history as the database holds it, oldest first: station, action, workplace, slot, row, client,
    // before, after.
    QList<QStringList> historie(TDmKL& dm) {
        QList<QStringList> out;
        using T = tk::FieldType;
        // Today as the server's clock has it: its time zone need not be the test's.
        const QDate dnesServeru = tk::toDate(
            dm.SpojeniKL
                ->select(QStringLiteral("select ") + dm.SpojeniKL->dialect().serverNow(), {}, {T::DateTime})
                .front()
                .at(0)
                .toDouble());
        for (const QVariantList& r : dm.SpojeniKL->select(
                 QStringLiteral("select IdPc,Akce,Objekt,DatumCas,IDRes,RCPacienta,Pred,Po,Cas from Historie "
                                "order by IDHist"),
                 {},
                 {T::String, T::String, T::String, T::DateTime, T::Integer, T::String, T::String, T::String,
                  T::DateTime})) {
            QStringList radek;
            for (int i = 0; i < 8; ++i)
                radek << (r.at(i).isNull() ? QString()
                          : i == 3 ? tk::toDateTime(r.at(i).toDouble()).toString(QStringLiteral("d.M. H:mm"))
                          : i == 2 ? r.at(i).toString().trimmed()
                                   : r.at(i).toString());
            // The server's time of the change: today by the server's clock.
            if (r.at(8).isNull() || tk::toDate(r.at(8).toDouble()) != dnesServeru)
                radek << QStringLiteral("Cas: ") + r.at(8).toString();
            out << radek;
        }
        return out;
    }
    int pocet() { return historie(*dm_).size(); }

    QString idRes(int radek) {
        return QString::number(
            dm_->rezervace().QReserve->rowValue(radek, *dm_->rezervace().QReserveIDRes).toInt());
    }

    void proved(Krok krok) {
        tk::Dataset& q = *dm_->rezervace().QReserve;
        switch (krok) {
        case Krok::Objednat:
        case Krok::Zrusit:
            q.setRecNo(3);
            q.edit();
            dm_->rezervace().QReserveRCPacienta->setAsString(krok == Krok::Objednat ? kRc : QString());
            dm_->rezervace().QReserveJmenoPac->setAsString(krok == Krok::Objednat ? kJmeno : QString());
            q.post();
            break;
        case Krok::ZmenitDobu:
            q.setRecNo(3);
            q.edit();
            dm_->rezervace().QReserveDoba->setAsInteger(20);
            q.post();
            break;
        case Krok::ZmenitPracovnika:
            q.setRecNo(3);
            q.edit();
            dm_->rezervace().QReserveKodPrac->setAsString(QStringLiteral("03"));
            q.post();
            break;
        case Krok::Smazat:
            q.setRecNo(3);
            q.deleteRecord();
            break;
        case Krok::Vlozit:
            q.setRecNo(3); // before the 9:00 slot: the new row starts at 8:30, where the deleted one stood
            q.insert();
            q.post();
            break;
        }
    }

private Q_SLOTS:
    void init() {
        dialogs_ = &tktest::installTestEnvironment();
        folder_ = std::make_unique<ProgramFolder>();
        folder_->createKalendo();
        dm_ = openKalendo(*folder_);
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                    "values ('00001','Vana',30,'03',1,1,0,0,0)"));
        klientVEvidenci(*dm_, kRc, QStringLiteral("NOVÁKOVÁ"));
        tk::Dataset& pracov = *dm_->ciselniky().QPracov;
        pracov.insert();
        dm_->ciselniky().QPracovKod->setAsString(QStringLiteral("03"));
        dm_->ciselniky().QPracovPrijmeni->setAsString(QStringLiteral("Šimková"));
        dm_->ciselniky().QPracovJmeno->setAsString(QStringLiteral("Jana"));
        pracov.post();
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

    void foundingADayIsOneRow() {
        QCOMPARE(dm_->rezervace().QReserve->recordCount(), 19);
        QCOMPARE(historie(*dm_),
                 (QList<QStringList>{{"PC1", "Nový den", "00001", "10.12. 0:00", "", "", "", "Řádků: 19"}}));
    }

    // A database made before the history gets its table at the start, and keeps its data version.
    void theStartMakesAMissingHistory() {
        dm_.reset();
        {
            auto stara = openKalendo(*folder_);
            execKL(*stara, QStringLiteral("drop table Historie"));
        }
        dm_ = openKalendo(*folder_);
        QCOMPARE(pocet(), 0);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select VerDatP from VerDatP")).toInt(), 1);
        ukaz(*dm_, kDen);
        proved(Krok::Objednat);
        QCOMPARE(pocet(), 1);
    }

    // Each step after the ones before it writes exactly one row, with what it changed in the words of the
    // reception: the client by name and birth number, the worker with the name, the length in minutes.
    void eachChangeIsOneRow_data() {
        QTest::addColumn<QList<Krok>>("predtim");
        QTest::addColumn<Krok>("krok");
        QTest::addColumn<QStringList>("radek"); // action, slot, client, before, after
        QTest::newRow("booked") << QList<Krok>{} << Krok::Objednat
                                << QStringList{"Objednání", "10.12. 8:30", kRc,
                                               "Klient: žádný; Pracovník: 00",
                                               "Klient: " + kJmeno + " (" + kRc + "); Pracovník: žádný"};
        QTest::newRow("changed") << QList<Krok>{Krok::Objednat} << Krok::ZmenitDobu
                                 << QStringList{"Změna", "10.12. 8:30", kRc, "Doba: 30 min", "Doba: 20 min"};
        QTest::newRow("worker") << QList<Krok>{} << Krok::ZmenitPracovnika
                                << QStringList{"Změna", "10.12. 8:30", "", "Pracovník: 00",
                                               "Pracovník: 03 Šimková Jana"};
        QTest::newRow("cancelled") << QList<Krok>{Krok::Objednat} << Krok::Zrusit
                                   << QStringList{"Zrušení", "10.12. 8:30", kRc,
                                                  "Klient: " + kJmeno + " (" + kRc + ")", "Klient: žádný"};
        QTest::newRow("deleted") << QList<Krok>{} << Krok::Smazat
                                 << QStringList{"Smazání", "10.12. 8:30", "",
                                                "Pracoviště: 00001; Termín: 10.12.2026 8:30; Doba: 30 min; "
                                                "Klient: žádný; Žádanka: 0; Pracovník: 00; Hotovo: ne",
                                                ""};
        QTest::newRow("inserted") << QList<Krok>{Krok::Smazat} << Krok::Vlozit
                                  << QStringList{"Vložení", "10.12. 8:30", "", "",
                                                 "Pracoviště: 00001; Termín: 10.12.2026 8:30; Doba: 30 min; "
                                                 "Klient: žádný; Žádanka: 0; Pracovník: 00; Hotovo: ne"};
    }
    void eachChangeIsOneRow() {
        QFETCH(QList<Krok>, predtim);
        QFETCH(Krok, krok);
        QFETCH(QStringList, radek);
        for (Krok k : predtim)
            proved(k);
        const int pred = pocet();
        const QString id = krok == Krok::Vlozit ? QString() : idRes(3);
        proved(krok);
        const QList<QStringList> h = historie(*dm_);
        QCOMPARE(h.size(), pred + 1);
        QStringList ocekavany{
            "PC1",       radek.at(0), "00001",    radek.at(1), krok == Krok::Vlozit ? idRes(3) : id,
            radek.at(2), radek.at(3), radek.at(4)};
        QCOMPARE(h.last(), ocekavany);
    }

    // A change that is refused, cancelled or fails leaves no history; a history that cannot be written
    // takes its change back.
    void noChangeNoRow_data() {
        QTest::addColumn<int>("pripad");
        QTest::newRow("refused post: overlap") << 0;
        QTest::newRow("cancelled edit") << 1;
        QTest::newRow("failed founding") << 2;
        QTest::newRow("history refused: the booking is undone") << 3;
    }
    void noChangeNoRow() {
        QFETCH(int, pripad);
        tk::Dataset& q = *dm_->rezervace().QReserve;
        const int pred = pocet();
        const QString volno =
            scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where RCPacienta=''")).toString();
        if (pripad == 0 || pripad == 1) {
            q.setRecNo(3);
            q.edit();
            dm_->rezervace().QReserveRCPacienta->setAsString(kRc);
            dm_->rezervace().QReserveDoba->setAsInteger(31);
            if (pripad == 0)
                QVERIFY_THROWS_EXCEPTION(tk::Abort, q.post());
            q.cancel();
        } else if (pripad == 2) {
            failOn(*dm_, QStringLiteral("insert"), QStringLiteral("Reserve"), QStringLiteral("new.Doba=30"));
            dm_->rezervace().NastavVyber(vyberDne(kDen.addDays(1)));
            QVERIFY(!tk::guard([&] { dm_->rezervace().ZalozNovyDen(); }));
        } else {
            failOn(*dm_, QStringLiteral("insert"), QStringLiteral("Historie"), QStringLiteral("1=1"));
            QVERIFY(!tk::guard([&] { proved(Krok::Objednat); }));
            q.cancel();
        }
        QCOMPARE(pocet(), pred);
        QCOMPARE(
            scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where RCPacienta=''")).toString(),
            volno);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Reserve")).toInt(), 19);
    }

    // Two stations on one database: each row names the station that made the change.
    void twoStationsAreToldApart() {
        auto druha = openKalendo(*folder_);
        druha->IdPc = QStringLiteral("PC2");
        ukaz(*druha, kDen);
        tk::Dataset& q2 = *druha->rezervace().QReserve;
        q2.setRecNo(4);
        q2.edit();
        druha->rezervace().QReserveRCPacienta->setAsString(kRc);
        druha->rezervace().QReserveJmenoPac->setAsString(kJmeno);
        q2.post();
        ukaz(*dm_, kDen);
        proved(Krok::Objednat);
        QStringList kdo;
        for (const QStringList& r : historie(*dm_))
            kdo << r.at(0) + QLatin1Char(' ') + r.at(1) + QLatin1Char(' ') + r.at(3);
        QCOMPARE(kdo, (QStringList{"PC1 Nový den 10.12. 0:00", "PC2 Objednání 10.12. 9:00",
                                   "PC1 Objednání 10.12. 8:30"}));
    }

    // Half a character (a lone surrogate: a pasted emoji cut by a field's length), a NUL or a quote in a
    // station's name or a filter never breaks a statement: the station locks and founds a day, its
    // history row names it, and the history window finds it by it.
    void halfCharactersNeverBreakAStatement_data() {
        QTest::addColumn<QString>("stanice");
        QTest::addColumn<QString>("ulozena"); // as the history keeps it
        const QString pulEmoji = QString(QChar(0xD83D));
        QTest::newRow("high half before the quote") << "PC" + pulEmoji + "'"
                                                    << "PC'";
        QTest::newRow("low half") << QString(QChar(0xDE00)) + "PC"
                                  << "PC";
        QTest::newRow("NUL") << QString("A") + QChar(0) + "B'"
                             << "AB'";
        QTest::newRow("quotes") << "O'Brien''"
                                << "O'Brien''";
        QTest::newRow("emoji across the cut")
            << QString("RECEPCE12") + QChar(0xD83D) + QChar(0xDE00) << "RECEPCE12";
    }
    void halfCharactersNeverBreakAStatement() {
        QFETCH(QString, stanice);
        QFETCH(QString, ulozena);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select ") + tk::sqlText(stanice)).toString(),
                 tk::validText(stanice));
        dm_->IdPc = tk::cutText(stanice, 10);
        const QDate den = kDen.addDays(7);
        ukaz(*dm_, den);
        QVERIFY2(tk::guard([&] { dm_->rezervace().ZalozNovyDen(); }),
                 qPrintable(dialogs_->texts().join(QLatin1Char('|'))));
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where DatumCas>=") +
                                    dm_->SpojeniKL->dialect().dateValue(den))
                     .toInt(),
                 19);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        QCOMPARE(historie(*dm_).last().mid(0, 2), (QStringList{ulozena, QStringLiteral("Nový den")}));
        FiltrHistorie f;
        f.idPc = ulozena;
        QVERIFY(tk::guard([&] { dm_->historie().OtevriHistorii(f); }));
        QCOMPARE(dm_->historie().QHistorie->recordCount(), 1);
        f.idPc = stanice; // typed with its half character: found all the same, or nothing, but no failure
        QVERIFY(tk::guard([&] { dm_->historie().OtevriHistorii(f); }));
        QVERIFY(dm_->historie().QHistorie->recordCount() <= 1);
    }

    // A course books each visit as its own action, founding the day it needs; the reduction writes one
    // summary row and leaves the history of the rows it removed.
    void aCourseAndTheReduction() {
        Kurz k;
        k.objKod = QStringLiteral("00001");
        k.od = kDen;
        k.minuta = 9 * 60;
        k.doba = 30;
        k.rc = kRc;
        k.jmeno = kJmeno;
        k.kodPrac = QStringLiteral("03");
        const QList<TerminKurzu> t = dm_->rezervace().ObjednejKurz(k, {kDen.addDays(7)});
        QCOMPARE(t.size(), 1);
        QCOMPARE(t.at(0).stav, StavTerminu::Objednano);
        QList<QStringList> h = historie(*dm_);
        QCOMPARE(h.size(), 3);
        QCOMPARE(h.at(1).mid(0, 4), (QStringList{"PC1", "Nový den", "00001", "17.12. 0:00"}));
        QCOMPARE(h.at(2).mid(0, 4), (QStringList{"PC1", "Kurz", "00001", "17.12. 9:00"}));
        QCOMPARE(h.at(2).at(7), "Klient: " + kJmeno + " (" + kRc + ")");

        SmazRezervacePred(*dm_, kDen.addDays(1));
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Reserve")).toInt(), 19);
        h = historie(*dm_);
        QCOMPARE(h.size(), 4);
        QCOMPARE(h.at(3), (QStringList{"PC1", "Redukce dat", "", "11.12. 0:00", "", "",
                                       "Řádků: 19; před dnem: 11.12.2026", ""}));
    }
};

QTEST_MAIN(TestHistorie)
#include "tst_historie.moc"
