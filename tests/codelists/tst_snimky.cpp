/*
 * Checks that the workplaces grid, the client card and the clients list show their texts whole,
 * and that the clients list sorts surnames in Czech order. Each test builds a fresh Ciselniky
 * fixture, opens a form by triggering an action fetched with ovladac, waits until the window is
 * exposed, and then compares widget widths with font metrics. Once every check has passed, snimek
 * may save a picture of the window.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoKlient.h"
#include "codelists/FoSeznamP.h"
#include "toolkit/core/SqlQuote.h"

#include <QDir>
#include <QtTest>

using namespace kltest;

namespace {
// Saves a window's picture into the folder named by KALENDO_SNIMKY (for the documentation), if set.
void snimek(QWidget* window, const QString& name) {
    // An unset or empty variable saves nothing, so the tests behave the same either way. The .png
    // extension of the name chooses the image format.
    const QString folder = qEnvironmentVariable("KALENDO_SNIMKY");
    if (!folder.isEmpty())
        window->grab().save(QDir(folder).filePath(name));
}
} // namespace

// Nothing a receptionist reads in the workplaces list or on the client card is cut off.
class TestSnimky : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt runs init before every test function, so each test starts from a freshly installed
    // environment.
    void init() { tktest::installTestEnvironment(); }

    void theWorkplacesTitlesFitTheirColumns() {
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N11Pracoviste")->trigger();
        TFoObjekt* o = t.c().FoObjekt;
        QVERIFY(QTest::qWaitForWindowExposed(o));
        QHeaderView* h = kltest::ovladac<tk::DBGrid>(o, "FoGrid")->horizontalHeader();
        // The total width starts with the row header's width, because the columns share the
        // visible width with it.
        int sirka = kltest::ovladac<tk::DBGrid>(o, "FoGrid")->verticalHeader()->width();
        for (int i = 0; i < kltest::ovladac<tk::DBGrid>(o, "FoGrid")->columnCount(); ++i) {
            const QString title =
                kltest::ovladac<tk::DBGrid>(o, "FoGrid")->model()->headerData(i, Qt::Horizontal).toString();
            // What the title and the shown cells need, margins included.
            QVERIFY2(h->sectionSize(i) >= h->sectionSizeHint(i), qPrintable(title));
            // Each shown cell needs its text plus 8 pixels. For example, text that advances 92 px
            // needs a section of at least 100 px.
            for (int r = 0; r < kltest::ovladac<tk::DBGrid>(o, "FoGrid")->model()->rowCount(); ++r)
                QVERIFY2(
                    h->sectionSize(i) >=
                        kltest::ovladac<tk::DBGrid>(o, "FoGrid")
                                ->fontMetrics()
                                .horizontalAdvance(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellText(r, i)) +
                            8,
                    qPrintable(title));
            // The summed widths feed the no-scrolling check below the loop.
            sirka += h->sectionSize(i);
        }
        // Every column is seen without scrolling.
        QVERIFY(sirka <= kltest::ovladac<tk::DBGrid>(o, "FoGrid")->viewport()->width() +
                             kltest::ovladac<tk::DBGrid>(o, "FoGrid")->verticalHeader()->width());
        // The panel must fit this caption, including its leading space.
        QVERIFY(o->panel(1)->width() >=
                o->panel(1)->fontMetrics().horizontalAdvance(
                    " Generování polední pauzy při založení nového pracovního dne [A/N]"));
        // A failed QVERIFY returns early, so a picture is only saved after every check has passed.
        snimek(o, QStringLiteral("pracoviste.png"));
    }

    void theClientCardShowsItsTextsWhole() {
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        TFoSeznamP* seznam = t.c().FoSeznamP;
        t.dm().ciselniky().QPacienti->last(); // Nováková, with an address
        // The card is taken from t.c() only after Insert on the grid, and the null check fails the
        // test if no card opened.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"), Qt::Key_Insert);
        TFoKlient* karta = t.c().FoKlient;
        QVERIFY(karta && QTest::qWaitForWindowExposed(karta));
        for (QLabel* l : karta->findChildren<QLabel*>()) {
            // Labels without text are skipped.
            if (l->text().isEmpty())
                continue;
            QVERIFY2(l->width() >= l->fontMetrics().horizontalAdvance(l->text()), qPrintable(l->text()));
        }
        // Edits need 6 pixels beyond their text.
        for (tk::DBEdit* e : karta->findChildren<tk::DBEdit*>())
            QVERIFY2(e->width() >= e->fontMetrics().horizontalAdvance(e->text()) + 6,
                     qPrintable(e->objectName()));
        // The navigator must be exactly 300 px wide, not merely wide enough.
        QVERIFY(kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->width() == 300);
        snimek(karta, QStringLiteral("klient.png"));
    }

    // The clients list reads in the Czech alphabet: Č after C, Ch after H, Ř after R, Š after S, Ž after Z.
    void theClientsListInCzechOrder() {
        Ciselniky t;
        QVERIFY(t.ok);
        // The list serves as both the inserted data and the expected order, with capitalised and
        // accented forms mixed.
        const QStringList ceske{"Adámek", "Cerha",    "ČERMÁK",  "Čermáková", "Hrubý", "Chalupa",
                                "Novák",  "ŘEZNÍČEK", "ŠŤASTNÁ", "Zeman",     "Žák"};
        // The RC values 7001010000 to 7001010010 keep the eleven rows distinct. %2 has no quotes
        // because sqlText supplies them.
        for (int i = 0; i < ceske.size(); ++i)
            execKL(t.dm(), QStringLiteral("insert into Pacienti (RC,Prijmeni,Jmeno) values ('%1',%2,'Jan')")
                               .arg(7001010000 + i)
                               .arg(tk::sqlText(ceske.at(i))));
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        TFoSeznamP* seznam = t.c().FoSeznamP;
        QVERIFY(QTest::qWaitForWindowExposed(seznam));
        const int sloupec =
            Ciselniky::sloupec(kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"), QStringLiteral("VCeleJmeno"));
        // The test fails here if the grid has no VCeleJmeno column.
        QVERIFY(sloupec >= 0);
        QStringList videt; // the surnames as the list shows them, top to bottom
        // The first word of each trimmed cell is read as the surname. Rows whose first word is not
        // one of the inserted names are ignored, so only the relative order of the eleven is
        // compared.
        for (int r = 0; r < kltest::ovladac<tk::DBGrid>(seznam, "FoGrid")->model()->rowCount(); ++r)
            if (const QString p = kltest::ovladac<tk::DBGrid>(seznam, "FoGrid")
                                      ->cellText(r, sloupec)
                                      .trimmed()
                                      .section(QLatin1Char(' '), 0, 0);
                ceske.contains(p))
                videt << p;
        // Order and count must both match, so a surname appearing twice would fail the comparison.
        QCOMPARE(videt, ceske);
        snimek(seznam, QStringLiteral("klienti.png"));
    }
};

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is defined in
// this .cpp file.
QTEST_MAIN(TestSnimky)
#include "tst_snimky.moc"
