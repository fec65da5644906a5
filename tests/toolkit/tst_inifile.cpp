/*
 * Checks tk::IniFile, a reader of profile-style settings files, and tk::fromCp1250, the code-page
 * decoder. Each test writes bytes into a file inside a QTemporaryDir, constructs an IniFile on
 * that path and asks for values with readString, passing a marker default so that a missing key is
 * told apart from an empty one. The rows fix the reading rules: names match in any case, blanks
 * are trimmed, a value runs from the first '=' to the line end, and comment lines are skipped.
 * Broken files give no values at all and an error text instead.
 */
#include "toolkit/core/Cp1250.h"
#include "toolkit/core/IniFile.h"

#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

class TestIniFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The program's own code-page table reads every byte as the system's converter does where there is
    // one (Linux with ICU); a Windows build without ICU relies on the table alone.
    void theCodePageTableIsTheSystems() {
        // Without a system converter there is nothing to compare the table with, so the test is
        // skipped rather than failed.
        QStringDecoder system("windows-1250");
        if (!system.isValid())
            QSKIP("this build of Qt has no windows-1250 converter to compare with");
        // Each of the 256 single bytes is decoded on its own by a fresh decoder, so no state left
        // by an earlier byte can change the result.
        for (int b = 0; b < 256; ++b) {
            const QByteArray bajt(1, char(b));
            const QString ocekavany = QStringDecoder("windows-1250")(bajt);
            QCOMPARE(tk::fromCp1250(bajt), ocekavany);
        }
        // A mixed string checks that a run of bytes decodes in sequence as well as byte by byte.
        QCOMPARE(tk::fromCp1250("t\xF8i \x9Alapka \xC8\xE1st"), QStringLiteral("tři šlapka Část"));
    }
    void privateProfileSemantics_data() {
        QTest::addColumn<QString>("content"); // empty: no file at all
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // The shared file: DataSource has blanks around '=' and after its value, Psw has nothing
        // after '=', and [Other] holds User twice.
        const QString file = QStringLiteral("[Connect]\r\nUser=sa\r\nPsw=\r\nDataSource = .\\KINEMO \r\n"
                                            "[Other]\r\nUser=other\r\nUser=second\r\n");
        // An empty content column writes no file, so exists() is false and every key gives the
        // default.
        QTest::newRow("missing file") << QString() << "Connect"
                                      << "User"
                                      << "<default>";
        QTest::newRow("missing section") << file << "Nothing"
                                         << "User"
                                         << "<default>";
        QTest::newRow("missing key") << file << "Connect"
                                     << "IdPc"
                                     << "<default>";
        // A key that is present with an empty value returns the empty string, not the default.
        QTest::newRow("empty key") << file << "Connect"
                                   << "Psw"
                                   << "";
        QTest::newRow("present key") << file << "Connect"
                                     << "User"
                                     << "sa";
        // Section and key names match regardless of case.
        QTest::newRow("other case") << file << "CONNECT"
                                    << "user"
                                    << "sa";
        QTest::newRow("blanks around the value") << file << "connect"
                                                 << "DATASOURCE"
                                                 << ".\\KINEMO";
        // Of two equal keys in one section, the first one's value is returned.
        QTest::newRow("first of two") << file << "Other"
                                      << "User"
                                      << "other";
    }

    void privateProfileSemantics() {
        QFETCH(QString, content);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kinemo.INI"));
        // The QFile is closed when it leaves this block, so the bytes are on disk before IniFile
        // reads the path.
        if (!content.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content.toUtf8());
        }
        const tk::IniFile ini(path);
        QCOMPARE(ini.exists(), !content.isEmpty());
        QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
    }

    // Every character after the first '=' up to the end of the line is the value: a folder or a password
    // with ';' in it, or a long one, is never cut.
    void valuesAreKeptWhole_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("key"); // in the section Connect
        QTest::addColumn<QString>("expected");
        const QByteArray connect("[Connect]\r\n");
        // Values of 300 and 5000 (3 + 4997) characters check that long values come back without
        // being shortened.
        const QByteArray long300(300, 'x');
        const QByteArray long5000 = QByteArray("C:\\") + QByteArray(4997, 'd');
        QTest::newRow("';' in DataSource") << connect + "DataSource=C:\\data;x\r\n"
                                           << "DataSource"
                                           << "C:\\data;x";
        QTest::newRow("';' in Psw") << connect + "Psw=ab;cd\r\nUser=sa\r\n"
                                    << "Psw"
                                    << "ab;cd";
        QTest::newRow("';' after a blank") << connect + "Psw=ab ; cd\r\n"
                                           << "Psw"
                                           << "ab ; cd";
        QTest::newRow("'#' in a value") << connect + "Psw=#1\r\n"
                                        << "Psw"
                                        << "#1";
        QTest::newRow("300 characters") << connect + "DataSource=" + long300 + "\r\nUser=sa\r\n"
                                        << "DataSource" << QString::fromLatin1(long300);
        QTest::newRow("5000 characters") << connect + "DataSource=" + long5000 + "\r\n"
                                         << "DataSource" << QString::fromLatin1(long5000);
        // The key after a 5000-character line is still found, so a long line does not swallow the
        // next one.
        QTest::newRow("line after a long one") << connect + "DataSource=" + long5000 + "\r\nUser=sa\r\n"
                                               << "User"
                                               << "sa";
        // Only the first '=' splits the key from the value, and any later '=' belongs to the
        // value.
        QTest::newRow("'=' in a value") << connect + "IS=Driver={SQL Server};Database Prefix=test_\r\n"
                                        << "IS"
                                        << "Driver={SQL Server};Database Prefix=test_";
        // Blanks and tabs are trimmed around both the key and the value, while the blank inside
        // "sa admin" stays.
        QTest::newRow("blanks and tabs around") << connect + "  User \t=\t sa admin \t \r\n"
                                                << "User"
                                                << "sa admin";
        // Leading blanks before a key are skipped as well.
        QTest::newRow("indented line after a key") << connect + "User=sa\r\n  Psw=tajne\r\n"
                                                   << "Psw"
                                                   << "tajne";
        // A line whose first non-blank character is ';' or '#' is a comment, even after blanks, so
        // its key is never found.
        QTest::newRow("';' comment line") << connect + "; Psw=hidden\r\n"
                                          << "Psw"
                                          << "<default>";
        QTest::newRow("'#' comment line") << connect + "  # Psw=hidden\r\nUser=sa\r\n"
                                          << "Psw"
                                          << "<default>";
        QTest::newRow("empty value") << connect + "Psw=   \r\n"
                                     << "Psw"
                                     << "";
        // A line without '=' defines no key, so the default comes back.
        QTest::newRow("key without '='") << connect + "Psw\r\n"
                                         << "Psw"
                                         << "<default>";
        QTest::newRow("line ends LF") << QByteArray("[Connect]\nUser=sa\nPsw=x;y\n") << "Psw"
                                      << "x;y";
        // The last line counts even without a line end.
        QTest::newRow("last line without its end") << connect + "Psw=x;y"
                                                   << "Psw"
                                                   << "x;y";
        // Blanks inside the brackets are trimmed from the section name.
        QTest::newRow("section name with blanks") << QByteArray("[ Connect ]\r\nPsw=a\r\n") << "Psw"
                                                  << "a";
        // A Psw under [Jine] is not seen when asking in Connect, because a section ends where the
        // next one begins.
        QTest::newRow("key of another section") << connect + "[Jine]\r\nPsw=a\r\n"
                                                << "Psw"
                                                << "<default>";
        // Only ordinary blanks and tabs are trimmed, so the trailing no-break space stays part of
        // the value.
        QTest::newRow("no-break space is no blank") << connect + "Psw=heslo\xC2\xA0\r\n"
                                                    << "Psw" << QStringLiteral("heslo\u00A0");
        // A UTF-8 byte-order mark before the first section is skipped, so [Connect] is still
        // recognised.
        QTest::newRow("UTF-8 byte order mark") << "\xEF\xBB\xBF" + connect + "User=sa\r\n"
                                               << "User"
                                               << "sa";
    }

    void valuesAreKeptWhole() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kinemo.INI"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        // Closed explicitly so that the written bytes are flushed before the IniFile opens the
        // same path.
        f.close();
        const tk::IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("Connect"), key, QStringLiteral("<default>")), expected);
    }

    // Files as they come from elsewhere: CR-only line ends and UTF-16 with its byte-order mark are read as
    // what they are; a file that cannot be read as a settings text gives no value at all and says why,
    // naming the file. Exactly at the limits a file is still read.
    void craftedFiles_data() {
        QTest::addColumn<QByteArray>("bytes"); // "<folder>": a folder stands at the file's path
        QTest::addColumn<QString>("psw");      // the value of Psw in section Connect
        QTest::addColumn<QString>("why");      // empty: the file is read
        const QString text = QStringLiteral("[Connect]\r\nDataSource=Sklad Ústí\r\nPsw=tři;4\r\n");
        // Builds UTF-16 by hand: the mark FF FE or FE FF comes first, then each UTF-16 unit as two
        // bytes, low byte first when le is true. For 'A' (0x0041) that is 41 00 in LE and 00 41 in
        // BE. Units are written as they are, so a lone surrogate passes through.
        const auto utf16 = [](const QString& t, bool le) {
            QByteArray b = le ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
            for (QChar c : t) {
                const char hi = char(c.unicode() >> 8), lo = char(c.unicode() & 0xff);
                b.append(le ? lo : hi).append(le ? hi : lo);
            }
            return b;
        };
        // The same text with every CR LF turned into a bare CR.
        const QString cr = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        QTest::newRow("CR line ends") << cr.toUtf8() << "tři;4"
                                      << "";
        QTest::newRow("CR line ends, cp1250") << QByteArray("[Connect]\rUser=sa\rPsw=t\xF8i;4\r") << "tři;4"
                                              << "";
        // All three kinds of line end appear in one file. The Psw under [Other] must not be taken,
        // and the last line has no end.
        QTest::newRow("CR, LF and CR LF mixed")
            << QByteArray("[Other]\rPsw=no\n[Connect]\r\nPsw=tři;4") << "tři;4"
            << "";
        QTest::newRow("UTF-16 LE") << utf16(text, true) << "tři;4"
                                   << "";
        QTest::newRow("UTF-16 BE") << utf16(text, false) << "tři;4"
                                   << "";
        QTest::newRow("UTF-16 LE, CR line ends") << utf16(cr, true) << "tři;4"
                                                 << "";
        const QByteArray connect("[Connect]\r\nUser=sa\r\n");
        // "Psw=" plus kMaxLine - 4 letters makes a line of exactly kMaxLine characters, the
        // longest one still accepted.
        const QByteArray dlouhy = "Psw=" + QByteArray(tk::IniFile::kMaxLine - 4, 'p');
        QTest::newRow("a line of the longest length") << connect + dlouhy + "\r\n"
                                                      << QString::fromLatin1(dlouhy.mid(4)) << "";
        QByteArray velky = connect + "Psw=tři;4\r\n";
        // Pads with comment chunks of up to 1024 bytes until the size is exactly kMaxSize. Each
        // chunk is "; ", dashes and CR LF, zbyva bytes in all, and a zbyva of 4 gives "; " and CR
        // LF with no dashes. When fewer than 4 bytes remain they are filled with LF, so the total
        // still lands exactly on kMaxSize.
        while (velky.size() < tk::IniFile::kMaxSize) {
            const qsizetype zbyva = std::min<qsizetype>(1024, tk::IniFile::kMaxSize - velky.size());
            velky += zbyva < 4 ? QByteArray(zbyva, '\n') : "; " + QByteArray(zbyva - 4, '-') + "\r\n";
        }
        QTest::newRow("a file of the largest size") << velky << "tři;4"
                                                    << "";

        // The explicit length keeps the embedded NUL, which the one-argument constructor would
        // stop at. Although Psw comes before the NUL, the whole file is refused.
        QTest::newRow("NUL in the text")
            << connect + "Psw=tři;4\r\n" + QByteArray("IdPc=A\0B\r\n", 11) << "<default>"
            << "obsahuje znak NUL (text v UTF-16 musí začínat značkou pořadí "
               "bajtů)";
        // Dropping the mark leaves UTF-16 whose zero high bytes read as NUL, hence the hint about
        // the byte-order mark.
        QTest::newRow("UTF-16 without its mark") << utf16(text, true).mid(2) << "<default>"
                                                 << "obsahuje znak NUL (text v UTF-16 musí začínat značkou "
                                                    "pořadí bajtů)";
        // A NUL inside marked UTF-16 is refused without the byte-order-mark hint, because the mark
        // is present.
        QTest::newRow("NUL in UTF-16")
            << utf16(QStringLiteral("[Connect]\r\nPsw=a") + QChar(0), true) << "<default>"
            << "obsahuje znak NUL";
        // Chopping one byte leaves an odd byte count, which does not make whole UTF-16 units.
        QTest::newRow("UTF-16 cut in a character") << utf16(text, true).chopped(1) << "<default>"
                                                   << "není platný text UTF-16";
        // A lone surrogate without its other half is invalid UTF-16.
        QTest::newRow("UTF-16 with half a character")
            << utf16(QStringLiteral("[Connect]\r\nPsw=a") + QChar(0xD83D) + QStringLiteral("\r\n"), true)
            << "<default>"
            << "není platný text UTF-16";
        // One more letter makes the third line, after [Connect] and User=sa, one character longer
        // than kMaxLine.
        QTest::newRow("a line too long") << connect + dlouhy + "p\r\nIdPc=A\r\n"
                                         << "<default>"
                                         << "řádek 3 je delší než 65536 znaků";
        // The eight bytes of "IdPc=A\r\n" take the file past kMaxSize.
        QTest::newRow("a file too large") << velky + "IdPc=A\r\n"
                                          << "<default>"
                                          << "je větší než 1 MiB";
        // This marker value makes the test create a directory at the file's path instead of
        // writing bytes.
        QTest::newRow("a folder") << QByteArray("<folder>") << "<default>"
                                  << "je to složka, ne soubor";
    }

    void craftedFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, psw);
        QFETCH(QString, why);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kinemo.INI"));
        if (bytes == "<folder>") {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // Comparing the written count confirms that even the largest file was written whole.
            QCOMPARE(f.write(bytes), bytes.size());
        }
        const tk::IniFile ini(path);
        // exists() is true even for unreadable files and for the folder, so the failure shows only
        // through error().
        QVERIFY(ini.exists());
        QCOMPARE(
            ini.readString(QStringLiteral("Connect"), QStringLiteral("Psw"), QStringLiteral("<default>")),
            psw);
        if (why.isEmpty()) {
            QCOMPARE(ini.error(), QString());
            return;
        }
        // The error names the file with native separators and says that without it the program
        // will not connect.
        QCOMPARE(ini.error(), QStringLiteral("Soubor nastavení %1 nelze přečíst: %2.\r\nProgram se bez něj k "
                                             "databázi nepřipojí; opravte jej nebo jej nahraďte platným.")
                                  .arg(QDir::toNativeSeparators(path), why));
        // User=sa is valid text in most of the failing files, yet it too gives the default, so a
        // refused file yields no value at all.
        QCOMPARE(
            ini.readString(QStringLiteral("Connect"), QStringLiteral("User"), QStringLiteral("<default>")),
            QStringLiteral("<default>"));
    }

    // Stations on Czech Windows write the file in their ANSI code page; one edited by a newer tool is UTF-8.
    void encodingOfTheFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("dataSource");
        QTest::addColumn<QString>("password");
        const QString sklad = QStringLiteral("Sklad Ústí");
        const QString heslo = QStringLiteral("tři");
        // Each row gives the same values in a different encoding, so the reader has to tell the
        // encoding from the file's own bytes.
        QTest::newRow("cp1250") << QByteArray("[Connect]\r\nDataSource=Sklad \xDAst\xED\r\nPsw=t\xF8i\r\n")
                                << sklad << heslo;
        QTest::newRow("utf-8") << (QStringLiteral("[Connect]\r\nDataSource=") + sklad +
                                   QStringLiteral("\r\nPsw=") + heslo + QStringLiteral("\r\n"))
                                      .toUtf8()
                               << sklad << heslo;
        QTest::newRow("cp1250 with ';'") << QByteArray("[Connect]\r\nDataSource=\xC8\xE1st;1\r\nPsw=\xE8"
                                                       "a;j\r\n")
                                         << QStringLiteral("Část;1") << QStringLiteral("ča;j");
        QTest::newRow("utf-8 with ';'")
            << QStringLiteral("[Connect]\r\nDataSource=Část;1\r\nPsw=ča;j\r\n").toUtf8()
            << QStringLiteral("Část;1") << QStringLiteral("ča;j");
        // Pure ASCII with LF line ends reads the same whichever way it is taken.
        QTest::newRow("plain ascii") << QByteArray("[Connect]\nDataSource=srv\nPsw=abc\n")
                                     << QStringLiteral("srv") << QStringLiteral("abc");
    }

    void encodingOfTheFile() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, dataSource);
        QFETCH(QString, password);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Kinemo.INI"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const tk::IniFile ini(path);
        QCOMPARE(ini.readString(QStringLiteral("Connect"), QStringLiteral("DataSource"), QString()),
                 dataSource);
        QCOMPARE(ini.readString(QStringLiteral("Connect"), QStringLiteral("Psw"), QString()), password);
    }
};

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
