#include "KalendarFixture.h"
#include "support/Ovladac.h"

#include <QtTest>

using namespace kltest;

namespace {

QModelIndex radek(tk::DBGrid* g, int row) {
    return g->model()->index(row, 0);
}

void klik(tk::DBGrid* g, int row) {
    kltest::klikni(g->viewport(), g->visualRect(radek(g, row)).center());
}

void dvojklik(tk::DBGrid* g, int row) {
    const QPoint p = g->visualRect(radek(g, row)).center();
    kltest::klikni(g->viewport(), p);
    kltest::dvojklik(g->viewport(), p);
}

QString aktualni(Prehled& t) {
    return t.dm().rezervace().QReserveDatumCas->displayText() + QLatin1Char(' ') +
           t.dm().rezervace().QReserveJmenoPac->asString();
}

int tlacitek(tk::DBNavigator* n) {
    return int(n->visibleButtons().size());
}

} // namespace

// Moving the selected date by the spinners and the week buttons, and the calendar's clicks turned into
// the selection and the list's current row.
class TestNavigace : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;

private Q_SLOTS:
    void init() { dialogs = &tktest::installTestEnvironment(); }

    void spinnersStepTheDate_data() {
        QTest::addColumn<QString>("spinner");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("month up from 31 January")
            << "UpDwMesic" << true << QDate(2021, 1, 31) << QDate(2021, 3, 2);
        QTest::newRow("month down") << "UpDwMesic" << false << QDate(2021, 3, 2) << QDate(2021, 1, 31);
        QTest::newRow("week up over the new year")
            << "UpDwTyden" << true << QDate(2020, 12, 28) << QDate(2021, 1, 4);
        QTest::newRow("week down") << "UpDwTyden" << false << QDate(2021, 1, 4) << QDate(2020, 12, 28);
        QTest::newRow("day up into a leap day")
            << "UpDwDen" << true << QDate(2024, 2, 28) << QDate(2024, 2, 29);
        QTest::newRow("day down") << "UpDwDen" << false << QDate(2024, 3, 1) << QDate(2024, 2, 29);
    }
    void spinnersStepTheDate() {
        QFETCH(QString, spinner);
        QFETCH(bool, up);
        QFETCH(QDate, from);
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", from);
        auto* s = t.w().findChild<TUpDown*>(spinner);
        QVERIFY(s);
        kltest::klikni(up ? s->upButton() : s->downButton());
        QTEST(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), "to");
        // The calendar follows the new date.
        QVERIFY(t.w().PKalendar->datumy().front() <= kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date());
        QVERIFY(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date() <= t.w().PKalendar->datumy().back());
    }

    // A date typed over the selected date is taken whole in the forms d.m.yyyy, dd.mm.yyyy and d.m.yy (the
    // nearest such year, as the other date fields read it), with or without the day's name; anything else
    // leaves the date as it was, never another date.
    void aTypedDateIsTakenWholeOrNotAtAll_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("to");
        const QDate puvodni(2026, 12, 14);
        QTest::newRow("d.m.yyyy") << "2.1.2027" << QDate(2027, 1, 2);
        QTest::newRow("dd.mm.yyyy") << "24.12.2026" << QDate(2026, 12, 24);
        QTest::newRow("with the day's name") << "po 24.12.2026" << QDate(2026, 12, 24);
        QTest::newRow("keypad commas") << "5,1,2027" << QDate(2027, 1, 5);
        QTest::newRow("no such day") << "31.2.2027" << puvodni;
        QTest::newRow("two-digit year, the next") << "1.3.27" << QDate(2027, 3, 1);
        QTest::newRow("two-digit year, the last") << "2.1.26" << QDate(2026, 1, 2);
        QTest::newRow("two-digit year, the nearest") << "2.1.99" << QDate(1999, 1, 2);
        QTest::newRow("three-digit year") << "2.1.027" << puvodni;
        QTest::newRow("half a date") << "2.1" << puvodni;
    }
    void aTypedDateIsTakenWholeOrNotAtAll() {
        QFETCH(QString, text);
        QFETCH(QDate, to);
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", QDate(2026, 12, 14));
        QDateEdit* datum = kltest::ovladac<QDateEdit>(t.w(), "EdVDatum");
        datum->setFocus();
        QTest::keyClick(datum, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(datum, text);
        QTest::keyClick(datum, Qt::Key_Tab);
        QCOMPARE(datum->date(), to);
        QCOMPARE(datum->text(), QLocale().toString(to, QStringLiteral("ddd dd.MM.yyyy")));
        // The selection follows what the picker shows.
        QVERIFY(t.w().PKalendar->datumy().front() <= to && to <= t.w().PKalendar->datumy().back());
    }

    // Digits typed over the day alone change the day.
    void digitsTypedOverTheDay() {
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", QDate(2026, 12, 14));
        QDateEdit* datum = kltest::ovladac<QDateEdit>(t.w(), "EdVDatum");
        datum->setFocus();
        // The day's digits of "po 14.12.2026" selected, as a drag of the mouse over them selects them.
        auto* text = datum->findChild<QLineEdit*>();
        text->setSelection(3, 2);
        QCOMPARE(text->selectedText(), QStringLiteral("14"));
        QTest::keyClicks(datum, QStringLiteral("17"));
        QTest::keyClick(datum, Qt::Key_Tab);
        QCOMPARE(datum->date(), QDate(2026, 12, 17));
    }

    // The day spinner from a 9:30 row lands on the next day's 9:30 row; a day without 9:30 leaves the list
    // on its first row that is not a marker.
    void spinnerCarriesTheTime() {
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        QVERIFY(zaloz(t, dnes().addDays(1)));
        execKL(t.dm(), QStringLiteral("update Objekt set Interval=40 where Kod='00001'"));
        t.dm().ciselniky().QObjekt->requery();
        QVERIFY(zaloz(t, dnes().addDays(2))); // slots at 8:00, 8:40, 9:20, ...
        t.pracovisteDen("00001", dnes());
        QVERIFY(naCas(t, 9, 30));
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwDen")->upButton());
        QCOMPARE(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), dnes().addDays(1));
        QCOMPARE(aktualni(t), QStringLiteral("pá 11.12.2026  09:30 "));
        QCOMPARE(tk::formatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), t.w().Prehled->CilovyCas),
                 QStringLiteral("11.12.2026 09:30"));
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwDen")->upButton());
        QCOMPARE(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), dnes().addDays(2));
        QCOMPARE(t.dm().rezervace().QReserve->recNo(), 2); // past the start-of-day marker
        QCOMPARE(aktualni(t), QStringLiteral("so 12.12.2026  08:00 "));
        // Back a day from the first slot: 8:00 of Friday.
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwDen")->downButton());
        QCOMPARE(aktualni(t), QStringLiteral("pá 11.12.2026  08:00 "));
    }

    // On an empty list the target keeps its value and moves by the step; never set, it becomes s days
    // after the zero date and matches no row.
    void spinnerOnEmptyList() {
        Prehled t;
        QVERIFY(t.ok);
        t.pracovisteDen("00001", dnes());
        QVERIFY(t.dm().rezervace().QReserve->isEmpty());
        QCOMPARE(t.w().Prehled->CilovyCas, 0.0);
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwTyden")->upButton());
        QCOMPARE(t.w().Prehled->CilovyCas, 7.0);
        kltest::klikni(kltest::ovladac<TUpDown>(t.w(), "UpDwDen")->downButton());
        QCOMPARE(t.w().Prehled->CilovyCas, 6.0);
        QCOMPARE(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), dnes().addDays(6));
    }

    void weekButtons() {
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        QVERIFY(naCas(t, 9, 30));
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTPo"));
        QCOMPARE(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), dnes().addDays(7));
        QCOMPARE(kltest::ovladac<QLineEdit>(t.w(), "EdTyden")->text(), QStringLiteral("51."));
        QCOMPARE(t.w().Prehled->CilovyCas, 0.0); // the target is the spinners' alone
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTPred"));
        kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTPred"));
        QCOMPARE(kltest::ovladac<QDateEdit>(t.w(), "EdVDatum")->date(), dnes().addDays(-7));
        QCOMPARE(t.w().Prehled->CilovyCas, 0.0);
    }

    // A header click shows that day with the filters as they are; a double click makes it the writable
    // selection of the workplace.
    void headerClicks() {
        Prehled t([](TDmKL& dm) {
            execKL(dm, QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) values "
                                      "('7556011234','','Šťastná','Žofie')"));
        });
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        QVERIFY(obsad(t, 9, 0, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234")));
        QVERIFY(zaloz(t, dnes().addDays(-1)));
        QVERIFY(obsad(t, 10, 0, QStringLiteral("Šťastná Žofie"), QStringLiteral("7556011234")));
        TFoKL& w = t.w();
        kltest::ovladac<QLineEdit>(w, "EdVRCP")->clear();
        QTest::keyClicks(kltest::ovladac<QLineEdit>(w, "EdVRCP"), QStringLiteral("7556011234"));
        QCOMPARE(kltest::ovladac<QLabel>(w, "LbVJmPac")->text().trimmed(), QStringLiteral("Šťastná Žofie"));
        kltest::klikni(kltest::ovladac<QCheckBox>(w, "ChBVRCP"));
        kltest::klikni(kltest::ovladac<QCheckBox>(w, "ChBVObj"));
        kltest::klikni(kltest::ovladac<QRadioButton>(w, "RBZObsazeno"));
        QVERIFY(kltest::ovladac<QCheckBox>(w, "ChBVRCP")->isChecked() &&
                !kltest::ovladac<QCheckBox>(w, "ChBVObj")->isChecked());
        kltest::klikni(kltest::ovladac<QLineEdit>(w, "EdSt"));
        QCOMPARE(kltest::ovladac<QDateEdit>(w, "EdVDatum")->date(), dnes().addDays(-1));
        QVERIFY(kltest::ovladac<QCheckBox>(w, "ChBVRCP")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBZObsazeno")->isChecked());
        QCOMPARE(t.seznam(), QStringList{"10:00 Šťastná Žofie"});
        kltest::dvojklik(kltest::ovladac<QLineEdit>(w, "EdCt"));
        QCOMPARE(kltest::ovladac<QDateEdit>(w, "EdVDatum")->date(), dnes());
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBVDen")->isChecked());
        QVERIFY(kltest::ovladac<QCheckBox>(w, "ChBVObj")->isChecked());
        QVERIFY(!kltest::ovladac<QCheckBox>(w, "ChBVRCP")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBZVse")->isChecked());
        QCOMPARE(tlacitek(kltest::ovladac<tk::DBNavigator>(w, "Navigator")), 10);
        QCOMPARE(t.seznam().first(), QStringLiteral("08:00 ======ZPD======="));
    }

    // A slot clicked in a day grid becomes the list's current row; one the list does not hold leaves it.
    void gridClickMovesTheList() {
        Prehled t;
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        QVERIFY(obsad(t, 9, 0, QStringLiteral("Nováková Jana")));
        TFoKL& w = t.w();
        tk::DBGrid* g = kltest::ovladac<tk::DBGrid>(w, "GrCt");
        QCOMPARE(g->cellText(2, 0), QStringLiteral("09:00"));
        klik(g, 4);
        QCOMPARE(aktualni(t), QStringLiteral("čt 10.12.2026  10:00 "));
        klik(g, 2);
        QCOMPARE(aktualni(t), QStringLiteral("čt 10.12.2026  09:00 Nováková Jana"));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBZObsazeno"), true));
        QCOMPARE(t.seznam(),
                 (QStringList{"08:00 ======ZPD=======", "09:00 Nováková Jana",
                              "11:30 ======ZPP=======", "12:30 ======KPP=======", "16:30 ======KPD======="}));
        QVERIFY(naCas(t, 9, 0));
        klik(g, 5); // a free slot
        QCOMPARE(aktualni(t), QStringLiteral("čt 10.12.2026  09:00 Nováková Jana"));
    }

    // A double click on a free Saturday slot: period "Den" on that Saturday, the workplace, "Vše", ten
    // navigator buttons and the list on the slot.
    void doubleClickOnSaturdaySlot() {
        Prehled t;
        QVERIFY(t.ok);
        const QDate sobota(2026, 12, 12);
        QVERIFY(zaloz(t, sobota));
        TFoKL& w = t.w();
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBVTyden"), true));
        QVERIFY(kltest::zaskrtni(kltest::ovladac<QRadioButton>(w, "RBZObsazeno"), true));
        w.GBObdobi->NastavDatum(dnes());
        w.ObnovVyber();
        QCOMPARE(tlacitek(kltest::ovladac<tk::DBNavigator>(w, "Navigator")), 5);
        tk::DBGrid* g = kltest::ovladac<tk::DBGrid>(w, "GrSo");
        QCOMPARE(g->cellText(3, 0), QStringLiteral("09:30"));
        const int id = t.dm().rezervace().QSo->rowValue(4, *t.dm().rezervace().QSoIDRes).toInt();
        dvojklik(g, 3);
        QCOMPARE(w.Prehled->VybranyIDRes, id);
        QCOMPARE(kltest::ovladac<QDateEdit>(w, "EdVDatum")->date(), sobota);
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBVDen")->isChecked());
        QVERIFY(kltest::ovladac<QCheckBox>(w, "ChBVObj")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(w, "RBZVse")->isChecked());
        QCOMPARE(tlacitek(kltest::ovladac<tk::DBNavigator>(w, "Navigator")), 10);
        QCOMPARE(t.dm().rezervace().QReserveIDRes->asInteger(), id);
        QCOMPARE(aktualni(t), QStringLiteral("so 12.12.2026  09:30 "));
        QCOMPARE(t.dm().rezervace().QSoIDRes->asInteger(), id);
        // Ready for writing: Edit takes the lock on that workplace-day.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(w, "Navigator")->button(tk::DBNavigator::Edit));
        QVERIFY(t.dm().rezervace().QReserve->isEditing());
        QCOMPARE(t.zamky(), 1);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(w, "Navigator")->button(tk::DBNavigator::Cancel));
    }

    // After each navigator action the calendar is rebuilt: posting the last free slot turns the strip red,
    // deleting a booked row shows in the grid at once.
    void navigatorRebuildsTheCalendar() {
        Prehled t(&kratkyDen);
        QVERIFY(t.ok);
        QVERIFY(zaloz(t, dnes()));
        TFoKL& w = t.w();
        QVERIFY(obsad(t, 8, 0, QStringLiteral("Nováková Jana")));
        QCOMPARE(kltest::ovladac<QFrame>(w, "PCt")->palette().color(QPalette::Window), QColor(0, 255, 0));
        QVERIFY(obsad(t, 8, 30, QStringLiteral("Dvořák Petr")));
        QCOMPARE(kltest::ovladac<QFrame>(w, "PCt")->palette().color(QPalette::Window), QColor(255, 0, 0));
        QCOMPARE(kltest::ovladac<tk::DBGrid>(w, "GrCt")->cellText(1, 1), QStringLiteral("O"));
        dialogs->answerNext(true);
        QVERIFY(naCas(t, 8, 30));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(w, "Navigator")->button(tk::DBNavigator::Delete));
        QCOMPARE(kltest::ovladac<tk::DBGrid>(w, "GrCt")->model()->rowCount(), 1);
        QCOMPARE(kltest::ovladac<QFrame>(w, "PCt")->palette().color(QPalette::Window), QColor(255, 0, 0));
    }
};

QTEST_MAIN(TestNavigace)
#include "tst_navigace.moc"
