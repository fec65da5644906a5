// The reservation detail panel: the client, worker and workplace names, the marker texts, copying the
// selection's client, the pickers, the worker field, the step buttons, the keypad, the warning colours
// and the list double click.

#include "EditingProgram.h"
#include "support/Ovladac.h"
#include "toolkit/widgets/Guarded.h"

using namespace kltest;
using N = tk::DBNavigator;

namespace {
// Builds a TDateTime as the day's date plus the time of day encoded as a fraction of a day, for
// comparison with field values through near.
tk::TDateTime cas(const QDate& d, int h, int m) {
    return tk::fromDate(d) + tk::encodeTime(h, m);
}
// Times are day fractions held in doubles, so they are compared within 1e-7 of a day (under 9
// milliseconds) and not for exact equality.
bool near(double a, double b) {
    return std::abs(a - b) < 1e-7;
}
// The palette's Text colour is what the warning checks read: black for a time inside the free
// window, pure red outside it.
QColor barvaTextu(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}
} // namespace

// Each test opens a fresh program with clients and workers, founds today's day of workplace 00001
// and shows it in the list. Every test therefore starts from the same rows and an empty dialog
// record.
class TestDetail : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;
    // Holds the program under test; reset in cleanup, and early in the test that needs a different
    // start.
    std::unique_ptr<Prehled> t;

    // Shortcuts to the detail panel, the selection panel and the reservation dataset that the list
    // and the detail share.
    TPanelDetailu& d() { return *t->w().GBDetail; }
    TPanelVyberu& v() { return *t->w().GBObdobi; }
    tk::Dataset& q() { return *t->dm().rezervace().QReserve; }

    // The founded day of workplace 00001 with the 8:00 slot (row 2) opened for editing.
    void upravSlot(int radek = 2) {
        // The row is made current first, then Edit is clicked on the navigator, the path a user
        // takes, so the panel's reactions to editing run.
        q().setRecNo(radek);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Edit));
        QVERIFY(q().isEditing());
    }
    // The client's field emptied and `text` typed; the window takes the keys as they come unless they come
    // together (pasted, scanned, or typed faster than a look-up).
    void zadejKlienta(const QString& text, bool naraz = false) {
        // Home and ten Deletes empty a field of up to ten characters, the longest birth number
        // typed here, before the new text goes in.
        kltest::ovladac<tk::DBEdit>(d(), "EdDRCP")->setFocus();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::Key_Home);
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::Key_Delete);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), text);
        // Processing events after the keys lets the look-up run as the window takes the input;
        // skipping it leaves the keys to arrive together.
        if (!naraz)
            QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void init() {
        // The environment returns the dialog recorder, which the tests read for the messages the
        // program shows.
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Prehled>(klientiAPracovnici);
        QVERIFY(t->ok);
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        // Founding runs inside tk::guard, whose result must be true; the list is then refreshed so
        // the new day's rows appear.
        QVERIFY(tk::guard([&] { t->w().PSeznam->ZalozNovyDen(); }));
        t->w().ObnovVyber();
        // Row 1 is the start-of-day marker, row 2 the 8:00 slot and row 19 the end-of-day marker,
        // as the tests below use them.
        QCOMPARE(q().recordCount(), 19);
        // Messages from founding are dropped so each test's dialog checks see only its own.
        dialogs->clear();
    }
    // The program is dropped after each test so the next init builds a fresh one.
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
        // Typing 1 to 4 gives the marker texts. The marker rows carry these numbers as their
        // client reference, as the start-of-day row's 1 shows in aMarkersTimeMoves.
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
        // Both the dataset field and the name edit must show the looked-up name.
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), jmeno);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac")->text(), jmeno);
    }

    // Keys that come together are looked up once, as the window takes them: a Post right after them (a
    // scanned number and a click) stores the client's name, and a name typed right after them stays.
    void keysThatComeTogetherAreLookedUpAsTaken_data() {
        QTest::addColumn<QString>("napsano");
        QTest::addColumn<QString>("ulozeno");
        // The first row posts straight after the number; the second types a name over the
        // looked-up one first.
        QTest::newRow("posted at once") << QString() << "DVOŘÁK Petr ";
        QTest::newRow("a name typed after it") << "Dvorak P."
                                               << "Dvorak P.";
    }
    void keysThatComeTogetherAreLookedUpAsTaken() {
        QFETCH(QString, napsano);
        QFETCH(QString, ulozeno);
        upravSlot();
        // The row's id is read before posting so the stored name can be read back from the
        // database.
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        // The number is typed without event processing, as a scan or paste delivers it.
        zadejKlienta(QStringLiteral("535228123"), true);
        if (!napsano.isEmpty()) {
            auto* jmeno = kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac");
            jmeno->selectAll();
            // The typed name replaces the looked-up one and must not be overwritten by a later
            // look-up.
            QTest::keyClicks(jmeno, napsano);
        }
        // Post follows at once: the name must already be in the row, and no dialog may appear.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QVERIFY(!q().isEditing());
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select JmenoPac from Reserve where IDRes=%1").arg(id))
                     .toString(),
                 ulozeno);
    }

    // The program is started again with a setup step that adds the second database.
    void clientsFromKinemoAreNamedByBirthNumber() {
        t.reset(); // one program at a time: both would use the same named connections
        // The setup creates the second database in the program's data folder with the KL
        // connection's Database Prefix. It then sets DbKN to 1, after which clients are expected
        // to be found by birth number only.
        t = std::make_unique<Prehled>([](TDmKL& dm) {
            createKinemoIn(dm.SlozkaProgramu + QStringLiteral("data"),
                           tk::ConnectionPieces::value(dm.SpojeniKL->connectionString(),
                                                       QStringLiteral("Database Prefix")));
            execKL(dm, QStringLiteral("update ParamP set DbKN=1"));
        });
        QVERIFY(t->ok);
        // The same founding and refresh as init, on the new program.
        t->pracovisteDen(QStringLiteral("00001"), dnes());
        QVERIFY(tk::guard([&] { t->w().PSeznam->ZalozNovyDen(); }));
        t->w().ObnovVyber();
        upravSlot();
        zadejKlienta(QStringLiteral("11")); // a short text is a birth number too: nobody
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QString());
        zadejKlienta(QStringLiteral("535228123"));
        // The nine-digit birth number is found and named surname, first name and a trailing blank
        // for the empty title.
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QStringLiteral("DVOŘÁK Petr "));
    }

    void namesOfTheRowsWorkerAndWorkplace() {
        // The workplace's name shows before any edit.
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDNazObj")->text(), QStringLiteral("Vana"));
        upravSlot();
        // Each code is typed from the field's start, and the worker's name label follows it; code
        // 09, which is not in the list, empties the label.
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
        // After 7 and a Delete, leaving the field with Tab stores the two-digit code 07.
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("7"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Delete);
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Tab);
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("07"));
    }

    // A click anywhere in an empty code or birth-number field lets the typed characters in from its start,
    // as typing after Tab does; the posted row holds them.
    void aClickIntoAnEmptyCodeFieldTypesFromItsStart_data() {
        // The client row stores the number as typed; the worker row's single digit is stored
        // padded to 05.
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
            // Two Deletes from Home empty the two-character worker field. The focus then goes to
            // the client field, so the click below enters the worker field afresh.
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClick(edit, Qt::Key_Delete);
            kltest::ovladac<tk::DBEdit>(d(), "EdDRCP")->setFocus();
        }
        // The click lands two thirds across the field, away from its start, yet the typed text
        // must still arrive from the start.
        kltest::klikni(edit, QPoint(edit->width() * 2 / 3, edit->height() / 2));
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        // The stored column is chosen by the field, and its value is trimmed before the compare.
        const QString sloupec =
            pole == QLatin1String("EdDRCP") ? QStringLiteral("RCPacienta") : QStringLiteral("KodPrac");
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select %1 from Reserve where IDRes=%2")
                                       .arg(sloupec)
                                       .arg(t->dm().rezervace().QReserveIDRes->asInteger()))
                     .toString()
                     .trimmed(),
                 ulozeno);
    }

    // The worker field shows "00" for a row without a worker; Tab into it and a digit gives that worker.
    void typingAWorkerAfterTab() {
        upravSlot();
        kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac")->setFocus();
        // A row without a worker shows 00 in the worker field.
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->text(), QStringLiteral("00"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"),
                        Qt::Key_Tab); // to the worker: the workplace field is never a stop
        // Tab from the client's name lands on the worker field.
        QVERIFY(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->hasFocus());
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), QStringLiteral("3"));
        // Tab after the single digit stores 03 in the dataset, shows it in the field and names the
        // worker in the label.
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_Tab);
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("03"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr")->text(), QStringLiteral("03"));
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), QStringLiteral("MUDr. Malá Eva"));
    }

    // A client reference that names nobody is refused at Post: the slot would look free though it holds a
    // number.
    void aClientWhoDoesNotExistIsNotPosted() {
        upravSlot();
        // An unknown number leaves the client's name empty.
        zadejKlienta(QStringLiteral("1234567890"));
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QString());
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        // Post is refused: the dataset stays in Edit, one dialog names the number, and no stored
        // row holds it.
        QCOMPARE(q().state(), tk::DatasetState::Edit);
        QCOMPARE(dialogs->texts().size(), 1);
        QVERIFY2(dialogs->last().contains(QStringLiteral("1234567890")), qPrintable(dialogs->last()));
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where RCPacienta='1234567890'"))
                .toInt(),
            0);
        // The right number posts.
        zadejKlienta(QStringLiteral("8551011234"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where RCPacienta='8551011234'"))
                .toInt(),
            1);
    }

    // The day's markers bound it and are never booked: Edit on one says what it is, and a client put
    // into it by any path is refused at Post, the marker staying in the database. Its time may move.
    void aMarkerRowIsNeverBooked_data() {
        QTest::addColumn<QString>("znacka");
        QTest::addColumn<QString>("co");
        QTest::addColumn<int>("jak"); // 0 typed, 1 the selection's client by Insert, 2 picked
        QTest::newRow("start of day, typed") << "======ZPD======="
                                             << "začátek pracovního dne" << 0;
        QTest::newRow("start of day, copied") << "======ZPD======="
                                              << "začátek pracovního dne" << 1;
        QTest::newRow("pause, picked") << "======ZPP======="
                                       << "začátek přestávky" << 2;
        QTest::newRow("end of day, typed") << "======KPD======="
                                           << "konec pracovního dne" << 0;
    }
    void aMarkerRowIsNeverBooked() {
        QFETCH(QString, znacka);
        QFETCH(QString, co);
        QFETCH(int, jak);
        // Picker openings are recorded in log instead of showing a list.
        QList<Otevreni> log;
        zachytPickery(t->w(), log);
        // The selection's client is set so the Insert path has a client to copy.
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("8551011234"));
        // The marker row is found by its text, and its id is kept to check afterwards that the
        // text is still stored.
        QVERIFY(q().locate(QStringLiteral("JmenoPac"), znacka));
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        dialogs->clear();
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Edit));
        QVERIFY(q().isEditing());
        // Edit still enters editing, but first says what the marker is and that only its time may
        // change.
        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("Řádek \"%1\" je %2, ne rezervace.\r\nU něj lze změnit jen čas; "
                                            "klienta zapište do volného termínu.")
                                 .arg(znacka, co)});
        // The focus goes to the start field, the one field a marker may change.
        QVERIFY(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->hasFocus());
        tk::DBEdit* kdo = kltest::ovladac<tk::DBEdit>(d(), "EdDRCP");
        if (jak == 0) {
            zadejKlienta(QStringLiteral("8551011234"));
        } else if (jak == 1) {
            klikni(kdo);
            // Insert in the client field copies the selection's client.
            QTest::keyClick(kdo, Qt::Key_Insert);
        } else {
            // The double click opens the client picker once. Setting VybranyKod and activating the
            // program then delivers the pick as a returned list would.
            dvojklik(kdo);
            QCOMPARE(log.size(), 1);
            t->w().VybranyKod = QStringLiteral("8551011234");
            QVERIFY(t->program->activate());
        }
        // Each path fills the client's name, so the refusal is made at Post and not while the
        // client is entered.
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Edit);
        // The second dialog refuses the client; startsWith lets further text follow the refusal.
        QCOMPARE(dialogs->texts().size(), 2);
        const QString odmitnuti =
            QStringLiteral("Řádek \"%1\" je %2, ne rezervace: klienta do něj nelze zapsat.").arg(znacka, co);
        QVERIFY2(dialogs->last().startsWith(odmitnuti), qPrintable(dialogs->last()));
        // Cancel returns to browsing; the marker text is still stored and no row holds the client.
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select JmenoPac from Reserve where IDRes=%1").arg(id))
                     .toString(),
                 znacka);
        QCOMPARE(
            scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where RCPacienta='8551011234'"))
                .toInt(),
            0);
    }

    // Moving the day's start earlier is what a marker is edited for.
    void aMarkersTimeMoves() {
        QVERIFY(q().locate(QStringLiteral("JmenoPac"), QStringLiteral("======ZPD=======")));
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        // The start is read before editing to compare it with the moved time.
        const double start = t->dm().rezervace().QReserveDatumCas->asDateTime();
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Edit));
        // One click down on the hour moves the start one hour earlier, so the stored time must be
        // the start minus 1/24 of a day.
        klikni(kltest::ovladac<TUpDown>(d(), "UpDwHod")->downButton());
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(dialogs->texts().size(), 1); // only what Edit said
        QVERIFY(q().locate(QStringLiteral("IDRes"), id));
        QVERIFY(near(t->dm().rezervace().QReserveDatumCas->asDateTime(), start - 1.0 / 24));
        // Moving the time keeps the marker's client reference 1 and its text.
        QCOMPARE(t->dm().rezervace().QReserveRCPacienta->asString().trimmed(), QStringLiteral("1"));
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QStringLiteral("======ZPD======="));
    }

    // Tab into "Kým" and typing replace the worker shown there, as in every other field.
    void typingAfterTabReplacesTheWorker_data() {
        QTest::addColumn<QString>("napsano");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("jmeno");
        // A single digit is padded to 05; typing 3 over the worker already there stores 03 again
        // through the same path.
        QTest::newRow("one digit") << "5"
                                   << "05"
                                   << "Velký Adam";
        QTest::newRow("two digits") << "05"
                                    << "05"
                                    << "Velký Adam";
        QTest::newRow("the same worker") << "3"
                                         << "03"
                                         << "MUDr. Malá Eva";
    }
    void typingAfterTabReplacesTheWorker() {
        QFETCH(QString, napsano);
        QFETCH(QString, kod);
        QFETCH(QString, jmeno);
        q().setRecNo(2);
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        // The row gets worker 03 directly in the database. The list is refreshed and the row found
        // again by IDRes before it is edited.
        execKL(t->dm(), QStringLiteral("update Reserve set KodPrac='03' where IDRes=%1").arg(id));
        t->w().ObnovVyber();
        QVERIFY(q().locate(QStringLiteral("IDRes"), id));
        upravSlot(q().recNo());
        tk::DBEdit* kym = kltest::ovladac<tk::DBEdit>(d(), "EdDKPr");
        QCOMPARE(kym->text(), QStringLiteral("03"));
        // A click into the name and Tab reach the worker field the way a user does, so typing
        // replaces what it shows.
        klikni(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"), Qt::Key_Tab);
        QVERIFY(kym->hasFocus());
        QTest::keyClicks(kym, napsano);
        QTest::keyClick(kym, Qt::Key_Tab);
        // Leaving the field stores the code and names the worker, and the posted row holds that
        // code.
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), kod);
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), jmeno);
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select KodPrac from Reserve where IDRes=%1").arg(id))
                     .toString(),
                 kod);
    }

    // A worker code that names nobody is refused at Post, as an unknown client is; a row kept with a
    // worker who has since left the list can still be changed otherwise.
    void aWorkerWhoDoesNotExistIsNotPosted() {
        upravSlot();
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        tk::DBEdit* kym = kltest::ovladac<tk::DBEdit>(d(), "EdDKPr");
        klikni(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"), Qt::Key_Tab);
        // Typing 7 gives code 07, which names nobody, so the name label stays empty.
        QTest::keyClicks(kym, QStringLiteral("7"));
        QTest::keyClick(kym, Qt::Key_Tab);
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("07"));
        QCOMPARE(kltest::ovladac<QLabel>(d(), "LbDJmPr")->text(), QString());
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        // Post is refused with the message naming the code. The focus goes back to the worker
        // field and no row holds 07.
        QCOMPARE(q().state(), tk::DatasetState::Edit);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral(
                                       "Pracovník \"07\" není v evidenci pracovníků.\r\nZadejte existujícího "
                                       "pracovníka (F7 vybere ze seznamu), nebo 00 bez pracovníka.")});
        QVERIFY(kym->hasFocus());
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve where KodPrac='07'")).toInt(),
                 0);
        // The right worker posts.
        klikni(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDJmPac"), Qt::Key_Tab);
        // The same path with 5 stores 05, which posts.
        QTest::keyClicks(kym, QStringLiteral("5"));
        QTest::keyClick(kym, Qt::Key_Tab);
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select KodPrac from Reserve where IDRes=%1").arg(id))
                     .toString(),
                 QStringLiteral("05"));

        // The worker 05 leaves the list; the row keeps the code and its length can still change.
        execKL(t->dm(), QStringLiteral("delete from Pracov where Kod='05'"));
        t->w().ObnovVyber();
        QVERIFY(q().locate(QStringLiteral("IDRes"), id));
        upravSlot(q().recNo());
        // One click down on the length makes the 30-minute slot 29. Post succeeds though the
        // stored worker is no longer listed, and no dialog is added to the earlier refusal.
        klikni(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->downButton());
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QCOMPARE(dialogs->texts().size(), 1);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select Doba from Reserve where IDRes=%1").arg(id)).toInt(),
                 29);
    }

    // "Kdy" takes the editing keys of every field (Ctrl+A, Delete, Backspace, typing over a selection); a
    // typed text that is no date and time is said as the field is left, and the focus stays on it with
    // the text selected, so that the next typing replaces it.
    void theStartIsEditedLikeAnyFieldAndCheckedOnLeaving_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("zprava"); // empty: taken
        QTest::newRow("date and time") << "10.12.2026 8:00"
                                       << "";
        QTest::newRow("no such day")
            << "32.12.2026 8:00"
            << "\"32.12.2026 8:00\" není platné datum a čas rezervace.\r\nZapište je "
               "např. jako 26.5.2021 14:30.";
        QTest::newRow("typed over an old text")
            << "23.123.12.2026 15:30"
            << "\"23.123.12.2026 15:30\" není platné datum a čas rezervace.\r\nZapište je např. jako "
               "26.5.2021 14:30.";
        QTest::newRow("nothing") << ""
                                 << "Zapište datum a čas rezervace, např. 26.5.2021 14:30.";
    }
    void theStartIsEditedLikeAnyFieldAndCheckedOnLeaving() {
        QFETCH(QString, text);
        QFETCH(QString, zprava);
        upravSlot();
        tk::DBEdit* kdy = kltest::ovladac<tk::DBEdit>(d(), "EdDDatum");
        klikni(kdy);
        QVERIFY(kdy->hasFocus());
        // Ctrl+A selects the whole text and Delete empties it.
        QTest::keyClick(kdy, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(kdy->selectedText(), kdy->text());
        QTest::keyClick(kdy, Qt::Key_Delete);
        QCOMPARE(kdy->text(), QString());
        // An extra 9 is typed and removed with Backspace, so the field must end with exactly the
        // row's text.
        QTest::keyClicks(kdy, text + QStringLiteral("9"));
        QTest::keyClick(kdy, Qt::Key_Backspace);
        QCOMPARE(kdy->text(), text);
        // Leaving the field checks the text: a valid one gives no dialog, and the focus moves on
        // once events run.
        QTest::keyClick(kdy, Qt::Key_Tab);
        if (zprava.isEmpty()) {
            QCOMPARE(dialogs->texts(), QStringList());
            QCoreApplication::processEvents();
            QVERIFY(!kdy->hasFocus());
        } else {
            // An invalid or empty text gives its one message. QTRY waits for the focus to come
            // back with the whole text selected.
            QCOMPARE(dialogs->texts(), QStringList{zprava});
            QTRY_VERIFY(kdy->hasFocus());
            QCOMPARE(kdy->selectedText(), kdy->text());
            // Typing over the selection replaces it; the valid text then leaves without a second
            // dialog.
            QTest::keyClicks(kdy, QStringLiteral("10.12.2026 8:00"));
            QCOMPARE(kdy->text(), QStringLiteral("10.12.2026 8:00"));
            QTest::keyClick(kdy, Qt::Key_Tab);
            QCOMPARE(dialogs->texts().size(), 1);
            QCoreApplication::processEvents();
            QVERIFY(!kdy->hasFocus());
        }
        klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Post));
        QCOMPARE(q().state(), tk::DatasetState::Browse);
        QVERIFY(near(t->dm().rezervace().QReserveDatumCas->asDateTime(), cas(dnes(), 8, 0)));
    }

    void theSelectionsClientIsCopied_data() {
        QTest::addColumn<int>("jak"); // 0 Insert, 1 Ctrl+left click, 2 right click
        QTest::addColumn<bool>("upravuje");
        QTest::addColumn<QString>("klient");
        QTest::addColumn<QString>("rc"); // the row's RCPacienta afterwards
        // Insert, Ctrl+left click and right click each copy the selection's client while the row
        // is edited.
        QTest::newRow("Insert") << 0 << true << "8551011234"
                                << "8551011234";
        QTest::newRow("Ctrl+left click") << 1 << true << "8551011234"
                                         << "8551011234";
        QTest::newRow("right click") << 2 << true << "8551011234"
                                     << "8551011234";
        // An empty selection copies nothing.
        QTest::newRow("empty selection") << 2 << true << ""
                                         << "";
        // While the row is only browsed, Insert changes nothing.
        QTest::newRow("while browsing") << 0 << false << "8551011234"
                                        << "";
    }
    void theSelectionsClientIsCopied() {
        QFETCH(int, jak);
        QFETCH(bool, upravuje);
        QFETCH(QString, klient);
        QFETCH(QString, rc);
        // The selection's client field is written first; it is the source each path copies from.
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), klient);
        q().setRecNo(2);
        if (upravuje)
            upravSlot();
        if (jak == 0)
            QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), Qt::Key_Insert);
        else
            kltest::klikni(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"), QPoint(-1, -1),
                           jak == 1 ? Qt::LeftButton : Qt::RightButton,
                           jak == 1 ? Qt::ControlModifier : Qt::KeyboardModifiers());
        // The row's trimmed client reference must match; the name is checked only when a client
        // was copied.
        QCOMPARE(t->dm().rezervace().QReserveRCPacienta->asString().trimmed(), rc);
        if (!rc.isEmpty())
            QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
    }

    void pickersOfTheDetail() {
        QList<Otevreni> log;
        zachytPickery(t->w(), log);
        // The selection names a client, so the empty client field's picker starts on that client.
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("535228123"));
        upravSlot();
        // Empty field: the selection's named client is the start code.
        kltest::dvojklik(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP"));
        // One opening, of the client list, with the selection's client as start code, mode 1 and
        // the field's tag 2.
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].seznam, QStringLiteral("klienti"));
        QCOMPARE(log[0].kod, QStringLiteral("535228123"));
        QCOMPARE(log[0].mode, 1);
        QCOMPARE(tagOf(kltest::ovladac<tk::DBEdit>(d(), "EdDRCP")), 2);
        // Delivering 12 fills the client reference and the looked-up name.
        t->w().VybranyKod = QStringLiteral("12");
        QVERIFY(t->program->activate());
        QCOMPARE(t->dm().rezervace().QReserveRCPacienta->asString().trimmed(), QStringLiteral("12"));
        QCOMPARE(t->dm().rezervace().QReserveJmenoPac->asString(), QStringLiteral("DVOŘÁK Petr "));
        // F7 in the worker field opens the worker list.
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"), Qt::Key_F7);
        QCOMPARE(log.size(), 2);
        QCOMPARE(log[1].seznam, QStringLiteral("pracovnici"));
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel));
        // While the row is only browsed, a pick for a detail field is not delivered.
        kltest::dvojklik(kltest::ovladac<tk::DBEdit>(d(), "EdDKPr"));
        t->w().VybranyKod = QStringLiteral("05");
        QVERIFY(t->program->activate());
        // The pick of 05 made after Cancel leaves the worker at 00.
        QCOMPARE(t->dm().rezervace().QReserveKodPrac->asString(), QStringLiteral("00"));
    }

    void theStepButtons() {
        QVERIFY(
            !kltest::ovladac<TUpDown>(d(), "UpDwHod")->isEnabled()); // browsing: the buttons wait for an edit
        upravSlot(19);                                               // the end-of-day row: free up to 23:59
        QVERIFY(kltest::ovladac<TUpDown>(d(), "UpDwHod")->isEnabled());
        // The start is set to 23:30; one hour up gives 0:30 of the next day, so the buttons cross
        // midnight.
        t->dm().rezervace().QReserveDatumCas->setAsDateTime(cas(dnes(), 23, 30));
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwHod")->upButton());
        QVERIFY(near(t->dm().rezervace().QReserveDatumCas->asDateTime(), cas(dnes().addDays(1), 0, 30)));
        // Back one hour to 23:30, ten minutes down to 23:20 and one minute up give 23:21.
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwHod")->downButton());
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDw10min")->downButton());
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwMin")->upButton());
        QVERIFY(near(t->dm().rezervace().QReserveDatumCas->asDateTime(), cas(dnes(), 23, 21)));
        // The marker row's length is 0; down keeps it there and up makes it 1.
        QCOMPARE(t->dm().rezervace().QReserveDoba->asInteger(), 0);
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->downButton());
        QCOMPARE(t->dm().rezervace().QReserveDoba->asInteger(), 0); // never below 0
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->upButton());
        QCOMPARE(t->dm().rezervace().QReserveDoba->asInteger(), 1);
        // Cancel ends editing and disables the buttons again.
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel));
        QVERIFY(!kltest::ovladac<TUpDown>(d(), "UpDwDoba")->isEnabled());
    }

    void theKeypadWritesDateAndTime() {
        upravSlot();
        kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->setFocus();
        // The whole start is selected and erased before keypad-style input.
        kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->selectAll();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum"), Qt::Key_Backspace);
        // Comma, plus and minus become dot, blank and colon, and the dataset value follows the
        // typed date.
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum"), QStringLiteral("26,5,2021+14-30"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->text(), QStringLiteral("26.5.2021 14:30"));
        QVERIFY(near(t->dm().rezervace().QReserveDatumCas->asDateTime(), cas(QDate(2021, 5, 26), 14, 30)));
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum"), QStringLiteral("ab"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")->text(),
                 QStringLiteral("26.5.2021 14:30")); // letters are discarded
    }

    void warningColoursFollowTheFreeWindow() {
        upravSlot(); // 8:00-8:30 between the start row (8:00) and the 8:30 slot
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")), QColor(Qt::black));
        // One minute down puts the start at 7:59, before the free window, so its text turns red;
        // one minute up brings back black.
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwMin")->downButton()); // 7:59
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")), QColor(255, 0, 0));
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwMin")->upButton());
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDDatum")), QColor(Qt::black));
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->upButton()); // ends 8:31
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDCasDo")), QColor(255, 0, 0));
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->downButton());
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDCasDo")), QColor(Qt::black));
        // The length is raised again before Cancel, so the check that follows shows the release
        // clears a warning that is still standing.
        kltest::klikni(kltest::ovladac<TUpDown>(d(), "UpDwDoba")->upButton());
        kltest::klikni(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->button(N::Cancel));
        QCOMPARE(barvaTextu(kltest::ovladac<tk::DBEdit>(d(), "EdDCasDo")),
                 QColor(Qt::black)); // the release clears them
    }

    void aDoubleClickOnAWeekListSetsUpTheWritableDay() {
        // A reservation of workplace 00002 tomorrow at 10:00 for 20 minutes, the only booked row
        // the week list will show.
        reservation(t->dm(), QStringLiteral("00002"), dnes().addDays(1), 10, 0, 20,
                    QStringLiteral("535228123"), QStringLiteral("DVOŘÁK Petr "));
        // A week list of every workplace: not writable.
        kltest::klikni(kltest::ovladac<QCheckBox>(v(), "ChBVObj"),
                       QPoint(8, kltest::ovladac<QCheckBox>(v(), "ChBVObj")->height() / 2));
        // Unticking the workplace filter, choosing the week and showing only booked rows leave one
        // row, the reservation made above.
        kltest::klikni(kltest::ovladac<QRadioButton>(v(), "RBVTyden"),
                       QPoint(8, kltest::ovladac<QRadioButton>(v(), "RBVTyden")->height() / 2));
        kltest::klikni(kltest::ovladac<QRadioButton>(t->w(), "RBZObsazeno"),
                       QPoint(8, kltest::ovladac<QRadioButton>(t->w(), "RBZObsazeno")->height() / 2));
        QVERIFY(!kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked());
        QCOMPARE(q().recordCount(), 1);
        // Its id is kept to check that the double click leaves the same row current.
        const int id = t->dm().rezervace().QReserveIDRes->asInteger();
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam");
        // The double click goes to the centre of the first row's third column.
        const QRect bunka = grid->visualRect(grid->model()->index(0, 2));
        kltest::dvojklik(grid->viewport(), bunka.center());
        // The double click switches to that row's day and workplace. The day view is chosen, the
        // workplace filter is ticked with 00002 and its name, and the date is tomorrow. The client
        // and worker filters are off and all rows are shown.
        QVERIFY(kltest::ovladac<QRadioButton>(v(), "RBVDen")->isChecked());
        QVERIFY(kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked());
        QVERIFY(!kltest::ovladac<QCheckBox>(v(), "ChBVRCP")->isChecked());
        QVERIFY(!kltest::ovladac<QCheckBox>(v(), "ChBVKPr")->isChecked());
        QVERIFY(kltest::ovladac<QRadioButton>(t->w(), "RBZVse")->isChecked());
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("00002"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVNazObj")->text(), QStringLiteral("Magnet"));
        QCOMPARE(kltest::ovladac<QDateEdit>(v(), "EdVDatum")->date(), dnes().addDays(1));
        QCOMPARE(t->dm().rezervace().QReserveIDRes->asInteger(), id);
        // The row stays current and Edit is offered, so the day is writable; PotlacitObnovu is
        // left false.
        QVERIFY(kltest::ovladac<tk::DBNavigator>(t->w(), "Navigator")->visibleButtons().contains(N::Edit));
        QVERIFY(!t->w().Prehled->PotlacitObnovu);
    }

    void aDoubleClickOnAnEmptyListChangesNothing() {
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVObj"),
               QStringLiteral("00002")); // a workplace without rows that day
        // Typing passed through codes naming nothing, which unticked the filter; the user ticks it again.
        if (!kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked())
            kltest::klikni(kltest::ovladac<QCheckBox>(v(), "ChBVObj"),
                           QPoint(8, kltest::ovladac<QCheckBox>(v(), "ChBVObj")->height() / 2));
        // With the filter on, workplace 00002 has no rows today, in the day view and in the week
        // view.
        QVERIFY(kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked());
        QVERIFY(q().isEmpty());
        kltest::klikni(kltest::ovladac<QRadioButton>(v(), "RBVTyden"),
                       QPoint(8, kltest::ovladac<QRadioButton>(v(), "RBVTyden")->height() / 2));
        QVERIFY(q().isEmpty());
        tk::DBGrid* grid = kltest::ovladac<tk::DBGrid>(t->w(), "DBGridSeznam");
        // A double click on the empty grid keeps the week view and the workplace, and shows no
        // dialog.
        kltest::dvojklik(grid->viewport(), QPoint(20, 20));
        QVERIFY(kltest::ovladac<QRadioButton>(v(), "RBVTyden")->isChecked());
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("00002"));
        QCOMPARE(dialogs->texts(), QStringList());
    }
};

QTEST_MAIN(TestDetail)
#include "tst_detail.moc"
