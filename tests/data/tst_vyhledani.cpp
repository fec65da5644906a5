// The data module's named look-ups: each finds its row by bound values on its own query, in the database
// where the rows live, and leaves the shared datasets where they were.

#include "data/DmKL.h"
#include "data/KLConect.h"
#include "support/KalendoFixture.h"
#include "support/tk_TestEnv.h"

#include <QtTest>

using namespace kltest;

// A new program folder and data module are made before each test and dropped after it, so rows
// inserted by one test never reach the next.
class TestVyhledani : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramFolder> folder_;
    // Opened in init from the folder's configuration and reset in cleanup before the folder.
    std::unique_ptr<TDmKL> dm_;

    // Clients and workers from Kinemo, as the start sequence moves them there.
    void zKinema() {
        // zKinema creates the second database and connects it through PripojKN, which counts its
        // failures in chyby. It then moves the clients and workers datasets onto SpojeniKN,
        // closing each before its connection changes and opening it again on the new one.
        folder_->createKinemo();
        int chyby = 0;
        PripojKN(*dm_, chyby, folder_->ini());
        QCOMPARE(chyby, 0);
        for (tk::Dataset* d : {dm_->ciselniky().QPacienti, dm_->ciselniky().QPracov}) {
            d->close();
            d->setConnection(dm_->SpojeniKN);
            d->open();
        }
    }

private Q_SLOTS:
    void init() {
        tktest::installTestEnvironment();
        folder_ = std::make_unique<ProgramFolder>();
        folder_->createKalendo();
        dm_ = openKalendo(*folder_);
        // Two workplaces with different flags, two holidays of 2026, and four clients: one with a
        // nine-digit birth number, one with none, one whose name runs past 30 characters. Two
        // workers follow, one without a title.
        execKL(*dm_,
               QStringLiteral("insert into Objekt (Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv) values "
                              "('00001','Vana',30,'03',1,1,0,0,0),('00002','Magnet',20,'00',0,1,1,0,1)"));
        execKL(*dm_, QStringLiteral("insert into Svatek (Datum,Nazev) values ('2026-12-24 00:00:00.000',"
                                    "'Štědrý den'),('2026-12-25 00:00:00.000','1. svátek vánoční')"));
        execKL(*dm_, QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) values "
                                    "('8551011234','Ing.','NOVÁKOVÁ','Jana'),"
                                    "('535228123','','DVOŘÁK','Petr'),"
                                    "('','','BEZRODNÁ','Anna'),"
                                    "('7001011111','prof.','VELMIDLOUHÉPŘÍJMENÍ','Maxmiliána')"));
        execKL(*dm_, QStringLiteral("insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values "
                                    "('01','MUDr.','Malá','Eva'),('02','','Velký','Adam')"));
        // The shared datasets are requeried so they show the inserted rows; the tests then check
        // that look-ups leave them where they were.
        for (tk::Dataset* d : {dm_->ciselniky().QObjekt, dm_->ciselniky().QPacienti, dm_->ciselniky().QPracov,
                               dm_->ciselniky().QSvatek})
            d->requery();
    }
    void cleanup() {
        dm_.reset();
        folder_.reset();
    }

    void holidays() {
        // SvatekDne matches the whole date, so the same day of 2025 has no holiday. SvatkyRoku is
        // true only for 2026, the one year with rows.
        QCOMPARE(dm_->ciselniky().SvatekDne(QDate(2026, 12, 24)).value_or(QString()),
                 QStringLiteral("Štědrý den"));
        QVERIFY(!dm_->ciselniky().SvatekDne(QDate(2026, 12, 23)));
        QVERIFY(!dm_->ciselniky().SvatekDne(QDate(2025, 12, 24)));
        QVERIFY(dm_->ciselniky().SvatkyRoku(2026));
        QVERIFY(!dm_->ciselniky().SvatkyRoku(2027));
        QVERIFY(!dm_->ciselniky().SvatkyRoku(2025));
    }

    void workplaceByCodeMovesNoCursor() {
        // The list is put on 00001 before 00002 is looked up; the current code read afterwards
        // shows the look-up ran on its own query.
        dm_->ciselniky().QObjekt->first();
        const std::optional<Pracoviste> p = dm_->ciselniky().NajdiPracoviste(QStringLiteral("00002"));
        QVERIFY(p);
        QCOMPARE(p->nazev, QStringLiteral("Magnet"));
        QCOMPARE(p->interval, 20);
        QCOMPARE(p->kpr, QStringLiteral("00"));
        // The flags follow the inserted row for 00002: Gpp 0, Gin 1, So 1, Ne 0, Sv 1.
        QVERIFY(!p->gpp && p->gin && p->so && !p->ne && p->sv);
        QCOMPARE(dm_->ciselniky().QObjektKod->asString(),
                 QStringLiteral("00001")); // the list's row stays current
        // An unknown code and an empty one both give no value.
        QVERIFY(!dm_->ciselniky().NajdiPracoviste(QStringLiteral("00003")));
        QVERIFY(!dm_->ciselniky().NajdiPracoviste(QString()));
    }

    void workersAreNamedTitleFirst_data() {
        QTest::addColumn<bool>("kinemo");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("jmeno"); // empty: not found
        // A worker is named title, surname, first name; with no title the name starts with the
        // surname, without a leading blank.
        QTest::newRow("own, title") << false << "01"
                                    << "MUDr. Malá Eva";
        QTest::newRow("own, no title") << false << "02"
                                       << "Velký Adam";
        QTest::newRow("own, unknown") << false << "03"
                                      << "";
        // All own workers are deleted first, so this name can only come from the second database.
        QTest::newRow("kinemo") << true << "01"
                                << "MUDr. Malá Eva";
    }
    void workersAreNamedTitleFirst() {
        QFETCH(bool, kinemo);
        QFETCH(QString, kod);
        QFETCH(QString, jmeno);
        if (kinemo) {
            execKL(*dm_, QStringLiteral("delete from Pracov"));
            zKinema();
        }
        // value_or turns no result into an empty string, so the rows that expect nobody compare
        // against an empty name.
        QCOMPARE(dm_->ciselniky().JmenoPracovnika(kod).value_or(QString()), jmeno);
    }

    void clientsByIdentifierOrBirthNumber_data() {
        QTest::addColumn<bool>("kinemo");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("jmeno"); // empty: nobody
        // Client names run surname, first name, title, and an empty title leaves a trailing blank.
        // Identifiers 11, 12 and 14 are expected to name the first, second and fourth inserted
        // clients.
        QTest::newRow("identifier") << false << "11"
                                    << "NOVÁKOVÁ Jana Ing.";
        // Trailing blanks left by the input mask are ignored when the identifier is matched.
        QTest::newRow("identifier with mask blanks") << false << "12        "
                                                     << "DVOŘÁK Petr ";
        QTest::newRow("ten-digit birth number") << false << "8551011234"
                                                << "NOVÁKOVÁ Jana Ing.";
        QTest::newRow("nine-digit birth number") << false << "535228123"
                                                 << "DVOŘÁK Petr ";
        // Surname (19 characters), a blank and the first name (10) make exactly 30. The title,
        // which would bring the name to 36, is therefore cut off.
        QTest::newRow("cut to 30") << false << "14"
                                   << "VELMIDLOUHÉPŘÍJMENÍ Maxmiliána";
        QTest::newRow("unknown identifier") << false << "99"
                                            << "";
        // The client without a birth number must not be found by an empty or blank text.
        QTest::newRow("empty names nobody") << false << ""
                                            << "";
        QTest::newRow("blanks name nobody") << false << "          "
                                            << "";
        // With the second database a short text is taken as a birth number, so 11 names nobody
        // there.
        QTest::newRow("kinemo: short text is a birth number") << true << "11"
                                                              << "";
        QTest::newRow("kinemo: birth number") << true << "535228123"
                                              << "DVOŘÁK Petr ";
    }
    void clientsByIdentifierOrBirthNumber() {
        QFETCH(bool, kinemo);
        QFETCH(QString, text);
        QFETCH(QString, jmeno);
        if (kinemo)
            zKinema();
        QCOMPARE(dm_->ciselniky().JmenoKlienta(text).value_or(QString()), jmeno);
    }

    // What a user can type or paste into a code field reaches the database only as a value.
    void aTypedTextNeverAltersAStatement_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("quote") << "0'1";
        QTest::newRow("or 1=1") << "' or '1'='1";
        QTest::newRow("identifier with sql") << "1 or 1=1";
        QTest::newRow("statement") << "1; delete from Objekt";
        QTest::newRow("comment") << "00001'--";
    }
    void aTypedTextNeverAltersAStatement() {
        QFETCH(QString, text);
        // Each hostile text must find nothing in all three look-ups and leave the row counts at
        // the 2 workplaces and 4 clients inserted in init.
        QVERIFY(!dm_->ciselniky().NajdiPracoviste(text));
        QVERIFY(!dm_->ciselniky().JmenoPracovnika(text));
        QVERIFY(!dm_->ciselniky().JmenoKlienta(text));
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Objekt")).toInt(), 2);
        QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Pacienti")).toInt(), 4);
    }
};

QTEST_MAIN(TestVyhledani)
#include "tst_vyhledani.moc"
