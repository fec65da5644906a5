/*
 * Tests the report engine apart from the window. Each test gets a fresh program folder from
 * init(), which copies the shipped project into it, opens it with openKalendo and adds object
 * '00001'. Tests then fill QReserve through list(), write or load a project, and either save a PDF
 * with SaveAsPdf and read it back with pdfText, or call rv::over and rv::vyplnit directly.
 * Failures arrive as rv::ReportError, and failure() turns each one into its message so that tests
 * can match fragments of it. The last window test replaces the output-device chooser with DoPdf
 * and sets it back to nullptr before its final checks.
 */
#include "overview/KalendarFixture.h"
#include "support/Ovladac.h"
#include "support/PdfText.h"

#include "occupancy/FoVytizeni.h"
#include "reports/RvSystem.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace kltest;

namespace {

// Answers the output-device dialog with the PDF file at once; counts how often it was asked.
class DoPdf : public rv::VyberVystupu {
public:
    // Keeps only the caller's pointer, so the counter must outlive this object; the window test
    // keeps it as a local and passes nullptr to setVyberVystupu before it returns.
    explicit DoPdf(int* asked) : asked_(asked) {}
    // Ignores the title and parent and answers at once with the PDF device, an empty name and 1;
    // the window test queues the PDF's path with dialogs.fileNext before the click that prints.
    rv::VolbaVystupu vyber(const QString&, QWidget*) override {
        ++*asked_;
        return {rv::Vystup::Pdf, QString(), 1};
    }

private:
    // Not owned; each answered call adds one to it.
    int* asked_;
};

// KALENDO_RAV is a path macro given to the build. An unreadable file yields an empty array, so the
// data function's size check fails rather than building its cut copies from nothing.
QByteArray shippedProject() {
    QFile f(QStringLiteral(KALENDO_RAV));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The fixed seed gives the same bytes on every run, so the "random bytes" row and the window test
// fail or pass the same way each time; bounded(256) can give any byte value, and every byte is
// overwritten, so the array is left uninitialised.
QByteArray randomBytes(qsizetype size) {
    QRandomGenerator generator(2312);
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = char(generator.bounded(256));
    return out;
}

} // namespace

// The report engine on its own: reading the project file, checking a layout against the list, laying the
// rows out on pages and saving them as PDF.
class TestSestavy : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder;
    std::unique_ptr<TDmKL> dm;

    // The query is closed before its SQL is replaced and opened again after. The condition is
    // pasted into the SQL as it is: callers pass "1=1" for all rows, "1=0" for none or
    // "Objekt='00001'". The fixed ordering is the row order that longListRunsOverPages checks page
    // by page.
    void list(const QString& where) {
        dm->rezervace().QReserve->close();
        dm->rezervace().QReserve->setSql(QStringLiteral("select * from Reserve where ") + where +
                                         QStringLiteral(" order by DatumCas,Doba,Objekt"));
        dm->rezervace().QReserve->open();
    }

    // Binds the project to whatever QReserve holds now, so tests call list() first; QParamP is
    // registered under "ParamP", the prefix that placeholders such as {ParamP.PrOdH} use.
    rv::RvProject project(const QString& file) {
        rv::RvProject p(file);
        p.setSeznam(dm->rezervace().QReserve);
        p.setRadek(QStringLiteral("ParamP"), dm->ciselniky().QParamP);
        return p;
    }

    // Every call writes the same Vlastni.rav in the program folder and truncates it, so each test
    // starts from its own text; the text is stored as UTF-8, the encoding the project loader
    // requires.
    QString writeProject(const QString& text) {
        const QString path = folder->slozkaProgramu() + QStringLiteral("Vlastni.rav");
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toUtf8());
        return path;
    }

    // The message a failing run gives.
    QString failure(const std::function<void()>& body) {
        try {
            body();
        } catch (const rv::ReportError& e) {
            return e.text;
        }
        return QString();
    }

private Q_SLOTS:
    // Runs before every test, so no test sees another's files or rows. The inserted object has a
    // 30-minute interval and is the only one, which the reservations and the "Objekt='00001'"
    // filters rely on.
    void init() {
        tktest::installTestEnvironment();
        folder = std::make_unique<ProgramFolder>();
        folder->createKalendo(1);
        QVERIFY(copyReportProject(folder->slozkaProgramu()));
        dm = openKalendo(*folder);
        execKL(*dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) "
                                   "values ('00001','Vířivá vana',30,'00',1,1,0,0,0)"));
        // Reopened so that look-ups such as {VNazObj} see the row inserted just above.
        dm->ciselniky().QObjekt->close();
        dm->ciselniky().QObjekt->open();
    }
    // dm, opened from the folder, is released before the folder itself.
    void cleanup() {
        dm.reset();
        folder.reset();
    }

    // nacti loads the shipped project itself, and nazvy must list exactly the five report names in
    // this order.
    void shippedProjectHoldsTheFiveReports() {
        const rv::Projekt p = rv::Projekt::nacti(QStringLiteral(KALENDO_RAV));
        QVERIFY2(!p.jeChybny(), qPrintable(p.soubor()));
        QCOMPARE(p.nazvy(), (QStringList{"ResHist", "ResKV", "ResOD", "ResPD", "ResVY"}));
        // Every placeholder of the shipped layouts names a field of the list or of the parameter row; the
        // history's, a field of the history or the filter the window prints it with.
        list(QStringLiteral("1=1"));
        // The list plus the named ParamP row; rv::over throws rv::ReportError for a placeholder
        // that neither of them supplies.
        rv::Data data{dm->rezervace().QReserve, {{QStringLiteral("ParamP"), dm->ciselniky().QParamP}}};
        for (const char* n : {"ResKV", "ResOD", "ResPD"})
            rv::over(p.sestava(QString::fromLatin1(n)), data, p.soubor());
        // The history is opened with an empty filter, and the "Filtr" value stands for the filter
        // text that the window prints with it.
        dm->historie().OtevriHistorii(FiltrHistorie{});
        rv::Data historie;
        historie.seznam = dm->historie().QHistorie;
        historie.hodnoty[QStringLiteral("Filtr")] = QStringLiteral("Všechny změny");
        rv::over(p.sestava(QStringLiteral("ResHist")), historie, p.soubor());
        QCOMPARE(p.sestava(QStringLiteral("ResHist")).orientace, QPageLayout::Landscape);
        // The occupancy's names a column of its table, a text or a picture it hands over.
        const rv::Tabulka tabulka = TFoVytizeni::tabulkaSestavy(Vytizeni{});
        rv::Data vytizeni;
        vytizeni.tabulka = &tabulka;
        for (const char* h : {"Obdobi", "Rozsah", "Souhrn"})
            vytizeni.hodnoty[QString::fromLatin1(h)] = QString();
        for (const char* o : {"Pracoviste", "Prubeh", "Mrizka"})
            vytizeni.obrazky[QString::fromLatin1(o)] = QImage(10, 10, QImage::Format_RGB32);
        rv::over(p.sestava(QStringLiteral("ResVY")), vytizeni, p.soubor());
        // With one picture gone, the check must throw, which shows that the pass above depends on
        // every picture name being present.
        vytizeni.obrazky.erase(QStringLiteral("Mrizka"));
        QVERIFY_THROWS_EXCEPTION(rv::ReportError,
                                 rv::over(p.sestava(QStringLiteral("ResVY")), vytizeni, p.soubor()));
    }

    // A row may take more lines than one: its texts wrap between words and are cut only when they need
    // more lines than that; a report of one line per row cuts them at its end, as it always did.
    void longTextsWrapWithinTheirLines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("width"); // of the column, mm
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("printed");
        QTest::addColumn<QString>("cut"); // a word not printed, or nothing
        const QString jmeno = QStringLiteral("Alžběta Nováková Řehořová");
        // Example: at one line and 40 mm only the first word fits and the last is dropped with an
        // ellipsis; at two lines and 28 mm two words fit and the third is cut.
        QTest::newRow("one line cuts") << 1 << 40 << jmeno << QStringList{"Alžběta"} << "Řehořová";
        QTest::newRow("two lines hold it") << 2 << 40 << jmeno << jmeno.split(' ') << "";
        QTest::newRow("more than two lines")
            << 2 << 28 << jmeno << QStringList{"Alžběta", "Nováková"} << "Řehořová";
        // A single word wider than the column is clipped to the part that fits, and the row
        // expects no ellipsis, since the cut word is empty.
        QTest::newRow("one word wider than the column")
            << 2 << 40 << QStringLiteral("Nejneobhospodařovávatelnějšími") << QStringList{"Nejneobhospo"}
            << "";
    }
    void longTextsWrapWithinTheirLines() {
        QFETCH(int, lines);
        QFETCH(int, width);
        QFETCH(QString, name);
        QFETCH(QStringList, printed);
        QFETCH(QString, cut);
        // Two rows on the same object: the first has the name under test, the second a plain
        // "Další" at 10:00, which shows where the next row begins.
        reservation(*dm, "00001", dnes(), 9, 30, 30, "", name);
        reservation(*dm, "00001", dnes(), 10, 0, 30, "", QStringLiteral("Další"));
        list(QStringLiteral("Objekt='00001'"));
        // Example: the row "two lines hold it" gives "Lines = 2", a Klient column of 40 mm and a
        // 15 mm time column.
        const QString path =
            writeProject(QStringLiteral("[Report T]\nLines = %1\nColumn = Klient | {JmenoPac} | "
                                        "%2\nColumn = Od | {VDatCasOd:hh:nn} | 15\n")
                             .arg(lines)
                             .arg(width));
        rv::RvProject p = project(path);
        const QString pdf = folder->root() + QStringLiteral("zalom.pdf");
        // Both rows fit on one page, so SaveAsPdf must report 1.
        QCOMPARE(p.SaveAsPdf(QStringLiteral("T"), pdf), 1);
        const QString text = pdfText(pdf);
        for (const QString& word : printed)
            QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" in:\n") + text));
        if (!cut.isEmpty()) {
            QVERIFY2(!text.contains(cut), qPrintable(text));
            // U+2026 is the ellipsis that marks a cut text; texts that are not cut must not show
            // one.
            QVERIFY2(text.contains(QChar(0x2026)), qPrintable(text));
        } else {
            QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        }
        // The next row starts below all the lines of the one before.
        QVERIFY(text.indexOf(QStringLiteral("Další")) > text.indexOf(printed.last()));
        QVERIFY(text.indexOf(QStringLiteral("10:00")) > text.indexOf(printed.last()));
    }

    // Computed rows with pictures: the pictures on pages of their own first, then the table with its totals.
    void computedRowsAndPictures() {
        // Two 120 mm images, a left and a right column, and a total that sums Minuty and counts
        // the rows.
        const QString path = writeProject(QStringLiteral(
            "[Report T]\nTitle = Grafy\nHeader = Období {Obdobi}\nImage = A | 120\nImage = B | 120\n"
            "Column = Kód | {Kod} | 20 | left\nColumn = Minut | {Minuty} | 20 | right\n"
            "Total = Celkem {Sum:Minuty} minut v {Count} řádcích\n"));
        rv::RvProject p(path);
        // Column names first, then rows of strings. Sum:Minuty gives 450 + 30 = 480 and Count
        // gives 2, the figures in the expected total.
        rv::Tabulka t{{QStringLiteral("Kod"), QStringLiteral("Minuty")},
                      {{QStringLiteral("00001"), QStringLiteral("450")},
                       {QStringLiteral("00002"), QStringLiteral("30")}}};
        p.setTabulka(&t);
        p.setHodnota(QStringLiteral("Obdobi"), QStringLiteral("prosinec 2026"));
        // Both pictures are the same 800×400 image, so their height on the page depends only on
        // its shape.
        QImage obraz(800, 400, QImage::Format_RGB32);
        obraz.fill(QColor(40, 110, 190));
        p.setObrazek(QStringLiteral("A"), obraz);
        p.setObrazek(QStringLiteral("B"), obraz);
        const QString pdf = folder->root() + QStringLiteral("grafy.pdf");
        // Two pictures 90 mm high (the page's width keeps their shape) do not share a page with the table.
        QCOMPARE(p.SaveAsPdf(QStringLiteral("T"), pdf), 2);
        // Checks the count that SaveAsPdf returns against the pages actually written.
        QCOMPARE(pdfPages(pdf), 2);
        // simplified() folds the line breaks between cells into single spaces, so the whole table
        // reads as one line.
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(text.contains(QStringLiteral("Období prosinec 2026")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("00001 450 00002 30 Celkem 480 minut v 2 řádcích")),
                 qPrintable(text));
    }

    void brokenProjectsNameFileReportAndLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown key") << "[Report ResOD]\nColumn = Od | {DatumCas}\nColum = x\n"
                                     << "je poškozen, řádek 3: neznámý klíč „Colum“";
        QTest::newRow("before any report") << "Title = x\n[Report ResOD]\n"
                                           << "řádek 1: řádek stojí před první sestavou";
        QTest::newRow("bad heading") << "[ResOD]\n"
                                     << "řádek 1: záhlaví sestavy se zapisuje jako";
        QTest::newRow("no columns") << "# poznámka\n\n[Report ResOD]\nTitle = Den\n"
                                    << "řádek 3: sestava „ResOD“ nemá žádný sloupec";
        QTest::newRow("twice") << "[Report A]\nColumn = a|{Doba}\n[Report A]\n"
                               << "řádek 3: sestava „A“ je v";
        QTest::newRow("braces") << "[Report A]\nColumn = a | {Doba\n"
                                << "řádek 2: nepárové složené závorky";
        QTest::newRow("picture without height") << "[Report A]\nImage = Graf\nColumn = a|{Doba}\n"
                                                << "řádek 2: obrázek se zapisuje jako „Název | výška v mm“";
        QTest::newRow("picture too high") << "[Report A]\nImage = Graf | 300\nColumn = a|{Doba}\n"
                                          << "řádek 2: výška obrázku musí být mezi 10 a 250 mm";
        QTest::newRow("page") << "[Report A]\nPage = A3\nColumn = a|{Doba}\n"
                              << "řádek 2: neznámý formát stránky „A3“";
        QTest::newRow("width") << "[Report A]\nColumn = a | {Doba} | široký\n"
                               << "řádek 2: šířka sloupce „široký“ není nezáporné číslo";
        QTest::newRow("no equals sign") << "[Report A]\nColumn a\n"
                                        << "řádek 2: očekáván řádek „Klíč = hodnota“";
        QTest::newRow("lines per row") << "[Report A]\nLines = 6\nColumn = a|{Doba}\n"
                                       << "řádek 2: počet řádků záznamu „6“ není číslo od 1 do 5";
    }
    // Every row asks for ResOD. The refusal must name the path in quotes and the report by its
    // title "Rozvrh pracoviště na den", even when the project could not be parsed.
    void brokenProjectsNameFileReportAndLine() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        const QString path = writeProject(text);
        list(QStringLiteral("1=1"));
        rv::RvProject p = project(path);
        const QString shown =
            failure([&] { p.SaveAsPdf(QStringLiteral("ResOD"), folder->root() + "x.pdf"); });
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Soubor sestav „") + path + QStringLiteral("“")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("Sestavu „Rozvrh pracoviště na den“ nelze vytisknout.")),
                 qPrintable(shown));
        // A refused project must leave no PDF, not even an empty one.
        QVERIFY(!QFile::exists(folder->root() + "x.pdf"));
    }

    // The "%1" in a message is replaced with the project's path by the test; an empty file column
    // means Chybi.rav, which is never written.
    void missingFileReportOrField_data() {
        QTest::addColumn<QString>("file"); // empty: none at all
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("message");
        QTest::newRow("no file") << QString() << "ResOD"
                                 << "nebyl nalezen.\r\nSestavu „Rozvrh pracoviště na den“ nelze vytisknout.";
        QTest::newRow("no such report") << "[Report ResOD]\nColumn = Od | {DatumCas}\n"
                                        << "ResKV"
                                        << "neobsahuje sestavu „ResKV“.";
        QTest::newRow("unknown field") << "[Report ResKV]\nHeader = {Jmeno}\nColumn = Od | {DatumCas}\n"
                                       << "ResKV"
                                       << "Sestava „ResKV“ v souboru „%1“, řádek 2: neznámé pole „Jmeno“.";
        QTest::newRow("unknown parameter") << "[Report ResKV]\nColumn = Od | {ParamP.Konec}\n"
                                           << "ResKV"
                                           << "řádek 2: neznámé pole „ParamP.Konec“";
        QTest::newRow("unknown sum") << "[Report ResKV]\nColumn = Od | {DatumCas}\nTotal = {Sum:Cena}\n"
                                     << "ResKV"
                                     << "řádek 3: neznámé pole „Cena“";
        QTest::newRow("unknown skip field")
            << "[Report ResKV]\nColumn = Od | {DatumCas}\nSkip = Jmeno begins ==\n"
            << "ResKV"
            << "řádek 3: neznámé pole „Jmeno“";
    }
    void missingFileReportOrField() {
        QFETCH(QString, file);
        QFETCH(QString, report);
        QFETCH(QString, message);
        // A missing file is pointed at a name in the program folder that nothing writes.
        const QString path =
            file.isEmpty() ? folder->slozkaProgramu() + QStringLiteral("Chybi.rav") : writeProject(file);
        list(QStringLiteral("1=1"));
        rv::RvProject p = project(path);
        const QString shown = failure([&] { p.SaveAsPdf(report, folder->root() + "x.pdf"); });
        // Only rows whose message holds "%1" get the path put in; the next check requires the path
        // in every message.
        QVERIFY2(shown.contains(message.contains("%1") ? message.arg(path) : message), qPrintable(shown));
        QVERIFY2(shown.contains(path), qPrintable(shown));
    }

    // A file that is no report project (or one that has run wild) is refused before it is parsed or laid
    // out, with the file and the reason; a project cut short is refused where the cut shows.
    void notAReportProjectIsRefused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray heading = "[Report ResOD]\n";
        const QByteArray column = "Column = Od | {VDatCasOd:hh:nn} | 14 | left\n";
        // Example: the column line is 44 bytes, so 20971520 / 44 gives 476625 copies; with the
        // 15-byte heading that is 20971515 bytes. Only the leading digits are matched, since the
        // exact count depends on how many whole lines fit.
        QTest::newRow("20 MB of a report's lines")
            << heading + column.repeated(20 * 1024 * 1024 / column.size())
            << "není platný projekt sestav: je příliš velký (20971";
        QTest::newRow("random bytes")
            << randomBytes(64 * 1024) << "není platný projekt sestav: není to textový soubor.";
        // An empty file and one of whitespace only get the same reason.
        QTest::newRow("empty") << QByteArray() << "není platný projekt sestav: je prázdný.";
        QTest::newRow("blank lines") << QByteArray("\r\n \n\t\n")
                                     << "není platný projekt sestav: je prázdný.";
        QTest::newRow("text of another kind")
            << QStringLiteral("Příjmení;Jméno\nNovák;Jan\n").toUtf8()
            << "není platný projekt sestav: neobsahuje žádnou sestavu „[Report Název]“.";
        QTest::newRow("a line of 5000 characters")
            << heading + "Title = " + QByteArray(5000, 'x') + "\n" + column
            << "je poškozen, řádek 2: řádek je delší než 1000 znaků.";
        QTest::newRow("a column too many")
            << heading + column.repeated(41) << "řádek 42: sestava „ResOD“ má víc než 40 řádků Column.";
        QTest::newRow("a header line too many")
            << heading + column + QByteArray("Header = {VDen}\n").repeated(21)
            << "řádek 23: sestava „ResOD“ má víc než 20 řádků Header.";
        QByteArray reports;
        for (int i = 0; i <= 100; ++i)
            reports += "[Report R" + QByteArray::number(i) + "]\n" + column;
        QTest::newRow("a report too many") << reports << "řádek 201: soubor má víc než 100 sestav.";

        // Copies of the shipped project cut short.
        const QByteArray real = shippedProject();
        QVERIFY(real.size() > 2000);
        // Keeps the shipped text up to and including the first occurrence of the given piece.
        const auto cutAfter = [&](const QByteArray& text) {
            return real.left(real.indexOf(text) + text.size());
        };
        // The first 200 bytes hold no "[Report" heading yet.
        QTest::newRow("cut in its opening comments")
            << real.left(200) << "není platný projekt sestav: neobsahuje žádnou sestavu „[Report Název]“.";
        // The cut leaves an incomplete character at the end of the bytes, which is refused for its
        // encoding before any line is read.
        QTest::newRow("cut inside a letter")
            << cutAfter("Title  = Rozvrh pracovi\xC5") << "je poškozen: není uložen v kódování UTF-8.";
        QTest::newRow("cut inside a placeholder")
            << cutAfter("Column = Od        | {VDatCasOd:hh") << "řádek 17: nepárové složené závorky";
        QTest::newRow("cut before the first column")
            << cutAfter("Skip   = JmenoPac begins ==\n") << "sestava „ResOD“ nemá žádný sloupec";
    }
    // Written with QFile directly rather than writeProject, because the bytes need not be text;
    // the write count shows that the whole array landed on disk.
    void notAReportProjectIsRefused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const QString path = folder->slozkaProgramu() + QStringLiteral("Vlastni.rav");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        list(QStringLiteral("1=1"));
        rv::RvProject p = project(path);
        const QString pdf = folder->root() + QStringLiteral("x.pdf");
        const QString shown = failure([&] { p.SaveAsPdf(QStringLiteral("ResOD"), pdf); });
        // The refusal has a fixed shape: the file's path in quotes first, the reason next, and the
        // CRLF plus "nelze vytisknout" line last.
        QVERIFY2(shown.startsWith(QStringLiteral("Soubor sestav „") + path + QStringLiteral("“ ")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(reason), qPrintable(shown));
        QVERIFY2(shown.endsWith(QStringLiteral("\r\nSestavu „Rozvrh pracoviště na den“ nelze vytisknout.")),
                 qPrintable(shown));
        // As with broken text, a refused file leaves no PDF behind.
        QVERIFY(!QFile::exists(pdf));
    }

    // Through the window: the refusal is a message, the output device is never asked for, and the program
    // prints again once the project is put back.
    void refusedProjectIsReportedAndTheProgramGoesOn() {
        // dm is released first, since Prehled opens its own program; installTestEnvironment is
        // called again to get its dialogs.
        dm.reset();
        tktest::TestDialogs& dialogs = tktest::installTestEnvironment();
        int asked = 0;
        rv::setVyberVystupu(std::make_unique<DoPdf>(&asked));
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        // Overwrites the project the window prints from with 20 MiB of bytes, over the
        // 1048576-byte limit named in the message.
        const QString file = t.folder.slozkaProgramu() + QStringLiteral("Kalendo.rav");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(randomBytes(20 * 1024 * 1024));
        f.close();
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        QCOMPARE(dialogs.last(),
                 QStringLiteral("Soubor sestav „") + file +
                     QStringLiteral("“ není platný projekt sestav: je příliš velký (20971520 bajtů, nejvýše "
                                    "1048576).\r\nSestavu „Rozvrh pracoviště na den“ nelze vytisknout."));
        // Zero shows the project was refused before the output device was chosen.
        QCOMPARE(asked, 0);
        // After the shipped project is copied back, the same button must print; asked becomes 1,
        // and the queued path receives the PDF.
        QVERIFY(copyReportProject(t.folder.slozkaProgramu()));
        const QString pdf = t.folder.root() + QStringLiteral("znovu.pdf");
        dialogs.fileNext(pdf);
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        rv::setVyberVystupu(nullptr);
        QCOMPARE(asked, 1);
        QVERIFY(pdfText(pdf).contains(QStringLiteral("Rozvrh pracoviště na den")));
    }

    // A title whose bytes are not valid UTF-8 must be refused for its encoding rather than read in
    // another one.
    void notUtf8IsBroken() {
        const QString path = folder->slozkaProgramu() + QStringLiteral("Stary.rav");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("[Report ResOD]\nTitle = Rozvrh pracovi\xb9t\xec\nColumn = Od | {DatumCas}\n");
        f.close();
        list(QStringLiteral("1=1"));
        rv::RvProject p = project(path);
        const QString shown =
            failure([&] { p.SaveAsPdf(QStringLiteral("ResOD"), folder->root() + "x.pdf"); });
        QVERIFY2(shown.contains(QStringLiteral("není uložen v kódování UTF-8")), qPrintable(shown));
    }

    // The expected texts are for the day dnes() gives and the clock of the test environment.
    void placeholdersFormatsAndDefaults_data() {
        QTest::addColumn<QString>("sablona");
        QTest::addColumn<QString>("text");
        QTest::newRow("display format of the field") << "{DatumCas}"
                                                     << "čt 10.12.2026  09:30";
        QTest::newRow("own date format") << "{VDen:d.m.yyyy}"
                                         << "10.12.2026";
        QTest::newRow("time") << "{VDatCasOd:hh:nn}–{VDatCasDo:hh:nn}"
                              << "09:30–10:00";
        QTest::newRow("look-up") << "{VNazObj} ({Objekt})"
                                 << "Vířivá vana (00001)";
        QTest::newRow("default for blank") << "{RCPacienta|bez RČ}"
                                           << "bez RČ";
        QTest::newRow("boolean") << "[{Hotovo:ano;ne}]"
                                 << "[ne]";
        QTest::newRow("number format") << "{Doba:000} min"
                                       << "030 min";
        QTest::newRow("parameter row") << "{ParamP.PrOdH}:{ParamP.PrOdM}"
                                       << "08:00";
        // Two rows: Count is 2, Count:JmenoPac is 1 because the second name is empty, and Sum:Doba
        // is 30 + 20 = 50.
        QTest::newRow("counts and sums") << "{Count} {Count:JmenoPac} {Sum:Doba}"
                                         << "2 1 50";
        QTest::newRow("pages") << "{Page}/{Pages} {Title}"
                               << "1/1 Zkouška";
        QTest::newRow("clock") << "{Now}"
                               << "10.12.2026 10:00";
    }
    void placeholdersFormatsAndDefaults() {
        QFETCH(QString, sablona);
        QFETCH(QString, text);
        // The first row has an empty RČ, so "{RCPacienta|bez RČ}" prints its default; {Doba:000}
        // pads its 30 to "030".
        reservation(*dm, "00001", dnes(), 9, 30, 30, "", "Šťastný Řehoř");
        reservation(*dm, "00001", dnes(), 10, 0, 20, "", "");
        list(QStringLiteral("Objekt='00001'"));
        // zTextu parses the text with no file, and "t.rav" is the name that its messages use.
        const rv::Projekt p = rv::Projekt::zTextu(
            QStringLiteral("[Report T]\nTitle = Zkouška\nColumn = x | ") + sablona + QLatin1Char('\n'),
            "t.rav");
        const rv::Sestava& s = p.sestava(QStringLiteral("T"));
        rv::Data data{dm->rezervace().QReserve, {{QStringLiteral("ParamP"), dm->ciselniky().QParamP}}, {}};
        rv::over(s, data, p.soubor());
        // The column's template is filled directly, with no page laid out, and must equal the
        // expected text exactly.
        QCOMPARE(rv::vyplnit(s.sloupce.at(0).obsah, s, data, 1), text);
    }

    // The rows in the list's order on as many pages as they need, the column titles and the page count on
    // every page, the totals once after the last row.
    void longListRunsOverPages() {
        // 130 rows, ten a day, from 8:00 to 17:00 over thirteen days; the zero-padded number makes
        // each name a distinct string to search for.
        for (int i = 0; i < 130; ++i)
            reservation(*dm, "00001", dnes().addDays(i / 10), 8 + i % 10, 0, 30,
                        QString::number(8501011000 + i),
                        QStringLiteral("Klient %1 Žluťoučký").arg(i, 3, 10, QLatin1Char('0')));
        list(QStringLiteral("Objekt='00001'"));
        rv::RvProject p = project(folder->slozkaProgramu() + QStringLiteral("Kalendo.rav"));
        const QString pdf = folder->root() + QStringLiteral("dlouhy.pdf");
        const int pages = p.SaveAsPdf(QStringLiteral("ResOD"), pdf);
        QVERIFY(pages >= 3);
        QCOMPARE(pdfPages(pdf), pages);
        const QString text = pdfText(pdf);
        // Each name must come after the one before it, so the rows keep the list's order across
        // page breaks.
        int last = -1;
        for (int i = 0; i < 130; ++i) {
            const int at =
                int(text.indexOf(QStringLiteral("Klient %1 Žluťoučký").arg(i, 3, 10, QLatin1Char('0'))));
            QVERIFY2(at > last, qPrintable(QString::number(i)));
            last = at;
        }
        // pdfText separates pages with form feeds; comparing the count with pages confirms the
        // split.
        const QStringList pageTexts = text.split(QChar('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pageTexts.size(), pages);
        for (int i = 0; i < pages; ++i) {
            QVERIFY(pageTexts[i].contains(QStringLiteral("Pracovník")));
            QVERIFY(pageTexts[i].contains(QStringLiteral("strana %1 z %2").arg(i + 1).arg(pages)));
        }
        // The total appears exactly once, and on the last page.
        QCOMPARE(text.count(QStringLiteral("Řádků: 130")), 1);
        QVERIFY(pageTexts.last().contains(QStringLiteral("Řádků: 130")));
    }

    void emptyListPrintsItsText() {
        // "1=0" selects no rows, so only the report's empty-list text and a total of 0 print, on
        // one page.
        list(QStringLiteral("1=0"));
        rv::RvProject p = project(folder->slozkaProgramu() + QStringLiteral("Kalendo.rav"));
        const QString pdf = folder->root() + QStringLiteral("prazdny.pdf");
        QCOMPARE(p.SaveAsPdf(QStringLiteral("ResOD"), pdf), 1);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Pracoviště nemá tento den žádné položky.")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Řádků: 0")));
    }

    void unwritablePdfIsReported() {
        list(QStringLiteral("1=1"));
        rv::RvProject p = project(folder->slozkaProgramu() + QStringLiteral("Kalendo.rav"));
        // The folders on this path do not exist, so the PDF cannot be created.
        const QString bad = folder->root() + QStringLiteral("neni/slozka/x.pdf");
        const QString shown = failure([&] { p.SaveAsPdf(QStringLiteral("ResOD"), bad); });
        QVERIFY2(shown.contains(QStringLiteral("nelze zapsat")), qPrintable(shown));
        // A failed write uses "nebyla uložena" (was not saved), not the "nelze vytisknout" refusal
        // used for projects.
        QVERIFY2(shown.contains(QStringLiteral("Sestava „Rozvrh pracoviště na den“ nebyla uložena.")),
                 qPrintable(shown));
    }
};

// The class is declared in this .cpp file with Q_OBJECT, so moc's output is included after it.
QTEST_MAIN(TestSestavy)
#include "tst_sestavy.moc"
