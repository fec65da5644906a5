// The reservation detail panel: the client, worker and workplace names, the marker texts, copying the
// selection's client, the pickers, the worker field, the step buttons, the keypad, the warning colours
// and the list double click.

#include "EditingProgram.h"
#include "support/Ovladac.h"

using namespace kltest;
using N = tk::DBNavigator;

namespace {
tk::TDateTime cas(const QDate& d, int h, int m) {
    return tk::fromDate(d) + tk::encodeTime(h, m);
}
bool near(double a, double b) {
    return std::abs(a - b) < 1e-7;
}
QColor barvaTextu(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}
} // namespace

class TestDetail : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;
    std::unique_ptr<Prehled> t;

    TPanelDetailu& d() { return *t->w().GBDetail; }
    TPanelVyberu& v() { return *t->w().GBObdobi; }
    tk::Dataset& q() { return *t->dm().QReserve; }

    // The founded day of workplace 00001 with the 8:00 slot (row 2) opened for editing.
    void upravSlot(int radek = 2) {
        q().setRecNo(radek);
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Edit),
                          Qt::LeftButton);
        QVERIFY(q().isEditing());
    }
    void zadejKlienta(const QString& text) {
        kltest::ovladac<tk::DBEdit>(d(), "EdDRCP")->setFocus();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::Key_Home);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::Key_Delete);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), text);
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Prehled>(klientiAPracovnici);
        QVERIFY(t->ok);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { t->w().PSeznam->ZalozNovyDen(); }));
        t->w().ObnovVyber();
        QCOMPARE(q().recordCount(), 19);
        dialogs->clear();
    }
    void cleanup() { t.reset(); }

    void theClientIsLookedUpAsTyped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("jmeno");
        QTest::newRow("identifier") << "11"
                                    << "NOVÁKOVÁ Jana Ing.";
        QTest::newRow("birth number") << "535228123"
                                      << "DVOŘÁK Petr ";
        QTest::newRow("cut to 30") << "7001011111"
                                   << "VELMIDLOUHÉPŘÍJMENÍ Maxmiliána";
        QTest::newRow("nobody") << "999"
                                << "";
        QTest::newRow("start of day") << "1"
                                      << "======ZPD=======";
        QTest::newRow("start of pause") << "2"
                                        << "======ZPP=======";
        QTest::newRow("end of pause") << "3"
                                      << "======KPP=======";
        QTest::newRow("end of day") << "4"
                                    << "======KPD=======";
    }
    void theClientIsLookedUpAsTyped() {
        QFETCH(QString, text);
        QFETCH(QString, jmeno);
        upravSlot();
        zadejKlienta(text);
        QCOMPARE(t->dm().QReserveJmenoPac->asString(), jmeno);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac")->text(), jmeno);
    }

    void clientsFromKinemoAreNamedByBirthNumber() {
        t.reset(); // one program at a time: both would use the same named connections
        t = std::make_unique<Prehled>([](TDmKL& dm) {
            createKinemoIn(dm.SlozkaProgramu + QStringLiteral("data"),
                           tk::ConnectionPieces::value(dm.SpojeniKL->connectionString(),
                                                       QStringLiteral("Database Prefix")));
            execKL(dm, QStringLiteral("update ParamP set DbKN=1"));
        });
        QVERIFY(t->ok);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { t->w().PSeznam->ZalozNovyDen(); }));
        t->w().ObnovVyber();
        upravSlot();
        zadejKlienta(QStringLiteral("11")); // a short text is a birth number too: nobody
        QCOMPARE(t->dm().QReserveJmenoPac->asString(), QString());
        zadejKlienta(QStringLiteral("535228123"));
        QCOMPARE(t->dm().QReserveJmenoPac->asString(), QStringLiteral("DVOŘÁK Petr "));
    }

    void namesOfTheRowsWorkerAndWorkplace() {
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDNazObj")->text(), QStringLiteral("Vana"));
        upravSlot();
        kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->setFocus();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("03"));
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), QStringLiteral("MUDr. Malá Eva"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("05"));
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), QStringLiteral("Velký Adam"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("09"));
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), QString());
    }

    void leavingTheWorkerFieldFillsTheCode() {
        upravSlot();
        kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->setFocus();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Home);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("7"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Delete);
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Tab);
        QCOMPARE(t->dm().QReserveKodPrac->asString(), QStringLiteral("07"));
    }

    // A click anywhere in an empty code or birth-number field lets the typed characters in from its start,
    // as typing after Tab does; the posted row holds them.
    void aClickIntoAnEmptyCodeFieldTypesFromItsStart_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ulozeno");
        QTest::newRow("client") << "EdDRCP"
                                << "8551011234"
                                << "8551011234";
        QTest::newRow("worker") << "EdDKPr"
                                << "5"
                                << "05";
    }
    void aClickIntoAnEmptyCodeFieldTypesFromItsStart() {
        QFETCH(QString, pole);
        QFETCH(QString, text);
        QFETCH(QString, ulozeno);
        upravSlot();
        auto* edit = d().findChild<tk::DBEdit*>(pole);
        QVERIFY(edit);
        if (pole == QLatin1String("EdDKPr")) {
            // An empty worker field, as a row without a worker shows it once the code is deleted.
            edit->setFocus();
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClick(edit, Qt::Key_Delete);
            kltest::ovladac<tk::DBEdit>(d(), "EdDRCP")->setFocus();
        }
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->width() * 2 / 3, edit->height() / 2));
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post),
                          Qt::LeftButton);
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        const QString sloupec =
            pole == QLatin1String("EdDRCP") ? QStringLiteral("RCPacienta") : QStringLiteral("KodPrac");
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select %1 from Reserve where IDRes=%2")
                                       .arg(sloupec)
                                       .arg(t->dm().QReserveIDRes->asInteger()))
                     .toString()
                     .trimmed(),
                 ulozeno);
    }

    // The worker field shows "00" for a row without a worker; Tab into it and a digit gives that worker.
    void typingAWorkerAfterTab() {
        upravSlot();
        kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac")->setFocus();
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->text(), QStringLiteral("00"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"),
                        Qt::Key_Tab); // to the worker: the workplace field is never a stop
        QVERIFY(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->hasFocus());
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("3"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Tab);
        QCOMPARE(t->dm().QReserveKodPrac->asString(), QStringLiteral("03"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->text(), QStringLiteral("03"));
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), QStringLiteral("MUDr. Malá Eva"));
    }

    // A client reference that names nobody is refused at Post: the slot would look free though it holds a
    // number.
    void aClientWhoDoesNotExistIsNotPosted() {
        upravSlot();
        zadejKlienta(QStringLiteral("1234567890"));
        QCOMPARE(t->dm().QReserveJmenoPac->asString(), QString());
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post),
                          Qt::LeftButton);
        QCOMPARE(q().state(), tk::DatasetState::Edit);
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->last().contains(QStringLiteral("1234567890")), qPrintable(dialogs->last()));
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where RCPacienta='1234567890'"))
                .toInt(),
            0);
        // The right number posts.
        zadejKlienta(QStringLiteral("8551011234"));
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post),
                          Qt::LeftButton);
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where RCPacienta='8551011234'"))
                .toInt(),
            1);
    }

    void theSelectionsClientIsCopied_data() {
        QTest::addColumn<int>("jak"); // 0 Insert, 1 Ctrl+left click, 2 right click
        QTest::addColumn<bool>("upravuje");
        QTest::addColumn<QString>("klient");
        QTest::addColumn<QString>("rc"); // the row's RCPacienta afterwards
        QTest::newRow("Insert") << 0 << true << "8551011234"
                                << "8551011234";
        QTest::newRow("Ctrl+left click") << 1 << true << "8551011234"
                                         << "8551011234";
        QTest::newRow("right click") << 2 << true << "8551011234"
                                     << "8551011234";
        QTest::newRow("empty selection") << 2 << true << ""
                                         << "";
        QTest::newRow("while browsing") << 0 << false << "8551011234"
                                        << "";
    }
    void theSelectionsClientIsCopied() {
        QFETCH(int, jak);
        QFETCH(bool, upravuje);
        QFETCH(QString, klient);
        QFETCH(QString, rc);
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), klient);
        q().setRecNo(2);
        if (upravuje)
            upravSlot();
        if (jak == 0)
            QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::Key_Insert);
        else
            QTest::mouseClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"),
                              jak == 1 ? Qt::LeftButton : Qt::RightButton,
                              jak == 1 ? Qt::ControlModifier : Qt::KeyboardModifiers());
        QCOMPARE(t->dm().QReserveRCPacienta->asString().trimmed(), rc);
        if (!rc.isEmpty())
            QCOMPARE(t->dm().QReserveJmenoPac->asString(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
    }

    void pickersOfTheDetail() {
        QList<Otevreni> log;
        zachytPickery(t->w(), log);
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("535228123"));
        upravSlot();
        // Empty field: the selection's named client is the start code.
        QTest::mouseDClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::LeftButton);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].seznam, QStringLiteral("klienti"));
        QCOMPARE(log[0].kod, QStringLiteral("535228123"));
        QCOMPARE(log[0].mode, 1);
        QCOMPARE(tagOf(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP")), 2);
        t->w().VybranyKod = QStringLiteral("12");
        QVERIFY(t->program->activate());
        QCOMPARE(t->dm().QReserveRCPacienta->asString().trimmed(), QStringLiteral("12"));
        QCOMPARE(t->dm().QReserveJmenoPac->asString(), QStringLiteral("DVOŘÁK Petr "));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_F7);
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[1].seznam, QStringLiteral("pracovnici"));
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel),
                          Qt::LeftButton);
        // While the row is only browsed, a pick for a detail field is not delivered.
        QTest::mouseDClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::LeftButton);
        t->w().VybranyKod = QStringLiteral("05");
        QVERIFY(t->program->activate());
        QCOMPARE(t->dm().QReserveKodPrac->asString(), QStringLiteral("00"));
    }

    void theStepButtons() {
        QVERIFY(
            !kltest::ovladac<TUpDown>(d(), "UpDwHod")->isEnabled()); // browsing: the buttons wait for an edit
        upravSlot(19);                                               // the end-of-day row: free up to 23:59
        QVERIFY(kltest::ovladac<TUpDown>(d(), "UpDwHod")->isEnabled());
        t->dm().QReserveDatumCas->setAsDateTime(cas(dnes(), 23, 30));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwHod")->upButton(), Qt::LeftButton);
        QVERIFY(near(t->dm().QReserveDatumCas->asDateTime(), cas(dnes().addDays(1), 0, 30)));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwHod")->downButton(), Qt::LeftButton);
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDw10min")->downButton(), Qt::LeftButton);
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwMin")->upButton(), Qt::LeftButton);
        QVERIFY(near(t->dm().QReserveDatumCas->asDateTime(), cas(dnes(), 23, 21)));
        QCOMPARE(t->dm().QReserveDoba->asInteger(), 0);
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->downButton(), Qt::LeftButton);
        QCOMPARE(t->dm().QReserveDoba->asInteger(), 0); // never below 0
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->upButton(), Qt::LeftButton);
        QCOMPARE(t->dm().QReserveDoba->asInteger(), 1);
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel),
                          Qt::LeftButton);
        QVERIFY(!kltest::ovladac<TUpDown>(d(), "UpDwDoba")->isEnabled());
    }

    void theKeypadWritesDateAndTime() {
        upravSlot();
        kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->setFocus();
        kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->selectAll();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum"), Qt::Key_Backspace);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum"), QStringLiteral("26,5,2021+14-30"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->text(), QStringLiteral("26.5.2021 14:30"));
        QVERIFY(near(t->dm().QReserveDatumCas->asDateTime(), cas(QDate(2021, 5, 26), 14, 30)));
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum"), QStringLiteral("ab"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->text(),
                 QStringLiteral("26.5.2021 14:30")); // letters are discarded
    }

    void warningColoursFollowTheFreeWindow() {
        upravSlot(); // 8:00-8:30 between the start row (8:00) and the 8:30 slot
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")), QColor(Qt::black));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwMin")->downButton(), Qt::LeftButton); // 7:59
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")), QColor(255, 0, 0));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwMin")->upButton(), Qt::LeftButton);
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")), QColor(Qt::black));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->upButton(), Qt::LeftButton); // ends 8:31
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDCasDo")), QColor(255, 0, 0));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->downButton(), Qt::LeftButton);
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDCasDo")), QColor(Qt::black));
        QTest::mouseClick(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->upButton(), Qt::LeftButton);
        QTest::mouseClick(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel),
                          Qt::LeftButton);
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDCasDo")),
                 QColor(Qt::black)); // the release clears them
    }

    void aDoubleClickOnAWeekListSetsUpTheWritableDay() {
        reservation(t->dm(), QStringLiteral("00002"), dnes().addDays(1), 10, 0, 20,
                    QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr "));
        // A week list of every workplace: not writable.
        QTest::mouseClick(kltest::ovladac<QCheckBox>(v(), "ChBVObj"), Qt::LeftButton, {},
                          QPoint(8, kltest::ovladac<QCheckBox>(v(), "ChBVObj")->height() / 2));
        QTest::mouseClick(kltest::ovladac<QRadioButton>(v(), "RBVTyden"), Qt::LeftButton, {},
                          QPoint(8, kltest::ovladac<QRadioButton>(v(), "RBVTyden")->height() / 2));
        QTest::mouseClick(kltest::ovladac<QRadioButton>(t->w(), "RBZObsazeno"), Qt::LeftButton, {},
                          QPoint(8, kltest::ovladac<QRadioButton>(t->w(), "RBZObsazeno")->height() / 2));
        QVERIFY(!kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked());
        QCOMPARE(q().recordCount(), 1);
        const int id = t->dm().QReserveIDRes->asInteger();
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam");
        const QRect bunka = grid->visualRect(grid->model()->index(0, 2));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, bunka.center());
        QVERIFY(kltest::ovladac<QRadioButton>(v(), "RBVDen")->isChecked());
        QVERIFY(kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked());
        QVERIFY(!kltest::ovladac<QCheckBox>(v(), "ChBVRCP")->isChecked());
        QVERIFY(!kltest::ovladac<QCheckBox>(v(), "ChBVKPr")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(t->w(), "RBZVse")->isChecked());
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("00002"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVNazObj")->text(), QStringLiteral("Magnet"));
        QCOMPARE(kltest::ovladac<QDateEdit>(v(), "EdVDatum")->date(), dnes().addDays(1));
        QCOMPARE(t->dm().QReserveIDRes->asInteger(), id);
        QVERIFY(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->visibleButtons().contains(N::Edit));
        QVERIFY(!t->w().Prehled->PotlacitObnovu);
    }

    void aDoubleClickOnAnEmptyListChangesNothing() {
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVObj"),
               QStringLiteral("00002")); // a workplace without rows that day
        // Typing passed through codes naming nothing, which unticked the filter; the user ticks it again.
        if (!kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked())
            QTest::mouseClick(kltest::ovladac<QCheckBox>(v(), "ChBVObj"), Qt::LeftButton, {},
                              QPoint(8, kltest::ovladac<QCheckBox>(v(), "ChBVObj")->height() / 2));
        QVERIFY(kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked());
        QVERIFY(q().isEmpty());
        QTest::mouseClick(kltest::ovladac<QRadioButton>(v(), "RBVTyden"), Qt::LeftButton, {},
                          QPoint(8, kltest::ovladac<QRadioButton>(v(), "RBVTyden")->height() / 2));
        QVERIFY(q().isEmpty());
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam");
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(kltest::ovladac<QRadioButton>(v(), "RBVTyden")->isChecked());
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("00002"));
        QCOMPARE(dialogs->texts(), QStringList());
    }
};

QTEST_MAIN(TestDetail)
#include "tst_detail.moc"
