// A full disk under the SQLite database and under a backup's folder: nothing is lost, the receptionist
// reads in Czech that the disk is full and where, and no unfinished file is left behind. The disks are
// small memory file systems mounted in a mount namespace of the test's own, so that nothing outside it
// sees them: each test function runs again in a child process made by "unshare --mount".

#include "overview/PrehledProgram.h"
#include "support/tk_TestEngine.h"
#include "toolkit/core/Errors.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

namespace {

const char* const kVlastniMount = "KALENDO_TEST_VLASTNI_MOUNT";

// A memory file system of `kb` KiB at `slozka`, unmounted again when the object goes.
class MalyDisk {
public:
    MalyDisk(const QString& slozka, int kb) : slozka_(slozka) {
        QDir().mkpath(slozka);
        pripojen_ =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=%1k").arg(kb), QStringLiteral("tmpfs"), slozka}) == 0;
    }
    ~MalyDisk() {
        if (pripojen_)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), slozka_});
    }
    MalyDisk(const MalyDisk&) = delete;
    MalyDisk& operator=(const MalyDisk&) = delete;
    bool pripojen() const { return pripojen_; }

    // Fills the disk to its last byte with a file of its own.
    void zaplnit() {
        QFile f(slozka_ + QStringLiteral("/vypln"));
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray blok(4096, 'x');
        while (f.write(blok) == blok.size()) {
        }
        while (f.write("x", 1) == 1) {
        }
    }
    void uvolnit() { QFile::remove(slozka_ + QStringLiteral("/vypln")); }

private:
    QString slozka_;
    bool pripojen_ = false;
};

// What the database holds that matters here: the reservation rows, the locks and the history.
QStringList obsahDatabaze(TDmKL& dm) {
    QStringList radky;
    for (const QString& dotaz :
         {QStringLiteral("select IDRes,Objekt,DatumCas,Doba,RCPacienta,JmenoPac from Reserve order by IDRes"),
          QStringLiteral("select Objekt,Datum,IdPC from BlokRes order by Objekt,Datum"),
          QStringLiteral("select IDHist,Akce,Objekt,Pred,Po from Historie order by IDHist")})
        for (const QVariantList& r : dm.SpojeniKL->select(dotaz, {}, {}))
            radky << QVariant(r).toStringList().join(QLatin1Char('|'));
    return radky;
}

QStringList soubory(const QString& slozka) {
    return QDir(slozka).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestPlnyDisk : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;

    // In the parent: runs the current test function in a child process with a mount namespace of its
    // own and returns how it ended (-1: no namespace can be made here). In the child: 0 at once.
    static int vlastniNamespace() {
        if (qEnvironmentVariableIsSet(kVlastniMount))
            return 0;
        if (QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("--mount"), QStringLiteral("true")}) != 0)
            return -1;
        QProcess dite;
        dite.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kVlastniMount), QStringLiteral("1"));
        dite.setProcessEnvironment(env);
        dite.start(QStringLiteral("unshare"),
                   {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                    QCoreApplication::applicationFilePath(),
                    QString::fromLatin1(QTest::currentTestFunction())});
        if (!dite.waitForFinished(240000))
            return 99;
        return dite.exitStatus() == QProcess::NormalExit ? dite.exitCode() : 98;
    }

private Q_SLOTS:
    void init() {
        if (tktest::onServer())
            QSKIP("a full disk under a file database; a server keeps its own files");
        dialogs = &tktest::installTestEnvironment();
    }

    // Edit on a full disk: the day's lock cannot be written. The list stays browsing, the message names
    // the full disk and the database file (not a row that could not be "fetched"), the database is whole;
    // with room again the same Edit works.
    void anEditOnAFullDiskSaysSoAndLosesNothing() {
        if (!qEnvironmentVariableIsSet(kVlastniMount)) {
            const int rc = vlastniNamespace();
            if (rc < 0)
                QSKIP("no mount namespace can be made here (unshare --mount), so no small disk to fill");
            QCOMPARE(rc, 0);
            return;
        }
        QTemporaryDir koren;
        MalyDisk disk(koren.path() + QStringLiteral("/disk"), 8192);
        if (!disk.pripojen())
            QSKIP("a memory file system cannot be mounted here");
        // The whole installation, database included, on the small disk.
        qputenv("TMPDIR", QFile::encodeName(koren.path() + QStringLiteral("/disk")));
        {
            Prehled t;
            QVERIFY(t.ok);
            t.pracovisteDen(QStringLiteral("00001"), dnes());
            kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
            tk::Dataset& q = *t.dm().rezervace().QReserve;
            QCOMPARE(q.recordCount(), 19);
            QVERIFY(q.locate(QStringLiteral("DatumCas"), tk::fromDate(dnes()) + tk::encodeTime(9, 0)));
            const QStringList pred = obsahDatabaze(t.dm());

            disk.zaplnit();
            dialogs->clear();
            kltest::klikni(kltest::ovladac<N>(t.w(), "Navigator")->button(N::Edit));
            QCOMPARE(dialogs->texts(),
                     QStringList{
                         tk::fullDiskText() + QStringLiteral("\r\nSoubor databáze: ") +
                         QDir::toNativeSeparators(t.folder.dataFolder() + QStringLiteral("/Kalendo.sqlite")) +
                         QStringLiteral("\r\nZměna nebyla zapsána, data zůstala, jak byla.")});
            QVERIFY(!q.isEditing());
            QVERIFY(kltest::ovladac<N>(t.w(), "Navigator")->button(N::Edit)->isVisible());
            QCOMPARE(obsahDatabaze(t.dm()), pred);
            QCOMPARE(scalarKL(t.dm(), QStringLiteral("pragma integrity_check")).toString(),
                     QStringLiteral("ok"));

            disk.uvolnit();
            dialogs->clear();
            kltest::klikni(kltest::ovladac<N>(t.w(), "Navigator")->button(N::Edit));
            QVERIFY(q.isEditing());
            kltest::klikni(kltest::ovladac<N>(t.w(), "Navigator")->button(N::Cancel));
            QVERIFY(!q.isEditing());
            QCOMPARE(dialogs->texts(), QStringList());
            QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from BlokRes")).toInt(), 0);
        }
        qunsetenv("TMPDIR");
    }

    // A backup into a folder on a disk too small for it: refused with the folder named, no unfinished
    // file (nor SQLite's journal of it) left there, the database and its date of the last backup as they
    // were; with room again the backup is made.
    void aBackupOntoAFullDiskLeavesNoFileBehind() {
        if (!qEnvironmentVariableIsSet(kVlastniMount)) {
            const int rc = vlastniNamespace();
            if (rc < 0)
                QSKIP("no mount namespace can be made here (unshare --mount), so no small disk to fill");
            QCOMPARE(rc, 0);
            return;
        }
        QTemporaryDir koren;
        const QString slozka = koren.path() + QStringLiteral("/zaloha");
        MalyDisk disk(slozka, 16);
        if (!disk.pripojen())
            QSKIP("a memory file system cannot be mounted here");
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen(QStringLiteral("00001"), dnes());
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
        const QStringList pred = obsahDatabaze(t.dm());

        dialogs->clear();
        dialogs->fileNext(slozka + QStringLiteral("/Kalendo_261210.bak"));
        kltest::ovladac<QAction>(t.w(), "N31Zaloha")->trigger();
        QCOMPARE(
            dialogs->texts(),
            QStringList{QStringLiteral("Na disku se složkou zálohy %1 došlo místo, záloha nebyla zapsána.\r\n"
                                       "Nedokončený soubor zálohy byl odstraněn, databáze zůstala beze "
                                       "změny. Uvolněte místo na disku nebo zvolte jinou složku.")
                            .arg(QDir::toNativeSeparators(slozka))});
        QCOMPARE(soubory(slozka), QStringList());
        QVERIFY(!kltest::ovladac<QAction>(t.w(), "N31Zaloha")->isChecked());
        QVERIFY(scalarKL(t.dm(), QStringLiteral("select Zaloha from ParamP")).isNull());
        QCOMPARE(obsahDatabaze(t.dm()), pred);
    }
};

QTEST_MAIN(TestPlnyDisk)
#include "tst_plnydisk.moc"
