/*
 * Drives the reduction of old reservations and the hidden repair action through the program's
 * window, with the test clock fixed before the program starts. init fills a database with one
 * reservation in the last minute of one day and one in the first minute of the next, then founds
 * whole days on the first workplace. Each test counts rows by SQL and in the shown list, queues
 * answers with redukuj, triggers the menu action and compares the counts and dialog texts with
 * those taken before.
 */
#include "UdrzbaProgram.h"
#include "support/Ovladac.h"
#include "support/tk_TestEngine.h"
#include "toolkit/widgets/Guarded.h"

#include <QFileInfo>
#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

namespace {

QDate brezen(int den) {
    return QDate(2022, 3, den);
}

const QString kTitulek = QStringLiteral("Redukce datového souboru rezervací");

// The question names the last day deleted, which is the day before the selected one: the data rows
// pair a selection on day 8 with a text naming day 7. The CR LF breaks are part of the recorded
// text, so they must match exactly.
QString prvniOtazka(const QString& posledni) {
    return QStringLiteral("Budou zrušeny rezervace podle datumu zadaného ve výběru.\r\nTedy do ") + posledni +
           QStringLiteral(" včetně.\r\n\r\n(Máte provedenou ZÁLOHU dat ?)");
}

QString druhaOtazka(const QString& posledni) {
    return QStringLiteral("Budou zrušeny rezervace do ") + posledni + QStringLiteral(" včetně.");
}

} // namespace

// The reduction of old reservations (menu "2 Rezervace") and the owner repair, with today 10 March 2022.
class TestRedukce : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Prehled> t;

    TFoKL& w() { return t->w(); }

    // The half-open range from this midnight to the next puts a reservation at 23:59 on its own
    // day and one at 0:00 on the next; init places one at each edge, so the reduction's cut is
    // tested there.
    int radkuDne(const QDate& den) {
        return scalarKL(t->dm(),
                        QStringLiteral("select count(*) from Reserve where DatumCas>='%1' and DatumCas<'%2'")
                            .arg(stamp(den, 0, 0), stamp(den.addDays(1), 0, 0)))
            .toInt();
    }
    int radku() { return scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve")).toInt(); }

    // The selected date with its week shown, so that the list holds rows of the days before it.
    void vyberTyden(const QDate& den) {
        w().GBObdobi->NastavDatum(den);
        kltest::klikni(kltest::ovladac<QRadioButton>(w(), "RBVTyden"));
        QVERIFY(kltest::ovladac<QRadioButton>(w(), "RBVTyden")->isChecked());
        if (kltest::ovladac<QCheckBox>(w(), "ChBVObj")->isChecked())
            kltest::klikni(kltest::ovladac<QCheckBox>(w(), "ChBVObj"));
        QVERIFY(!kltest::ovladac<QCheckBox>(w(), "ChBVObj")->isChecked());
    }

    // The rows of the list that lie on the day.
    int vSeznamu(const QDate& den) {
        // Rows run from 1 to recordCount; toDate drops the time from DatumCas, so each reservation
        // of the day counts whatever its hour.
        tk::Dataset& q = *t->dm().rezervace().QReserve;
        int n = 0;
        for (int i = 1; i <= q.recordCount(); ++i)
            if (tk::toDate(q.rowValue(i, *t->dm().rezervace().QReserveDatumCas).toDouble()) == den)
                ++n;
        return n;
    }

    // clear drops texts and answers left from earlier steps; the answers go to the questions in
    // order, so a list of one answers only the first.
    void redukuj(const QList<bool>& odpovedi) {
        dialogs->clear();
        for (bool a : odpovedi)
            dialogs->answerNext(a);
        kltest::ovladac<QAction>(w(), "N2Redukce")->trigger();
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        // Set before Prehled is built so the program starts on the fixed today; with it, the data
        // row that selects yesterday is refused as still current and deletes nothing.
        tktest::testClock().set(tk::encodeDate(2022, 3, 10) + tk::encodeTime(10, 0));
        // The last minute of 7 March and the first of 8 March on the second workplace.
        t = std::make_unique<Prehled>([](TDmKL& dm) {
            reservation(dm, QStringLiteral("00002"), brezen(7), 23, 59, 1, QStringLiteral("535228123"),
                        QStringLiteral("DVOŘÁK Petr"));
            reservation(dm, QStringLiteral("00002"), brezen(8), 0, 0, 20, QStringLiteral("8551011234"),
                        QStringLiteral("NOVÁKOVÁ Jana"));
        });
        QVERIFY(t->ok);
        // Fills days 4, 7, 8 and 9 with many rows; theReduction needs more than one row on day 8
        // and more than two on days 4 and 7 together.
        for (int den : {4, 7, 8, 9}) {
            t->pracovisteDen(QStringLiteral("00001"), brezen(den));
            QVERIFY(tk::guard([&] { w().PSeznam->ZalozNovyDen(); }));
        }
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void theReduction_data() {
        QTest::addColumn<QDate>("datum");
        QTest::addColumn<QList<bool>>("odpovedi");
        QTest::addColumn<QStringList>("zpravy");
        QTest::addColumn<bool>("smazano");
        QTest::newRow("8 March, two Yes") << brezen(8) << QList<bool>{true, true}
                                          << QStringList{prvniOtazka("07.03.2022"), druhaOtazka("07.03.2022"),
                                                         "Redukce dat byla provedena."}
                                          << true;
        QTest::newRow("9 March, yesterday")
            << brezen(9) << QList<bool>{true, true}
            << QStringList{prvniOtazka("08.03.2022"), druhaOtazka("08.03.2022"),
                           "Nelze rušit ještě aktuální rezervace."}
            << false;
        QTest::newRow("first No") << brezen(8) << QList<bool>{false} << QStringList{prvniOtazka("07.03.2022")}
                                  << false;
        QTest::newRow("second No") << brezen(8) << QList<bool>{true, false}
                                   << QStringList{prvniOtazka("07.03.2022"), druhaOtazka("07.03.2022")}
                                   << false;
        // On the first day of a year the last day deleted lies in the year before, which the
        // question's text shows; the No answer leaves the data as they were.
        QTest::newRow("the first day of a year")
            << QDate(2022, 1, 1) << QList<bool>{false} << QStringList{prvniOtazka("31.12.2021")} << false;
    }

    void theReduction() {
        QFETCH(QDate, datum);
        QFETCH(QList<bool>, odpovedi);
        QFETCH(QStringList, zpravy);
        QFETCH(bool, smazano);
        vyberTyden(datum);
        const int vsech = radku();
        const int osmeho = radkuDne(brezen(8));
        const int pred = radkuDne(brezen(4)) + radkuDne(brezen(7));
        QVERIFY(osmeho > 1 && pred > 2);
        const int seznam = t->dm().rezervace().QReserve->recordCount();
        const int seznamSedmeho = vSeznamu(brezen(7));
        // The list shows the selected week; only a selection in January may find no row of the
        // earlier days in it.
        QVERIFY(datum.month() == 1 || seznamSedmeho > 0);

        redukuj(odpovedi);
        QCOMPARE(dialogs->texts(), zpravy);
        // The second question, whose Yes deletes, carries the warning.
        for (const auto& s : dialogs->shown())
            if (s.isQuestion) {
                QCOMPARE(s.caption, kTitulek);
                QCOMPARE(s.icon, s.text.startsWith(QStringLiteral("Budou zrušeny rezervace do "))
                                     ? tk::MessageIcon::Warning
                                     : tk::MessageIcon::Question);
            }
        QCOMPARE(radkuDne(brezen(8)), osmeho); // the selected day stays whole
        // Only days 4 and 7 hold rows before day 8, so a deletion removes exactly their count.
        QCOMPARE(radku(), smazano ? vsech - pred : vsech);
        QCOMPARE(radkuDne(brezen(7)), smazano ? 0 : radkuDne(brezen(7)));
        // The list is read again.
        QCOMPARE(t->dm().rezervace().QReserve->recordCount(), smazano ? seznam - seznamSedmeho : seznam);
        QCOMPARE(vSeznamu(brezen(7)), smazano ? 0 : seznamSedmeho);
        QVERIFY(!kltest::ovladac<QLabel>(w(), "LbZprava")->isVisible());
        QVERIFY(kltest::ovladac<QGroupBox>(w(), "GBZobraz")->isVisible());
    }

    void theFreedSpaceIsGivenBack() {
        if (tktest::onServer())
            QSKIP("measures the SQLite file; a server gives the space back by its own vacuum");
        // 4000 long-named rows make the file large enough that deleting them must more than halve
        // it, which holds only if the freed pages are given back rather than kept for reuse.
        mnohoRezervaci(t->dm(), brezen(1), 4000);
        const QString soubor = t->folder.dataFolder() + QStringLiteral("/Kalendo.sqlite");
        // The database takes its file and its write-ahead log.
        const auto velikost = [&soubor] {
            // Committed pages can wait in the log until a checkpoint, so the main file's size
            // alone could hide growth.
            return QFileInfo(soubor).size() + QFileInfo(soubor + QStringLiteral("-wal")).size();
        };
        const qint64 pred = velikost();
        vyberTyden(brezen(8));
        redukuj({true, true});
        QCOMPARE(dialogs->last(), QStringLiteral("Redukce dat byla provedena."));
        QCOMPARE(radkuDne(brezen(1)), 0);
        QVERIFY2(velikost() < pred / 2, qPrintable(QStringLiteral("%1 -> %2").arg(pred).arg(velikost())));
    }

    void notWhileAReservationIsWritten() {
        t->pracovisteDen(QStringLiteral("00001"), brezen(7));
        // Row 2 is put in Edit through the navigator as a user would; the reduction must then
        // refuse, keep the edit open and delete nothing, and the Cancel at the end returns to
        // Browse before cleanup.
        t->dm().rezervace().QReserve->setRecNo(2);
        kltest::ovladac<tk::DBNavigator>(w(), "Navigator")->click(N::Edit);
        QCOMPARE(t->dm().rezervace().QReserve->state(), tk::DatasetState::Edit);
        const int vsech = radku();
        redukuj({true, true});
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Ukončete nejprve úpravu rezervace!")});
        QCOMPARE(t->dm().rezervace().QReserve->state(), tk::DatasetState::Edit);
        QCOMPARE(radku(), vsech);
        kltest::ovladac<tk::DBNavigator>(w(), "Navigator")->click(N::Cancel);
    }

    void theRepairIsSilent() {
        if (tktest::onServer())
            QSKIP("compares the SQLite file's content before and after");
        QVERIFY(!kltest::ovladac<QAction>(w(), "N3X")->isVisible());
        QTest::keyClick(&w(), Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(kltest::ovladac<QAction>(w(), "N3X")->isVisible());
        const QStringList pred = obsahDatabaze(t->folder.dataFolder() + QStringLiteral("/Kalendo.sqlite"));
        // Triggered twice, so a repeated repair must also stay silent and change no row; the rows
        // are compared in rowid order.
        kltest::ovladac<QAction>(w(), "N3X")->trigger();
        kltest::ovladac<QAction>(w(), "N3X")->trigger();
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(obsahDatabaze(t->folder.dataFolder() + QStringLiteral("/Kalendo.sqlite")), pred);
    }
};

QTEST_MAIN(TestRedukce)
#include "tst_redukce.moc"
