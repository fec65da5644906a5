#include "codelists/CiselnikyProgram.h"
#include "support/Nastroje.h"
#include "support/Ovladac.h"
#include "support/PdfText.h"

#include "occupancy/FoVytizeni.h"
#include "overview/PanelSeznamu.h"
#include "reports/RvSystem.h"
#include "toolkit/widgets/DateEdit.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChartView>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace kltest;

namespace {

// Answers the output-device dialog with "PDF" at once.
class DoPdf : public rv::VyberVystupu {
public:
    rv::VolbaVystupu vyber(const QString&, QWidget*) override { return {rv::Vystup::Pdf, QString(), 1}; }
};

// Saves a window's picture into the folder named by KALENDO_SNIMKY (for the documentation), if set.
void snimek(QWidget* okno, const QString& nazev) {
    const QString slozka = qEnvironmentVariable("KALENDO_SNIMKY");
    if (!slozka.isEmpty())
        okno->grab().save(QDir(slozka).filePath(nazev));
}

// A table's rows as their cells joined by blanks.
QStringList radky(QTableWidget* t) {
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList bunky;
        for (int c = 0; c < t->columnCount(); ++c)
            bunky << (t->item(r, c) ? t->item(r, c)->text() : QString());
        out << bunky.join(QLatin1Char(' ')).simplified();
    }
    return out;
}

// The cells of a CSV file as a spreadsheet program reads it (LibreOffice Calc converting it to its flat
// XML format, with formulas evaluated as a user's spreadsheet would), row by row; a cell the program took
// for a formula reads "FORMULA:" and the formula. Empty when the program is missing or fails.
QList<QStringList> tabulkaZCsv(const QString& csv, QString* chyba) {
    if (!nastrojExistuje(QStringLiteral("soffice"))) {
        *chyba = QStringLiteral("soffice chybí: tools/deps.sh instaluje libreoffice-calc-nogui");
        return {};
    }
    QTemporaryDir slozka;
    const QString vystup = cestaProNastroj(slozka.path());
    const VystupNastroje v =
        spustNastroj(QStringLiteral("soffice"),
                     {QStringLiteral("-env:UserInstallation=file://") + vystup + QStringLiteral("/profil"),
                      QStringLiteral("--headless"),
                      QStringLiteral("--infilter=CSV:59,34,76,1,,0,false,true,false,false,false,-1,true"),
                      QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"),
                      vystup, cestaProNastroj(csv)},
                     120000);
    if (!v.ok) {
        *chyba = v.chyba + QString::fromLocal8Bit(v.vystup);
        return {};
    }
    QFile f(slozka.path() + QLatin1Char('/') + QFileInfo(csv).completeBaseName() + QStringLiteral(".fods"));
    if (!f.open(QIODevice::ReadOnly)) {
        *chyba = QStringLiteral("převod nevytvořil soubor: ") + v.chyba + QString::fromLocal8Bit(v.vystup);
        return {};
    }
    QList<QStringList> radky;
    QXmlStreamReader xml(&f);
    QString bunka;
    bool vBunce = false;
    int opakovani = 1; // equal neighbouring cells are stored once
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("table:table-row")) {
            radky.append(QStringList());
        } else if (xml.isStartElement() && xml.qualifiedName() == QLatin1String("table:table-cell")) {
            vBunce = true;
            opakovani =
                std::max(1, xml.attributes().value(QStringLiteral("table:number-columns-repeated")).toInt());
            const QString vzorec = xml.attributes().value(QStringLiteral("table:formula")).toString();
            bunka = vzorec.isEmpty() ? QString() : QStringLiteral("FORMULA:") + vzorec;
        } else if (vBunce && xml.isStartElement() && xml.qualifiedName() == QLatin1String("text:p")) {
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!bunka.startsWith(QLatin1String("FORMULA:")))
                bunka += (bunka.isEmpty() ? QString() : QStringLiteral("\n")) + text;
        } else if (xml.isEndElement() && xml.qualifiedName() == QLatin1String("table:table-cell")) {
            vBunce = false;
            for (int i = 0; i < opakovani && i < 100 && !radky.isEmpty(); ++i)
                radky.last() << bunka;
        }
    }
    return radky;
}
} // namespace

// The occupancy window opened from the menu over days founded and booked as the reception does: its
// tables, charts and grid, its period and workplace controls, its print into a PDF and its CSV file.
// With KALENDO_SNIMKY set to a folder, its pictures and its PDF are saved there.
class TestVytizeniOkno : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Ciselniky> t;

    // Books the list's row `radek` for a client, as the detail would post it.
    void objednej(int radek) {
        tk::Dataset& q = *t->dm().rezervace().QReserve;
        q.setRecNo(radek);
        q.edit();
        t->dm().rezervace().QReserveRCPacienta->setAsString(QStringLiteral("8551011234"));
        t->dm().rezervace().QReserveJmenoPac->setAsString(QStringLiteral("Nováková Jana"));
        q.post();
    }
    void zaloz(const QString& objekt, const QDate& den, const QString& nazev) {
        t->pracovisteDen(objekt, den, nazev);
        t->w().PSeznam->ZalozNovyDen();
    }

    // "2 Rezervace" -> "4 Vytížení" with the mouse.
    TFoVytizeni* otevri() {
        QMenuBar* lista = t->w().menuBar();
        QMenu* menu = kltest::ovladac<QMenu>(t->w(), "N2Rezervace");
        kltest::klikni(lista, lista->actionGeometry(menu->menuAction()).center());
        if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
            return nullptr;
        QAction* polozka = kltest::ovladac<QAction>(t->w(), "N24Vytizeni");
        kltest::klikni(menu, menu->actionGeometry(polozka).center());
        auto* o = t->w().findChild<TFoVytizeni*>(QStringLiteral("FoVytizeni"));
        return o && QTest::qWaitForWindowExposed(o) ? o : nullptr;
    }
    static bool spocitano(TFoVytizeni* o) {
        return QTest::qWaitFor([o] { return !o->pocita() && o->vysledek(); });
    }
    // "Všechna pracoviště" chosen with the keyboard, and their figures computed.
    static bool vsechnaPracoviste(TFoVytizeni* o) {
        auto* pracoviste = kltest::ovladac<QComboBox>(o, "CbVPracoviste");
        pracoviste->setFocus();
        QTest::keyClick(pracoviste, Qt::Key_Home);
        return QTest::qWaitFor([o] { return o->vysledek() && o->vysledek()->zadani.objekt.isEmpty(); }) &&
               spocitano(o);
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        rv::setVyberVystupu(std::make_unique<DoPdf>());
        t = std::make_unique<Ciselniky>();
        QVERIFY(t->ok);
        // Thursday 10.12.: Vana (15 slots of 30 minutes, no worker) with 8:00 and 8:30 booked; Magnet
        // (25 slots of 20 minutes from 8:00, worker 03) with 8:00 to 9:20 booked.
        zaloz(QStringLiteral("00002"), dnes(), QStringLiteral("Magnet"));
        for (int r = 2; r <= 6; ++r)
            objednej(r);
        zaloz(QStringLiteral("00001"), dnes(), QStringLiteral("Vana"));
        objednej(2);
        objednej(3);
        dialogs->clear();
    }
    void cleanup() {
        t.reset();
        rv::setVyberVystupu(nullptr);
    }

    void theMenuOpensTheMonthOfTheSelectedWorkplace() {
        TFoVytizeni* o = otevri();
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Vytížení pracovišť"));
        // The main window is not held up: the figures come later.
        QVERIFY(o->pocita() || o->vysledek());
        QVERIFY(spocitano(o));
        QVERIFY(kltest::ovladac<QRadioButton>(o, "RBVMesic")->isChecked());
        QCOMPARE(kltest::ovladac<tk::DateEdit>(o, "DEVOd")->date(), dnes());
        QCOMPARE(kltest::ovladac<tk::DateEdit>(o, "DEVDo")->date(), QDate(2026, 12, 31));
        QCOMPARE(radky(kltest::ovladac<QTableWidget>(o, "GrVPracoviste")),
                 (QStringList{"00001 Vana 15 2 450 60 13,3 %", "Celkem 15 2 450 60 13,3 %"}));

        // All workplaces, chosen with the keyboard.
        auto* pracoviste = kltest::ovladac<QComboBox>(o, "CbVPracoviste");
        pracoviste->setFocus();
        QTest::keyClick(pracoviste, Qt::Key_Home);
        QCOMPARE(pracoviste->currentText(), QStringLiteral("Všechna pracoviště"));
        QVERIFY(spocitano(o));
        QTRY_COMPARE(radky(kltest::ovladac<QTableWidget>(o, "GrVPracoviste")),
                     (QStringList{"00001 Vana 15 2 450 60 13,3 %", "00002 Magnet 25 5 500 100 20,0 %",
                                  "Celkem 40 7 950 160 16,8 %"}));
        QCOMPARE(
            kltest::ovladac<QLabel>(o, "LbVSouhrn")->text(),
            QStringLiteral("1.12.2026 – 31.12.2026, všechna pracoviště: obsazeno 160 z 950 minut (16,8 %), "
                           "7 z 40 termínů."));
        // By the booking's worker: Vana's rows carry none, Magnet's its permanent worker.
        QCOMPARE(radky(kltest::ovladac<QTableWidget>(o, "GrVPracovnici")),
                 (QStringList{"00 bez pracovníka 15 2 450 60 13,3 %", "03 Adámek Jan 25 5 500 100 20,0 %",
                              "Celkem 40 7 950 160 16,8 %"}));
    }

    // The period's buttons set the days counted; a year is read by week.
    void thePeriodButtons_data() {
        QTest::addColumn<QString>("tlacitko");
        QTest::addColumn<QDate>("od");
        QTest::addColumn<QDate>("doDne");
        QTest::addColumn<bool>("poTydnech");
        QTest::newRow("týden") << "RBVTyden" << QDate(2026, 12, 7) << QDate(2026, 12, 13) << false;
        QTest::newRow("rok") << "RBVRok" << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true;
        QTest::newRow("od – do") << "RBVOdDo" << dnes() << dnes() << false;
    }
    void thePeriodButtons() {
        QFETCH(QString, tlacitko);
        QFETCH(QDate, od);
        QFETCH(QDate, doDne);
        QFETCH(bool, poTydnech);
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        if (tlacitko == QLatin1String("RBVOdDo")) {
            QVERIFY(zaskrtni(kltest::ovladac<QRadioButton>(o, "RBVOdDo")));
            auto* doDneEdit = kltest::ovladac<tk::DateEdit>(o, "DEVDo");
            QVERIFY(doDneEdit->isEnabled());
            doDneEdit->setFocus();
            QTest::keyClick(doDneEdit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(doDneEdit, QStringLiteral("10.12.2026"));
            QTest::keyClick(doDneEdit, Qt::Key_Return);
        } else {
            QVERIFY(zaskrtni(kltest::ovladac<QRadioButton>(o, qPrintable(tlacitko))));
            QVERIFY(!kltest::ovladac<tk::DateEdit>(o, "DEVDo")->isEnabled());
        }
        QVERIFY(spocitano(o));
        QTRY_COMPARE(o->vysledek()->zadani.od, od);
        QCOMPARE(o->vysledek()->zadani.doDne, doDne);
        QCOMPARE(kltest::ovladac<QRadioButton>(o, "RBVPoTydnech")->isChecked(), poTydnech);
        QCOMPARE(o->vysledek()->celkem.minutyObsazene, 60); // Vana's two bookings in every period
    }

    // The charts drawn offscreen: Magnet's bar on top, a line (a mark for one day) per workplace, and the
    // weekday-hour grid of Thursday 8:00 (all five booked) and 9:00 (Magnet's 9:00 and 9:20 of six).
    void theChartsAndTheGrid() {
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        QVERIFY(vsechnaPracoviste(o));

        QChartView* sloupce = kltest::ovladac<QChartView>(o, "ChVPracoviste");
        QTRY_COMPARE(sloupce->chart()->series().size(), 1);
        auto* rada = qobject_cast<QHorizontalBarSeries*>(sloupce->chart()->series().first());
        QVERIFY(rada);
        QCOMPARE(rada->barSets().first()->at(0), 20.0); // Magnet, drawn last in the list: on top
        QCOMPARE(rada->barSets().first()->at(1), 13.3);
        auto* nazvy = qobject_cast<QBarCategoryAxis*>(sloupce->chart()->axes(Qt::Vertical).first());
        QVERIFY(nazvy);
        QCOMPARE(nazvy->categories(), (QStringList{"Magnet  20,0 %", "Vana  13,3 %"}));
        const QImage obraz = sloupce->grab().toImage();
        int modrych = 0;
        for (int y = 0; y < obraz.height(); ++y)
            for (int x = 0; x < obraz.width(); ++x)
                modrych += obraz.pixelColor(x, y) == QColor(40, 110, 190) ? 1 : 0;
        QVERIFY2(modrych > 500, qPrintable(QString::number(modrych)));

        QCOMPARE(kltest::ovladac<QChartView>(o, "ChVPrubeh")->chart()->series().size(), 2);

        auto* mrizka = kltest::ovladac<QTableWidget>(o, "GrVHodiny");
        QCOMPARE(mrizka->verticalHeaderItem(3)->text(), QStringLiteral("Čtvrtek"));
        QCOMPARE(mrizka->horizontalHeaderItem(0)->text(), QStringLiteral("8:00"));
        QCOMPARE(mrizka->item(3, 0)->text(), QStringLiteral("100,0 %"));
        QCOMPARE(mrizka->item(3, 1)->text(), QStringLiteral("33,3 %"));
        QCOMPARE(mrizka->item(0, 0)->text(), QString()); // no Monday founded
        QVERIFY(mrizka->item(3, 0)->background().color().lightness() <
                mrizka->item(3, 1)->background().color().lightness());
    }

    // "Tisk" into a PDF: the figures as text and the three charts as pictures.
    void thePrintIsAPdfWithTheCharts() {
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        const QString cesta = t->folder.root() + QStringLiteral("vytizeni.pdf");
        dialogs->fileNext(cesta);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbVTisk"));
        QVERIFY(QFile::exists(cesta));
        QCOMPARE(dialogs->lastProposedName, QStringLiteral("ResVY_20261201.pdf"));
        const QString text = pdfText(cesta);
        for (const char* co : {"Vytížení pracovišť", "Období 1.12.2026 – 31.12.2026, 00001 Vana",
                               "Obsazeno 60 z 450 minut (13,3 %), 2 z 15 termínů", "bez pracovníka"})
            QVERIFY2(text.contains(QString::fromUtf8(co)), co);
        QVERIFY(text.simplified().contains(QStringLiteral("Pracoviště 00001 Vana 15 2 450 60 13,3 %")));
        QVERIFY(pdfPages(cesta) >= 2);
        const VystupNastroje obrazky =
            spustNastroj(QStringLiteral("pdfimages"), {QStringLiteral("-list"), cestaProNastroj(cesta)});
        QVERIFY2(obrazky.ok, qPrintable(obrazky.chyba));
        // Two header lines, then one line for each picture (and its mask, where it has one).
        const QStringList seznam =
            QString::fromUtf8(obrazky.vystup).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        int obrazu = 0;
        for (const QString& l : seznam.mid(2))
            obrazu += l.contains(QLatin1String(" image ")) ? 1 : 0;
        QCOMPARE(obrazu, 3);
    }

    // A day never founded leaves a gap in the daily line. A holiday that the workplace does not work on
    // counts only its bookings, so its one booking would read as a full day: it is marked as a holiday
    // apart from the line. The print ends each part with its total and says what the holidays left out.
    void gapsHolidaysAndThePrintedTotals() {
        for (const QDate& den : {QDate(2026, 12, 11), QDate(2026, 12, 14), QDate(2026, 12, 24)})
            zaloz(QStringLiteral("00001"), den, QStringLiteral("Vana"));
        objednej(2); // 24.12. 8:00
        execKL(t->dm(), QStringLiteral("insert into Svatek (Datum,Nazev) values ('2026-12-24 00:00:00.000',"
                                       "'Štědrý den')"));
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        QChart* graf = kltest::ovladac<QChartView>(o, "ChVPrubeh")->chart();
        QStringList rady;
        for (QAbstractSeries* s : graf->series()) {
            auto* xy = qobject_cast<QXYSeries*>(s);
            QVERIFY(xy);
            QStringList body;
            for (const QPointF& p : xy->points())
                body
                    << QDateTime::fromMSecsSinceEpoch(qint64(p.x())).date().toString(QStringLiteral("d.M.")) +
                           QLatin1Char(' ') + QString::number(p.y());
            rady << xy->name() + QStringLiteral(": ") + body.join(QStringLiteral(", ")) +
                        (qobject_cast<QLineSeries*>(s) ? QStringLiteral(" (čára)") : QString());
        }
        QCOMPARE(rady, (QStringList{QStringLiteral("Vana: 10.12. 13.3, 11.12. 0 (čára)"),
                                    QStringLiteral("Vana: 14.12. 0"),
                                    QStringLiteral("Svátek: jen obsazené termíny: 24.12. 100")}));
        QStringList legenda;
        for (QLegendMarker* m : graf->legend()->markers())
            if (m->isVisible())
                legenda << m->label();
        QCOMPARE(legenda,
                 (QStringList{QStringLiteral("Vana"), QStringLiteral("Svátek: jen obsazené termíny")}));

        const QString cesta = t->folder.root() + QStringLiteral("vytizeni.pdf");
        dialogs->fileNext(cesta);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbVTisk"));
        const QString text = pdfText(cesta).simplified();
        for (const char* co :
             {"Obsazeno 90 z 1380 minut (6,5 %), 3 z 46 termínů. Volné termíny ve svátcích se "
              "nepočítají (14).",
              "Pracoviště Celkem 46 3 1380 90 6,5 %", "Pracovník Celkem 46 3 1380 90 6,5 %"})
            QVERIFY2(text.contains(QString::fromUtf8(co)), co);
    }

    // "CSV": the figures for a spreadsheet, in Czech numbers, the name proposed by the period.
    void theCsvFile() {
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        QVERIFY(vsechnaPracoviste(o));
        const QString cesta = t->folder.root() + QStringLiteral("vytizeni.csv");
        dialogs->fileNext(cesta);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbVCsv"));
        QCOMPARE(dialogs->lastProposedName, QStringLiteral("Vytizeni_20261201_20261231.csv"));
        QFile f(cesta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray obsah = f.readAll();
        QVERIFY(obsah.startsWith("\xEF\xBB\xBF"));
        const QStringList r = QString::fromUtf8(obsah.mid(3)).split(QStringLiteral("\r\n"));
        QCOMPARE(r.first(),
                 QStringLiteral("Druh;Kód;Název;Termínů založeno;Termínů obsazeno;Minut k dispozici;"
                                "Minut obsazeno;Vytížení %"));
        for (const char* radek :
             {"Pracoviště;00002;Magnet;25;5;500;100;20,0", "Pracovník;03;Adámek Jan;25;5;500;100;20,0",
              "Celkem;;;40;7;950;160;16,8", "Den;00001;10.12.2026;15;2;450;60;13,3",
              "Hodina;Čtvrtek;8:00;5;5;120;120;100,0", "Hodina;Čtvrtek;9:00;5;2;120;40;33,3"})
            QVERIFY2(r.contains(QString::fromUtf8(radek)), radek);
    }

    // Names that a spreadsheet would run as formulas, or that would split a row, reach the spreadsheet as
    // the text they are, each in its own cell of its own row.
    void theCsvFileIsSafeInASpreadsheet() {
        const QStringList nazvy{QStringLiteral("=1+1"),
                                QStringLiteral("=HYPERLINK(\"http://example.invalid\";\"klik\")"),
                                QStringLiteral("+420 Rehabilitace"),
                                QStringLiteral("-5+3"),
                                QStringLiteral("@SUM(1;2)"),
                                QStringLiteral("Vana\rhorní"),
                                QStringLiteral("Vana; velká"),
                                QStringLiteral("Ordinace \"A\"")};
        for (int i = 0; i < nazvy.size(); ++i)
            execKL(t->dm(),
                   QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values "
                                  "('%1','%2',30,'00',1,1,0,0,0)")
                       .arg(QStringLiteral("%1").arg(11 + i, 5, 10, QLatin1Char('0')),
                            QString(nazvy.at(i)).replace(QLatin1Char('\''), QStringLiteral("''"))));
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        QVERIFY(vsechnaPracoviste(o));
        const QString cesta = t->folder.root() + QStringLiteral("vytizeni.csv");
        dialogs->fileNext(cesta);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbVCsv"));
        QString chyba;
        const QList<QStringList> tabulka = tabulkaZCsv(cesta, &chyba);
        QVERIFY2(!tabulka.isEmpty(), qPrintable(chyba));
        QStringList precteno;
        for (const QStringList& radek : tabulka) {
            for (const QString& bunka : radek)
                QVERIFY2(!bunka.startsWith(QLatin1String("FORMULA:")), qPrintable(bunka));
            QVERIFY2(radek.size() >= 8 || radek.join(QString()).isEmpty(),
                     qPrintable(radek.join(QLatin1Char('|'))));
            if (radek.value(0) == QStringLiteral("Pracoviště") && radek.value(1).toInt() >= 11)
                precteno << radek.value(2);
        }
        // What began as a formula keeps a leading apostrophe; a carriage return stays inside its cell.
        QCOMPARE(precteno, (QStringList{QStringLiteral("'=1+1"),
                                        QStringLiteral("'=HYPERLINK(\"http://example.invalid\";\"klik\")"),
                                        QStringLiteral("'+420 Rehabilitace"), QStringLiteral("'-5+3"),
                                        QStringLiteral("'@SUM(1;2)"), QStringLiteral("Vana\nhorní"),
                                        QStringLiteral("Vana; velká"), QStringLiteral("Ordinace \"A\"")}));
    }

    // Two weeks of both workplaces, busy early in the week and quiet on Fridays, for the pictures.
    void snimky() {
        for (int d = 0; d < 14; ++d) {
            const QDate den = QDate(2026, 11, 30).addDays(d);
            if (den.dayOfWeek() > 5 || den == dnes())
                continue;
            for (const QString& objekt : {QStringLiteral("00001"), QStringLiteral("00002")}) {
                zaloz(objekt, den,
                      objekt == QLatin1String("00001") ? QStringLiteral("Vana") : QStringLiteral("Magnet"));
                const int n = t->dm().rezervace().QReserve->recordCount();
                const int obsadit = (6 - den.dayOfWeek()) * (objekt == QLatin1String("00001") ? 3 : 4);
                int obsazeno = 0;
                for (int r = 2; r <= n && obsazeno < obsadit; r += 1 + (r % 3 == 0 ? 1 : 0)) {
                    if (t->dm()
                            .rezervace()
                            .QReserve->rowValue(r, *t->dm().rezervace().QReserveDoba)
                            .toInt() == 0)
                        continue;
                    objednej(r);
                    ++obsazeno;
                }
            }
        }
        TFoVytizeni* o = otevri();
        QVERIFY(o && spocitano(o));
        QVERIFY(vsechnaPracoviste(o));
        QVERIFY(o->vysledek()->celkem.sloty > 300);
        auto* karty = kltest::ovladac<QTabWidget>(o, "PgVytizeni");
        const QStringList nazvy{QStringLiteral("vytizeni.png"), QStringLiteral("vytizeni_prubeh.png"),
                                QStringLiteral("vytizeni_hodiny.png"),
                                QStringLiteral("vytizeni_pracovnici.png")};
        for (int i = 0; i < karty->count(); ++i) {
            kltest::klikni(karty->tabBar(), karty->tabBar()->tabRect(i).center());
            QCOMPARE(karty->currentIndex(), i);
            QCoreApplication::processEvents();
            snimek(o, nazvy.at(i));
        }
        const QString cesta = t->folder.root() + QStringLiteral("vytizeni.pdf");
        dialogs->fileNext(cesta);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbVTisk"));
        QVERIFY(pdfText(cesta).contains(QStringLiteral("Magnet")));
        const QString slozka = qEnvironmentVariable("KALENDO_SNIMKY");
        if (!slozka.isEmpty()) {
            QFile::remove(QDir(slozka).filePath(QStringLiteral("vytizeni.pdf")));
            QFile::copy(cesta, QDir(slozka).filePath(QStringLiteral("vytizeni.pdf")));
        }
    }
};

QTEST_MAIN(TestVytizeniOkno)
#include "tst_vytizeniokno.moc"
