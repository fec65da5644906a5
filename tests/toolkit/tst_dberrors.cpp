// What the general error report tells of a database failure: the common failures a receptionist can act
// on in Czech, the engine's own text only as a detail below.

#include "support/tk_TempDatabase.h"

#include "toolkit/core/Errors.h"

#include <QTest>

class TestDbErrors : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void enginesTexts_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("czech"); // the first line; empty: the text stays as it is
        const QString plno = QStringLiteral("Na disku s databází došlo místo.");
        const QString zamceno = QStringLiteral("Databázi právě používá jiná stanice.");
        const QString cteni = QStringLiteral("Do databáze nelze zapisovat, je přístupná jen pro čtení.");
        QTest::newRow("SQLite full") << "database or disk is full" << plno;
        QTest::newRow("PostgreSQL full")
            << "could not extend file \"base/16384/2619\": No space left on device" << plno;
        QTest::newRow("SQL Server log full")
            << "The transaction log for database 'Kalendo' is full due to 'LOG_BACKUP'." << plno;
        QTest::newRow("SQLite locked") << "database is locked" << zamceno;
        QTest::newRow("PostgreSQL lock timeout") << "canceling statement due to lock timeout" << zamceno;
        QTest::newRow("PostgreSQL deadlock") << "deadlock detected" << zamceno;
        QTest::newRow("SQLite read-only") << "attempt to write a readonly database" << cteni;
        QTest::newRow("PostgreSQL read-only") << "cannot execute INSERT in a read-only transaction" << cteni;
        QTest::newRow("SQLite cannot open") << "unable to open database file"
                                            << QStringLiteral("Soubor databáze nelze otevřít ani vytvořit.");
        QTest::newRow("PostgreSQL login")
            << "FATAL:  password authentication failed for user \"resv\""
            << QStringLiteral("Databázový server odmítl přihlášení: zkontrolujte jméno a heslo v nastavení.");
        QTest::newRow("a rule's own text") << "UNIQUE constraint failed: Objekt.Kod" << QString();
        QTest::newRow("Czech already") << "Kód pracovníka musí být nenulový" << QString();
    }

    void enginesTexts() {
        QFETCH(QString, raw);
        QFETCH(QString, czech);
        const QString shown = tk::readableDatabaseText(raw);
        if (czech.isEmpty()) {
            QCOMPARE(shown, raw);
            return;
        }
        const QStringList lines = shown.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].startsWith(czech), qPrintable(shown));
        QCOMPARE(lines[1], QStringLiteral("Podrobnosti: ") + raw.trimmed());
        // Told once, however many hands the text passes through.
        QCOMPARE(tk::readableDatabaseText(shown), shown);
    }

    // A write on a connection that may only read, on the engine the suite runs on: the general error
    // report says so in Czech.
    void theReportTellsAWriteRefusedInCzech() {
        tktest::TempDatabase db;
        db.exec(QStringLiteral("create table T1 (A integer)"));
        auto jenCteni = db.openAnother(QStringLiteral("ro"));
        jenCteni->close();
        jenCteni->setReadOnly(true);
        jenCteni->open();
        std::exception_ptr chyba;
        try {
            jenCteni->execute(QStringLiteral("insert into T1 (A) values (1)"));
        } catch (...) {
            chyba = std::current_exception();
        }
        QVERIFY(chyba);
        const QString shown = tk::messageOf(chyba).value_or(QString());
        QVERIFY2(shown.startsWith(QStringLiteral("Do databáze nelze zapisovat, je přístupná jen pro čtení.")),
                 qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("\r\nPodrobnosti: ")), qPrintable(shown));
        QCOMPARE(db.scalar(QStringLiteral("select count(*) from T1")).toInt(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDbErrors)
#include "tst_dberrors.moc"
