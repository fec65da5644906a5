// The program ends itself after installing the database and after a restore. It is run here as a
// process of its own, as its entry runs it (real menus and real boxes), driven from inside by keys and
// clicks; the process must end normally with exit code 0, whether the menu item was chosen by a key or
// by a click.

#include "FoKLProgram.h"
#include "app/Program.h"
#include "data/UdrzbaDat.h"
#include "support/Ovladac.h"
#include "toolkit/core/Errors.h"

#include "toolkit/widgets/WidgetDialogs.h"

#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <cstdio>
#include <cstdlib>

using namespace kltest;

namespace {

// ---------------------------------------------------------------------------------------------------
// The program's side: `--program FOLDER instalace|obnova klavesy|mys [BACKUP]`.

// Lets events through; the restore's fixed wait is not slept.
class BezCekani : public tk::Waiter {
public:
    void processEvents() override { QCoreApplication::processEvents(); }
    void wait(int) override {}
};

void rekni(const QString& radek) {
    // UTF-8 on every platform: the test reads the program's Czech texts back as they are.
    std::fputs((radek + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

TFoKL* hlavniOkno() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* okno = qobject_cast<TFoKL*>(w); okno && okno->isVisible())
            return okno;
    return nullptr;
}

// Answers each box as the user would: a file dialog with the backup's path, a question with Yes, a
// message with OK; every box's text is told to the test.
void odpovidej(const QString& zaloha) {
    auto* casovac = new QTimer(qApp);
    casovac->setInterval(20);
    QObject::connect(casovac, &QTimer::timeout, [zaloha] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || !m->isVisible())
            return;
        if (auto* soubory = qobject_cast<QFileDialog*>(m)) {
            auto* jmeno = soubory->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            jmeno->setText(zaloha);
            QTest::keyClick(jmeno, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(m)) {
            rekni(QStringLiteral("box ") + box->text().replace(QLatin1Char('\n'), QLatin1Char('|')));
            QAbstractButton* ano = box->button(QMessageBox::Yes);
            klikni(ano ? ano : box->button(QMessageBox::Ok));
        }
    });
    casovac->start();
}

// Waits until `hotovo` holds (the window idle, no box open), then runs `krok` once.
void az(const std::function<bool()>& hotovo, const std::function<void()>& krok) {
    auto* casovac = new QTimer(qApp);
    casovac->setInterval(20);
    QObject::connect(casovac, &QTimer::timeout, [casovac, hotovo, krok] {
        if (QApplication::activeModalWidget() || !hotovo())
            return;
        casovac->stop();
        casovac->deleteLater();
        krok();
    });
    casovac->start();
}

// Chooses "&3 Servis" and its item `polozka` from the menu bar by Alt+3 and the item's key, or by
// two clicks.
void zvolServis(TFoKL* okno, const char* polozka, bool klavesy) {
    auto* servis = ovladac<QMenu>(okno, "N3Servis");
    QAction* akce = ovladac<QAction>(okno, polozka);
    if (klavesy)
        QTest::keyClick(okno, Qt::Key_3, Qt::AltModifier);
    else
        klikni(okno->menuBar(), okno->menuBar()->actionGeometry(servis->menuAction()).center());
    az([servis] { return servis->isVisible(); },
       [servis, akce, klavesy] {
           rekni(QStringLiteral("menu"));
           if (klavesy)
               QTest::keyClick(servis, akce->text().at(1).toLatin1());
           else
               klikni(servis, servis->actionGeometry(akce).center());
       });
}

int program(int argc, char** argv) {
    tk::Application app(argc, argv);
    const QString slozka = QString::fromLocal8Bit(argv[2]);
    const bool instalace = qstrcmp(argv[3], "instalace") == 0;
    const bool klavesy = qstrcmp(argv[4], "klavesy") == 0;
    const QString zaloha = argc > 5 ? QString::fromLocal8Bit(argv[5]) : QString();
    tk::setWaiter(std::make_unique<BezCekani>());
    odpovidej(zaloha);
    // A program that does not end is ended here, and the test says so.
    QTimer::singleShot(120000, [] {
        rekni(QStringLiteral("timeout"));
        std::_Exit(3);
    });
    const auto spusteno = [] {
        TFoKL* okno = hlavniOkno();
        return okno && okno->isActiveWindow() && !okno->StartNeprobehl;
    };
    if (instalace) {
        // No database yet: after the failed connection only the service menu is open.
        az(spusteno, [klavesy] { zvolServis(hlavniOkno(), "N33Instalace", klavesy); });
    } else {
        az(spusteno, [] {
            auto* heslo = ovladac<QLineEdit>(hlavniOkno(), "EdHeslo");
            heslo->setFocus();
            QTest::keyClick(heslo, Qt::Key_Return);
        });
        az([] { return hlavniOkno() && hlavniOkno()->isUnlocked(); },
           [klavesy] {
               QTest::keyClick(hlavniOkno(), Qt::Key_F9, Qt::ControlModifier);
               zvolServis(hlavniOkno(), "N32Obnova", klavesy);
           });
    }
    const int vysledek = SpustKalendo(slozka);
    rekni(QStringLiteral("exit ") + QString::number(vysledek));
    return vysledek;
}

// ---------------------------------------------------------------------------------------------------
// The test's side.

struct Beh {
    int kod = -1;
    bool normalne = false;
    QStringList radky;
};

Beh spust(const QStringList& argumenty) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--program")} + argumenty);
    Beh b;
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
    }
    b.normalne = p.exitStatus() == QProcess::NormalExit;
    b.kod = p.exitCode();
    // A Windows program ends its lines with CR LF.
    b.radky = QString::fromUtf8(p.readAllStandardOutput())
                  .remove(QLatin1Char('\r'))
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return b;
}

// The two ways to the menu item.
void cesty() {
    QTest::addColumn<QString>("cesta");
    QTest::newRow("by keys") << "klavesy";
    QTest::newRow("by clicks") << "mys";
}

} // namespace

class TestFoKLKonec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { tktest::installTestEnvironment(); }

    void endsAfterInstalling_data() { cesty(); }
    void endsAfterInstalling() {
        QFETCH(QString, cesta);
        ProgramFolder folder;
        folder.writeIni(QString());
        QVERIFY(!folder.kalendoExists());
        const Beh b = spust({folder.slozkaProgramu(), QStringLiteral("instalace"), cesta});
        QVERIFY2(b.normalne, qPrintable(b.radky.join(QLatin1Char('\n'))));
        QCOMPARE(b.kod, 0);
        QVERIFY2(b.radky.contains(QStringLiteral("menu")), qPrintable(b.radky.join(QLatin1Char('\n'))));
        QVERIFY(b.radky.contains(
            QStringLiteral("box Databáze Kalendo byla vytvořena.|       Spusťte znovu program!|Nejdříve pak "
                           "nastavte číselníky.")));
        QCOMPARE(b.radky.last(), QStringLiteral("exit 0"));
        QVERIFY(folder.kalendoExists());
    }

    void endsAfterRestoring_data() { cesty(); }
    void endsAfterRestoring() {
        QFETCH(QString, cesta);
        ProgramFolder folder;
        folder.createKalendo(1);
        const QString zaloha = folder.slozkaProgramu() + QStringLiteral("z.bak");
        {
            auto dm = openKalendo(folder);
            try {
                ZalohujKL(*dm, zaloha, nullptr);
            } catch (const tk::DatabaseError& e) {
                // The server's backup needs its client tools, which a Windows build may lack.
                if (e.message().contains(QLatin1String("nebyl nalezen")))
                    QSKIP(qPrintable(e.message()));
                throw;
            }
            // Written after the backup: the restore takes it away.
            execKL(*dm, QStringLiteral("insert into Reserve (Objekt,Doba,RCPacienta,JmenoPac) "
                                       "values ('00001',30,'','Po záloze')"));
        }
        const Beh b = spust({folder.slozkaProgramu(), QStringLiteral("obnova"), cesta, zaloha});
        QVERIFY2(b.normalne, qPrintable(b.radky.join(QLatin1Char('\n'))));
        QCOMPARE(b.kod, 0);
        QVERIFY2(b.radky.contains(QStringLiteral("box Obnova dat byla provedena.")),
                 qPrintable(b.radky.join(QLatin1Char('\n'))));
        QCOMPARE(b.radky.last(), QStringLiteral("exit 0"));
        auto dm = openKalendo(folder);
        QCOMPARE(
            scalarKL(*dm, QStringLiteral("select count(*) from Reserve where JmenoPac='Po záloze'")).toInt(),
            0);
    }
};

int main(int argc, char** argv) {
    if (argc > 4 && qstrcmp(argv[1], "--program") == 0)
        return program(argc, argv);
    QApplication app(argc, argv);
    TestFoKLKonec test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_FoKLKonec.moc"
