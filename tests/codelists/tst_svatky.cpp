/*
 * Tests the Easter date function and the holidays window of the codelists program. Each test gets
 * a fresh Ciselniky fixture seeded with three holidays: two in 2024 and one on 31 December 2023.
 * The window is opened through the main window's action after a date in the wanted year is
 * selected, and the import button is clicked while the dialog recorder holds the answer to the
 * confirmation question. Expected row counts are read straight from the Svatek table by year
 * range, so they also show that the seeded rows of the other year survive an import.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoSvatek.h"
#include "data/ciselniky/Svatky.h"
#include "support/tk_TestEngine.h"

#include <QtTest>

using namespace kltest;

namespace {
// Builds a half-open range, e.g. rok(2024) gives Datum>='2024-01-01' and Datum<'2025-01-01', so a
// row on 31 December still falls in its year whatever time part the stored value carries.
QString rok(int r) {
    return QStringLiteral("Datum>='%1-01-01' and Datum<'%2-01-01'").arg(r).arg(r + 1);
}
// Inserts by SQL straight into the table, past the window; the name is spliced into the statement
// as it is, so it must not contain a single quote.
void holiday(TDmKL& dm, const QDate& d, const QString& nazev) {
    execKL(dm,
           QStringLiteral("insert into Svatek (Datum,Nazev) values ('%1','%2')").arg(stamp(d, 0, 0), nazev));
}
} // namespace

// Easter and the import of a year's Czech public holidays from the holidays window.
class TestSvatky : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    // Rebuilt in init and destroyed in cleanup, so every test starts from the same three seeded
    // rows.
    std::unique_ptr<Ciselniky> t;

    int pocet(int r) {
        return scalarKL(t->dm(), QStringLiteral("select count(*) from Svatek where ") + rok(r)).toInt();
    }
    // The holidays window for a year selected in the main window.
    TFoSvatek* okno(int r) {
        // The window takes its year from the date picked in the main window's period panel; any
        // date inside year r would do.
        t->w().GBObdobi->NastavDatum(QDate(r, 6, 15));
        kltest::ovladac<QAction>(t->w(), "N12VolneDny")->trigger();
        // Null when the action created no window, or when the window never becomes active; callers
        // QVERIFY the result.
        TFoSvatek* o = t->c().FoSvatek;
        if (o && !QTest::qWaitForWindowActive(o))
            return nullptr;
        return o;
    }
    void importuj(TFoSvatek* o, bool ano) {
        // Clearing first leaves shown() and last() holding only what this click produces;
        // answerNext queues the reply to the next question.
        dialogs->clear();
        dialogs->answerNext(ano);
        kltest::klikni(kltest::ovladac<QPushButton>(o, "BbImport"));
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Ciselniky>([](TDmKL& dm) {
            // Of the three seeds, 15 March 2024 is the latest date and is not a public holiday, so
            // an import of 2024 must remove it.
            holiday(dm, QDate(2024, 3, 15), QStringLiteral("Vlastní volno"));
            holiday(dm, QDate(2024, 1, 1), QStringLiteral("Nový rok"));
            // Sits just before the 2024 range and so checks that replacing 2024 keeps other years.
            holiday(dm, QDate(2023, 12, 31), QStringLiteral("Silvestr"));
        });
        QVERIFY(t->ok);
        // Drops anything recorded while the fixture started, so each test sees only its own
        // dialogs.
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    // Rows cover the two ends of the supported years, a March date, and the two April dates the
    // row names single out.
    void easterSunday_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("easter");
        QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
        QTest::newRow("2019") << 2019 << QDate(2019, 4, 21);
        QTest::newRow("2024, in March") << 2024 << QDate(2024, 3, 31);
        QTest::newRow("2049, the 18 April case") << 2049 << QDate(2049, 4, 18);
        QTest::newRow("2076, the 19 April case") << 2076 << QDate(2076, 4, 19);
        QTest::newRow("2099") << 2099 << QDate(2099, 4, 12);
    }
    void easterSunday() {
        QFETCH(int, year);
        QFETCH(QDate, easter);
        QCOMPARE(Velikonoce(year), easter);
    }

    void theWindowOpensOnTheLatestHolidayWithTheYearsHint() {
        TFoSvatek* o = okno(2024);
        QVERIFY(o);
        QCOMPARE(o->windowTitle(), QStringLiteral("Svátky"));
        // The window is expected at a fixed offset from the main window's position.
        QCOMPARE(o->pos(), t->w().pos() + QPoint(10, 120));
        // Opening moves to the latest-dated row, which among the seeds is the 15 March row.
        QCOMPARE(t->dm().ciselniky().QSvatekNazev->asString(), QStringLiteral("Vlastní volno"));
        QCOMPARE(kltest::ovladac<QPushButton>(o, "BbImport")->toolTip(),
                 QStringLiteral("Import svátků ČR pro rok 2024 (rok dle vybraného data)"));
        // The grid must open in edit mode; the typing tests below rely on it.
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->mode(), tk::DBGrid::Mode::Edit);
    }

    void importInsertsTheYearsHolidays_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("rows");
        // None of these years has a seeded row, so after the import the count is exactly the
        // generated set, 12 or 13 depending on the year.
        QTest::newRow("2015, no Good Friday") << 2015 << 12;
        QTest::newRow("2016") << 2016 << 13;
        QTest::newRow("2099") << 2099 << 13;
        QTest::newRow("2000") << 2000 << 12;
    }
    void importInsertsTheYearsHolidays() {
        QFETCH(int, year);
        QFETCH(int, rows);
        TFoSvatek* o = okno(year);
        QVERIFY(o);
        importuj(o, true);
        // Exactly one dialog, the confirmation question; a successful import shows no further
        // message.
        QCOMPARE(dialogs->shown().size(), size_t(1));
        const auto& otazka = dialogs->shown().front();
        QVERIFY(otazka.isQuestion);
        QCOMPARE(otazka.icon, tk::MessageIcon::Warning); // the year's holidays are deleted first
        QCOMPARE(otazka.caption, QStringLiteral("Kalendo - Generování svátků ČR pro rok %1").arg(year));
        QCOMPARE(otazka.text, QStringLiteral("Všechny již pořízené svátky v roce %1\r\nbudou vymazány a "
                                             "vygenerovány znovu.\r\nPřípadné vlastní volné dny pak doplňte "
                                             "ručně.")
                                  .arg(year));
        QCOMPARE(pocet(year), rows);
        // The date literal comes from the connection's dialect so the comparison matches the
        // engine's date format.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Nazev from Svatek where Datum=%1")
                                       .arg(t->dm().SpojeniKL->dialect().dateValue(QDate(year, 5, 8))))
                     .toString(),
                 QStringLiteral("Den vítězství"));
        // On the last row afterwards.
        QCOMPARE(t->dm().ciselniky().QSvatek->recNo(), t->dm().ciselniky().QSvatek->recordCount());
    }

    // Easter 2024 falls on 31 March (see easterSunday), so Good Friday is 29 March and Easter
    // Monday 1 April. The 2023 seed stays because rok(2024) excludes it.
    void import2024ReplacesTheYearAndKeepsOthers() {
        TFoSvatek* o = okno(2024);
        QVERIFY(o);
        importuj(o, true);
        QCOMPARE(pocet(2024), 13);
        QCOMPARE(pocet(2023), 1);
        tk::Dataset* q = t->dm().ciselniky().QSvatek;
        // locate makes the found row current, so the QSvatekDatum reads that follow refer to that
        // row.
        QVERIFY(!q->locate(QStringLiteral("Nazev"), QStringLiteral("Vlastní volno")));
        QVERIFY(q->locate(QStringLiteral("Nazev"), QStringLiteral("Velký pátek")));
        QCOMPARE(tk::toDate(t->dm().ciselniky().QSvatekDatum->asDateTime()), QDate(2024, 3, 29));
        QVERIFY(q->locate(QStringLiteral("Nazev"), QStringLiteral("Pondělí velikonoční")));
        QCOMPARE(tk::toDate(t->dm().ciselniky().QSvatekDatum->asDateTime()), QDate(2024, 4, 1));
        QVERIFY(q->locate(QStringLiteral("Nazev"), QStringLiteral("Silvestr")));
    }

    void refusedImportsChangeNothing_data() {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("message");
        // Besides a refused confirmation, 1999 and 2100 are refused after confirming, while 2000
        // and 2099 import above; the supported years are 2000 to 2099.
        QTest::newRow("not confirmed") << 2024 << false << "Soubor svátků zůstal nezměn.";
        QTest::newRow("1999") << 1999 << true << "Jóóó to byla jiná doba.";
        QTest::newRow("2100") << 2100 << true << "Tak daleko dopředu to už neumím.";
    }
    void refusedImportsChangeNothing() {
        QFETCH(int, year);
        QFETCH(bool, yes);
        QFETCH(QString, message);
        TFoSvatek* o = okno(year);
        QVERIFY(o);
        importuj(o, yes);
        // The question comes first, the refusal after it.
        QCOMPARE(dialogs->shown().size(), size_t(2));
        QVERIFY(dialogs->shown().front().isQuestion);
        QCOMPARE(dialogs->last(), message);
        // The whole table is counted, so a refusal must leave every year untouched, not only the
        // one asked for.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Svatek")).toInt(), 3);
    }

    // A trigger makes the database reject the insert of one generated holiday, so the import fails
    // after it has already deleted and inserted some rows.
    void aFailedImportKeepsTheYearAsItWas() {
        // The server refuses one of the generated rows part-way through.
        if (tktest::onServer()) {
            // On the server the trigger is a plpgsql function; the other branch uses the embedded
            // engine's trigger syntax with raise(abort).
            execKL(t->dm(),
                   QStringLiteral("create function porucha() returns trigger language plpgsql as $$ begin "
                                  "if new.Nazev='Den české státnosti' then raise exception 'porucha disku'; "
                                  "end if; return new; end $$"));
            execKL(t->dm(), QStringLiteral("create trigger Porucha before insert on Svatek for each row "
                                           "execute function porucha()"));
        } else {
            execKL(t->dm(),
                   QStringLiteral(
                       "create trigger Porucha before insert on Svatek when "
                       "new.Nazev='Den české státnosti' begin select raise(abort,'porucha disku'); end"));
        }
        TFoSvatek* o = okno(2024);
        QVERIFY(o);
        importuj(o, true);
        // Only the two seeded 2024 rows remain, including the custom one, so the delete and the
        // inserts were undone together.
        QCOMPARE(pocet(2024), 2);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Svatek where Nazev='Vlastní volno'"))
                     .toInt(),
                 1);
        QCOMPARE(dialogs->shown().size(), size_t(2));
        QVERIFY2(dialogs->last().contains(QStringLiteral("porucha disku")), qPrintable(dialogs->last()));
        // The dataset is back to the three rows in Browse, not left halfway through an insert.
        QCOMPARE(t->dm().ciselniky().QSvatek->recordCount(), 3);
        QCOMPARE(t->dm().ciselniky().QSvatek->state(), tk::DatasetState::Browse);
    }

    // Enters a new holiday through the grid's cell editor alone, then checks the stored row.
    void typingInTheGrid() {
        TFoSvatek* o = okno(2024);
        QVERIFY(o);
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Insert);
        kltest::ovladac<tk::DBGrid>(o, "FoGrid")->setSelectedIndex(0);
        QTRY_VERIFY(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor());
        QLineEdit* e = kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, QStringLiteral("2,x5.2024"));
        // From the keys "2,x5.2024" the editor keeps "2.5.2024": the comma becomes a dot and the
        // letter is dropped.
        QCOMPARE(e->text(), QStringLiteral("2.5.2024"));
        QTest::keyClick(e, Qt::Key_Return);
        // Return in the date cell moves to the name column.
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->selectedIndex(), 1);
        QTRY_VERIFY(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor());
        QTest::keyClicks(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(),
                         QStringLiteral("Den, volno"));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(), Qt::Key_Return);
        // Return in the name cell, the last column, wraps back to the first.
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->selectedIndex(), 0);
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Post);
        // Asked for as a one-day range so the check does not depend on the time part stored with
        // the date.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Nazev from Svatek where Datum>='2024-05-02' and "
                                                  "Datum<'2024-05-03'"))
                     .toString(),
                 QStringLiteral("Den, volno"));
    }

    // Tab leaves the date cell for the name, taking the date typed.
    void tabLeavesTheDateCell() {
        TFoSvatek* o = okno(2024);
        QVERIFY(o);
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Insert);
        kltest::ovladac<tk::DBGrid>(o, "FoGrid")->setSelectedIndex(0);
        QTRY_VERIFY(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor());
        QTest::keyClicks(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(), QStringLiteral("2.5.2024"));
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->cellEditor(), Qt::Key_Tab);
        QCOMPARE(kltest::ovladac<tk::DBGrid>(o, "FoGrid")->selectedIndex(), 1);
        // The typed date is already in the field after Tab, before any post; Cancel then discards
        // the row.
        QCOMPARE(tk::toDate(t->dm().ciselniky().QSvatekDatum->asDateTime()), QDate(2024, 5, 2));
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Cancel);
    }

    void aRepeatedDateIsRefusedAndStaysInEdit() {
        TFoSvatek* o = okno(2024);
        QVERIFY(o);
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Insert);
        // 1 January 2024 is one of the seeded dates.
        t->dm().ciselniky().QSvatekDatum->setAsDateTime(tk::fromDate(QDate(2024, 1, 1)));
        t->dm().ciselniky().QSvatekNazev->setAsString(QStringLiteral("Znovu"));
        dialogs->clear();
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Post);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Duplicitní Datum !")});
        // After the refusal the record stays in Insert with the typed name, so the user can
        // correct it; after Cancel 2024 still holds only its two seeds.
        QCOMPARE(t->dm().ciselniky().QSvatek->state(), tk::DatasetState::Insert);
        QCOMPARE(t->dm().ciselniky().QSvatekNazev->asString(), QStringLiteral("Znovu"));
        kltest::ovladac<tk::DBNavigator>(o, "DBNavigator")->click(tk::DBNavigator::Cancel);
        QCOMPARE(pocet(2024), 2);
    }
};

// Generates main, which runs each private slot with init before it and cleanup after it.
QTEST_MAIN(TestSvatky)
#include "tst_svatky.moc"
