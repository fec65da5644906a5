// The build's check that the data layer includes no window header: it passes on the real folder and
// fails, naming the file, on a folder where a data file reaches a window.

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Each check runs the layer script as its own CMake process. A pass is exit code 0. A refusal is
// any other code, including the -1 of a run that did not finish.
class TestVrstvy : public QObject {
    Q_OBJECT

    static int check(const QString& folder, QString* output = nullptr) {
        // Merged channels put both stdout and stderr into the output read below, so the file's
        // name is found wherever the script prints it.
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // CMake in script mode (-P) runs the check script with DATA_DIR defined as the folder. The
        // CMake and script paths come from compile definitions.
        p.start(QStringLiteral(KALENDO_CMAKE), {QStringLiteral("-DDATA_DIR=") + folder, QStringLiteral("-P"),
                                                QStringLiteral(KALENDO_CHECK_SCRIPT)});
        // A run that has not exited after 60 seconds counts as -1, a nonzero code.
        if (!p.waitForFinished(60000))
            return -1;
        if (output)
            *output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }

private Q_SLOTS:
    void theDataFolderPasses() { QCOMPARE(check(QStringLiteral(KALENDO_DATA_DIR)), 0); }

    void aWindowHeaderFailsTheBuild_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("refused");
        QTest::newRow("main window") << "#include \"app/FoKL.h\"" << true;
        QTest::newRow("a panel") << "#include \"overview/PanelSeznamu.h\"" << true;
        // Blanks before and after the '#' must not hide an include from the check.
        QTest::newRow("a code list") << "  #  include \"codelists/FoNapovedaP.h\"" << true;
        QTest::newRow("the detail") << "#include <editing/PanelDetailu.h>" << true;
        QTest::newRow("data-aware widgets") << "#include \"toolkit/widgets/DBGrid.h\"" << true;
        QTest::newRow("Qt widgets") << "#include <QWidget>" << true;
        QTest::newRow("Qt widgets module") << "#include <QtWidgets/QLabel>" << true;
        QTest::newRow("message boxes") << "#include \"toolkit/core/Dialogs.h\"" << true;
        // Only Dialogs.h of toolkit/core is refused, and these two rows keep the rule from
        // covering the whole folder.
        QTest::newRow("toolkit core") << "#include \"toolkit/core/Dataset.h\"" << false;
        QTest::newRow("a message's icon") << "#include \"toolkit/core/MessageIcon.h\"" << false;
        QTest::newRow("data") << "#include \"data/Vyber.h\"" << false;
        QTest::newRow("Qt core") << "#include <QString>" << false;
    }
    void aWindowHeaderFailsTheBuild() {
        QFETCH(QString, line);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        QFile f(dir.filePath(QStringLiteral("Pravidlo.cpp")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file opens with an include of DmKL.h that is expected to pass and ends with a plain
        // definition, so the verdict turns on the tested line alone.
        f.write((QStringLiteral("#include \"DmKL.h\"\n") + line + QStringLiteral("\nint x = 0;\n")).toUtf8());
        f.close();
        QString output;
        const int rc = check(dir.path(), &output);
        // A refused line must make the exit code nonzero and an allowed one keep it 0. A refusal
        // must also name the file in the output.
        QCOMPARE(rc != 0, refused);
        if (refused)
            QVERIFY2(output.contains(QStringLiteral("Pravidlo.cpp")), qPrintable(output));
    }
};

QTEST_GUILESS_MAIN(TestVrstvy)
#include "tst_vrstvy.moc"
