// The build's layer check (cmake/check_layers.cmake): the real sources pass with the build's own table; on
// made-up source folders an include that reaches a library the table does not allow fails the check,
// naming the file and the library reached, whatever form its path takes, while the allowed ones pass; a
// library with a door is reached through that header alone; a table that is malformed or has a cycle is
// refused; the compiler of a library finds only the headers its row gives it.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The outcome of one run of an outside program: `rc` stays -1 when the program does not end within
// the time limit or does not end normally, and `vystup` holds its standard output and error
// together.
struct Vysledek {
    int rc = -1;
    QString vystup;
};

// Runs a program of the build machine (CMake, the compiler) to its end.
Vysledek spust(const QString& program, const QStringList& args) {
    // Each run gets its own process, which is waited for in this function, so no run outlives the
    // test that started it.
    QProcess p;
    // The output and error channels are merged so that every test can search one text for the
    // check's messages, whichever channel the script writes them to.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Vysledek v;
    // A run still going after 60 seconds gives back the default result: `rc` -1 and no output.
    if (!p.waitForFinished(60000))
        return v;
    // A crash is turned into -1 so that its exit code cannot be read as 0, a pass.
    v.rc = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    v.vystup = QString::fromUtf8(p.readAll());
    return v;
}

// Runs the layer script in CMake's script mode with the source folder and the table; `jen`, when
// given, becomes ONLY, which limits the check to one library, and `dalsi` carries extra -D
// definitions such as INCLUDE_FOLDER.
Vysledek zkontroluj(const QString& src, const QString& tabulka, const QString& jen = QString(),
                    const QStringList& dalsi = {}) {
    QStringList args{QStringLiteral("-DSRC_DIR=") + src, QStringLiteral("-DLAYERS=") + tabulka};
    // An empty `jen` leaves ONLY undefined, so the whole tree is checked.
    if (!jen.isEmpty())
        args << QStringLiteral("-DONLY=") + jen;
    // The extra definitions go before -P because CMake only applies -D options that precede -P in
    // script mode.
    args << dalsi << QStringLiteral("-P") << QStringLiteral(KALENDO_CHECK_SCRIPT);
    return spust(QStringLiteral(KALENDO_CMAKE), args);
}

// Writes `text` as UTF-8 into `soubor`, replacing any earlier content; it gives false only when
// the file cannot be opened.
bool zapis(const QString& soubor, const QString& text) {
    // The parent folders are made first, so nested paths such as data/store/Store.cpp can be
    // written into a fresh temporary folder.
    QDir().mkpath(QFileInfo(soubor).path());
    QFile f(soubor);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// A made-up program: a core without widgets, a data layer on it with a store of its own behind one door,
// windows on both (and the store) and a program on top (without the store).
const QString kTabulka = QStringLiteral("# library folder marks -> uses\n"
                                        "core  core       nowidgets ->\n"
                                        "store data/store nowidgets door=data/store/Store.h -> core\n"
                                        "data  data       nowidgets not=core/Boxes.h -> store core\n"
                                        "ui    ui                   -> data store core\n"
                                        "app   app                  -> ui data core\n");

// A source tree under `root`/src with a header in each folder and the table beside it.
struct Program {
    // The temporary folder is deleted with its Program, so each test row starts from a new tree.
    QTemporaryDir root;
    QString src() const { return root.filePath(QStringLiteral("src")); }
    // The table lies beside src/, not in it, so it is never seen as a source.
    QString tabulka() const { return root.filePath(QStringLiteral("layers.txt")); }
    // Writes the table and six headers whose includes all keep the rules of kTabulka, so the tree
    // passes on its own and a refusal can come only from what a test adds; the chain stops at the
    // first failed write.
    bool vytvor(const QString& tabulka = kTabulka) {
        // The temporary folder is checked first, so nothing is written when it could not be made.
        return root.isValid() && zapis(this->tabulka(), tabulka) &&
               zapis(src() + QStringLiteral("/core/Base.h"), QStringLiteral("#pragma once\n")) &&
               zapis(src() + QStringLiteral("/data/Model.h"),
                     QStringLiteral("#pragma once\n#include \"core/Base.h\"\n")) &&
               zapis(src() + QStringLiteral("/data/store/Store.h"),
                     QStringLiteral("#pragma once\n#include \"Inside.h\"\n")) &&
               zapis(src() + QStringLiteral("/data/store/Inside.h"),
                     QStringLiteral("#pragma once\n#include \"core/Base.h\"\n")) &&
               zapis(src() + QStringLiteral("/ui/Panel.h"),
                     QStringLiteral("#pragma once\n#include \"data/Model.h\"\n")) &&
               zapis(src() + QStringLiteral("/app/Okno.h"),
                     QStringLiteral("#pragma once\n#include \"ui/Panel.h\"\n"));
    }
};

} // namespace

// The script, CMake and the compiler are run as outside programs; the KALENDO_ names are pasted
// into QStringLiteral, so each must expand to a string literal.
class TestVrstvy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The real tree is checked as a whole with the real table, and the script's output is printed
    // when it fails.
    void theRealSourcesPass() {
        // No ONLY is given, so every library of the real table is checked.
        const Vysledek v = zkontroluj(QStringLiteral(KALENDO_SRC_DIR), QStringLiteral(KALENDO_LAYERS_FILE));
        QVERIFY2(v.rc == 0, qPrintable(v.vystup));
    }

    // Each row puts one include line into a new source of one folder and names what the check must
    // find: a library, a header the table keeps out, "widget", or nothing.
    void anIncludeIsCheckedWhereverItLeads_data() {
        QTest::addColumn<QString>("slozka");
        QTest::addColumn<QString>("radek");
        QTest::addColumn<QString>("dosazeno"); // the library named as reached; empty when allowed

        // Upwards from the data layer, in every form a path can take.
        QTest::newRow("data: from the include root") << "data"
                                                     << "#include \"app/Okno.h\""
                                                     << "app";
        // Angled brackets are judged like quotes: the path is looked up from src/.
        QTest::newRow("data: angled") << "data"
                                      << "#include <app/Okno.h>"
                                      << "app";
        // Resolved from the file's own folder: src/data/../app/Okno.h is src/app/Okno.h.
        QTest::newRow("data: up one folder") << "data"
                                             << "#include \"../app/Okno.h\""
                                             << "app";
        // From src/data two folders up leads out of src/ and back in, still to src/app.
        QTest::newRow("data: out of src and back") << "data"
                                                   << "#include \"../../src/app/Okno.h\""
                                                   << "app";
        // A path that passes through ui/ and back still ends in app, which data does not use.
        QTest::newRow("data: through another folder") << "data"
                                                      << "#include \"ui/../app/Okno.h\""
                                                      << "app";
        // src/data/./../ui/Panel.h comes down to src/ui/Panel.h, so ui is the library reached.
        QTest::newRow("data: from here") << "data"
                                         << "#include \"./../ui/Panel.h\""
                                         << "ui";
        // Blanks before and after the hash and around "include" still make an include line.
        QTest::newRow("data: blanks") << "data"
                                      << "  #  include   \"ui/Panel.h\""
                                      << "ui";
        // From the windows to the program, and from the core to anything.
        QTest::newRow("ui: from the include root") << "ui"
                                                   << "#include \"app/Okno.h\""
                                                   << "app";
        // ui uses data, store and core, but not app, whichever form the path takes.
        QTest::newRow("ui: up one folder") << "ui"
                                           << "#include \"../app/Okno.h\""
                                           << "app";
        // The core row has nothing after its arrow, so any other library is refused.
        QTest::newRow("core: data") << "core"
                                    << "#include \"data/Model.h\""
                                    << "data";
        // From src/core one folder up reaches src/ui.
        QTest::newRow("core: windows up one folder") << "core"
                                                     << "#include \"../ui/Panel.h\""
                                                     << "ui";
        // Widgets where the table marks a library as free of them.
        QTest::newRow("data: a widget") << "data"
                                        << "#include <QWidget>"
                                        << "widget";
        // QColor is a Qt GUI class, not a widget, yet the nowidgets mark refuses it as well;
        // "widget" picks the widget wording of the message.
        QTest::newRow("data: a gui class") << "data"
                                           << "#include <QColor>"
                                           << "widget";
        // A header named through its module folder is caught too.
        QTest::newRow("core: the widgets module") << "core"
                                                  << "#include <QtWidgets/QLabel>"
                                                  << "widget";
        // Printing headers fall under the same mark.
        QTest::newRow("core: printing") << "core"
                                        << "#include <QtPrintSupport/QPrinter>"
                                        << "widget";
        // A header the table keeps from a library, in a folder it may use.
        QTest::newRow("data: the boxes") << "data"
                                         << "#include \"core/Boxes.h\""
                                         << "core/Boxes.h";
        // data uses core, yet its not= mark keeps this one header out; the expected value ends in
        // .h, so the message says "may not include".
        QTest::newRow("data: the boxes up one folder") << "data"
                                                       << "#include \"../core/Boxes.h\""
                                                       << "core/Boxes.h";
        // ui has no not= mark, so the same header passes from there.
        QTest::newRow("ui: the boxes") << "ui"
                                       << "#include \"core/Boxes.h\""
                                       << "";

        // Allowed.
        QTest::newRow("data: the core") << "data"
                                        << "#include \"core/Base.h\""
                                        << "";
        // src/data/../core/Base.h is in core, which data uses.
        QTest::newRow("data: the core up one folder") << "data"
                                                      << "#include \"../core/Base.h\""
                                                      << "";
        // A header beside the file stays in its own library.
        QTest::newRow("data: its own header") << "data"
                                              << "#include \"Model.h\""
                                              << "";
        // Qt Core headers are not caught by the nowidgets mark.
        QTest::newRow("data: Qt core") << "data"
                                       << "#include <QString>"
                                       << "";
        // Standard headers are not taken for a library of the table.
        QTest::newRow("data: the standard library") << "data"
                                                    << "#include <vector>"
                                                    << "";
        // An include behind a line comment is not read as an include.
        QTest::newRow("data: a comment") << "data"
                                         << "// #include \"app/Okno.h\""
                                         << "";
        // ui uses data, so the path up one folder passes.
        QTest::newRow("ui: the data layer") << "ui"
                                            << "#include \"../data/Model.h\""
                                            << "";
        // ui carries no nowidgets mark, so widgets pass there.
        QTest::newRow("ui: a widget") << "ui"
                                      << "#include <QWidget>"
                                      << "";
        // app uses ui.
        QTest::newRow("app: the windows") << "app"
                                          << "#include \"ui/Panel.h\""
                                          << "";
        // app names core in its row, so it may use it directly.
        QTest::newRow("app: the core up one folder") << "app"
                                                     << "#include \"../core/Base.h\""
                                                     << "";
    }
    // The check has to refuse a rule-breaking include in both runs: over the whole tree and with
    // ONLY naming the folder, which works because each folder used here shares its library's name.
    void anIncludeIsCheckedWhereverItLeads() {
        QFETCH(QString, slozka);
        QFETCH(QString, radek);
        QFETCH(QString, dosazeno);
        // A fresh tree per row, so one row's Pravidlo.cpp never lingers into another.
        Program p;
        QVERIFY(p.vytvor());
        QVERIFY(zapis(p.src() + QLatin1Char('/') + slozka + QStringLiteral("/Pravidlo.cpp"),
                      radek + QStringLiteral("\nint x = 0;\n")));
        // The whole tree, and the folder's library alone as the build checks it.
        for (const QString& jen : {QString(), slozka}) {
            // `jen` is empty on the first pass and the folder's name on the second.
            const Vysledek v = zkontroluj(p.src(), p.tabulka(), jen);
            // An allowed include must pass both runs.
            if (dosazeno.isEmpty()) {
                QVERIFY2(v.rc == 0, qPrintable(v.vystup));
                continue;
            }
            // A refusal must end the script with a nonzero code, name the file from src/ on, and
            // give the reason.
            QVERIFY2(v.rc != 0, qPrintable(v.vystup));
            QVERIFY2(v.vystup.contains(QStringLiteral("src/") + slozka + QStringLiteral("/Pravidlo.cpp")),
                     qPrintable(v.vystup));
            // The expected reason: "app" from "data" gives "reaches app, which data may not use",
            // "core/Boxes.h" gives "... may not include", and "widget" gives "Qt widget, gui or
            // printing header, which data".
            const QString proc =
                dosazeno == QLatin1String("widget")
                    ? QStringLiteral("Qt widget, gui or printing header, which ") + slozka
                    : QStringLiteral("reaches ") + dosazeno + QStringLiteral(", which ") + slozka +
                          (dosazeno.endsWith(QLatin1String(".h")) ? QStringLiteral(" may not include")
                                                                  : QStringLiteral(" may not use"));
            QVERIFY2(v.vystup.contains(proc), qPrintable(v.vystup));
        }
    }

    // A library with a door: the others that may use it include that header and no other of its folder.
    void aDoorIsTheOnlyWayIn_data() {
        // The file to write, given from src/, so its folder chooses the library.
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<QString>("radek");
        QTest::addColumn<QString>("duvod"); // what the refusal says; empty when allowed

        // The same refusal is expected from every path that comes down to the store's inner
        // header.
        const QString dovnitr = QStringLiteral("reaches data/store/Inside.h, which is no door of store");
        // ui names store in its row, so the door header is open to it.
        QTest::newRow("ui: the door") << "ui/Okno.cpp"
                                      << "#include \"data/store/Store.h\"" << QString();
        QTest::newRow("ui: the door angled") << "ui/Okno.cpp"
                                             << "#include <data/store/Store.h>" << QString();
        // Quoted includes are found beside the file: from src/data, store/Store.h is the door.
        QTest::newRow("data: the door from beside") << "data/Model.cpp"
                                                    << "#include \"store/Store.h\"" << QString();
        // A library's own files may include any of its headers, not just its door.
        QTest::newRow("store: its own inside") << "data/store/Store.cpp"
                                               << "#include \"Inside.h\"" << QString();
        // ui may use the store, but only through its door.
        QTest::newRow("ui: the inside") << "ui/Okno.cpp"
                                        << "#include \"data/store/Inside.h\"" << dovnitr;
        // From src/ui, ../data/store/Inside.h is the same inner header.
        QTest::newRow("ui: the inside up one folder") << "ui/Okno.cpp"
                                                      << "#include \"../data/store/Inside.h\"" << dovnitr;
        // The path runs through the store's folder, but it comes down to Inside.h, not the door.
        QTest::newRow("ui: the inside past the door")
            << "ui/Okno.cpp"
            << "#include \"data/store/../store/Inside.h\"" << dovnitr;
        // From src/data, store/Inside.h is found beside the file and refused like the rest.
        QTest::newRow("data: the inside from beside") << "data/Model.cpp"
                                                      << "#include \"store/Inside.h\"" << dovnitr;
        // The door opens only to the libraries whose row names the store.
        QTest::newRow("app: the door, not given the store")
            << "app/Okno.cpp"
            << "#include \"data/store/Store.h\"" << QStringLiteral("reaches store, which app may not use");
        // The store's row uses core alone, so it cannot reach back into the data layer that sits
        // on it.
        QTest::newRow("store: the data layer back")
            << "data/store/Store.cpp"
            << "#include \"data/Model.h\"" << QStringLiteral("reaches data, which store may not use");
    }
    // Writes one file with one include line into a fresh tree and checks the whole tree.
    void aDoorIsTheOnlyWayIn() {
        QFETCH(QString, soubor);
        QFETCH(QString, radek);
        QFETCH(QString, duvod);
        Program p;
        QVERIFY(p.vytvor());
        // The file's folder decides its library: data/store/Store.cpp is in store, data/Model.cpp
        // in data.
        QVERIFY(zapis(p.src() + QLatin1Char('/') + soubor, radek + QStringLiteral("\nint x = 0;\n")));
        // No ONLY is given, so rows in every library are checked in one run.
        const Vysledek v = zkontroluj(p.src(), p.tabulka());
        if (duvod.isEmpty()) {
            QVERIFY2(v.rc == 0, qPrintable(v.vystup));
            return;
        }
        QVERIFY2(v.rc != 0, qPrintable(v.vystup));
        // The refusal quotes the failing line after the file's path, e.g. "src/ui/Okno.cpp:
        // #include \"data/store/Inside.h\"".
        QVERIFY2(v.vystup.contains(QStringLiteral("src/") + soubor + QStringLiteral(": ") + radek),
                 qPrintable(v.vystup));
        QVERIFY2(v.vystup.contains(duvod), qPrintable(v.vystup));
    }

    // Each library compiles against a folder of the headers its row gives it: the compiler itself finds
    // no header of a library the row does not reach, nor the inside of a library behind a door.
    void theCompilerSeesOnlyWhatTheRowGives_data() {
        // `najde` tells whether the compiler must find the included header.
        QTest::addColumn<QString>("knihovna");
        QTest::addColumn<QString>("radek");
        QTest::addColumn<bool>("najde");

        // ui's row names store, and the door header is what it is given.
        QTest::newRow("ui: the store's door") << "ui"
                                              << "#include \"data/store/Store.h\"" << true;
        QTest::newRow("ui: its own header") << "ui"
                                            << "#include \"ui/Panel.h\"" << true;
        // app/Okno.h includes ui/Panel.h, which includes data/Model.h, which includes core/Base.h,
        // so all four must be present for the check to pass.
        QTest::newRow("app: the core, through what it uses") << "app"
                                                             << "#include \"app/Okno.h\"" << true;
        // The store gets its own inner headers.
        QTest::newRow("store: its own inside") << "store"
                                               << "#include \"data/store/Inside.h\"" << true;
        // ui is given the store's door and nothing behind it.
        QTest::newRow("ui: the store's inside") << "ui"
                                                << "#include \"data/store/Inside.h\"" << false;
        // data does not use ui, so no ui header is given to it.
        QTest::newRow("data: a window's header") << "data"
                                                 << "#include \"ui/Panel.h\"" << false;
        // core uses nothing, so it gets no header of data.
        QTest::newRow("core: the data layer") << "core"
                                              << "#include \"data/Model.h\"" << false;
        // The store's row has no data, so data/Model.h is not given.
        QTest::newRow("store: the data layer back") << "store"
                                                    << "#include \"data/Model.h\"" << false;
    }
    // The script, run with ONLY and INCLUDE_FOLDER, must fill that folder with what the library
    // may see; the compiler then checks a source whose one include path is that folder.
    void theCompilerSeesOnlyWhatTheRowGives() {
        QFETCH(QString, knihovna);
        QFETCH(QString, radek);
        QFETCH(bool, najde);
        Program p;
        QVERIFY(p.vytvor());
        // The folder lies beside src/, outside the tree the script checks.
        const QString slozka = p.root.filePath(QStringLiteral("include"));
        const Vysledek cmake =
            zkontroluj(p.src(), p.tabulka(), knihovna, {QStringLiteral("-DINCLUDE_FOLDER=") + slozka});
        // The script has to succeed before the compile means anything.
        QVERIFY2(cmake.rc == 0, qPrintable(cmake.vystup));

        // A source of the library, kept outside src/ so that nothing is found beside it.
        const QString zdroj = p.root.filePath(QStringLiteral("zdroj.cpp"));
        // The source sits at the root, where src/ and include/ are folders, so a quoted include
        // cannot be found beside it under src/.
        QVERIFY(zapis(zdroj, radek + QStringLiteral("\nint x = 0;\n")));
        // -fsyntax-only parses without output files, and the one -I means any header found came
        // from the filled folder.
        const Vysledek cxx = spust(QStringLiteral(KALENDO_CXX),
                                   {QStringLiteral("-fsyntax-only"), QStringLiteral("-I"), slozka, zdroj});
        const QString& vystup = cxx.vystup;
        if (najde) {
            QVERIFY2(cxx.rc == 0, qPrintable(vystup));
        } else {
            QVERIFY2(cxx.rc != 0, qPrintable(vystup));
            // The exit code alone could come from any error; GCC and Clang say "No such file or
            // directory" for a header they cannot find.
            QVERIFY2(vystup.contains(QStringLiteral("No such file")), qPrintable(vystup));
        }
    }

    // The build's own table, on a made-up tree with its folders: the folder cycles stay broken.
    void theBuildsTableKeepsTheFoldersApart_data() {
        // Each row is checked against the build's own table in a tree holding just that one file.
        QTest::addColumn<QString>("soubor");
        QTest::addColumn<QString>("radek");
        // True when the build's table must refuse the include.
        QTest::addColumn<bool>("odmitnuto");
        // overview may not reach app.
        QTest::newRow("overview -> app") << "overview/PKalendar.cpp"
                                         << "#include \"app/FoKL.h\"" << true;
        QTest::newRow("maintenance -> app") << "maintenance/Udrzba.cpp"
                                            << "#include \"../app/FoKL.h\"" << true;
        QTest::newRow("maintenance -> overview") << "maintenance/Udrzba.cpp"
                                                 << "#include \"overview/PanelSeznamu.h\"" << true;
        QTest::newRow("data -> maintenance") << "data/UdrzbaDat.cpp"
                                             << "#include \"maintenance/Udrzba.h\"" << true;
        QTest::newRow("data -> app") << "data/KLConect.cpp"
                                     << "#include \"app/FoCekat.h\"" << true;
        QTest::newRow("data -> widgets") << "data/DmKL.cpp"
                                         << "#include \"toolkit/widgets/DBGrid.h\"" << true;
        QTest::newRow("toolkit core -> widgets") << "toolkit/core/Dataset.cpp"
                                                 << "#include \"../widgets/DBGrid.h\"" << true;
        QTest::newRow("reports -> data") << "reports/RvTisk.cpp"
                                         << "#include \"data/DmKL.h\"" << true;
        QTest::newRow("codelists -> overview") << "codelists/FoKlient.cpp"
                                               << "#include \"overview/PanelVyberu.h\"" << true;
        QTest::newRow("codelists -> the data module") << "codelists/FoSvatek.cpp"
                                                      << "#include \"data/DmKL.h\"" << true;
        // codelists may include the history.
        QTest::newRow("codelists -> the history") << "codelists/FoHistorie.cpp"
                                                  << "#include \"data/historie/Historie.h\"" << false;
        QTest::newRow("editing -> overview") << "editing/PanelDetailu.cpp"
                                             << "#include \"overview/PanelVyberu.h\"" << true;
        QTest::newRow("data -> message boxes") << "data/Kontroly.cpp"
                                               << "#include \"toolkit/core/Dialogs.h\"" << true;
        // Only the icon header of the toolkit core is allowed to data here; the message boxes of
        // the row before are refused.
        QTest::newRow("data -> a message's icon") << "data/DmKL.h"
                                                  << "#include \"toolkit/core/MessageIcon.h\"" << false;
        QTest::newRow("app -> message boxes") << "app/ZpravyDat.cpp"
                                              << "#include \"toolkit/core/Dialogs.h\"" << false;
        QTest::newRow("app -> overview") << "app/FoKL.cpp"
                                         << "#include \"overview/Prehled.h\"" << false;
        QTest::newRow("maintenance -> data") << "maintenance/Udrzba.cpp"
                                             << "#include \"data/UdrzbaDat.h\"" << false;
        // The waiting list: the windows given it reach it by its door alone, and it reaches nothing of the
        // data module that composes it.
        QTest::newRow("codelists -> the waiting list") << "codelists/FoNabidka.cpp"
                                                       << "#include \"data/cekatele/Cekatele.h\"" << false;
        // The waiting list may be reached only by its door; its inner SQL header is refused.
        QTest::newRow("codelists -> inside the waiting list")
            << "codelists/FoNabidka.cpp"
            << "#include \"data/cekatele/CekateleSql.h\"" << true;
        QTest::newRow("overview -> inside the waiting list")
            << "overview/PanelSeznamu.cpp"
            << "#include \"../data/cekatele/CekateleSql.h\"" << true;
        QTest::newRow("editing -> the waiting list, not given it")
            << "editing/PanelDetailu.cpp"
            << "#include \"data/cekatele/Cekatele.h\"" << true;
        // The data module may include the waiting list's door.
        QTest::newRow("data -> the waiting list") << "data/DmKL.h"
                                                  << "#include \"data/cekatele/Cekatele.h\"" << false;
        QTest::newRow("data -> inside the waiting list")
            << "data/DmKLCekatele.cpp"
            << "#include \"data/cekatele/CekateleSql.h\"" << true;
        // The waiting list may not reach back to the data module.
        QTest::newRow("the waiting list -> data") << "data/cekatele/Cekatele.cpp"
                                                  << "#include \"data/DmKL.h\"" << true;
        QTest::newRow("the waiting list -> message boxes") << "data/cekatele/Cekatele.cpp"
                                                           << "#include \"toolkit/core/Dialogs.h\"" << true;
        // A widget header inside the waiting list is refused.
        QTest::newRow("the waiting list -> widgets") << "data/cekatele/Cekatele.cpp"
                                                     << "#include <QWidget>" << true;
        // The other services: a window reaches those its row gives it, by their doors; none reaches the
        // data module that composes them, and no service reaches one that uses it.
        QTest::newRow("overview -> the data module") << "overview/PanelSeznamu.cpp"
                                                     << "#include \"data/DmKL.h\"" << true;
        QTest::newRow("app -> the data module") << "app/FoKL.cpp"
                                                << "#include \"data/DmKL.h\"" << true;
        QTest::newRow("maintenance -> the data module") << "maintenance/Udrzba.cpp"
                                                        << "#include \"data/DmKL.h\"" << true;
        QTest::newRow("app -> what the main window is given") << "app/FoKL.cpp"
                                                              << "#include \"data/SluzbyDat.h\"" << false;
        QTest::newRow("editing -> the reservations") << "editing/PanelDetailu.cpp"
                                                     << "#include \"data/rezervace/Rezervace.h\"" << false;
        QTest::newRow("editing -> the history, not given it")
            << "editing/PanelDetailu.cpp"
            << "#include \"data/historie/Historie.h\"" << true;
        QTest::newRow("overview -> inside the reservations")
            << "overview/Prehled.cpp"
            << "#include \"data/rezervace/ZamekDne.h\"" << true;
        QTest::newRow("occupancy -> its figures") << "occupancy/FoVytizeni.cpp"
                                                  << "#include \"data/vytizeni/Vytizeni.h\"" << false;
        QTest::newRow("occupancy -> the reservations, not given them")
            << "occupancy/FoVytizeni.cpp"
            << "#include \"data/rezervace/Rezervace.h\"" << true;
        QTest::newRow("the code lists -> the reservations")
            << "data/ciselniky/CiselnikyDat.cpp"
            << "#include \"data/rezervace/Rezervace.h\"" << true;
        QTest::newRow("the history -> the reservations") << "data/historie/Historie.cpp"
                                                         << "#include \"data/rezervace/Rezervace.h\"" << true;
        QTest::newRow("the reservations -> the data module") << "data/rezervace/Rezervace.cpp"
                                                             << "#include \"data/DmKL.h\"" << true;
    }
    // The temporary tree holds only the row's file, with no table beside it; the build's table is
    // used.
    void theBuildsTableKeepsTheFoldersApart() {
        QFETCH(QString, soubor);
        QFETCH(QString, radek);
        QFETCH(bool, odmitnuto);
        QTemporaryDir root;
        const QString src = root.filePath(QStringLiteral("src"));
        // Only the include line is written and the header it names is never made, so the check
        // judges the path's text, not whether the header exists.
        QVERIFY(zapis(src + QLatin1Char('/') + soubor, radek + QLatin1Char('\n')));
        const Vysledek v = zkontroluj(src, QStringLiteral(KALENDO_LAYERS_FILE));
        // The refusal must match `odmitnuto` in both directions: a wrong pass fails as much as a
        // wrong refusal.
        QVERIFY2((v.rc != 0) == odmitnuto, qPrintable(v.vystup));
        // A refused file must be named from src/ on.
        if (odmitnuto)
            QVERIFY2(v.vystup.contains(QStringLiteral("src/") + soubor), qPrintable(v.vystup));
    }

    // Each row gives a table, at times a stray source, and text the refusal must contain.
    void aBadTableOrAStrayFolderIsRefused_data() {
        QTest::addColumn<QString>("tabulka");
        // Empty for rows whose only fault lies in the table.
        QTest::addColumn<QString>("soubor"); // a source of its own under src/, when given
        QTest::addColumn<QString>("duvod");
        // x uses y and core, y uses x; the message names the libraries of the cycle, here x and y.
        QTest::newRow("a cycle") << kTabulka + QStringLiteral("x x -> y core\ny y -> x\n") << QString()
                                 << QStringLiteral("the libraries x, y use each other in a cycle");
        // A library that only uses the loop is not part of it.
        QTest::newRow("a cycle with a user of it listed first")
            << kTabulka + QStringLiteral("z z -> x\nx x -> y core\ny y -> x\n") << QString()
            << QStringLiteral("the libraries x, y use each other in a cycle");
        // tools uses gone, which has no row, and the message names gone.
        QTest::newRow("a library used but not listed")
            << kTabulka + QStringLiteral("tools tools -> gone\n") << QString() << QStringLiteral("gone");
        // A row without an arrow is quoted as it stands.
        QTest::newRow("no arrow") << QStringLiteral("core core\n") << QString()
                                  << QStringLiteral("core core");
        // The library name ui comes a second time, even with a different folder.
        QTest::newRow("a library listed twice") << kTabulka + QStringLiteral("ui ui2 -> core\n") << QString()
                                                << QStringLiteral("ui is listed twice");
        // The qt= mark links Widgets, which the nowidgets mark forbids.
        QTest::newRow("a library without widgets linking them")
            << QStringLiteral("core core nowidgets qt=Core,Widgets ->\n") << QString()
            << QStringLiteral("core is marked nowidgets but links Qt Widgets");
        // A door must lie in its library's own folder; core/Base.h is outside tools.
        QTest::newRow("a door outside its folder")
            << kTabulka + QStringLiteral("tools tools door=core/Base.h -> core\n") << QString()
            << QStringLiteral("tools: the door core/Base.h lies outside its folder tools");
        // A mark the script does not know is named in the refusal.
        QTest::newRow("an unknown mark")
            << QStringLiteral("core core nogui ->\n") << QString() << QStringLiteral("nogui");
        // The table is sound, but src/tools matches no row, so its file is refused and named.
        QTest::newRow("a folder outside the table")
            << kTabulka << QStringLiteral("tools/Nastroj.cpp") << QStringLiteral("src/tools/Nastroj.cpp");
    }
    // The tree is written with the row's table; the files of the tree keep kTabulka's rules, so a
    // refusal comes from the table or the stray file.
    void aBadTableOrAStrayFolderIsRefused() {
        QFETCH(QString, tabulka);
        QFETCH(QString, soubor);
        QFETCH(QString, duvod);
        Program p;
        // vytvor fails only if the temporary folder or a write fails, not for a bad table.
        QVERIFY(p.vytvor(tabulka));
        if (!soubor.isEmpty())
            QVERIFY(zapis(p.src() + QLatin1Char('/') + soubor, QStringLiteral("int y = 0;\n")));
        // The whole tree is checked, so a stray folder is found wherever it sits.
        const Vysledek v = zkontroluj(p.src(), p.tabulka());
        // Every row here must end the script with a nonzero code.
        QVERIFY2(v.rc != 0, qPrintable(v.vystup));
        QVERIFY2(v.vystup.contains(duvod), qPrintable(v.vystup));
    }
};

// Only processes and files are used, so no GUI application object is needed.
QTEST_GUILESS_MAIN(TestVrstvy)
#include "tst_vrstvy.moc"
