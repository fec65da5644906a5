/*
 * Tests the birth-number check, the removal of blanks, the insurer abbreviation and the client
 * card, all driven through the program's widgets by key and mouse clicks; one test uses a setup
 * where clients and workers are only browsed. Most slots build a fresh Ciselniky fixture. They
 * open the clients list through the N14Pacienti action, open the card from the list's navigator or
 * grid, and type into the card's DBEdit fields, which ovladac finds by object name. Messages the
 * program would show go to the test dialogs installed in init, so each test compares
 * dialogs->texts() with the exact messages it expects. The card edits the QPacienti dataset, which
 * the tests check through its fields and through SQL on the database.
 */
#include "CiselnikyProgram.h"
#include "support/Ovladac.h"

#include "codelists/FoKlient.h"
#include "data/ciselniky/CiselnikyDat.h"
#include "support/Klavesy.h"

#include <QMenu>
#include <QtTest>

using namespace kltest;
using N = tk::DBNavigator;

// The birth-number check, the client card and the clients taken from the Kinemo database.
class TestKlienti : public QObject {
    Q_OBJECT

    tktest::TestDialogs* dialogs = nullptr;

    // Reads a date field as a QDate and gives an invalid QDate for a null field, so a QCOMPARE
    // against QDate() checks that no date is set.
    static QDate datum(tk::Field* f) { return f->isNull() ? QDate() : tk::toDate(f->asDateTime()); }
    // The card of a client being inserted, opened from the list and active.
    static TFoKlient* novyKlient(Ciselniky& t) {
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        kltest::ovladac<tk::DBNavigator>(t.c().FoSeznamP, "Navigator")->click(N::Insert);
        TFoKlient* karta = t.c().FoKlient;
        // The card is returned only once its window is also active. A null return lets the caller
        // fail on QVERIFY(karta) instead of typing into a window that has no focus.
        return karta && QTest::qWaitForWindowActive(karta) ? karta : nullptr;
    }

private Q_SLOTS:
    // Runs before every test function, so each test starts with the recorder of the freshly
    // installed environment; the pointer refers to that recorder and owns nothing.
    void init() { dialogs = &tktest::installTestEnvironment(); }

    // Each row gives the text, whether a message may be shown, the error flag expected afterwards
    // and the single message expected, where an empty message means none.
    void birthNumberCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("show");
        QTest::addColumn<int>("error"); // -1: left untouched
        QTest::addColumn<QString>("message");
        QTest::newRow("ten ones") << "1111111111" << true << 0 << "";
        QTest::newRow("ten ones plus one") << "1111111112" << true << 1 << "Chybné RČ";
        // This is the same wrong number as the row above, with show false: the flag is still set,
        // but no message is recorded.
        QTest::newRow("wrong, not shown") << "1111111112" << false << 1 << "";
        QTest::newRow("9 digits from 53") << "535228123" << true << 0 << "";
        QTest::newRow("9 digits from 54") << "545228123" << true << 1 << "Chybné RČ";
        QTest::newRow("5 digits") << "12345" << true << 1 << "Chybné RČ";
        QTest::newRow("8 digits") << "12345678" << true << 1 << "Chybné RČ";
        QTest::newRow("4 digits: an identifier") << "1234" << true << 0 << "";
        QTest::newRow("11 digits") << "12345678901" << true << 0 << "";
        // A row with -1 and a message: the text is refused as not having the form of a birth
        // number and the message is shown, yet the error flag keeps whatever it held before.
        QTest::newRow("a slash is not a number") << "855101 / 1238" << true << -1 << "Toto není tvar RČ";
        QTest::newRow("blanks between groups") << "855 101 1238" << true << 0 << "";
        QTest::newRow("empty") << "" << true << -1 << "";
        QTest::newRow("only blanks") << "   " << true << -1 << "";
        // With letters the message is recorded even though show is false, unlike a wrong number
        // with show false, so show does not silence this message.
        QTest::newRow("letters") << "85a1011238" << false << -1 << "Toto není tvar RČ";
        // Issued before 1985: the first nine digits leave 10, the number ends in 0.
        QTest::newRow("before 1985, remainder 10") << "8001010040" << true << 0 << "";
        QTest::newRow("from 1985 the rule is strict") << "9001010030" << true << 1 << "Chybné RČ";
        QTest::newRow("remainder 10 not ending in 0") << "8001010041" << true << 1 << "Chybné RČ";
    }
    // Runs each row twice, once with the error flag entering as false and once as true. This tells
    // rows that leave the flag alone (-1) from rows that set it: for -1 the flag must come out as
    // it went in, and otherwise it must equal error == 1.
    void birthNumberCheck() {
        QFETCH(QString, text);
        QFETCH(bool, show);
        QFETCH(int, error);
        QFETCH(QString, message);
        for (bool start : {false, true}) {
            // The recorded messages are cleared before each pass, so each pass is compared with at
            // most the row's one message.
            dialogs->clear();
            bool chyba = start;
            KontrolaRC(text, show, chyba);
            QCOMPARE(chyba, error == -1 ? start : error == 1);
            QCOMPARE(dialogs->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        }
    }

    void blanksAreRemoved() {
        // Blanks go wherever they stand, inside the text and at both ends, while the slash stays;
        // a null string stays null.
        QCOMPARE(BezMezer(QStringLiteral(" 85 51 01/1238 ")), QStringLiteral("855101/1238"));
        QCOMPARE(BezMezer(QString()), QString());
    }

    // An unknown code (112) and an empty code both leave the abbreviation label empty.
    void insurerAbbreviations_data() {
        QTest::addColumn<QString>("kod");
        QTest::addColumn<QString>("zkratka");
        QTest::newRow("111") << "111"
                             << "VZP";
        QTest::newRow("201") << "201"
                             << "VoZP";
        QTest::newRow("205") << "205"
                             << "ČPZP";
        QTest::newRow("209") << "209"
                             << "ZPŠ";
        QTest::newRow("228") << "228"
                             << "MZP";
        QTest::newRow("112") << "112"
                             << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    // Opens the card in edit mode on the list's current client, empties the insurer code and types
    // the row's code. LbZkrZP must already show the matching abbreviation before the field is
    // left.
    void insurerAbbreviations() {
        QFETCH(QString, kod);
        QFETCH(QString, zkratka);
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        kltest::ovladac<tk::DBNavigator>(t.c().FoSeznamP, "Navigator")->click(N::Edit);
        TFoKlient* karta = t.c().FoKlient;
        QVERIFY(karta);
        kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")->setFocus();
        kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")->selectAll();
        // Select-all followed by Delete empties the edit, so the typed code replaces the stored
        // one instead of joining it.
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdKodZP"), Qt::Key_Delete);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdKodZP"), kod);
        QCOMPARE(kltest::ovladac<QLabel>(karta, "LbZkrZP")->text(), zkratka);
        karta->close();
    }

    // On insert, leaving the birth-number field fills the birth date from the number; a later edit
    // of the number keeps the stored date and only reports the mismatch.
    void theBirthDateIsFilledOnInsertOnly() {
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        TFoSeznamP* seznam = t.c().FoSeznamP;
        kltest::ovladac<tk::DBNavigator>(seznam, "Navigator")->click(N::Insert);
        TFoKlient* karta = t.c().FoKlient;
        QVERIFY(karta && QTest::qWaitForWindowActive(karta));
        kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni"), QStringLiteral("Svoboda"));
        kltest::ovladac<tk::DBEdit>(karta, "EdRC")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), QStringLiteral("8551011238"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdRC"),
                        Qt::Key_Return); // leaves the field as Tab would
        // The focus reaching EdDatNar shows that Return moved on to the next field in the tab
        // order.
        QVERIFY(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->hasFocus());
        // The number 8551011238 gives 1 January 1985, with no message recorded.
        QCOMPARE(datum(t.dm().ciselniky().QPacientiDatNar), QDate(1985, 1, 1));
        QCOMPARE(dialogs->texts(), QStringList());
        kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->click(N::Post);
        QCOMPARE(t.dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
        // The surname typed as Svoboda is stored as SVOBODA, so the query looks for the upper-case
        // form; a count of 1 also proves that a date was stored.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Pacienti where RC='8551011238' and "
                                                 "Prijmeni='SVOBODA' and DatNar is not null"))
                     .toInt(),
                 1);

        // Editing never overwrites the stored date.
        QVERIFY(t.dm().ciselniky().QPacienti->locate(QStringLiteral("Prijmeni"), QStringLiteral("SVOBODA")));
        // The client is edited, not inserted, so the new number typed below must not derive a new
        // date.
        kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->click(N::Edit);
        kltest::ovladac<tk::DBEdit>(karta, "EdRC")->setFocus();
        kltest::ovladac<tk::DBEdit>(karta, "EdRC")->selectAll();
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), Qt::Key_Delete);
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), QStringLiteral("7551011237"));
        kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")->setFocus();
        // The focus has left EdRC for EdKodZP and the date is still the one derived from the first
        // number.
        QCOMPARE(datum(t.dm().ciselniky().QPacientiDatNar), QDate(1985, 1, 1));
        // The date now disagrees with the number: said, not refused.
        kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->setFocus();
        // Only entering and leaving the date field brings the mismatch message, so the list now
        // holds exactly one text.
        kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")->setFocus();
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Datum narození neodpovídá rodnému číslu.")});
        // Cancel drops the edited number, so the row stays as it was posted.
        kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->click(N::Cancel);
        karta->close();
    }

    // A birth date against the birth number is said and the focus stays on it, the date selected, so that
    // the next typing replaces it instead of going into the next field; leaving again with the same date
    // keeps it (only a message).
    void aBirthDateAgainstTheNumberKeepsTheFocus_data() {
        QTest::addColumn<QString>("oprava"); // typed over the refused date; empty: the date is kept
        // The date that must end up in the dataset once the focus has moved on.
        QTest::addColumn<QDate>("ulozeno");
        QTest::newRow("put right") << "1.1.85" << QDate(1985, 1, 1);
        QTest::newRow("kept") << "" << QDate(1985, 1, 2);
    }
    // Types a valid number so the date is derived as 1.1.1985, then overwrites it with 2.1.1985,
    // which disagrees with the number, and checks where the focus goes after the message.
    void aBirthDateAgainstTheNumberKeepsTheFocus() {
        QFETCH(QString, oprava);
        QFETCH(QDate, ulozeno);
        Ciselniky t;
        QVERIFY(t.ok);
        TFoKlient* karta = novyKlient(t);
        QVERIFY(karta);
        auto* rc = kltest::ovladac<tk::DBEdit>(karta, "EdRC");
        auto* narozen = kltest::ovladac<tk::DBEdit>(karta, "EdDatNar");
        kltest::klikni(rc);
        QTest::keyClicks(rc, QStringLiteral("8551011238"));
        QTest::keyClick(rc, Qt::Key_Return);
        QVERIFY(narozen->hasFocus());
        // Ctrl+A selects the derived date, so the typed date replaces it.
        QTest::keyClick(narozen, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(narozen, QStringLiteral("2.1.1985"));
        QTest::keyClick(narozen, Qt::Key_Return);
        const QString zprava = QStringLiteral("Datum narození neodpovídá rodnému číslu.");
        QCOMPARE(dialogs->texts(), QStringList{zprava});
        // QTRY_VERIFY waits because the focus comes back to the date field through the event loop
        // after the message.
        QTRY_VERIFY(narozen->hasFocus());
        QCOMPARE(narozen->selectedText(), QStringLiteral("2.1.1985"));
        if (!oprava.isEmpty()) {
            QTest::keyClicks(narozen, oprava);
            // The text equals only the new typing, which proves the selected date was replaced and
            // not extended.
            QCOMPARE(narozen->text(), oprava);
            QTest::keyClick(narozen, Qt::Key_Return);
            // The corrected 1.1.85 agrees with the number, so no second message appears; the
            // two-digit year 85 is read as 1985.
            QCOMPARE(dialogs->texts().size(), 1);
        } else {
            QTest::keyClick(narozen, Qt::Key_Return);
            // Leaving again with the same wrong date repeats the message, but this time the focus
            // is let go and the date 2.1.1985 is kept.
            QCOMPARE(dialogs->texts(), (QStringList{zprava, zprava}));
        }
        // Lets a pending focus change settle before checking that EdKodZP holds the focus.
        QCoreApplication::processEvents();
        QVERIFY(kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")->hasFocus());
        QCOMPARE(datum(t.dm().ciselniky().QPacientiDatNar), ulozeno);
        karta->close();
    }

    // A number that fails the check is reported when its field is left, but it is stored as typed
    // and no date is derived from it.
    void aWrongBirthNumberIsSaidAndKeptWithoutADate() {
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        kltest::ovladac<tk::DBNavigator>(t.c().FoSeznamP, "Navigator")->click(N::Insert);
        TFoKlient* karta = t.c().FoKlient;
        QVERIFY(karta && QTest::qWaitForWindowActive(karta));
        kltest::ovladac<tk::DBEdit>(karta, "EdRC")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), QStringLiteral("8551011239"));
        kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->setFocus();
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Chybné RČ")});
        // The stored value is compared after trimming, so blanks around it do not matter.
        QCOMPARE(t.dm().ciselniky().QPacientiRC->asString().trimmed(), QStringLiteral("8551011239"));
        QVERIFY(t.dm().ciselniky().QPacientiDatNar->isNull());
        // Typed dates: a comma becomes a full stop, letters are dropped.
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"), QStringLiteral("1,x1.1985"));
        // In "1,x1.1985" the comma becomes a full stop and the x is dropped, which leaves
        // 1.1.1985.
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->text(), QStringLiteral("1.1.1985"));
        // Closing the card during an insert returns the dataset to Browse without posting.
        karta->close();
        QCOMPARE(t.dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
        // Closing dropped the unposted client.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Pacienti")).toInt(), 3);
    }

    // Editing keys reach the birth date: only typed characters are filtered.
    void theBirthDatesEditingKeys_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("selected");
        // Whether the focus must end on EdKodZP instead of staying in EdDatNar.
        QTest::addColumn<bool>("movesOn");
        // Tab leaves the text as typed and moves the focus to EdKodZP.
        QTest::newRow("Tab") << QKeySequence(Qt::Key_Tab) << "01.01.1985"
                             << "" << true;
        // With the cursor at Home, Delete removes the first character: 01.01.1985 becomes
        // 1.01.1985, which is still the same date.
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << "1.01.1985"
                                << "" << false;
        QTest::newRow("Ctrl+A") << QKeySequence(Qt::CTRL | Qt::Key_A) << "01.01.1985"
                                << "01.01.1985" << false;
        // Ctrl+X after Ctrl+A cuts the whole text, which leaves an empty text and a null date.
        QTest::newRow("Ctrl+A, Ctrl+X") << QKeySequence(Qt::CTRL | Qt::Key_A, Qt::CTRL | Qt::Key_X) << ""
                                        << "" << false;
    }
    // Types a full date, moves the cursor to the start and sends the row's key sequence through
    // stiskni. It then checks the text, the selection and the focus, and that the dataset's date
    // follows the text: an empty text means a null date, and every other row keeps 1985-01-01.
    void theBirthDatesEditingKeys() {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, text);
        QFETCH(QString, selected);
        QFETCH(bool, movesOn);
        Ciselniky t;
        QVERIFY(t.ok);
        TFoKlient* karta = novyKlient(t);
        QVERIFY(karta);
        kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"), QStringLiteral("01.01.1985"));
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"), Qt::Key_Home);
        stiskni(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"), keys);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->text(), text);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->selectedText(), selected);
        QCOMPARE(QApplication::focusWidget(), movesOn ? kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")
                                                      : kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"));
        QCOMPARE(datum(t.dm().ciselniky().QPacientiDatNar), text.isEmpty() ? QDate() : QDate(1985, 1, 1));
        karta->close();
    }

    // A birth date lies in the past: a two-digit year takes the century that puts it there, counted from
    // the clock's today.
    void aTwoDigitYearIsInThePast_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        // The clock's today for every row except the last; two-digit years are counted back from
        // it.
        const QDate dnes(2026, 12, 10);
        QTest::newRow("85") << dnes << "1.5.85" << QDate(1985, 5, 1);
        QTest::newRow("30") << dnes << "1.5.30" << QDate(1930, 5, 1);
        // Year 26 is the current year and 1 May has already gone by, so it stays in 2026.
        QTest::newRow("this year, gone by") << dnes << "1.5.26" << QDate(2026, 5, 1);
        QTest::newRow("today") << dnes << "10.12.26" << QDate(2026, 12, 10);
        // The date 11.12.26 would fall one day after today in 2026, so it moves back a century to
        // 1926.
        QTest::newRow("tomorrow a century ago") << dnes << "11.12.26" << QDate(1926, 12, 11);
        // Year 00 gives 2000, in which 29 February exists.
        QTest::newRow("00") << dnes << "29.2.00" << QDate(2000, 2, 29);
        QTest::newRow("a four-digit year stays") << dnes << "1.5.1930" << QDate(1930, 5, 1);
        // With today moved into 2031, year 30 gives 2030, not 1930 as in the row above.
        QTest::newRow("another today") << QDate(2031, 1, 1) << "1.5.30" << QDate(2030, 5, 1);
    }
    void aTwoDigitYearIsInThePast() {
        QFETCH(QDate, today);
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        // Sets the test clock to 10:00 on the row's day before the Ciselniky fixture is built, so
        // the card counts two-digit years from that day.
        tktest::testClock().set(tk::fromDate(today) + tk::encodeTime(10, 0));
        Ciselniky t;
        QVERIFY(t.ok);
        TFoKlient* karta = novyKlient(t);
        QVERIFY(karta);
        kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni"), QStringLiteral("Svoboda"));
        kltest::ovladac<tk::DBEdit>(karta, "EdDatNar")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"), typed);
        // Tab leaves the field, and that is when the typed text becomes the stored date.
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"), Qt::Key_Tab);
        QCOMPARE(datum(t.dm().ciselniky().QPacientiDatNar), stored);
        kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->click(N::Post);
        QCOMPARE(t.dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
        // The SQL literal for the date is written by the connection's dialect, so the comparison
        // uses that database's own date form.
        QCOMPARE(scalarKL(t.dm(), QStringLiteral("select count(*) from Pacienti where Prijmeni='SVOBODA' and "
                                                 "DatNar=%1")
                                      .arg(t.dm().SpojeniKL->dialect().dateValue(stored)))
                     .toInt(),
                 1);
        karta->close();
    }

    // A blank typed into the birth number does not take a digit's place; the number is its digits.
    void blanksTypedIntoTheBirthNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("between the groups") << "855101 1238";
        QTest::newRow("several") << "855 101 1238";
        QTest::newRow("in front") << " 8551011238";
    }
    // For each typed form, leaving with Tab must store only the ten digits, record no message and
    // derive the same date as 8551011238 does.
    void blanksTypedIntoTheBirthNumber() {
        QFETCH(QString, typed);
        Ciselniky t;
        QVERIFY(t.ok);
        TFoKlient* karta = novyKlient(t);
        QVERIFY(karta);
        kltest::ovladac<tk::DBEdit>(karta, "EdRC")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), typed);
        QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), Qt::Key_Tab);
        QCOMPARE(t.dm().ciselniky().QPacientiRC->asString().trimmed(), QStringLiteral("8551011238"));
        QCOMPARE(dialogs->texts(), QStringList());
        QCOMPARE(datum(t.dm().ciselniky().QPacientiDatNar), QDate(1985, 1, 1));
        karta->close();
    }

    // A wrong number is said when the user leaves the field inside the card, not when the card merely
    // loses the focus to another window or a popup.
    void aWrongBirthNumberIsSaidOnLeavingTheField_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("said");
        QTest::newRow("another window") << "window" << false;
        QTest::newRow("a popup") << "popup" << false;
        QTest::newRow("Tab") << "tab" << true;
        QTest::newRow("a click on another field") << "click" << true;
    }
    // Types a wrong number, clears the messages, then takes the focus away in the row's way. A
    // window or a popup must say nothing, while Tab or a click on another field must show Chybné
    // RČ once.
    void aWrongBirthNumberIsSaidOnLeavingTheField() {
        QFETCH(QString, how);
        QFETCH(bool, said);
        Ciselniky t;
        QVERIFY(t.ok);
        TFoKlient* karta = novyKlient(t);
        QVERIFY(karta);
        kltest::ovladac<tk::DBEdit>(karta, "EdRC")->setFocus();
        QTest::keyClicks(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), QStringLiteral("8551011239"));
        dialogs->clear();
        const QStringList chybne{QStringLiteral("Chybné RČ")};
        if (how == "window") {
            // A separate top-level widget takes the activation; afterwards
            // Ciselniky::aktivni(karta) must still hold.
            QWidget jine;
            jine.resize(100, 100);
            jine.show();
            jine.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&jine));
            QCOMPARE(dialogs->texts(), QStringList());
            QVERIFY(Ciselniky::aktivni(karta));
        } else if (how == "popup") {
            QMenu menu;
            menu.addAction(QStringLiteral("Kopírovat"));
            // The menu opens over the birth-number edit and takes the focus from it, as a context
            // menu would.
            menu.popup(kltest::ovladac<tk::DBEdit>(karta, "EdRC")->mapToGlobal(QPoint(5, 5)));
            QVERIFY(QTest::qWaitForWindowExposed(&menu));
            QCOMPARE(dialogs->texts(), QStringList());
            menu.close();
        } else if (how == "tab") {
            QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), Qt::Key_Tab);
        } else {
            // klikni sends a real mouse click, and the focus is checked to confirm that the field
            // was actually left.
            kltest::klikni(kltest::ovladac<tk::DBEdit>(karta, "EdKodZP"));
            QVERIFY(kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")->hasFocus());
        }
        QCOMPARE(dialogs->texts(), said ? chybne : QStringList());
        // For the two silent ways the focus returns to EdRC, which QTRY_VERIFY waits for, and a
        // Tab from there brings exactly the one message.
        if (!said) {
            // Back in the field: leaving it now says it, once.
            QTRY_VERIFY(kltest::ovladac<tk::DBEdit>(karta, "EdRC")->hasFocus());
            QTest::keyClick(kltest::ovladac<tk::DBEdit>(karta, "EdRC"), Qt::Key_Tab);
            QCOMPARE(dialogs->texts(), chybne);
        }
        karta->close();
    }

    // Insert in the list's grid opens the card on the current client, not on a new one, as the
    // first client's data on the card shows.
    void theCardFollowsTheList() {
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        TFoSeznamP* seznam = t.c().FoSeznamP;
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"), Qt::Key_Insert);
        TFoKlient* karta = t.c().FoKlient;
        QVERIFY(karta);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni")->text(), QStringLiteral("ADAMOVÁ"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdID")->text(), QStringLiteral("200"));
        // The ID is shown on the card but its edit is disabled.
        QVERIFY(!kltest::ovladac<tk::DBEdit>(karta, "EdID")->isEnabled());
        // Moving the list to its last row changes the card's fields, so the card follows the
        // list's current record.
        kltest::ovladac<tk::DBNavigator>(seznam, "Navigator")->click(N::Last);
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni")->text(), QStringLiteral("NOVÁKOVÁ"));
        QCOMPARE(kltest::ovladac<tk::DBEdit>(karta, "EdMisto")->text(), QStringLiteral("Brno"));
        // A second request changes nothing.
        const QPoint kde = karta->pos();
        // A second Insert while the card is open keeps the same window at the same position.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"), Qt::Key_Insert);
        QCOMPARE(t.c().FoKlient.data(), karta);
        QCOMPARE(karta->pos(), kde);
    }

    // Return goes to whichever widget has the focus, and each press must move the focus to the
    // next entry of poradi. The loop starts at 1 because poradi[0] is given the focus directly.
    void theCardsTabOrder() {
        Ciselniky t;
        QVERIFY(t.ok);
        kltest::ovladac<QAction>(t.w(), "N14Pacienti")->trigger();
        kltest::ovladac<tk::DBNavigator>(t.c().FoSeznamP, "Navigator")->click(N::Edit);
        TFoKlient* karta = t.c().FoKlient;
        QVERIFY(karta && QTest::qWaitForWindowActive(karta));
        const QList<QWidget*> poradi{
            kltest::ovladac<tk::DBEdit>(karta, "EdTitul"),   kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni"),
            kltest::ovladac<tk::DBEdit>(karta, "EdJmeno"),   kltest::ovladac<tk::DBEdit>(karta, "EdUlice"),
            kltest::ovladac<tk::DBEdit>(karta, "EdPSC"),     kltest::ovladac<tk::DBEdit>(karta, "EdMisto"),
            kltest::ovladac<tk::DBEdit>(karta, "EdTelefon"), kltest::ovladac<tk::DBEdit>(karta, "EdMail"),
            kltest::ovladac<tk::DBEdit>(karta, "EdRC"),      kltest::ovladac<tk::DBEdit>(karta, "EdDatNar"),
            kltest::ovladac<tk::DBEdit>(karta, "EdKodZP")};
        kltest::ovladac<tk::DBEdit>(karta, "EdTitul")->setFocus();
        for (int i = 1; i < poradi.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), poradi[i]);
        }
        karta->close();
    }

    // Creates a program folder whose ParamP has DbKN set to 1, creates the second database and
    // starts the program unlocked. KlientiZKinema must then report true, and both lists must offer
    // only browsing.
    void clientsAndWorkersFromKinemoAreOnlyBrowsed() {
        ProgramFolder folder;
        folder.createKalendo(1);
        {
            // The block ends dm's life before Program opens the same folder.
            auto dm = openKalendo(folder);
            execKL(*dm, QStringLiteral("update ParamP set DbKN=1"));
        }
        folder.createKinemo();
        Program p(folder);
        QVERIFY(p.activate());
        // An empty password is enough to unlock the window.
        p.givePassword(QString());
        QVERIFY(p.w().isUnlocked());
        QVERIFY(p.dm().ciselniky().KlientiZKinema());
        // Only the moving and Refresh buttons; none of insert, edit, delete or post.
        const QList<N::Button> prohlizeni{N::First, N::Prior, N::Next, N::Last, N::Refresh};

        kltest::ovladac<QAction>(p.w(), "N14Pacienti")->trigger();
        TFoSeznamP* seznam = p.w().Ciselniky->FoSeznamP;
        QVERIFY(seznam);
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(seznam, "Navigator")->visibleButtons(), prohlizeni);
        QCOMPARE(p.dm().ciselniky().QPacienti->recordCount(), 2);
        // Insert on the grid still opens the card, but the dataset stays in Browse and the surname
        // edit cannot be modified.
        QTest::keyClick(kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"), Qt::Key_Insert);
        TFoKlient* karta = p.w().Ciselniky->FoKlient;
        QVERIFY(karta);
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(karta, "Navigator")->visibleButtons(), prohlizeni);
        QCOMPARE(p.dm().ciselniky().QPacienti->state(), tk::DatasetState::Browse);
        QVERIFY(!kltest::ovladac<tk::DBEdit>(karta, "EdPrijmeni")->canModify());
        karta->close();
        // After the card is closed, a double click on row 0, column 1 of the grid opens it again.
        Ciselniky::dvojklik(kltest::ovladac<tk::DBGrid>(seznam, "FoGrid"), 0, 1);
        QVERIFY(p.w().Ciselniky->FoKlient);

        // The workers list, opened through N15Pracov, shows the same browse-only navigator over
        // two records.
        kltest::ovladac<QAction>(p.w(), "N15Pracov")->trigger();
        TFoPracovP* pracovnici = p.w().Ciselniky->FoPracovP;
        QVERIFY(pracovnici);
        QCOMPARE(kltest::ovladac<tk::DBNavigator>(pracovnici, "Navigator")->visibleButtons(), prohlizeni);
        QCOMPARE(p.dm().ciselniky().QPracov->recordCount(), 2);
    }
};

// QTEST_MAIN creates the application and runs each private slot; the moc include supplies the
// Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestKlienti)
#include "tst_klienti.moc"
