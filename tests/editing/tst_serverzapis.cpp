// What founding a day, a booking and a course cost where it counts: round trips to a database server over
// a slow network, commits of SQLite (each one a sync of the disk), and that the database holds afterwards
// exactly what they always wrote.

#include "editing/EditingProgram.h"
#include "support/Ovladac.h"

#include "data/rezervace/ZamekDne.h"
#include "editing/FoOpakovat.h"
#include "toolkit/core/SqliteBackup.h"

#include <QtTest>

#include <sqlite3.h>

using namespace kltest;
using N = tk::DBNavigator;

namespace {

const QString kNovakova = QStringLiteral("8551011234");

bool naServeru(TDmKL& dm) {
    return dm.SpojeniKL->engine()->name() == QLatin1String("pgsql");
}

void zacniPocitat(TDmKL& dm) {
    QSqlDatabase db = dm.SpojeniKL->database();
    dm.SpojeniKL->engine()->countRoundTrips(db);
}

int obehy(TDmKL& dm) {
    return dm.SpojeniKL->engine()->roundTrips(dm.SpojeniKL->database());
}

// From its making on: the round trips to a server, or the commits of the station's SQLite connection.
class Naklad {
public:
    explicit Naklad(TDmKL& dm) : dm_(dm) {
        if (naServeru(dm)) {
            zacniPocitat(dm);
            return;
        }
        sqlite_ = tk::sqlite::nativeHandle(dm.SpojeniKL->database());
        sqlite3_commit_hook(sqlite_, &Naklad::commit, this);
    }
    ~Naklad() {
        if (sqlite_)
            sqlite3_commit_hook(sqlite_, nullptr, nullptr);
    }
    Naklad(const Naklad&) = delete;
    Naklad& operator=(const Naklad&) = delete;
    int pocet() const { return sqlite_ ? commity_ : obehy(dm_); }
    const char* co() const { return sqlite_ ? "commits" : "round trips"; }

private:
    static int commit(void* self) {
        ++static_cast<Naklad*>(self)->commity_;
        return 0;
    }
    TDmKL& dm_;
    sqlite3* sqlite_ = nullptr;
    int commity_ = 0;
};

} // namespace

class TestServerZapis : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Prehled> t;

    static void klikni(QAbstractButton* b) { kltest::klikni(b, QPoint(b->width() / 2, b->height() / 2)); }
    TPanelSeznamu& s() { return *t->w().PSeznam; }
    tk::Dataset& q() { return *t->dm().rezervace().QReserve; }
    QAbstractButton* navigator(N::Button b) { return ovladac<tk::DBNavigator>(s(), "Navigator")->button(b); }
    int pocet(const QString& where) {
        return scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where ") + where).toInt();
    }

    // The round trips of a refresh back onto the selected day (the day spinner up, then counted down), for
    // what the founding click adds to its own refresh.
    int obehyObnovy() {
        auto* den = ovladac<TUpDown>(t->w(), "UpDwDen");
        kltest::klikni(den->upButton());
        zacniPocitat(t->dm());
        kltest::klikni(den->downButton());
        return obehy(t->dm());
    }

    // The row of the list at `hodina`:`minuta` (a slot, not a marker) clicked in the grid.
    void klikniNaRadek(int hodina, int minuta) {
        const QString cas =
            QStringLiteral("%1:%2").arg(hodina, 2, 10, QLatin1Char('0')).arg(minuta, 2, 10, QLatin1Char('0'));
        int radek = -1;
        for (int i = 1; i <= q().recordCount(); ++i)
            if (q().rowDisplayText(i, *t->dm().rezervace().QReserveVDatCasOd) == cas &&
                q().rowValue(i, *t->dm().rezervace().QReserveDoba).toInt() > 0)
                radek = i;
        QVERIFY(radek > 0);
        tk::DBGrid* grid = ovladac<tk::DBGrid>(s(), "DBGridSeznam");
        const QModelIndex bunka = grid->model()->index(radek - 1, 2);
        grid->scrollTo(bunka);
        kltest::klikni(grid->viewport(), grid->visualRect(bunka).center());
        QCOMPARE(q().recNo(), radek);
    }

    // Today's day founded, Novakova booked at 9:00 through the panel, "Opakovat" opened on her row and
    // `pocet` further visits typed: the course's window.
    TFoOpakovat* kurzNovakove(int pocet) {
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        klikni(ovladac<QPushButton>(s(), "BbTiskNovy"));
        klikniNaRadek(9, 0);
        klikni(navigator(N::Edit));
        TPanelDetailu& d = *t->w().GBDetail;
        QTest::keyClick(ovladac<tk::DBEdit>(d, "EdDRCP"), Qt::Key_Home);
        QTest::keyClicks(ovladac<tk::DBEdit>(d, "EdDRCP"), kNovakova);
        klikni(navigator(N::Post));
        if (q().isEditing())
            return nullptr;
        klikni(ovladac<QPushButton>(t->w(), "BbOpakovat"));
        auto* o = t->w().findChild<TFoOpakovat*>(QStringLiteral("FoOpakovat"));
        if (!o)
            return nullptr;
        auto* kolik = ovladac<QSpinBox>(o, "EdPocet");
        kolik->setFocus();
        kolik->selectAll();
        QTest::keyClicks(kolik, QString::number(pocet));
        return o;
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Prehled>(klientiAPracovnici);
        QVERIFY(t->ok);
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    // "Nový D" writes the day's 19 rows and its history row, takes and gives back the day's lock, and
    // shows the day. On a server: two round trips (the lock with the re-read, the rows with the release and
    // the re-read) and the refresh of the founded day that follows the click, with the detail panel's
    // look-ups of the row it shows sent ahead together with the refresh's reads. On SQLite one commit: the
    // lock, the rows and the release in one transaction.
    void foundingADay() {
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QCOMPARE(ovladac<QPushButton>(s(), "BbTiskNovy")->text(), QStringLiteral("Nový D"));
        int zalozeni = 0;
        {
            const Naklad n(t->dm());
            klikni(ovladac<QPushButton>(s(), "BbTiskNovy"));
            zalozeni = n.pocet();
            qInfo() << n.co() << "of the founding click:" << zalozeni;
        }
        QCOMPARE(dialogs->texts(), QStringList());
        if (naServeru(t->dm()))
            qInfo() << "round trips of a refresh of the founded day:" << obehyObnovy();
        QCOMPARE(q().recordCount(), 19);
        QCOMPARE(ovladac<QPushButton>(s(), "BbTiskNovy")->text(), QStringLiteral("Tisk O"));
        QCOMPARE(pocet(QStringLiteral("Objekt='00001' and DatumCas>='2026-12-10' and DatumCas<'2026-12-11'")),
                 19);
        QCOMPARE(t->zamky(), 0);
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select Po from Historie where Akce='%1'").arg(akce::NovyDen))
                .toString(),
            QStringLiteral("Řádků: 19"));
        QVERIFY2(zalozeni <= (naServeru(t->dm()) ? 3 : 1), qPrintable(QString::number(zalozeni)));
        // The panel shows the founded day's first row with its workplace named.
        QCOMPARE(ovladac<QLabel>(*t->w().GBDetail, "LbDNazObj")->text(), QStringLiteral("Vana"));
    }

    // A booking as a receptionist makes it: the slot clicked, Edit, the birth number typed, Post.
    void aBooking() {
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        klikni(ovladac<QPushButton>(s(), "BbTiskNovy"));
        klikniNaRadek(9, 0);
        int uprava = 0;
        {
            const Naklad n(t->dm());
            klikni(navigator(N::Edit));
            uprava = n.pocet();
        }
        QVERIFY(q().isEditing());
        QCOMPARE(t->zamky(), 1);
        TPanelDetailu& d = *t->w().GBDetail;
        QTest::keyClick(ovladac<tk::DBEdit>(d, "EdDRCP"), Qt::Key_Home);
        QTest::keyClicks(ovladac<tk::DBEdit>(d, "EdDRCP"), kNovakova);
        QCoreApplication::processEvents(); // the name shows before Post is clicked
        int ulozeni = 0;
        {
            const Naklad n(t->dm());
            klikni(navigator(N::Post));
            ulozeni = n.pocet();
            qInfo() << n.co() << "of Edit" << uprava << "and Post" << ulozeni;
        }
        QCOMPARE(dialogs->texts(), QStringList());
        QVERIFY(!q().isEditing());
        QCOMPARE(t->dm().rezervace().QReserveRCPacienta->asString().trimmed(), kNovakova);
        QCOMPARE(
            pocet(QStringLiteral(
                "RCPacienta='8551011234' and DatumCas>='2026-12-10 09:00' and DatumCas<'2026-12-10 09:01'")),
            1);
        QCOMPARE(t->zamky(), 0);
        QCOMPARE(
            scalarKL(t->dm(),
                     QStringLiteral("select count(*) from Historie where Akce='%1'").arg(akce::Objednani))
                .toInt(),
            1);
        // On a server the week calendar that the window rebuilds after each button of the navigator takes
        // one (its holidays and its rows together); the lock with the re-reads under it takes one, the
        // write with its history row, the release and the re-reads one: the client was found as it was
        // typed. On SQLite the lock is one commit, the write with its history row and the release another.
        QVERIFY2(uprava <= (naServeru(t->dm()) ? 2 : 1), qPrintable(QString::number(uprava)));
        QVERIFY2(ulozeni <= (naServeru(t->dm()) ? 2 : 1), qPrintable(QString::number(ulozeni)));
    }

    // Post refuses what it always refused, on every engine: a client reference that names nobody (not
    // found as it was typed, nor by Post's own look-up) and a slot another station booked between Edit and
    // Post. A client not found while typing but added before Post is found by Post and booked.
    void postRefusesWhatItAlwaysRefused_data() {
        QTest::addColumn<QString>("pripad");
        QTest::newRow("unknown birth number") << "nikdo";
        QTest::newRow("client added before Post") << "pridan";
        QTest::newRow("slot booked by another station") << "obsazen";
    }
    void postRefusesWhatItAlwaysRefused() {
        QFETCH(QString, pripad);
        const QString rc = pripad == QLatin1String("obsazen") ? kNovakova : QStringLiteral("7001011235");
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        klikni(ovladac<QPushButton>(s(), "BbTiskNovy"));
        klikniNaRadek(9, 0);
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        klikni(navigator(N::Edit));
        TPanelDetailu& d = *t->w().GBDetail;
        QTest::keyClick(ovladac<tk::DBEdit>(d, "EdDRCP"), Qt::Key_Home);
        QTest::keyClicks(ovladac<tk::DBEdit>(d, "EdDRCP"), rc);
        if (pripad == QLatin1String("pridan"))
            execKL(t->dm(),
                   QStringLiteral("insert into Pacienti (RC,Prijmeni,Jmeno) values ('7001011235','NOVÝ',"
                                  "'Klient')"));
        if (pripad == QLatin1String("obsazen"))
            execKL(t->dm(),
                   QStringLiteral("update Reserve set RCPacienta='535228123',JmenoPac='Jiná' where IDRes=%1")
                       .arg(id));
        dialogs->clear();
        klikni(navigator(N::Post));
        const QString ulozeno =
            scalarKL(t->dm(), QStringLiteral("select RCPacienta from Reserve where IDRes=%1").arg(id))
                .toString()
                .trimmed();
        if (pripad == QLatin1String("nikdo")) {
            QCOMPARE(dialogs->texts(),
                     QStringList{QStringLiteral("Klient \"7001011235\" není v evidenci klientů.\r\nZadejte "
                                                "existujícího klienta (F7 vybere ze seznamu), nebo pole Kdo "
                                                "vyprázdněte.")});
            QVERIFY(q().isEditing());
            QCOMPARE(ulozeno, QString());
            QCOMPARE(t->zamky(), 1);
            klikni(navigator(N::Cancel));
        } else if (pripad == QLatin1String("pridan")) {
            QCOMPARE(dialogs->texts(), QStringList());
            QVERIFY(!q().isEditing());
            QCOMPARE(ulozeno, rc);
        } else {
            QCOMPARE(dialogs->texts().size(), 1);
            QVERIFY2(dialogs->texts().front().startsWith(
                         QStringLiteral("Termín čt 10.12.2026 9:00 mezitím změnila")),
                     qPrintable(dialogs->texts().front()));
            QVERIFY(!q().isEditing());
            QCOMPARE(ulozeno, QStringLiteral("535228123"));
        }
        QCOMPARE(t->zamky(), 0);
        QCOMPARE(pocet(QStringLiteral("RCPacienta='") + rc + QLatin1Char('\'')),
                 pripad == QLatin1String("pridan") ? 1 : 0);
    }

    // A course of ten visits, every Thursday, founding each day it books into.
    void aCourseOfTenVisits() {
        if (!naServeru(t->dm()))
            QSKIP("round trips are counted on a server");
        TFoOpakovat* o = kurzNovakove(10);
        QVERIFY(o);
        QCOMPARE(ovladac<QTableWidget>(o, "SGTerminy")->rowCount(), 10);
        zacniPocitat(t->dm());
        klikni(ovladac<QPushButton>(o, "BbObjednat"));
        const int kurz = obehy(t->dm());
        qInfo() << "round trips: a course of ten" << kurz;
        // Each day: its judging and its list read together, the founding's two, the lock with the re-read,
        // the post; the client looked up once, the refresh at the end.
        QVERIFY2(kurz <= 53, qPrintable(QString::number(kurz)));
        QVERIFY2(ovladac<QLabel>(o, "LbVysledek")->text().startsWith(QStringLiteral("Objednáno 10 z 10.")),
                 qPrintable(ovladac<QLabel>(o, "LbVysledek")->text()));
        QCOMPARE(pocet(QStringLiteral("RCPacienta='8551011234'")), 11);
        QCOMPARE(pocet(QStringLiteral("Objekt='00001'")), 11 * 19);
        QCOMPARE(t->zamky(), 0);
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Historie where Akce='%1'").arg(akce::Kurz))
                .toInt(),
            10);
        QCOMPARE(dialogs->texts(), QStringList());
        klikni(ovladac<QPushButton>(o, "BbZavrit"));
    }

    // Another station takes the lock of one of the course's days after the preview showed it free: the
    // course, judging each day as it books it, leaves that day alone and books the others.
    void aCourseLeavesADayLockedAfterThePreview() {
        TFoOpakovat* o = kurzNovakove(3);
        QVERIFY(o);
        auto* terminy = ovladac<QTableWidget>(o, "SGTerminy");
        QCOMPARE(terminy->rowCount(), 3);
        QCOMPARE(terminy->item(1, 2)->text(), QStringLiteral("založí nový den a objedná"));
        QVERIFY(ZamkniDenPracoviste(*t->dm().SpojeniKL, QStringLiteral("00001"), dnes().addDays(14),
                                    QStringLiteral("RECEPCE2")));
        klikni(ovladac<QPushButton>(o, "BbObjednat"));
        QStringList co;
        for (int r = 0; r < terminy->rowCount(); ++r)
            co << terminy->item(r, 2)->text();
        QCOMPARE(co, (QStringList{QStringLiteral("objednáno"),
                                  QStringLiteral("den právě upravuje jiná stanice: RECEPCE2"),
                                  QStringLiteral("objednáno")}));
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(pocet(QStringLiteral("DatumCas>='2026-12-24' and DatumCas<'2026-12-25'")), 0);
        QCOMPARE(pocet(QStringLiteral("RCPacienta='8551011234'")), 3);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select IdPC from BlokRes")).toString().trimmed(),
                 QStringLiteral("RECEPCE2"));
        klikni(ovladac<QPushButton>(o, "BbZavrit"));
    }
};

QTEST_MAIN(TestServerZapis)
#include "tst_serverzapis.moc"
