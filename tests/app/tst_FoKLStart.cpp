// The start of the program on a temporary installation: the first run, refused data versions, the
// sibling database, the backup mark.

#include "FoKLProgram.h"
#include "support/Ovladac.h"
#include "support/tk_TestEngine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>

using namespace kltest;

namespace {

// The expected box texts are compared character for character with what the dialog recorder
// captured. The CR LF line ends and leading spaces are part of each text.
const QString kNoKalendo = QStringLiteral(" Připojení k databási Kalendo se nezdařilo !\r\n"
                                          " Byla již provedena instalace nové databáze ?\r\n"
                                          " (Kalendo->Nabídka 3.Servis->3.Instalace databáze)");
const QString kNoKinemo = QStringLiteral(" Připojení k databási Kinemo se nezdařilo !\r\n"
                                         " Byla již provedena instalace nové databáze ?\r\n"
                                         " (Kinemo->Nabídka 5.Servis->4.Instalace->1.Nová databáze)");
// Shown after the installation item creates the database; the program then ends itself.
const QString kCreated =
    QStringLiteral("Databáze Kalendo byla vytvořena.\r\n       Spusťte znovu program!\r\n"
                   "Nejdříve pak nastavte číselníky.");
// Shown on the start that follows an installation, which upgrades the new database to data version
// 1.
const QString kUpgraded = QStringLiteral("Byl proveden UpGrade dat Kalendo na verzi 1.");
// This text and the next are shown together, in this order, when the database has data version 2.
const QString kNewer = QStringLiteral("Data pochází z vyšší verze programu Kalendo.");
const QString kWrongVersion = QStringLiteral("Chybná verze datového souboru.\r\n     Databázi nelze použít!");
// Follows kNoKinemo when the parameter row asks for the sibling database and it does not exist.
const QString kKinemoMissing = QStringLiteral("Databáze Kinemo není k dispozici.");

// The program's main window while it exists.
TFoKL* hlavniOkno() {
    // Returns the first main window found, whether it is visible or not.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* o = qobject_cast<TFoKL*>(w))
            return o;
    return nullptr;
}

// Notes what the upgrade notice showed whenever pending window messages were to be painted.
class NoticeWaiter : public tk::Waiter {
public:
    // The program calls this whenever pending window messages should be painted, so it sees the
    // upgrade notice while the upgrade is still running.
    void processEvents() override {
        QCoreApplication::processEvents();
        TFoKL* FoKL = hlavniOkno();
        // Appends the text on every call while the notice is visible, so the list may hold
        // repeats. The test only checks that it contains the text.
        if (FoKL && kltest::ovladac<QLabel>(FoKL, "LbZprava")->isVisible())
            notices << kltest::ovladac<QLabel>(FoKL, "LbZprava")->text();
        // Colour, geometry and text width are overwritten on each visible call, so they end up
        // describing the notice as it was last seen.
        if (FoKL && kltest::ovladac<QLabel>(FoKL, "LbZprava")->isVisible()) {
            colour = kltest::ovladac<QLabel>(FoKL, "LbZprava")->palette().color(QPalette::Window);
            where = kltest::ovladac<QLabel>(FoKL, "LbZprava")->geometry();
            text = kltest::ovladac<QLabel>(FoKL, "LbZprava")
                       ->fontMetrics()
                       .horizontalAdvance(kltest::ovladac<QLabel>(FoKL, "LbZprava")->text());
        }
    }
    // Fixed waits return at once, so the upgrade costs no real time in the test.
    void wait(int) override {}
    QStringList notices;
    QColor colour;
    QRect where;  // of the notice, in the window
    int text = 0; // the width its text needs
};

// An invalid QVariant clears the backup field, which stands for "never backed up". Any other value
// is stored as a date-time built from day arithmetic in backupMark_data.
void setBackup(ProgramFolder& folder, const QVariant& zaloha) {
    auto dm = openKalendo(folder);
    // The parameter row must be put into edit mode before a field changes and posted afterwards.
    // The data module is released when the function returns, before any Program opens the
    // database.
    dm->ciselniky().QParamP->edit();
    if (zaloha.isValid())
        dm->ciselniky().QParamPZaloha->setAsDateTime(zaloha.toDouble());
    else
        dm->ciselniky().QParamPZaloha->clear();
    dm->ciselniky().QParamP->post();
}

} // namespace

class TestFoKLStart : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    // Runs before each test function, so the recorder pointer is refreshed for every test.
    void init() { dialogs = &tktest::installTestEnvironment(); }

    // Three starts on one folder: with no database, on a freshly installed one that needs an
    // upgrade, and on the upgraded one.
    void firstRunCreatesUpgradesAndUnlocks() {
        ProgramFolder folder;
        QVERIFY(folder.isValid());
        {
            // Each start is scoped so that its Program is gone before the next one opens the same
            // folder.
            Program p(folder);
            QVERIFY(p.activate());
            // A missing database raises only the connection box.
            QCOMPARE(dialogs->texts(), QStringList{kNoKalendo});
            // Only the service and help menus are of use; the password cannot be given.
            QVERIFY(!menuEnabled(kltest::ovladac<QMenu>(p.w(), "N1Ciselniky")));
            QVERIFY(!menuEnabled(kltest::ovladac<QMenu>(p.w(), "N2Rezervace")));
            QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));
            QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N4Napoveda")));
            QVERIFY(kltest::ovladac<QAction>(p.w(), "N33Instalace")->isEnabled());
            QVERIFY(kltest::ovladac<QLabel>(p.w(), "LbHeslo")->isHidden());
            QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->isHidden());
            QVERIFY(kltest::ovladac<QPushButton>(p.w(), "BtOK")->isHidden());
            // A missing database is not counted as a failed start (StartNeprobehl stays false),
            // unlike a refused data version.
            QCOMPARE(p.w().StavStartu, TFoKL::Start::BezDatabaze);
            QVERIFY(!p.w().StartNeprobehl);

            dialogs->clear();
            // Installing raises one box, creates the database and ends the program exactly once.
            kltest::ovladac<QAction>(p.w(), "N33Instalace")->trigger();
            QCOMPARE(dialogs->texts(), QStringList{kCreated});
            QCOMPARE(p.ended, 1);
            QVERIFY(folder.kalendoExists());
        }
        {
            dialogs->clear();
            // The waiter is installed before the Program is built, so it sees the notice painted
            // during the upgrade.
            auto waiter = std::make_unique<NoticeWaiter>();
            NoticeWaiter* notice = waiter.get();
            tk::setWaiter(std::move(waiter));
            Program p(folder, false);
            QVERIFY(p.activate());
            QCOMPARE(dialogs->texts(), QStringList{kUpgraded});
            QVERIFY(notice->notices.contains(QStringLiteral("Probíhá UpGrade databáze")));
            // Expects a cyan background: red 0, green 255, blue 255.
            QCOMPARE(notice->colour, QColor(0, 255, 255));
            // The whole notice lies inside the narrow window.
            QVERIFY(notice->where.width() >= notice->text);
            QVERIFY2(notice->where.right() < 685, qPrintable(QString::number(notice->where.right())));
            QVERIFY(kltest::ovladac<QLabel>(p.w(), "LbZprava")->isHidden());
            QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->isVisible());
            // Once a database exists, the installation item is disabled but shown as checked.
            QVERIFY(!kltest::ovladac<QAction>(p.w(), "N33Instalace")->isEnabled());
            QVERIFY(kltest::ovladac<QAction>(p.w(), "N33Instalace")->isChecked());
            // A freshly created database holds no backup time, so status panel 3 shows only the
            // label with its trailing spaces.
            QCOMPARE(p.w().statusText(3), QStringLiteral("Poslední záloha provedena   "));

            p.givePassword(QString()); // the default parameter row has no password
            QVERIFY(p.w().isUnlocked());
            // QTRY_COMPARE retries while events are processed, so a title set after unlocking
            // still matches.
            QTRY_COMPARE(p.w().windowTitle(), QStringLiteral("Kalendo    (0 rezervací)"));
            // After unlocking the window widens to 1220 pixels, well past the 685 limit it had
            // before.
            QCOMPARE(p.w().width(), 1220);
            QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N1Ciselniky")));
            QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N2Rezervace")));
            QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));
        }
        {
            // A database of the current version starts without a word.
            dialogs->clear();
            Program p(folder);
            QVERIFY(p.activate());
            QCOMPARE(dialogs->texts(), QStringList{});
            QVERIFY(!p.w().StartNeprobehl);
        }
    }

    // A version-2 database is refused on every activation, not only the first.
    void newerVersionRefusedAndRetried() {
        ProgramFolder folder;
        folder.createKalendo(2);
        clearDialogs();
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        // Both texts are raised, in this order, and the connection is closed with no dataset left
        // open.
        QCOMPARE(dialogs->texts(), (QStringList{kNewer, kWrongVersion}));
        QVERIFY(!p.dm().SpojeniKL->isOpen());
        QVERIFY(p.w().StartNeprobehl);
        QVERIFY(!p.dm().ciselniky().QParamP->isActive());
        QVERIFY(!p.dm().rezervace().QReserve->isActive());
        // The password field stays visible but the service menu is disabled, unlike the case with
        // no database at all.
        QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->isVisible());
        QVERIFY(!menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));

        dialogs->clear();
        // Because the start is marked as failed, the next activation tries the whole start again
        // and repeats both boxes.
        QVERIFY(p.activate());
        QCOMPARE(dialogs->texts(), (QStringList{kNewer, kWrongVersion}));
        QVERIFY(p.w().StartNeprobehl);
    }

    void siblingMissingStopsUntilItIsThere() {
        ProgramFolder folder;
        folder.createKalendo(1);
        {
            auto dm = openKalendo(folder);
            // DbKN=1 makes the program require the sibling database, which this folder does not
            // have yet.
            execKL(*dm, QStringLiteral("update ParamP set DbKN=1"));
        }
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        QCOMPARE(dialogs->texts(), (QStringList{kNoKinemo, kKinemoMissing}));
        QVERIFY(p.w().StartNeprobehl);
        // The sibling's absence does not lead to the service-only window, because the program's
        // own database opened.
        QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")
                    ->isVisible()); // the own database is there: no service-only window
        QVERIFY(!menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));
        QVERIFY(!p.dm().rezervace().QReserve->isActive());

        dialogs->clear();
        QVERIFY(p.activate());
        QCOMPARE(dialogs->texts(), (QStringList{kNoKinemo, kKinemoMissing}));

        // Once the sibling database exists the next activation completes the start on it.
        folder.createKinemo();
        dialogs->clear();
        QVERIFY(p.activate());
        QCOMPARE(dialogs->texts(), QStringList{});
        QVERIFY(!p.w().StartNeprobehl);
        // The client check box caption reads "Klient (RČ)" with the sibling database, and plain
        // "Klient" without it.
        QCOMPARE(kltest::ovladac<QCheckBox>(p.w(), "ChBVRCP")->text(), QStringLiteral("Klient (RČ)"));
        // Clients, workers and QPomKN are all read through the sibling's connection, which yields
        // two client rows.
        QCOMPARE(p.dm().ciselniky().QPacienti->connection(), p.dm().SpojeniKN);
        QCOMPARE(p.dm().ciselniky().QPracov->connection(), p.dm().SpojeniKN);
        QCOMPARE(p.dm().QPomKN->connection(), p.dm().SpojeniKN);
        QCOMPARE(p.dm().ciselniky().QPacienti->recordCount(), 2);
        QVERIFY(p.dm().rezervace().QReserve->isActive());
    }

    // Without DbKN, clients stay on the program's own connection, and all eight listed datasets
    // must be open after the start.
    void ownClientsKeepTheirCaption() {
        ProgramFolder folder;
        folder.createKalendo(1);
        Program p(folder);
        QVERIFY(p.activate());
        QCOMPARE(kltest::ovladac<QCheckBox>(p.w(), "ChBVRCP")->text(), QStringLiteral("Klient"));
        QCOMPARE(p.dm().ciselniky().QPacienti->connection(), p.dm().SpojeniKL);
        for (tk::Dataset* d :
             {p.dm().QVerDatP, p.dm().ciselniky().QParamP, p.dm().ciselniky().QPacienti,
              p.dm().ciselniky().QPracov, p.dm().ciselniky().QSvatek, p.dm().ciselniky().QObjekt,
              p.dm().rezervace().QBlokRes, p.dm().rezervace().QReserve})
            QVERIFY2(d->isActive(), qPrintable(d->name()));
    }

    void backupMark_data() {
        QTest::addColumn<QVariant>("zaloha");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("status");
        // Taken from the test clock rather than the system clock, so every row's expected status
        // text is the same on each run.
        const tk::TDateTime today = tktest::testClock().today(); // 10.12.2026
        // Six days and 9:15 back marks the item as checked. Exactly seven days back does not, so
        // the boundary lies between those two rows.
        QTest::newRow("6 days ago") << QVariant(today - 6 + tk::encodeTime(9, 15)) << true
                                    << QStringLiteral("Poslední záloha provedena   4.12.2026 9:15:00");
        // A backup at midnight shows only the date. Any other time adds hours, minutes and
        // seconds.
        QTest::newRow("7 days ago at midnight")
            << QVariant(today - 7) << false << QStringLiteral("Poslední záloha provedena   3.12.2026");
        QTest::newRow("8 days ago") << QVariant(today - 8 + tk::encodeTime(18, 0)) << false
                                    << QStringLiteral("Poslední záloha provedena   2.12.2026 18:00:00");
        // Never backed up: the label is followed by nothing but its trailing spaces.
        QTest::newRow("never") << QVariant() << false << QStringLiteral("Poslední záloha provedena   ");
    }

    void backupMark() {
        QFETCH(QVariant, zaloha);
        QFETCH(bool, checked);
        QFETCH(QString, status);
        ProgramFolder folder;
        folder.createKalendo(1);
        setBackup(folder, zaloha);
        Program p(folder);
        QVERIFY(p.activate());
        QCOMPARE(kltest::ovladac<QAction>(p.w(), "N31Zaloha")->isChecked(), checked);
        QCOMPARE(p.w().statusText(3), status);
        // The mark is the program's: choosing the item makes no backup, so the mark stays as it was.
        p.givePassword(QString());
        QVERIFY(p.w().isUnlocked());
        // Triggering the item after unlocking must leave the check mark exactly as the parameter
        // row set it.
        kltest::ovladac<QAction>(p.w(), "N31Zaloha")->trigger();
        QCOMPARE(kltest::ovladac<QAction>(p.w(), "N31Zaloha")->isChecked(), checked);
    }

    void aFileThatIsNoDatabaseLeadsToTheServiceMenu_data() {
        QTest::addColumn<QByteArray>("content");
        // Fills 4096 bytes by a fixed formula, so every run writes the same bytes and none of them
        // form a database file.
        QByteArray noise;
        for (int i = 0; i < 4096; ++i)
            noise += char((i * 7919 + 13) % 251);
        QTest::newRow("random bytes") << noise;
        QTest::newRow("empty file") << QByteArray();
    }

    void aFileThatIsNoDatabaseLeadsToTheServiceMenu() {
        // Only the SQLite engine reads a database file from the data folder, so other engines skip
        // this test.
        if (tktest::onServer())
            QSKIP("a damaged database file belongs to SQLite; a server keeps its own files");
        QFETCH(QByteArray, content);
        ProgramFolder folder;
        // The data folder is made by hand because no database is created for this test.
        QVERIFY(QDir().mkpath(folder.dataFolder()));
        const QString path = folder.dataFolder() + QStringLiteral("/Kalendo.sqlite");
        {
            // The scope closes the file before the program opens it.
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        // Like a failed connection, with the file named and the way back to the data.
        QCOMPARE(dialogs->texts().size(), 1);
        const QString text = dialogs->last();
        // The connection text comes first, followed by a blank line and then the details: the
        // file's path in native separators and the menu path to a restore.
        QVERIFY2(text.startsWith(kNoKalendo + QStringLiteral("\r\n\r\n")), qPrintable(text));
        QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("3 Servis -> 2 Obnova ze zálohy")), qPrintable(text));
        QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));
        QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->isHidden());
        QVERIFY(kltest::ovladac<QPushButton>(p.w(), "BtOK")->isHidden());
        QVERIFY(kltest::ovladac<QAction>(p.w(), "N33Instalace")->isEnabled());
        // Installing does not overwrite it: the creation is refused and the program goes on.
        dialogs->clear();
        // The installation refuses with one box and does not end the program. The file keeps its
        // exact bytes, so it was not overwritten.
        kltest::ovladac<QAction>(p.w(), "N33Instalace")->trigger();
        QCOMPARE(p.ended, 0);
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->last().contains(QStringLiteral("již existuje")), qPrintable(dialogs->last()));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), content);
    }

    void anUnknownEngineIsNamedAlsoByTheInstallation() {
        ProgramFolder folder;
        // An engine name that the program does not recognise.
        folder.writeIni(QStringLiteral("[Connect]\r\nEngine=foo\r\n"));
        // The cause names the settings file with native separators and lists the recognised engine
        // values.
        const QString cause =
            QStringLiteral("Soubor %1, sekce [Connect], klíč Engine: neznámá hodnota \"foo\".\r\n"
                           "Známé hodnoty: sqlite, mssql, pgsql.")
                .arg(QDir::toNativeSeparators(folder.iniPath()));
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        // At start the cause follows the connection text after a blank line. The installation item
        // later shows the cause alone.
        QCOMPARE(dialogs->texts(), QStringList{kNoKalendo + QStringLiteral("\r\n\r\n") + cause});
        QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));
        dialogs->clear();
        kltest::ovladac<QAction>(p.w(), "N33Instalace")->trigger();
        QCOMPARE(dialogs->texts(), QStringList{cause});
        QCOMPARE(p.ended, 0);
        // A refused installation creates no data folder at all.
        QVERIFY(!QFileInfo::exists(folder.dataFolder()));
    }

    // The settings file as other tools leave it: with CR line ends or in UTF-16 it is read as what it is
    // (the station's name comes from it); one that cannot be read is named in the only message, with no
    // installation proposed, and the installation refuses too instead of creating a database elsewhere.
    void theSettingsFileAsItComes_data() {
        QTest::addColumn<QString>("tvar");
        QTest::addColumn<QString>("why"); // empty: read
        QTest::newRow("CR line ends") << "cr"
                                      << "";
        QTest::newRow("UTF-16 LE") << "utf16le"
                                   << "";
        QTest::newRow("UTF-16 BE") << "utf16be"
                                   << "";
        QTest::newRow("a NUL in it") << "nul"
                                     << "obsahuje znak NUL (text v UTF-16 musí začínat značkou pořadí bajtů)";
        QTest::newRow("over 1 MiB") << "large"
                                    << "je větší než 1 MiB";
    }
    void theSettingsFileAsItComes() {
        QFETCH(QString, tvar);
        QFETCH(QString, why);
        ProgramFolder folder;
        folder.createKalendo(1);
        // IdPc=PC-7 gives a value the readable cases can check through dm().IdPc.
        folder.writeIni(QStringLiteral("[Connect]\r\nIdPc=PC-7\r\n"));
        QString text;
        {
            QFile f(folder.iniPath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The file is read back as text so it can be rewritten in the form each row needs.
            text = QString::fromUtf8(f.readAll());
        }
        QByteArray bytes;
        if (tvar == QLatin1String("cr")) {
            // Turns every CR LF into a bare CR.
            bytes = text.replace(QStringLiteral("\r\n"), QStringLiteral("\r")).toUtf8();
        } else if (tvar.startsWith(QLatin1String("utf16"))) {
            const bool le = tvar == QLatin1String("utf16le");
            // Writes the byte order mark first: FF FE for little-endian, FE FF for big-endian.
            bytes = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (QChar c : text) {
                // Splits each UTF-16 code unit into two bytes. For example, '[' (0x005B) is
                // written as 5B 00 in little-endian and as 00 5B in big-endian.
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
                bytes.append(le ? lo : hi).append(le ? hi : lo);
            }
        } else if (tvar == QLatin1String("nul")) {
            // The explicit length of 5 keeps the NUL byte, which a plain C-string constructor
            // would stop at.
            bytes = text.toUtf8() + QByteArray("X=\0\r\n", 5);
        } else {
            // Each padding line adds 1004 bytes (2 + 1000 + 2). Because the loop runs while the
            // size is at most kMaxSize, it ends strictly above the limit.
            bytes = text.toUtf8();
            while (bytes.size() <= tk::IniFile::kMaxSize)
                bytes += "; " + QByteArray(1000, '-') + "\r\n";
        }
        {
            QFile f(folder.iniPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Checks that every byte reached the file.
            QCOMPARE(f.write(bytes), bytes.size());
        }
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        // A readable file raises no box, unlocks the window, and yields PC-7 as the station name.
        if (why.isEmpty()) {
            QCOMPARE(dialogs->texts(), QStringList());
            p.givePassword(QString());
            QVERIFY(p.w().isUnlocked());
            QCOMPARE(p.dm().IdPc, QStringLiteral("PC-7"));
            return;
        }
        // The message names the file and the row's reason. The same text comes back, alone, from
        // the installation item.
        const QString zprava =
            QStringLiteral(
                "Soubor nastavení %1 nelze přečíst: %2.\r\nProgram se bez něj k databázi nepřipojí; "
                "opravte jej nebo jej nahraďte platným.")
                .arg(QDir::toNativeSeparators(folder.iniPath()), why);
        QCOMPARE(dialogs->texts(), QStringList{zprava});
        QVERIFY(!p.w().isUnlocked());
        QVERIFY(menuEnabled(kltest::ovladac<QMenu>(p.w(), "N3Servis")));
        QVERIFY(kltest::ovladac<QLineEdit>(p.w(), "EdHeslo")->isHidden());
        dialogs->clear();
        kltest::ovladac<QAction>(p.w(), "N33Instalace")->trigger();
        QCOMPARE(dialogs->texts(), QStringList{zprava});
        QCOMPARE(p.ended, 0);
        // An unreadable settings file leaves the database connection closed.
        QVERIFY(!p.dm().SpojeniKL->isOpen());
    }

    void activationAfterOwnMessageBoxIsNoNewStart() {
        // A refused start shows its messages once; coming back from them is not a new activation.
        ProgramFolder folder;
        // Version 2 makes the start fail with two boxes, the situation in which a stray activation
        // could otherwise start again.
        folder.createKalendo(2);
        dialogs->clear();
        Program p(folder);
        QVERIFY(p.activate());
        QCOMPARE(dialogs->texts().size(), 2);
        // A real modal box takes activation from the main window. When it is hidden and the main
        // window is activated again, the count must stay at two.
        QMessageBox box;
        box.setModal(true);
        box.show();
        QVERIFY(QTest::qWaitForWindowActive(&box));
        box.hide();
        p.w().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&p.w()));
        QCOMPARE(dialogs->texts().size(), 2);
    }
};

// Builds the application object and runs every private slot of TestFoKLStart as a test function.
QTEST_MAIN(TestFoKLStart)
#include "tst_FoKLStart.moc"
