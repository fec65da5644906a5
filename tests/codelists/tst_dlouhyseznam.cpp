#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoKlient.h"
#include "data/ciselniky/CiselnikyDat.h"
#include "toolkit/core/CzechOrder.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

using namespace kltest;
using N = tk::DBNavigator;

namespace {

const QStringList kPrijmeni{
    "Adámek", "Cerha",   "Cibulka", "Čermák", "ČERNÝ", "Černá", "Dvořák",   "Ďurica", "Hora",     "Hrubý",
    "Hruby",  "Chalupa", "Chytil",  "Kočí",   "Koch",  "Novák", "Nováková", "Novak",  "Řezníček", "Rybář",
    "Ryba",   "Šťastná", "Svoboda", "Sýkora", "Šimek", "Zeman", "Žák",      "Zíka",   "Ťoupal",   "Tůma"};
const QStringList kJmena{"Eva", "Jan", "Petr", "Ondřej", "Šárka", "Čeněk", "Zdeněk", "Žofie", "Adam", "Hana"};
constexpr int kKlientu = 3000; // fifteen blocks of the list

// A client as the list orders them: by surname, name and identifier.
struct Klient {
    int id = 0;
    QString prijmeni, jmeno;
};

bool predchazi(const Klient& a, const Klient& b) {
    if (const int c = tk::czech::compare(a.prijmeni, b.prijmeni))
        return c < 0;
    if (const int c = tk::czech::compare(a.jmeno, b.jmeno))
        return c < 0;
    return a.id < b.id;
}

void mnohoKlientu(TDmKL& dm) {
    dm.SpojeniKL->inTransaction([&] {
        QSqlQuery q(dm.SpojeniKL->database());
        QVERIFY(q.prepare(
            QStringLiteral("insert into Pacienti (IDPacienta,RC,Prijmeni,Jmeno) values (?,?,?,?)")));
        for (int i = 0; i < kKlientu; ++i) {
            q.addBindValue(1000 + i);
            q.addBindValue(QStringLiteral(""));
            q.addBindValue(kPrijmeni[i % kPrijmeni.size()]);
            q.addBindValue(kJmena[(i / kPrijmeni.size()) % kJmena.size()]);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
    });
}

} // namespace

// The clients' list of a large clinic, read a block at a time: the search box, the card's writes and
// another station's, as the user sees them in the list.
class TestDlouhySeznam : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Ciselniky> t;
    TFoSeznamP* seznam = nullptr;

    tk::Dataset* d() { return t->dm().ciselniky().QPacienti; }
    tk::DBGrid* mrizka() { return kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"); }
    QLineEdit* hledat() { return kltest::ovladac<QLineEdit>(seznam, "EdHledat"); }

    // Every client as stored, in the list's order.
    QList<Klient> ulozeni() {
        QList<Klient> out;
        QSqlQuery q(t->dm().SpojeniKL->database());
        if (!q.exec(QStringLiteral("select IDPacienta,Prijmeni,Jmeno from Pacienti")))
            qFatal("%s", qPrintable(q.lastError().text()));
        while (q.next())
            out << Klient{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
        std::sort(out.begin(), out.end(), predchazi);
        return out;
    }
    // The client the grid shows as current, by the name column and the dataset's identifier.
    QString radekMrizky() {
        return mrizka()->cellText(mrizka()->currentIndex().row(),
                                  Ciselniky::sloupec(mrizka(), QStringLiteral("VCeleJmeno")));
    }
    int aktualniId() { return t->dm().ciselniky().QPacientiIDPacienta->asInteger(); }
    // The first client whose surname begins with the letters of `text`; -1 when none.
    static int prvniSPismeny(const QList<Klient>& klienti, const QString& text) {
        const QString pismena = tk::czech::letters(text, false);
        for (qsizetype i = 0; i < klienti.size(); ++i)
            if (tk::czech::compareLetters(klienti[i].prijmeni, pismena, true) == 0)
                return int(i);
        return -1;
    }
    // Types `text` into the search box letter by letter; after each letter the list stands on the first
    // client whose surname begins with what is typed (or where it stood, when there is none), and the
    // search read at most two blocks of the list.
    void hledej(const QString& text) {
        QTest::keyClick(seznam, Qt::Key_F3);
        QVERIFY(hledat()->hasFocus());
        hledat()->clear();
        const QList<Klient> klienti = ulozeni();
        for (qsizetype k = 1; k <= text.size(); ++k) {
            const int pred = aktualniId();
            const int bloky = d()->blocksRead();
            tktest::typeText(hledat(), text.mid(k - 1, 1));
            QCOMPARE(hledat()->text(), text.left(k));
            QVERIFY2(d()->blocksRead() - bloky <= 2, qPrintable(text.left(k)));
            const int i = prvniSPismeny(klienti, text.left(k));
            if (i < 0) {
                QCOMPARE(aktualniId(), pred);
                continue;
            }
            QVERIFY2(aktualniId() == klienti[i].id,
                     qPrintable(text.left(k) + QLatin1String(": ") +
                                t->dm().ciselniky().QPacientiPrijmeni->asString()));
            QCOMPARE(d()->recNo(), i + 1);
            QVERIFY2(radekMrizky().startsWith(klienti[i].prijmeni + QLatin1Char(' ') + klienti[i].jmeno),
                     qPrintable(radekMrizky()));
        }
    }
    // The card of the current client, opened from the list with Insert.
    TFoKlient* karta() {
        QTest::keyClick(mrizka(), Qt::Key_Insert);
        TFoKlient* k = t->c().FoKlient;
        return k && QTest::qWaitForWindowActive(k) ? k : nullptr;
    }
    static void tlacitko(TFoKlient* k, N::Button b) {
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(k, "Navigator")->button(b));
    }
    static void napis(TFoKlient* k, const char* pole, const QString& text) {
        auto* e = kltest::ovladac<tk::DBEdit>(k, pole);
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        tktest::typeText(e, text);
    }
    // The list stands on the client `id`, at its place in the order of what is stored.
    void naSvemMiste(int id) {
        const QList<Klient> klienti = ulozeni();
        const auto it =
            std::find_if(klienti.begin(), klienti.end(), [id](const Klient& k) { return k.id == id; });
        QVERIFY(it != klienti.end());
        QCOMPARE(aktualniId(), id);
        QCOMPARE(d()->recNo(), int(it - klienti.begin()) + 1);
        QCOMPARE(d()->recordCount(), int(klienti.size()));
        QVERIFY2(radekMrizky().startsWith(it->prijmeni + QLatin1Char(' ') + it->jmeno),
                 qPrintable(radekMrizky()));
        QCOMPARE(mrizka()->currentIndex().row(), d()->recNo() - 1);
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Ciselniky>(mnohoKlientu);
        QVERIFY(t->ok);
        kltest::ovladac<QAction>(t->w(), "N14Pacienti")->trigger();
        seznam = t->c().FoSeznamP;
        QVERIFY(seznam && QTest::qWaitForWindowActive(seznam));
    }
    void cleanup() {
        if (t && t->c().FoKlient)
            t->c().FoKlient->close();
        t.reset();
    }

    void theListIsReadInBlocksInCzechOrder() {
        QVERIFY(d()->isPaged());
        const QList<Klient> klienti = ulozeni();
        QCOMPARE(d()->recordCount(), kKlientu + 3);
        QCOMPARE(aktualniId(), klienti.first().id);
        QCOMPARE(mrizka()->currentIndex().row(), 0);
        // The last row without reading what lies between.
        const int bloky = d()->blocksRead();
        mrizka()->setFocus();
        QTest::keyClick(mrizka(), Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(aktualniId(), klienti.last().id);
        QVERIFY(d()->blocksRead() - bloky <= 2);
        for (const int i : {2999, 1500, 201, 200, 199})
            QCOMPARE(d()->rowValue(i + 1, *t->dm().ciselniky().QPacientiIDPacienta).toInt(), klienti[i].id);
    }

    void theSearchBoxFindsANameLetterByLetter_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Č after C") << "čer";
        QTest::newRow("C") << "Cib";
        QTest::newRow("Ch after H") << "chy";
        QTest::newRow("H") << "hr";
        QTest::newRow("without the accent") << "hrubý";
        QTest::newRow("upper case") << "HRUBY";
        QTest::newRow("Ř after R") << "řez";
        QTest::newRow("R") << "ryb";
        QTest::newRow("Š after S") << "šť";
        QTest::newRow("S") << "sýk";
        QTest::newRow("Ž after Z") << "žá";
        QTest::newRow("Z") << "zí";
        QTest::newRow("Ť") << "ťo";
        QTest::newRow("nobody") << "novx";
        QTest::newRow("after the last") << "žz";
    }
    void theSearchBoxFindsANameLetterByLetter() {
        QFETCH(QString, text);
        hledej(text);
    }

    void theCardsWritesShowInTheirPlace() {
        hledej(QStringLiteral("rybá"));
        const int id = aktualniId();
        TFoKlient* k = karta();
        QVERIFY(k);
        // Edited: the client moves to its place and stays current.
        tlacitko(k, N::Edit);
        napis(k, "EdPrijmeni", QStringLiteral("Ádlová"));
        tlacitko(k, N::Post);
        QCOMPARE(d()->state(), tk::DatasetState::Browse);
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), QStringLiteral("ÁDLOVÁ"));
        naSvemMiste(id);
        // Inserted: the new client is current at its place.
        tlacitko(k, N::Insert);
        napis(k, "EdPrijmeni", QStringLiteral("Šindelář"));
        napis(k, "EdJmeno", QStringLiteral("Ota"));
        tlacitko(k, N::Post);
        const int novy = aktualniId();
        QVERIFY(novy != id);
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), QStringLiteral("ŠINDELÁŘ"));
        naSvemMiste(novy);
        // Deleted: the next client takes its place.
        const int poradi = d()->recNo();
        const int dalsi = ulozeni()[poradi].id;
        dialogs->answerNext(true);
        tlacitko(k, N::Delete);
        QCOMPARE(d()->recNo(), poradi);
        naSvemMiste(dalsi);
        QCOMPARE(ulozeni().size(), kKlientu + 3);
    }

    // Another station removed the client meanwhile: the store is refused with the reason, and the list
    // stays as it was once the edit is cancelled.
    void aRefusedStoreLeavesTheListAsItWas() {
        hledej(QStringLiteral("koch"));
        const int id = aktualniId(), kde = d()->recNo();
        const QString radek = radekMrizky();
        TFoKlient* k = karta();
        QVERIFY(k);
        tlacitko(k, N::Edit);
        execKL(t->dm(), QStringLiteral("delete from Pacienti where IDPacienta=%1").arg(id));
        napis(k, "EdPrijmeni", QStringLiteral("Aaa"));
        tlacitko(k, N::Post);
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->texts().first().contains(QStringLiteral("jiná stanice")),
                 qPrintable(dialogs->texts().first()));
        QCOMPARE(d()->state(), tk::DatasetState::Edit);
        tlacitko(k, N::Cancel);
        QCOMPARE(aktualniId(), id);
        QCOMPARE(d()->recNo(), kde);
        QCOMPARE(radekMrizky(), radek);
        QCOMPARE(d()->recordCount(), kKlientu + 3);
    }

    // Another station's new client between two searches is found by the second one, never a neighbour
    // taken for it.
    void anotherStationsClientIsFoundByTheNextSearch() {
        hledej(QStringLiteral("nov"));
        const int prvni = aktualniId();
        execKL(t->dm(), QStringLiteral("insert into Pacienti (IDPacienta,RC,Prijmeni,Jmeno) values "
                                       "(900,'','Adam','X'),(901,'','Novaa','Y'),(902,'','Novák','Aba')"));
        mrizka()->setFocus();
        QCOMPARE(aktualniId(), prvni);
        hledej(QStringLiteral("novaa"));
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), QStringLiteral("Novaa"));
        hledej(QStringLiteral("adam"));
        QCOMPARE(t->dm().ciselniky().QPacientiPrijmeni->asString(), QStringLiteral("Adam"));
    }
};

QTEST_MAIN(TestDlouhySeznam)
#include "tst_dlouhyseznam.moc"
