// The locked main window as it is built: controls and their names, places, captions, menus; and the
// JPEG picture it shows.

#include "FoKLProgram.h"
#include "support/Ovladac.h"

#include <QImageReader>
#include <QMenuBar>

using namespace kltest;

// Builds the main window on a fresh fixture for each test function and data row, then compares it
// against fixed values. init creates the folder and program, and cleanup destroys them, so no
// window state carries from one test into the next.
class TestFoKLVzhled : public QObject {
    Q_OBJECT
    std::unique_ptr<ProgramFolder> folder;
    // Created in init from *folder and reset in cleanup before folder, the reverse of the order
    // they are made in.
    std::unique_ptr<Program> program;

    // Shorthand for the program's main window; valid only between init and cleanup, while program
    // is set.
    TFoKL& w() { return program->w(); }

private Q_SLOTS:
    // Installs the test environment once for the whole class, while the program itself is rebuilt
    // for every function.
    void initTestCase() { tktest::installTestEnvironment(); }

    // A window of its own for each function and row, started on a database of the current version, but
    // for the look before the start.
    void init() {
        folder = std::make_unique<ProgramFolder>();
        folder->createKalendo(1);
        program = std::make_unique<Program>(*folder);
        // beforeTheStart must see the window just as constructed, so activation is skipped for
        // that function only. Every other function and data row starts on an activated program,
        // and a failed activation fails that test in init.
        if (QTest::currentTestFunction() != QByteArrayLiteral("beforeTheStart"))
            QVERIFY(program->activate());
    }
    // Resetting program before folder tears them down in the reverse of their construction order.
    void cleanup() {
        program.reset();
        folder.reset();
    }

    // Without activate the window stays hidden and StartNeprobehl stays set. The status panel
    // texts and minimum widths are already those set at construction.
    void beforeTheStart() {
        QVERIFY(!w().isVisible());
        // Index i picks both the panel and its expected text; for example, panel 1 must read
        // "Nápověda" and panel 0 " F1", with its leading blank.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(w().statusText(i), (QStringList{" F1", "Nápověda", "?", "!"}).at(i));
        QCOMPARE(kltest::ovladac<QLabel>(w(), "StatusPanel1")->minimumWidth(), 20);
        QCOMPARE(kltest::ovladac<QLabel>(w(), "StatusPanel2")->minimumWidth(), 150);
        QCOMPARE(kltest::ovladac<QLabel>(w(), "StatusPanel3")->minimumWidth(), 250);
        QVERIFY(w().StartNeprobehl);
    }

    void jpegDecoding() {
        // The picture is a JPEG: without a JPEG decoder the locked window would be blank.
        QVERIFY(QImageReader::supportedImageFormats().contains("jpeg"));
        // reader.format() must report "jpeg", so the resource is decoded by the JPEG plugin whose
        // presence was checked just above.
        QImageReader reader(QStringLiteral(":/ImgUvod.jpg"));
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        // The decoded size equals the label's geometry checked below, so hasScaledContents draws
        // the picture at its own size, unstretched.
        QCOMPARE(image.size(), QSize(662, 553));
        QVERIFY(!kltest::ovladac<QLabel>(w(), "ImgUvod")->pixmap().isNull());
        QVERIFY(kltest::ovladac<QLabel>(w(), "ImgUvod")->hasScaledContents());
        QCOMPARE(kltest::ovladac<QLabel>(w(), "ImgUvod")->geometry(), QRect(3, 98, 662, 553));
    }

    // Every control carries its name; those of the locked window are shown, the rest wait for the password
    // (the detail panel's controls are hidden with it).
    void controlsByName() {
        // Names of the controls that must be visible while the window is locked.
        const char* shown[] = {"GBObdobi",  "RBVDen",   "RBVTyden",   "RBVMesic", "RBVRok",
                               "RBVVse",    "EdVDatum", "LbZvyrazni", "UpDwDen",  "UpDwTyden",
                               "UpDwMesic", "LbDen",    "LbTyden",    "LbMesic",  "ChBVObj",
                               "ChBVRCP",   "ChBVKPr",  "LbVNazObj",  "LbVJmPac", "LbVJmPr",
                               "StatusBar", "LbHeslo",  "EdHeslo",    "BtOK",     "ImgUvod"};
        // Names of the controls that must exist but not be visible while locked. Several of these
        // sit inside GBDetail.
        const char* hidden[] = {
            "EdVObj",     "EdVRCP",    "EdVKPr",       "BbTiskO",  "BbOjednat", "BbTiskK",     "BbTiskP",
            "GBDetail",   "Navigator", "BbTiskNovy",   "GBZobraz", "RBZVolno",  "RBZObsazeno", "RBZVse",
            "PgCReserve", "TbSSeznam", "DBGridSeznam", "LbBlok",   "LbZprava",  "PKalendar",   "LbKdy",
            "EdDDatum",   "UpDwHod",   "UpDw10min",    "UpDwMin",  "LbPomlcka", "EdDCasDo",    "LbDoba",
            "EdDDoba",    "UpDwDoba",  "LbMin",        "LbKde",    "EdDObj",    "LbDNazObj",   "LbKdo",
            "EdDRCP",     "EdDJmPac",  "ChBDHotovo",   "LbKym",    "EdDKPr",    "LbDJmPr"};
        // isVisible is true only if the control and all its ancestors are shown, so a control
        // inside the hidden GBDetail counts as hidden. A failing QVERIFY2 returns only from the
        // lambda, and the loops go on with the next name.
        const auto check = [&](const char* name, bool shownWhileLocked) {
            auto* control = w().findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY2(control, name);
            QVERIFY2(control->isVisible() == shownWhileLocked, name);
        };
        for (const char* n : shown)
            check(n, true);
        for (const char* n : hidden)
            check(n, false);
    }

    // Checks the locked window's frame, fonts, fixed positions and sizes, initial selections and
    // folder paths. pos() is relative to each control's parent, while vOkne gives the rectangle
    // compared for the navigator, BbTiskNovy and LbBlok.
    void lockedLayout() {
        QCOMPARE(w().objectName(), QStringLiteral("FoKL"));
        QCOMPARE(w().windowTitle(), QStringLiteral("Kalendo = Kinemo + Rezervační systém"));
        QCOMPARE(w().size(), QSize(685, 732));
        // The window flags must not include the maximize button hint.
        QVERIFY(!(w().windowFlags() & Qt::WindowMaximizeButtonHint));
        QCOMPARE(w().font().family(), QStringLiteral("Tahoma"));
        QCOMPARE(w().font().pixelSize(), 16);
        // GBObdobi is shown while locked (see controlsByName) but stays disabled.
        QVERIFY(!w().GBObdobi->isEnabled());
        QCOMPARE(w().GBObdobi->size(), QSize(662, 97));
        QCOMPARE(w().GBDetail->size(), QSize(662, 85));
        QCOMPARE(kltest::ovladac<QLabel>(w(), "LbHeslo")->pos(), QPoint(265, 183));
        QCOMPARE(kltest::ovladac<QLineEdit>(w(), "EdHeslo")->pos(), QPoint(265, 205));
        QCOMPARE(kltest::ovladac<QPushButton>(w(), "BtOK")->pos(), QPoint(265, 238));
        QCOMPARE(kltest::ovladac<QLabel>(w(), "LbHeslo")->text(), QStringLiteral("Přístupové heslo"));
        QCOMPARE(kltest::ovladac<QLineEdit>(w(), "EdHeslo")->echoMode(), QLineEdit::Password);
        QCOMPARE(kltest::ovladac<QPushButton>(w(), "BtOK")->text(), QStringLiteral("OK"));
        QCOMPARE(kltest::ovladac<QLabel>(w(), "LbZprava")->pos(), QPoint(450, 200));
        QVERIFY(kltest::ovladac<QLabel>(w(), "LbZprava")->font().bold());
        QCOMPARE(vOkne(kltest::ovladac<tk::DBNavigator>(w(), "Navigator")), QRect(8, 195, 180, 30));
        // Only these six buttons may be visible; the Edit and Cancel buttons are absent from the
        // list.
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(w(), "Navigator")->visibleButtons(),
                 (QList<tk::DBNavigator::Button>{tk::DBNavigator::First, tk::DBNavigator::Prior,
                                                 tk::DBNavigator::Next, tk::DBNavigator::Last,
                                                 tk::DBNavigator::Delete, tk::DBNavigator::Refresh}));
        QCOMPARE(vOkne(kltest::ovladac<QPushButton>(w(), "BbTiskNovy")), QRect(339, 192, 65, 29));
        QCOMPARE(vOkne(kltest::ovladac<QLabel>(w(), "LbBlok")), QRect(209, 187, 72, 41));
        QCOMPARE(kltest::ovladac<QTabWidget>(w(), "PgCReserve")->height(), 405);
        QCOMPARE(kltest::ovladac<QTabWidget>(w(), "PgCReserve")->tabText(0),
                 QStringLiteral("Přehled rezervací"));
        QCOMPARE(w().PKalendar->geometry(), QRect(668, 0, 529, 635));
        QCOMPARE(kltest::ovladac<QDateEdit>(w(), "EdVDatum")->date(), QDate(2026, 12, 10));
        QCOMPARE(kltest::ovladac<QDateEdit>(w(), "EdVDatum")->displayFormat(),
                 QStringLiteral("ddd dd.MM.yyyy"));
        QVERIFY(kltest::ovladac<QRadioButton>(w(), "RBVDen")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(w(), "RBZObsazeno")->isChecked());
        QCOMPARE(kltest::ovladac<QLineEdit>(w(), "EdVObj")->text(), QStringLiteral("00000"));
        QCOMPARE(kltest::ovladac<QLineEdit>(w(), "EdVKPr")->text(), QStringLiteral("00"));
        // The three name labels beside the filter fields start out empty.
        for (QLabel* name :
             {kltest::ovladac<QLabel>(w(), "LbVNazObj"), kltest::ovladac<QLabel>(w(), "LbVJmPac"),
              kltest::ovladac<QLabel>(w(), "LbVJmPr")})
            QVERIFY(name->text().isEmpty());
        // SlozkaProgramu must be SlozkaKN with "Kalend/" appended. The ini file must be the one
        // the folder fixture names.
        QCOMPARE(w().SlozkaKN + QStringLiteral("Kalend/"), w().SlozkaProgramu);
        QCOMPARE(w().IniSoubor->fileName(), folder->iniPath());
    }

    // Checks the reservation list's ten columns in order: field, title, visibility and width. The
    // grid uses its own face, separate from the window's Tahoma.
    void grid() {
        tk::DBGrid* g = kltest::ovladac<tk::DBGrid>(w(), "DBGridSeznam");
        const QList<tk::GridColumn> columns = g->columns();
        QCOMPARE(columns.size(), 10);
        const QStringList fields = {"DatumCas", "VDatCasDo", "JmenoPac", "Doba",  "Objekt",
                                    "VNazObj",  "KodPrac",   "Hotovo",   "VJmPr", "RCPacienta"};
        // Titles are compared exactly, trailing blanks included, as in "Od     " and "Do ".
        const QStringList titles = {"Od     ",    "Do ", "Kdo", "Doba",      "Kde",
                                    "Pracoviště", "RP",  "P",   "Pracovník", "RČ pacienta"};
        // Widths exist only for the eight visible columns, and the loop reads them only when i <
        // 8.
        const int widths[] = {175, 55, 141, 34, 52, 115, 22, 15};
        // Indices 8 and 9 (VJmPr, RCPacienta) must be hidden and have no width check. Index 3 gets
        // only a lower bound on its declared width. Index 6 gets a lower bound on the width the
        // grid actually gives it, not on its declared width.
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(columns[i].fieldName, fields[i]);
            QCOMPARE(columns[i].title, titles[i]);
            QCOMPARE(columns[i].visible, i < 8);
            if (i == 3) // "Doba" widens when the face standing in for Tahoma needs it for the title
                QVERIFY(columns[i].width >= widths[i]);
            else if (i == 6) // "RP" is as wide as the worker's code needs in the cells' face
                QVERIFY(g->columnWidth(i) >= widths[i]);
            else if (i < 8)
                QCOMPARE(columns[i].width, widths[i]);
        }
        QCOMPARE(g->font().family(), QStringLiteral("Courier New"));
    }

    // Each row names an action by objectName and gives its expected text, enabled state and
    // visible state on the activated window. The "&" marks the mnemonic letter.
    void menus_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("visible");
        QTest::newRow("N11Pracoviste") << "N11Pracoviste"
                                       << "&1 Pracoviště" << true << true;
        QTest::newRow("N12VolneDny") << "N12VolneDny"
                                     << "&2 Svátky" << true << true;
        QTest::newRow("N13Parametry") << "N13Parametry"
                                      << "&3 Parametry" << true << true;
        QTest::newRow("N14Pacienti") << "N14Pacienti"
                                     << "&4 Klienti" << true << true;
        QTest::newRow("N15Pracov") << "N15Pracov"
                                   << "&5 Pracovníci" << true << true;
        QTest::newRow("N21BlokRes") << "N21BlokRes"
                                    << "&1 Blokované" << true << true;
        QTest::newRow("N22Historie") << "N22Historie"
                                     << "&2 Historie změn" << true << true;
        QTest::newRow("N23Cekatele") << "N23Cekatele"
                                     << "&3 Čekatelé" << true << true;
        QTest::newRow("N24Vytizeni") << "N24Vytizeni"
                                     << "&4 Vytížení" << true << true;
        QTest::newRow("N2Redukce") << "N2Redukce"
                                   << "Redukce dat !" << true << true;
        QTest::newRow("N31Zaloha") << "N31Zaloha"
                                   << "&1 Záloha dat" << true << true;
        // The caption ends in a blank, which the exact comparison requires. Restore from backup is
        // disabled after the start.
        QTest::newRow("N32Obnova") << "N32Obnova"
                                   << "&2 Obnova ze zálohy " << false << true;
        // After a start on a usable database the installation is done: disabled and checked.
        QTest::newRow("N33Instalace") << "N33Instalace"
                                      << "&3 Instalace databáze" << false << true;
        QTest::newRow("N3X") << "N3X"
                             << "X Systémová oprava" << false << false; // hidden, so not enabled
        QTest::newRow("N41Napoveda") << "N41Napoveda"
                                     << "&1 Nápověda" << true << true;
        QTest::newRow("N4Oaplikaci") << "N4Oaplikaci"
                                     << "&O programu ..." << true << true;
    }

    // findChild searches the window's whole object tree, so the action is found by name whichever
    // menu holds it.
    void menus() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(bool, visible);
        auto* action = w().findChild<QAction*>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->isEnabled(), enabled);
        QCOMPARE(action->isVisible(), visible);
    }

    // The menu bar holds exactly four top-level menus, and only the help menu is enabled while
    // locked.
    void menuBar() {
        const QList<QAction*> top = w().menuBar()->actions();
        QCOMPARE(top.size(), 4);
        const QStringList captions = {"&1 Číselníky", "&2 Rezervace", "&3 Servis", "&4 Nápověda"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(top[i]->text(), captions[i]);
            QCOMPARE(top[i]->isEnabled(), i == 3); // the first three wait for the password
        }
        QCOMPARE(kltest::ovladac<QMenu>(w(), "N1Ciselniky")->actions().size(), 6); // with its separator
        // In the codelists menu the separator sits at index 3, between the first three items and
        // the last two.
        QVERIFY(kltest::ovladac<QMenu>(w(), "N1Ciselniky")->actions().at(3)->isSeparator());
        // In the reservations menu the separator is at index 4.
        QVERIFY(kltest::ovladac<QMenu>(w(), "N2Rezervace")->actions().at(4)->isSeparator());
    }
};

// QTEST_MAIN supplies main, which creates the application object and runs each private slot. The
// .moc include supplies the meta-object code this Q_OBJECT class needs, since the class is defined
// in a .cpp file.
QTEST_MAIN(TestFoKLVzhled)
#include "tst_FoKLVzhled.moc"
