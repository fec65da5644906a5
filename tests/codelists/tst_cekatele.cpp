#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoCekatele.h"
#include "codelists/FoNabidka.h"
#include "overview/PanelSeznamu.h"

#include <QDir>
#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

namespace {

const QString kNovakova = QStringLiteral("8551011234");
const QString kAdamova = QStringLiteral("7001011235");

// Saves a window's picture into the folder named by KALENDO_SNIMKY (for the documentation), if set.
void snimek(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("KALENDO_SNIMKY");
    if (!folder.isEmpty())
        QVERIFY(window->grab().save(QDir(folder).filePath(name)));
}

// A waiting client for workplace 00001 or any (empty), on weekdays from 8:00 to 12:00.
void cekatel(TDmKL& dm, const QString& rc, const QString& jmeno, const QString& objekt, bool priorita,
             const QString& zadano) {
    execKL(dm,
           QStringLiteral("insert into Cekatele (RCPacienta,JmenoPac,Objekt,Po,Ut,St,Ct,Pa,CasOd,CasDo,"
                          "Priorita,Zadano,IdPc) values ('%1','%2','%3',1,1,1,1,1,'08:00','12:00',%4,'%5',"
                          "'PC9')")
               .arg(rc, jmeno, objekt)
               .arg(priorita ? 1 : 0)
               .arg(zadano));
}

} // namespace

// The waiting list's window, and the count of waiting clients on a free slot of the main window with
// the booking from it, driven by the keys and clicks of a receptionist. With KALENDO_SNIMKY set to a
// folder, the count on a freed slot with its offer, and the list, are saved there.
class TestCekateleOkno : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Ciselniky> t;

    TFoCekatele* seznam() {
        kltest::ovladac<QAction>(t->w(), "N23Cekatele")->trigger();
        TFoCekatele* o = t->c().FoCekatele;
        return o && QTest::qWaitForWindowActive(o) ? o : nullptr;
    }
    QPushButton* pocet() { return kltest::ovladac<QPushButton>(t->w(), "BbCekatele"); }
    tk::DBGrid* seznamRezervaci() { return kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam"); }
    // A click on the list's row (0 = the start of the day, 2 = the 8:30 slot).
    void naRadek(int radek) {
        Ciselniky::klikNaBunku(seznamRezervaci(), radek, 1);
        QCOMPARE(t->dm().rezervace().QReserve->recNo(), radek + 1);
    }
    int zaznamu() { return scalarKL(t->dm(), QStringLiteral("select count(*) from Cekatele")).toInt(); }
    // Types into the cell editor of the selected column.
    static void napis(tk::DBGrid* grid, const QString& text) {
        QTRY_VERIFY(grid->cellEditor());
        QLineEdit* e = grid->cellEditor();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Ciselniky>();
        QVERIFY(t->ok);
        t->dm().IdPc = QStringLiteral("RECEPCE1");
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        t->w().PSeznam->ZalozNovyDen();
        t->w().ObnovVyber();
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    // "2 Rezervace -> 3 Čekatelé": an entry written in the grid, its client picked with F7, then deleted
    // after the usual question.
    void theListIsWrittenInItsGrid() {
        TFoCekatele* o = seznam();
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Čekatelé"));
        auto* grid = kltest::ovladac<tk::DBGrid>(o, "FoGrid");
        kltest::ovladac<N>(o, "Navigator")->click(N::Insert);
        QCOMPARE(grid->mode(), tk::DBGrid::Mode::Edit);
        // The client from the clients list: F7 in the client's cell, Enter on Nováková.
        grid->setSelectedIndex(Ciselniky::sloupec(grid, QStringLiteral("RCPacienta")));
        QTest::keyClick(grid, Qt::Key_F7);
        TFoSeznamP* p = t->c().FoSeznamP;
        QVERIFY(p && QTest::qWaitForWindowActive(p));
        QCOMPARE(o->Tag, 2);
        auto* klienti = kltest::ovladac<tk::DBGrid>(p, "FoGrid");
        Ciselniky::klikNaBunku(klienti, 2, 1); // by name: Adamová, Dvořák, Nováková
        QTest::keyClick(klienti, Qt::Key_Return);
        QVERIFY(!p->isVisible());
        QVERIFY(Ciselniky::aktivni(o));
        QCOMPARE(t->dm().cekatele().seznam()->dataset()->fieldByName(QStringLiteral("RCPacienta")).asString(),
                 kNovakova);
        QCOMPARE(o->Tag, 0);
        // Only the mornings, on workplace 1 (typed short), with a note.
        grid->setSelectedIndex(Ciselniky::sloupec(grid, QStringLiteral("Objekt")));
        napis(grid, QStringLiteral("1"));
        grid->setSelectedIndex(Ciselniky::sloupec(grid, QStringLiteral("CasDo")));
        napis(grid, QStringLiteral("1200"));
        grid->setSelectedIndex(Ciselniky::sloupec(grid, QStringLiteral("Poznamka")));
        napis(grid, QStringLiteral("volat dopoledne"));
        kltest::ovladac<N>(o, "Navigator")->click(N::Post);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(grid->mode(), tk::DBGrid::Mode::Browse);
        const QList<QVariantList> r = t->dm().SpojeniKL->select(
            QStringLiteral("select RCPacienta,JmenoPac,Objekt,CasOd,CasDo,Poznamka,IdPc,Ct,So from Cekatele"),
            {}, {});
        QCOMPARE(r.size(), 1);
        QStringList ulozeno;
        for (const QVariant& v : r.front())
            ulozeno << v.toString().trimmed();
        QCOMPARE(ulozeno, (QStringList{kNovakova, QStringLiteral("Nováková Jana"), "00001", "08:00", "12:00",
                                       QStringLiteral("volat dopoledne"), "RECEPCE1", "1", "0"}));
        grid->setSelectedIndex(0); // the client's column in sight again
        snimek(o, QStringLiteral("cekatele.png"));

        // F3 goes to the search box, which finds by name.
        QTest::keyClick(grid, Qt::Key_F3);
        auto* hledat = kltest::ovladac<QLineEdit>(o, "EdHledat");
        QVERIFY(hledat->hasFocus());
        QTest::keyClicks(hledat, QStringLiteral("Nov"));
        QCOMPARE(t->dm().cekatele().seznam()->dataset()->fieldByName(QStringLiteral("RCPacienta")).asString(),
                 kNovakova);

        // Delete asks first; No keeps the entry, Yes deletes it.
        dialogs->answerNext(false);
        kltest::ovladac<N>(o, "Navigator")->click(N::Delete);
        QCOMPARE(dialogs->last(), QStringLiteral("Smazat čekatele ?"));
        QCOMPARE(zaznamu(), 1);
        dialogs->answerNext(true);
        kltest::ovladac<N>(o, "Navigator")->click(N::Delete);
        QCOMPARE(zaznamu(), 0);
    }

    // A free slot shows how many waiting clients fit it; a click lists them, priority first, and Enter
    // books the first into the slot and takes it off the list.
    void aFreeSlotOffersItsWaitingClients() {
        cekatel(t->dm(), kAdamova, QStringLiteral("Adamová Eva"), QString(), false, stamp(dnes(), 7, 0));
        cekatel(t->dm(), kNovakova, QStringLiteral("Nováková Jana"), QStringLiteral("00001"), true,
                stamp(dnes(), 9, 0));
        cekatel(t->dm(), kNovakova, QStringLiteral("Nováková Jana"), QStringLiteral("00002"), true,
                stamp(dnes(), 9, 0));
        t->w().ObnovVyber();
        naRadek(0); // the start of the day: no slot
        QVERIFY(!pocet()->isVisible());
        naRadek(2);
        QVERIFY(pocet()->isVisible());
        QCOMPARE(pocet()->text(), QStringLiteral("Čekatelé: 2"));
        kltest::klikni(pocet());
        QPointer<TFoNabidka> n = t->c().FoNabidka;
        QVERIFY(n && QTest::qWaitForWindowActive(n));
        QCOMPARE(Ciselniky::hodnoty(t->dm().cekatele().nabidka()->dataset(), QStringLiteral("RCPacienta")),
                 (QStringList{kNovakova, kAdamova}));
        QVERIFY(kltest::ovladac<QLabel>(n, "LbNTermin")->text().contains(QStringLiteral("čekatelů 2")));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(n, "NGrid"), Qt::Key_Return);
        QVERIFY(!n || !n->isVisible());
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(t->seznam().at(2).trimmed(), QStringLiteral("08:30 Nováková Jana"));
        QCOMPARE(t->dm().rezervace().QReserve->recNo(), 3);
        QVERIFY(!pocet()->isVisible()); // the slot is booked
        QCOMPARE(zaznamu(), 2);
        QCOMPARE(t->zamky(), 0);
        // The next slot still has Adamová waiting; Ctrl+K lists her.
        QVERIFY(Ciselniky::aktivni(&t->w()));
        naRadek(3);
        QCOMPARE(pocet()->text(), QStringLiteral("Čekatelé: 1"));
        QTest::keyClick(seznamRezervaci(), Qt::Key_K, Qt::ControlModifier);
        n = t->c().FoNabidka;
        QVERIFY(n && QTest::qWaitForWindowActive(n));
        QCOMPARE(Ciselniky::hodnoty(t->dm().cekatele().nabidka()->dataset(), QStringLiteral("RCPacienta")),
                 QStringList{kAdamova});
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(n, "NGrid"), Qt::Key_Escape);
        QVERIFY(!n || !n->isVisible());
        QCOMPARE(zaznamu(), 2);
    }

    // A client who is booked that day already is offered with the time and workplace of that booking, so
    // that a second booking of the same day is no surprise.
    void theOfferTellsWhoIsBookedThatDay() {
        cekatel(t->dm(), kNovakova, QStringLiteral("Nováková Jana"), QStringLiteral("00001"), true,
                stamp(dnes(), 9, 0));
        cekatel(t->dm(), kNovakova, QStringLiteral("Nováková Jana"), QString(), false, stamp(dnes(), 8, 0));
        cekatel(t->dm(), kAdamova, QStringLiteral("Adamová Eva"), QString(), false, stamp(dnes(), 7, 0));
        t->w().ObnovVyber();
        naRadek(2);
        kltest::klikni(pocet());
        QPointer<TFoNabidka> n = t->c().FoNabidka;
        QVERIFY(n && QTest::qWaitForWindowActive(n));
        QCOMPARE(Ciselniky::hodnoty(t->dm().cekatele().nabidka()->dataset(), QStringLiteral("VObjednan")),
                 (QStringList{"", "", ""}));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(n, "NGrid"), Qt::Key_Return);
        QCOMPARE(t->seznam().at(2).trimmed(), QStringLiteral("08:30 Nováková Jana"));

        QVERIFY(Ciselniky::aktivni(&t->w()));
        naRadek(3);
        kltest::klikni(pocet());
        n = t->c().FoNabidka;
        QVERIFY(n && QTest::qWaitForWindowActive(n));
        QCOMPARE(Ciselniky::hodnoty(t->dm().cekatele().nabidka()->dataset(), QStringLiteral("RCPacienta")),
                 (QStringList{kAdamova, kNovakova}));
        QCOMPARE(Ciselniky::hodnoty(t->dm().cekatele().nabidka()->dataset(), QStringLiteral("VObjednan")),
                 (QStringList{"", QStringLiteral("8:30 pracoviště 00001")}));
        // The grid shows it under its own title.
        auto* grid = kltest::ovladac<tk::DBGrid>(n, "NGrid");
        const int sloupec = Ciselniky::sloupec(grid, QStringLiteral("VObjednan"));
        QCOMPARE(grid->model()->headerData(sloupec, Qt::Horizontal).toString(),
                 QStringLiteral("Ten den objednán"));
        QCOMPARE(grid->model()->index(1, sloupec).data().toString(), QStringLiteral("8:30 pracoviště 00001"));
        QTest::keyClick(grid, Qt::Key_Escape);
    }

    // A slot cancelled in the detail shows its count at once; a count follows the list when an entry is
    // written meanwhile.
    void aFreedSlotShowsItsCountAtOnce() {
        Ciselniky::klikNaBunku(seznamRezervaci(), 2, 1);
        tk::Dataset& q = *t->dm().rezervace().QReserve;
        q.edit();
        t->dm().rezervace().QReserveRCPacienta->setAsString(kAdamova);
        q.post();
        cekatel(t->dm(), kNovakova, QStringLiteral("Nováková Jana"), QString(), false, stamp(dnes(), 9, 0));
        t->w().ObnovVyber();
        naRadek(2);
        QVERIFY(!pocet()->isVisible());
        // The receptionist takes the client out: Edit, the client's field emptied, Post.
        kltest::ovladac<N>(t->w(), "Navigator")->click(N::Edit);
        auto* klient = kltest::ovladac<QLineEdit>(t->w(), "EdDRCP");
        klient->setFocus();
        klient->selectAll();
        QTest::keyClick(klient, Qt::Key_Delete);
        kltest::ovladac<N>(t->w(), "Navigator")->click(N::Post);
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(q.recNo(), 3);
        QVERIFY(pocet()->isVisible());
        QCOMPARE(pocet()->text(), QStringLiteral("Čekatelé: 1"));
        snimek(&t->w(), QStringLiteral("cekatele-termin.png"));
        kltest::klikni(pocet());
        QPointer<TFoNabidka> n = t->c().FoNabidka;
        QVERIFY(n && QTest::qWaitForWindowActive(n));
        snimek(n, QStringLiteral("cekatele-nabidka.png"));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(n, "NGrid"), Qt::Key_Escape);
        // An entry posted in the list's dataset counts on the slot at once.
        tk::Dataset& c = *t->dm().cekatele().seznam()->dataset();
        c.open();
        c.insert();
        c.fieldByName(QStringLiteral("RCPacienta")).setAsString(kAdamova);
        c.post();
        QCOMPARE(pocet()->text(), QStringLiteral("Čekatelé: 2"));
    }
};

QTEST_MAIN(TestCekateleOkno)
#include "tst_cekatele.moc"
