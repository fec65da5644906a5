/*
 * Checks the record rules of the data module TDmKL on a newly created database for each test. The
 * rules covered are derived fields (birth date from a birth number, full names, reservation end
 * time and lookups) and zero padding of fixed-length codes. Also covered are defaults of a new
 * workplace taken from the parameter row, refused workplace codes and holiday dates with their
 * dialog texts, and the first client ids. Some tests check in plain SQL how fixed codes compare.
 * Datasets are reached through ciselniky() and rezervace(), and a reservation row is only inserted
 * after zalozDen has founded its day and the cursor stands on the last row.
 */
#include "data/DmKL.h"
#include "support/KalendoFixture.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/SqlQuote.h"

#include <QtTest>
#include <cmath>

using namespace kltest;

namespace {

// Date-times are compared as doubles, so a tolerance of 1e-7 absorbs rounding, such as a date plus
// an encoded time of day.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-7;
}

} // namespace

class TestDmKL : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every test gets a new database: identities and defaults are seen as on a fresh installation.
    void init() {
        // Keeps the returned TestDialogs so tests can read back the exact message texts the rules
        // showed before refusing a post.
        dialogs_ = &tktest::installTestEnvironment();
        folder_ = std::make_unique<ProgramFolder>();
        folder_->createKalendo();
        dm_ = openKalendo(*folder_);
    }
    void cleanup() {
        // The data module is released before the folder it was opened on, the reverse of the order
        // in init.
        dm_.reset();
        folder_.reset();
    }

    void reportProject();
    void birthDate_data();
    void birthDate();
    void fullNames();
    void codePadding_data();
    void codePadding();
    void newWorkplaceDefaults_data();
    void newWorkplaceDefaults();
    void workplaceRefused_data();
    void workplaceRefused();
    void duplicateHoliday_data();
    void duplicateHoliday();
    void firstClientId();
    void reservationRow();
    void fixedCodesCompareWithoutTrailingBlanks();
    void dayQueryOccupiedMark();

private:
    // The writable selection of a workplace-day handed to the rules, and the day founded.
    void zalozDen(const QString& objekt, const QDate& den) {
        // ZalozNovyDen takes no arguments and founds the day of the selection, so NastavVyber must
        // run first with the workplace code and date.
        Vyber v;
        v.datum = den;
        v.obj = true;
        v.objKod = objekt;
        v.objNazvano = true;
        v.zobrazeni = Zobrazeni::Vse;
        dm_->rezervace().NastavVyber(v);
        dm_->rezervace().ZalozNovyDen();
    }
    void addWorkplace(const QString& kod, const QString& nazev) {
        execKL(*dm_, QStringLiteral("insert into Objekt (Kod,Nazev) values (") + tk::sqlText(kod) +
                         QLatin1Char(',') + tk::sqlText(nazev) + QLatin1Char(')'));
    }

    tktest::TestDialogs* dialogs_ = nullptr;
    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<TDmKL> dm_;
};

void TestDmKL::reportProject() {
    // The folder path and file name are joined without a separator, so slozkaProgramu is expected
    // to end with one.
    QCOMPARE(dm_->RvKalendoProjectFile, folder_->slozkaProgramu() + QStringLiteral("Kalendo.rav"));
}

void TestDmKL::birthDate_data() {
    QTest::addColumn<QString>("rc");
    QTest::addColumn<QVariant>("expected"); // a date, the zero date, or no value

    // An expected date of the zero date 0.0 marks a number the rule rejects, while an invalid
    // QVariant marks a null field (empty input only).
    const auto date = [](int y, int m, int d) { return QVariant(tk::encodeDate(y, m, d)); };
    // The month is stored with 50 added for women: 51 gives January and 55 gives May.
    QTest::newRow("women's month 51") << "8551011234" << date(1985, 1, 1);
    QTest::newRow("women's month 55") << "8555011234" << date(1985, 5, 1);
    QTest::newRow("born 2004") << "0411051234" << date(2004, 11, 5);
    // A nine-digit number is always read in the 1900s, so 53 gives 1953, and month 52 is February
    // for a woman.
    QTest::newRow("nine digits") << "535228123" << date(1953, 2, 28);
    QTest::newRow("54 is still 1900s") << "5411301234" << date(1954, 11, 30);
    QTest::newRow("53 with ten digits") << "5301011234" << date(2053, 1, 1);
    QTest::newRow("31 November") << "8511311234" << QVariant(0.0);
    // The day digits here are 41, which no month has, so the result is the zero date like 31
    // November.
    QTest::newRow("fifth digit 4") << "8511411234" << QVariant(0.0);
    QTest::newRow("eight digits") << "85110112" << QVariant(0.0);
    QTest::newRow("empty") << "" << QVariant();
}

void TestDmKL::birthDate() {
    QFETCH(QString, rc);
    QFETCH(QVariant, expected);
    tk::Dataset& q = *dm_->ciselniky().QPacienti;
    q.insert();
    dm_->ciselniky().QPacientiRC->setAsString(rc);
    dm_->ciselniky().QPacientiPrijmeni->setAsString(QStringLiteral("TEST"));
    // Only the empty number leaves the field null; a rejected number gives the non-null zero date.
    QCOMPARE(dm_->ciselniky().QPacientiVDatNar->isNull(), !expected.isValid());
    if (expected.isValid())
        QVERIFY(near(dm_->ciselniky().QPacientiVDatNar->asDateTime(), expected.toDouble()));

    // Read back from the table the same date is derived.
    q.post();
    q.close();
    q.open();
    QVERIFY(q.locate(QStringLiteral("Prijmeni"), QStringLiteral("TEST")));
    QCOMPARE(dm_->ciselniky().QPacientiVDatNar->isNull(), !expected.isValid());
    if (expected.isValid())
        QVERIFY(near(dm_->ciselniky().QPacientiVDatNar->asDateTime(), expected.toDouble()));
}

void TestDmKL::fullNames() {
    tk::Dataset& p = *dm_->ciselniky().QPacienti;
    p.insert();
    dm_->ciselniky().QPacientiTitul->setAsString(QStringLiteral("Ing."));
    dm_->ciselniky().QPacientiPrijmeni->setAsString(QStringLiteral("NOVÁKOVÁ"));
    dm_->ciselniky().QPacientiJmeno->setAsString(QStringLiteral("Jana"));
    // The full name is built as surname, given name, title.
    QCOMPARE(dm_->ciselniky().QPacientiVCeleJmeno->asString(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
    dm_->ciselniky().QPacientiPrijmeni->setAsString(QStringLiteral("SVATOPLUKOVÁ-HRABĚ"));
    dm_->ciselniky().QPacientiJmeno->setAsString(QStringLiteral("Kristýna"));
    QCOMPARE(dm_->ciselniky().QPacientiVCeleJmeno->asString(), QStringLiteral("SVATOPLUKOVÁ-HRABĚ Kristý"));
    p.cancel();

    tk::Dataset& w = *dm_->ciselniky().QPracov;
    w.insert();
    // A new worker row starts with the code "00".
    QCOMPARE(dm_->ciselniky().QPracovKod->asString(), QStringLiteral("00"));
    dm_->ciselniky().QPracovTitul->setAsString(QStringLiteral("MUDr."));
    dm_->ciselniky().QPracovPrijmeni->setAsString(QStringLiteral("Malá"));
    dm_->ciselniky().QPracovJmeno->setAsString(QStringLiteral("Eva"));
    // Unlike a client, a worker's full name leaves out the title "MUDr.".
    QCOMPARE(dm_->ciselniky().QPracovVCeleJmeno->asString(), QStringLiteral("Malá Eva"));
    w.cancel();
}

void TestDmKL::codePadding_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Worker codes are two characters and workplace codes five. Blanks are dropped, even inner
    // ones, and the rest is left-padded with zeros, so "1 23" becomes "00123" and blanks only
    // become all zeros.
    QTest::newRow("worker of a reservation") << "QReserveKodPrac"
                                             << "5 "
                                             << "05";
    QTest::newRow("worker blanks only") << "QReserveKodPrac"
                                        << "  "
                                        << "00";
    QTest::newRow("workplace of a reservation") << "QReserveObjekt"
                                                << "12   "
                                                << "00012";
    QTest::newRow("full workplace kept") << "QReserveObjekt"
                                         << "00012"
                                         << "00012";
    QTest::newRow("workplace code 123") << "QObjektKod"
                                        << "123"
                                        << "00123";
    QTest::newRow("workplace code inner blank") << "QObjektKod"
                                                << "1 23"
                                                << "00123";
    QTest::newRow("workplace code blanks only") << "QObjektKod"
                                                << "     "
                                                << "00000";
    QTest::newRow("permanent worker") << "QObjektKPr"
                                      << "7 "
                                      << "07";
    QTest::newRow("worker code") << "QPracovKod"
                                 << " 3"
                                 << "03";
    QTest::newRow("worker code full") << "QPracovKod"
                                      << "42"
                                      << "42";
}

void TestDmKL::codePadding() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    tk::Dataset* d = field.startsWith(QLatin1String("QReserve"))  ? dm_->rezervace().QReserve
                     : field.startsWith(QLatin1String("QObjekt")) ? dm_->ciselniky().QObjekt
                                                                  : dm_->ciselniky().QPracov;
    tk::Field* f = d->findField(field.mid(d->name().size()));
    QVERIFY(f);
    QCOMPARE(f->name(), field);
    if (d == dm_->rezervace().QReserve) {
        // A reservation is written into a founded day, before its end-of-day row.
        addWorkplace(QStringLiteral("00007"), QStringLiteral("Vířivka"));
        zalozDen(QStringLiteral("00007"), QDate(2026, 12, 10));
        // Inserting while on the last row places the reservation before the day's end-of-day row.
        d->last();
    }
    d->insert();
    f->setAsString(typed);
    // The padded value is read back before any post, so padding happens when the field is set;
    // cancel discards the row.
    QCOMPARE(f->asString(), stored);
    d->cancel();
}

void TestDmKL::newWorkplaceDefaults_data() {
    QTest::addColumn<bool>("pause");
    QTest::addColumn<bool>("weekend");
    // The fresh parameter row has a pause and no work on weekends or holidays.
    QTest::newRow("default parameters") << true << false;
    QTest::newRow("no pause, weekends and holidays") << false << true;
}

void TestDmKL::newWorkplaceDefaults() {
    QFETCH(bool, pause);
    QFETCH(bool, weekend);
    tk::Dataset& par = *dm_->ciselniky().QParamP;
    par.edit();
    if (!pause)
        for (tk::Field* f : {dm_->ciselniky().QParamPPPOdH, dm_->ciselniky().QParamPPPOdM,
                             dm_->ciselniky().QParamPPPDoH, dm_->ciselniky().QParamPPPDoM})
            f->setAsInteger(0);
    dm_->ciselniky().QParamPSo->setAsBoolean(weekend);
    dm_->ciselniky().QParamPNe->setAsBoolean(weekend);
    dm_->ciselniky().QParamPSv->setAsBoolean(weekend);
    par.post();
    QCOMPARE(dm_->ciselniky().QParamPVPP->asBoolean(), pause);

    // A new workplace copies Gpp from VPP and So, Ne and Sv from the parameter row. It starts with
    // Interval 0, KPr "00" and Gin true.
    dm_->ciselniky().QObjekt->insert();
    QCOMPARE(dm_->ciselniky().QObjektInterval->asInteger(), 0);
    QCOMPARE(dm_->ciselniky().QObjektKPr->asString(), QStringLiteral("00"));
    QCOMPARE(dm_->ciselniky().QObjektGpp->asBoolean(), pause);
    QCOMPARE(dm_->ciselniky().QObjektGin->asBoolean(), true);
    QCOMPARE(dm_->ciselniky().QObjektSo->asBoolean(), weekend);
    QCOMPARE(dm_->ciselniky().QObjektNe->asBoolean(), weekend);
    QCOMPARE(dm_->ciselniky().QObjektSv->asBoolean(), weekend);
    dm_->ciselniky().QObjekt->cancel();

    // Put the default row back for the other tests.
    par.edit();
    dm_->ciselniky().QParamPPPOdH->setAsInteger(11);
    dm_->ciselniky().QParamPPPOdM->setAsInteger(30);
    dm_->ciselniky().QParamPPPDoH->setAsInteger(12);
    dm_->ciselniky().QParamPPPDoM->setAsInteger(30);
    dm_->ciselniky().QParamPSo->setAsBoolean(false);
    dm_->ciselniky().QParamPNe->setAsBoolean(false);
    dm_->ciselniky().QParamPSv->setAsBoolean(false);
    par.post();
}

void TestDmKL::workplaceRefused_data() {
    QTest::addColumn<bool>("editing"); // an existing row edited, or a new one
    QTest::addColumn<QString>("kod");
    QTest::addColumn<QString>("message");
    // Both zero and blanks pad to "00000" and are refused as zero. For the edited rows, "0" pads
    // to "00000" and "1" pads to "00001", which duplicates the first workplace.
    QTest::newRow("new, zero code") << false << "00000"
                                    << "Kód pracoviště musí být nenulový";
    QTest::newRow("new, blank code") << false << "     "
                                     << "Kód pracoviště musí být nenulový";
    QTest::newRow("new, duplicate") << false << "00001"
                                    << "Duplicitní kód pracoviště !";
    QTest::newRow("edited, zero code") << true << "0"
                                       << "Kód pracoviště musí být nenulový";
    QTest::newRow("edited, duplicate") << true << "1"
                                       << "Duplicitní kód pracoviště !";
}

void TestDmKL::workplaceRefused() {
    QFETCH(bool, editing);
    QFETCH(QString, kod);
    QFETCH(QString, message);
    addWorkplace(QStringLiteral("00001"), QStringLiteral("Vana"));
    addWorkplace(QStringLiteral("00002"), QStringLiteral("Laser"));
    tk::Dataset& q = *dm_->ciselniky().QObjekt;
    // Requery makes the dataset see the two rows inserted by SQL.
    q.requery();
    if (editing) {
        QVERIFY(q.locate(QStringLiteral("Kod"), QStringLiteral("00002")));
        q.edit();
    } else {
        q.insert();
    }
    dm_->ciselniky().QObjektKod->setAsString(kod);
    dm_->ciselniky().QObjektNazev->setAsString(QStringLiteral("Magnet"));
    // The refused post throws tk::Abort after showing exactly one message. The dataset stays in
    // its state with the typed name kept, so the user can correct the row.
    QVERIFY_THROWS_EXCEPTION(tk::Abort, q.post());
    QCOMPARE(dialogs_->texts(), QStringList{message});
    QCOMPARE(q.state(), editing ? tk::DatasetState::Edit : tk::DatasetState::Insert);
    QCOMPARE(dm_->ciselniky().QObjektNazev->asString(), QStringLiteral("Magnet"));
    q.cancel();
    // After cancel the table is unchanged: two rows, and 00002 still named Laser.
    QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Objekt")).toInt(), 2);
    QCOMPARE(scalarKL(*dm_, QStringLiteral("select Nazev from Objekt where Kod='00002'")).toString(),
             QStringLiteral("Laser"));

    // A proper code then goes through.
    q.insert();
    // "3" is padded to "00003" and posts without a name.
    dm_->ciselniky().QObjektKod->setAsString(QStringLiteral("3"));
    q.post();
    QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Objekt where Kod='00003'")).toInt(), 1);
}

void TestDmKL::duplicateHoliday_data() {
    QTest::addColumn<bool>("editing");
    QTest::newRow("new holiday") << false;
    QTest::newRow("edited holiday") << true;
}

void TestDmKL::duplicateHoliday() {
    QFETCH(bool, editing);
    tk::Dataset& q = *dm_->ciselniky().QSvatek;
    // Holidays are stored on 1 and 6 January 2026. Both a new row and the 6 January row moved to 1
    // January are then refused as duplicates.
    for (int day : {1, 6}) {
        q.insert();
        dm_->ciselniky().QSvatekDatum->setAsDateTime(tk::encodeDate(2026, 1, day));
        dm_->ciselniky().QSvatekNazev->setAsString(QStringLiteral("Svátek %1").arg(day));
        q.post();
    }
    if (editing) {
        QVERIFY(q.locate(QStringLiteral("Nazev"), QStringLiteral("Svátek 6")));
        q.edit();
    } else {
        q.insert();
    }
    dm_->ciselniky().QSvatekDatum->setAsDateTime(tk::encodeDate(2026, 1, 1));
    QVERIFY_THROWS_EXCEPTION(tk::Abort, q.post());
    QCOMPARE(dialogs_->texts(), QStringList{QStringLiteral("Duplicitní Datum !")});
    QCOMPARE(q.state(), editing ? tk::DatasetState::Edit : tk::DatasetState::Insert);
    // The refused date stays in the field and displays as dd.MM.yyyy.
    QCOMPARE(dm_->ciselniky().QSvatekDatum->displayText(), QStringLiteral("01.01.2026"));
    q.cancel();
    QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Svatek")).toInt(), 2);
}

void TestDmKL::firstClientId() {
    tk::Dataset& q = *dm_->ciselniky().QPacienti;
    for (const char* name : {"PRVNÍ", "DRUHÝ"}) {
        q.insert();
        dm_->ciselniky().QPacientiPrijmeni->setAsString(QString::fromUtf8(name));
        q.post();
    }
    q.close();
    q.open();
    QVERIFY(q.locate(QStringLiteral("Prijmeni"), QStringLiteral("PRVNÍ")));
    // On a fresh database the first client gets id 11 and the next gets 12.
    QCOMPARE(dm_->ciselniky().QPacientiIDPacienta->asInteger(), 11);
    QVERIFY(q.locate(QStringLiteral("Prijmeni"), QStringLiteral("DRUHÝ")));
    QCOMPARE(dm_->ciselniky().QPacientiIDPacienta->asInteger(), 12);
}

void TestDmKL::reservationRow() {
    addWorkplace(QStringLiteral("00007"), QStringLiteral("Vířivka"));
    execKL(*dm_, QStringLiteral("insert into Pracov (Kod,Prijmeni,Jmeno) values ('04','Malá','Eva')"));
    dm_->ciselniky().QObjekt->requery();
    dm_->ciselniky().QPracov->requery();

    // Written as a user writes it: into a founded day, before its end-of-day row.
    zalozDen(QStringLiteral("00007"), QDate(2026, 12, 10));
    tk::Dataset& q = *dm_->rezervace().QReserve;
    q.last();
    q.insert();
    dm_->rezervace().QReserveDatumCas->setAsDateTime(tk::encodeDate(2026, 12, 10) + tk::encodeTime(14, 30));
    dm_->rezervace().QReserveDoba->setAsInteger(45);
    dm_->rezervace().QReserveKodPrac->setAsString(QStringLiteral("4 "));
    dm_->rezervace().QReserveJmenoPac->setAsString(QStringLiteral("NOVÁK Jan"));
    q.post();
    q.close();
    q.open();
    // PosledniIDRes holds the id of the reservation just posted, so the reopened dataset can find
    // the row.
    QVERIFY(q.locate(QStringLiteral("IDRes"), dm_->rezervace().PosledniIDRes));
    // Hotovo is filled on post even though it was never set: false, displayed as "N".
    QVERIFY(!dm_->rezervace().QReserveHotovo->isNull());
    QCOMPARE(dm_->rezervace().QReserveHotovo->asBoolean(), false);
    QCOMPARE(dm_->rezervace().QReserveHotovo->displayText(), QStringLiteral("N"));
    QVERIFY(near(dm_->rezervace().QReserveVDen->asDateTime(), tk::encodeDate(2026, 12, 10)));
    QVERIFY(near(dm_->rezervace().QReserveVDatCasOd->asDateTime(),
                 tk::encodeDate(2026, 12, 10) + tk::encodeTime(14, 30)));
    QVERIFY(near(dm_->rezervace().QReserveVDatCasDo->asDateTime(),
                 tk::encodeDate(2026, 12, 10) + tk::encodeTime(15, 15)));
    QCOMPARE(dm_->rezervace().QReserveVDatCasDo->displayText(), QStringLiteral("15:15"));
    // DatumCas displays with a short weekday, the date, two blanks and the time.
    QCOMPARE(dm_->rezervace().QReserveDatumCas->displayText(), QStringLiteral("čt 10.12.2026  14:30"));
    QCOMPARE(dm_->rezervace().QReserveKodPrac->asString(), QStringLiteral("04"));
    QCOMPARE(dm_->rezervace().QReserveVNazObj->asString(), QStringLiteral("Vířivka"));
    QCOMPARE(dm_->rezervace().QReserveVJmPr->asString(), QStringLiteral("Malá Eva"));
}

// Codes are inserted by SQL without padding, and the lookups run with and without trailing blanks.
void TestDmKL::fixedCodesCompareWithoutTrailingBlanks() {
    addWorkplace(QStringLiteral("123"), QStringLiteral("Krátký"));
    execKL(*dm_, QStringLiteral("insert into Reserve (Objekt,JmenoPac) values ('123','')"));
    // The lock row names a station id and the short workplace code.
    execKL(*dm_, QStringLiteral("insert into BlokRes (Objekt,IdPC) values ('123','PC1')"));
    for (const QString& kod : {QStringLiteral("123"), QStringLiteral("123  ")}) {
        QCOMPARE(scalarKL(*dm_, "select count(*) from Objekt where Kod=" + tk::sqlText(kod)).toInt(), 1);
        QCOMPARE(scalarKL(*dm_, "select count(*) from Reserve where Objekt=" + tk::sqlText(kod)).toInt(), 1);
    }
    // An empty name matches the blank that marks a free slot.
    QCOMPARE(scalarKL(*dm_, QStringLiteral("select count(*) from Reserve where JmenoPac=' '")).toInt(), 1);
    // The lock column is varchar: the short code stays as written.
    QCOMPARE(scalarKL(*dm_, QStringLiteral("select Objekt from BlokRes")).toString(), QStringLiteral("123"));
    // A code that differs only by trailing blanks is the same key.
    QVERIFY_THROWS_EXCEPTION(tk::DatabaseError,
                             execKL(*dm_, QStringLiteral("insert into Objekt (Kod) values ('123 ')")));
}

// Three rows are appended at 8:00, 8:30 and 9:00, with a name, a single blank and no name
// respectively.
void TestDmKL::dayQueryOccupiedMark() {
    // Written through a day query, which has no record rules of its own.
    tk::Dataset& po = *dm_->rezervace().QPo;
    po.open();
    for (int i = 0; i < 3; ++i) {
        po.append();
        dm_->rezervace().QPoDatumCas->setAsDateTime(tk::encodeDate(2026, 12, 7) + tk::encodeTime(8, 30 * i));
        if (i == 0)
            dm_->rezervace().QPoJmenoPac->setAsString(QStringLiteral("NOVÁK Jan"));
        else if (i == 1)
            dm_->rezervace().QPoJmenoPac->setAsString(QStringLiteral(" "));
        po.post();
    }
    po.close();
    // Every dataset of the week gets the same query over all of Reserve, so each must compute the
    // same marks whatever day it stands for.
    const auto days = dm_->rezervace().dnyTydne();
    for (tk::Dataset* d : days) {
        d->setSql(QStringLiteral("select * from Reserve order by DatumCas"));
        d->open();
        QStringList marks;
        tk::Field& volno = d->fieldByName(QStringLiteral("VVolno"));
        for (d->first(); !d->eof(); d->next())
            marks << volno.asString();
        // VVolno is "O" only for the row with a name; both a blank and an unset name give " ".
        QCOMPARE(marks, (QStringList{"O", " ", " "}));
        d->last();
        QCOMPARE(d->fieldByName(QStringLiteral("DatumCas")).displayText(), QStringLiteral("09:00"));
        d->close();
    }
    // The data source at index 6 of zdrojeDnu is bound to QNe.
    QCOMPARE(dm_->rezervace().zdrojeDnu()[6]->dataset(), dm_->rezervace().QNe);
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestDmKL)
#include "tst_dmkl.moc"
