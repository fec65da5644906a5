#include "CiselnikyProgram.h"
#include "support/Ovladac.h"
#include "support/PdfText.h"

#include "codelists/FoHistorie.h"
#include "overview/PanelSeznamu.h"
#include "reports/RvSystem.h"
#include "toolkit/widgets/DateEdit.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

using namespace kltest;

namespace {

// Answers the output-device dialog with a PDF file.
class DoPdf : public rv::VyberVystupu {
public:
    rv::VolbaVystupu vyber(const QString&, QWidget*) override { return {rv::Vystup::Pdf, QString(), 1}; }
};

} // namespace

// The history window: opened from the menu for the selected workplace-day and from the list for a row,
// narrowed by its filters. With KALENDO_SNIMKY set to a folder, the window opened from the menu is saved
// there as historie.png.
class TestHistorieOkno : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Ciselniky> t;

    // Books the list's row `radek` for a client, as the detail would post it.
    void objednej(int radek, const QString& rc, const QString& jmeno) {
        tk::Dataset& q = *t->dm().rezervace().QReserve;
        q.setRecNo(radek);
        q.edit();
        t->dm().rezervace().QReserveRCPacienta->setAsString(rc);
        t->dm().rezervace().QReserveJmenoPac->setAsString(jmeno);
        q.post();
    }
    TFoHistorie* okno() {
        TFoHistorie* o = t->c().FoHistorie;
        return o && QTest::qWaitForWindowExposed(o) ? o : nullptr;
    }
    // The list of the window as "station action" lines, newest first.
    QStringList radky() {
        QStringList out;
        tk::Dataset& h = *t->dm().historie().QHistorie;
        for (int i = 1; i <= h.recordCount(); ++i)
            out << h.rowValue(i, *t->dm().historie().QHistorieIdPc).toString() + QLatin1Char(' ') +
                       h.rowValue(i, *t->dm().historie().QHistorieAkce).toString();
        return out;
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Ciselniky>();
        QVERIFY(t->ok);
        t->dm().IdPc = QStringLiteral("RECEPCE1");
        // Another workplace's day first, then the day the tests look at, with two bookings.
        t->pracovisteDen(QStringLiteral("00002"), dnes(), QStringLiteral("Magnet"));
        t->w().PSeznam->ZalozNovyDen();
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        t->w().PSeznam->ZalozNovyDen();
        objednej(3, QStringLiteral("8551011234"), QStringLiteral("Nováková Jana"));
        objednej(4, QStringLiteral("7001011235"), QStringLiteral("Adamová Eva"));
        // A change made at another station.
        t->dm().IdPc = QStringLiteral("RECEPCE2");
        objednej(5, QStringLiteral("8551011234"), QStringLiteral("Nováková Jana"));
        t->dm().IdPc = QStringLiteral("RECEPCE1");
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void theMenuOpensTheSelectedWorkplaceDay() {
        kltest::ovladac<QAction>(t->w(), "N22Historie")->trigger();
        TFoHistorie* o = okno();
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Historie změn"));
        QCOMPARE(kltest::ovladac<QLineEdit>(o, "EdHObjekt")->text(), QStringLiteral("00001"));
        QVERIFY(kltest::ovladac<QCheckBox>(o, "CBHDen")->isChecked());
        QCOMPARE(kltest::ovladac<tk::DateEdit>(o, "DEHDen")->date(), dnes());
        QVERIFY(!kltest::ovladac<QCheckBox>(o, "CBHRadek")->isVisible());
        // Newest first; the other workplace's founding is not listed.
        QCOMPARE(radky(), (QStringList{"RECEPCE2 Objednání", "RECEPCE1 Objednání", "RECEPCE1 Objednání",
                                       "RECEPCE1 Nový den"}));
        QCOMPARE(kltest::ovladac<QLabel>(o, "PanelPocet")->text(), QStringLiteral("Počet změn: 4"));
        auto* grid = kltest::ovladac<tk::DBGrid>(o, "HGrid");
        QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Stanice"));
        QCOMPARE(grid->cellText(0, 2), QStringLiteral("Objednání"));
        if (const QByteArray slozka = qgetenv("KALENDO_SNIMKY"); !slozka.isEmpty())
            QVERIFY(o->grab().save(QString::fromLocal8Bit(slozka) + QStringLiteral("/historie.png")));
    }

    // Ctrl+H on the list and the row's context menu open the history of that row.
    // Ctrl+H also where the focus stands in the row's detail, which shows the same row; the box keeps its
    // text (the key is not taken as a backspace there).
    void theListOpensTheRowsHistory_data() {
        QTest::addColumn<bool>("kontextem");
        QTest::addColumn<QString>("box"); // the detail's box Ctrl+H is pressed in, or the list
        QTest::newRow("Ctrl+H") << false << "";
        QTest::newRow("context menu") << true << "";
        QTest::newRow("Ctrl+H in the detail's name") << false << "EdDJmPac";
        QTest::newRow("Ctrl+H in the detail's birth number") << false << "EdDRCP";
    }
    void theListOpensTheRowsHistory() {
        QFETCH(bool, kontextem);
        QFETCH(QString, box);
        auto* seznam = kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam");
        const int idRes =
            t->dm().rezervace().QReserve->rowValue(4, *t->dm().rezervace().QReserveIDRes).toInt();
        if (kontextem) {
            const QPoint misto = Ciselniky::bunka(seznam, 3, 1);
            QContextMenuEvent udalost(QContextMenuEvent::Mouse, misto,
                                      seznam->viewport()->mapToGlobal(misto));
            QApplication::sendEvent(seznam->viewport(), &udalost);
            auto* menu = kltest::ovladac<QMenu>(t->w(), "MnSeznam");
            QVERIFY(QTest::qWaitForWindowExposed(menu));
            QCOMPARE(t->dm().rezervace().QReserve->recNo(), 4);
            auto* polozka = kltest::ovladac<QAction>(t->w(), "MnHistorie");
            QCOMPARE(polozka->text(), QStringLiteral("Historie změn termínu\tCtrl+H"));
            kltest::klikni(menu, menu->actionGeometry(polozka).center());
        } else {
            Ciselniky::klikNaBunku(seznam, 3, 1);
            QCOMPARE(t->dm().rezervace().QReserve->recNo(), 4);
            if (box.isEmpty()) {
                QTest::keyClick(seznam, Qt::Key_H, Qt::ControlModifier);
            } else {
                auto* pole = kltest::ovladac<QLineEdit>(t->w(), box.toLatin1().constData());
                kltest::klikni(pole, pole->rect().center());
                QCOMPARE(QApplication::focusWidget(), pole);
                const QString text = pole->text();
                QVERIFY(!text.isEmpty());
                QTest::keyClick(pole, Qt::Key_End);
                QTest::keyClick(pole, Qt::Key_H, Qt::ControlModifier);
                QCOMPARE(pole->text(), text);
            }
        }
        TFoHistorie* o = okno();
        QVERIFY(o);
        auto* radek = kltest::ovladac<QCheckBox>(o, "CBHRadek");
        QVERIFY(radek->isVisible() && radek->isChecked());
        QCOMPARE(radek->text(), QStringLiteral("Jen řádek %1 seznamu rezervací").arg(idRes));
        QCOMPARE(radky(), QStringList{"RECEPCE1 Objednání"});
        QCOMPARE(
            t->dm().historie().QHistorie->rowValue(1, *t->dm().historie().QHistorieRCPacienta).toString(),
            QStringLiteral("7001011235"));
        // Unchecked, the whole workplace-day is listed.
        QVERIFY(zaskrtni(radek, false));
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbHFiltrovat"));
        QCOMPARE(radky().size(), 4);
    }

    // The filters narrow the list together; Enter in a box applies them, F3 goes to the client's box.
    void theFiltersNarrowTheList() {
        kltest::ovladac<QAction>(t->w(), "N22Historie")->trigger();
        TFoHistorie* o = okno();
        QVERIFY(o);
        QVERIFY(zaskrtni(kltest::ovladac<QCheckBox>(o, "CBHDen"), false));
        auto* objekt = kltest::ovladac<QLineEdit>(o, "EdHObjekt");
        objekt->setFocus();
        objekt->selectAll();
        QTest::keyClick(objekt, Qt::Key_Delete);
        QTest::keyClick(objekt, Qt::Key_Return);
        QCOMPARE(radky().size(), 5); // both workplaces

        QTest::keyClick(o, Qt::Key_F3);
        auto* klient = kltest::ovladac<QLineEdit>(o, "EdHledat");
        QCOMPARE(QApplication::focusWidget(), klient);
        QTest::keyClicks(klient, QStringLiteral("8551011234"));
        QTest::keyClick(klient, Qt::Key_Return);
        QCOMPARE(radky(), (QStringList{"RECEPCE2 Objednání", "RECEPCE1 Objednání"}));

        auto* stanice = kltest::ovladac<QLineEdit>(o, "EdHStanice");
        QTest::keyClicks(stanice, QStringLiteral("RECEPCE2"));
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbHFiltrovat"));
        QCOMPARE(radky(), QStringList{"RECEPCE2 Objednání"});

        // Changes made on days before yesterday: none.
        QVERIFY(zaskrtni(kltest::ovladac<QCheckBox>(o, "CBHObdobi")));
        kltest::ovladac<tk::DateEdit>(o, "DEHOd")->setDate(QDate::currentDate().addDays(-30));
        kltest::ovladac<tk::DateEdit>(o, "DEHDo")->setDate(QDate::currentDate().addDays(-2));
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbHFiltrovat"));
        QCOMPARE(radky(), QStringList{});
        QCOMPARE(kltest::ovladac<QLabel>(o, "PanelPocet")->text(), QStringLiteral("Počet změn: 0"));
    }

    // "Tisk" and Ctrl+P print the list as it is filtered, newest first, the filter in the header and the
    // changed values whole; the boxes edited since the last filtering do not count.
    void theReportPrintsTheFilteredList_data() {
        QTest::addColumn<bool>("klavesou");
        QTest::newRow("Tisk") << false;
        QTest::newRow("Ctrl+P") << true;
    }
    void theReportPrintsTheFilteredList() {
        QFETCH(bool, klavesou);
        kltest::ovladac<QAction>(t->w(), "N22Historie")->trigger();
        TFoHistorie* o = okno();
        QVERIFY(o);
        auto* klient = kltest::ovladac<QLineEdit>(o, "EdHledat");
        QTest::keyClicks(klient, QStringLiteral("8551011234"));
        QTest::keyClick(klient, Qt::Key_Return);
        QTest::keyClicks(kltest::ovladac<QLineEdit>(o, "EdHStanice"), QStringLiteral("NIKDO"));

        rv::setVyberVystupu(std::make_unique<DoPdf>());
        const QString pdf = t->folder.root() + QStringLiteral("historie.pdf");
        dialogs->fileNext(pdf);
        if (klavesou)
            QTest::keyClick(klient, Qt::Key_P, Qt::ControlModifier);
        else
            kltest::klikni(kltest::ovladac<QPushButton>(o, "BbHTisk"));
        rv::setVyberVystupu(nullptr);
        QCOMPARE(dialogs->texts(), QStringList{});
        QCOMPARE(dialogs->lastTitle, QStringLiteral("Uložit sestavu jako PDF"));

        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("Historie změn rezervací")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Filtr: pracoviště 00001, den %1, klient 8551011234")
                                   .arg(dnes().toString(QStringLiteral("d.M.yyyy")))),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("NIKDO")));
        QVERIFY(text.indexOf(QStringLiteral("RECEPCE2")) < text.indexOf(QStringLiteral("RECEPCE1")));
        QVERIFY(!text.contains(QStringLiteral("7001011235")));
        QVERIFY2(text.contains(QStringLiteral("Změn: 2")), qPrintable(text));
        // The booking's values, longer than their column, wrap onto the row's second line.
        QVERIFY2(!text.contains(QChar(0x2026)), qPrintable(text));
        QCOMPARE(text.count(QStringLiteral("Nováková")), 2);
        // A row's own values each on its line: the time of the change, the slot, the client.
        QCOMPARE(text.count(QStringLiteral("8551011234")), 5); // the filter, two rows' client and "Po"
        if (const QByteArray slozka = qgetenv("KALENDO_SNIMKY"); !slozka.isEmpty()) {
            QFile::remove(QString::fromLocal8Bit(slozka) + QStringLiteral("/historie.pdf"));
            QVERIFY(QFile::copy(pdf, QString::fromLocal8Bit(slozka) + QStringLiteral("/historie.pdf")));
        }
    }

    // A report project of the clinic's own without the history's layout says so; the window stays.
    void aProjectWithoutTheHistorysReportSaysSo() {
        const QString rav = t->folder.slozkaProgramu() + QStringLiteral("Kalendo.rav");
        QFile f(rav);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Report ResOD]\nColumn = Od | {VDatCasOd:hh:nn}\n");
        f.close();
        kltest::ovladac<QAction>(t->w(), "N22Historie")->trigger();
        TFoHistorie* o = okno();
        QVERIFY(o);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbHTisk"));
        QCOMPARE(dialogs->last(),
                 QStringLiteral("Soubor sestav „%1“ neobsahuje sestavu „ResHist“.").arg(rav));
        QVERIFY(o->isVisible());
    }
};

QTEST_MAIN(TestHistorieOkno)
#include "tst_historie.moc"
