// The selection's code fields: look-ups as they are typed, zero fill on leaving, the quick buttons, the
// filters switched off by a code that names nothing, the client key filter, pickers, and texts that try
// to alter a statement.

#include "EditingProgram.h"
#include "support/Ovladac.h"

#include "support/Klavesy.h"
#include "toolkit/widgets/ElidedLabel.h"

using namespace kltest;

// Each private slot runs against a fresh Prehled that init builds and cleanup destroys, so field
// texts, filter checks and picker marks never carry from one test into the next.
class TestKodyVyberu : public QObject {
    Q_OBJECT
    tktest::TestDialogs* dialogs = nullptr;
    // Owns the window under test and its data module; init recreates it and cleanup resets it.
    std::unique_ptr<Prehled> t;

    // Every field, label, button and checkbox is looked up by object name inside the GBObdobi
    // panel, so a control moved out of that panel would no longer be found here.
    TPanelVyberu& v() { return *t->w().GBObdobi; }

private Q_SLOTS:
    // QtTest calls this before each test function.
    void init() {
        dialogs = &tktest::installTestEnvironment();
        t = std::make_unique<Prehled>([](TDmKL& dm) {
            klientiAPracovnici(dm);
            // The codes form a chain of prefixes: typing 1, 2 and 3 matches '1', then '12', then
            // '123', while zero filling '123' to five places gives '00123', which is a separate
            // row with its own name.
            execKL(dm, QStringLiteral("insert into Objekt (Kod,Nazev,Interval) values ('1','Jedna',30),"
                                      "('12','Dvanáct',30),('123','Sto dvacet tři',30),"
                                      "('00123','Plný kód',30)"));
        });
        // A failed setup stops the test here, before any field is touched.
        QVERIFY(t->ok);
        // Messages raised while the data was built are dropped, so the log holds only what each
        // test itself causes.
        dialogs->clear();
    }
    // Destroying the window after every test keeps the next init from seeing a half-edited
    // selection.
    void cleanup() { t.reset(); }

    void eachCharacterLooksUpAndRefreshes() {
        // Counts rowsChanged on the reservation dataset, which is how a refresh of the list is
        // observed.
        QSignalSpy obnovy(t->dm().rezervace().QReserve, &tk::Dataset::rowsChanged);
        // Starts from an empty field so the first typed character is the whole code.
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVObj"), QString());
        QStringList nazvy;
        int predtim = obnovy.count();
        QList<int> pribylo;
        for (const QString& c : {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            // Characters are sent one at a time so that the name and the refresh count can be read
            // after each one.
            QTest::keyClicks(kltest::ovladac<QLineEdit>(v(), "EdVObj"), c);
            nazvy << kltest::ovladac<QLabel>(v(), "LbVNazObj")->text();
            // Stores only the refreshes caused by this character, then moves the baseline forward.
            pribylo << obnovy.count() - predtim;
            predtim = obnovy.count();
        }
        QCOMPARE(nazvy, (QStringList{"Jedna", "Dvanáct", "Sto dvacet tři"}));
        for (int n : pribylo)
            QVERIFY2(n > 0, "every character refreshes the list");
        // Leaving turns '123' into '00123', so the name changes from the prefix match to the full
        // code's row.
        opust(kltest::ovladac<QLineEdit>(v(), "EdVObj"));
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("00123"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVNazObj")->text(), QStringLiteral("Plný kód"));
        // Neither the look-ups nor the zero fill may show a message.
        QCOMPARE(dialogs->texts(), QStringList());
    }

    void aKnownWorkplaceShowsItsNameAndButtons() {
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVObj"), QStringLiteral("00002"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVNazObj")->text(), QStringLiteral("Magnet"));
        // Finding workplace 00002 also sets StalyPracovnik to '03', which the unknown-code test
        // expects to fall back to '00'.
        QCOMPARE(v().StalyPracovnik, QStringLiteral("03"));
        QVERIFY(kltest::ovladac<QPushButton>(v(), "BbTiskO")->isVisible());
        QVERIFY(kltest::ovladac<QPushButton>(v(), "BbOjednat")->isVisible());
        QVERIFY(
            !kltest::ovladac<QCheckBox>(v(), "ChBVObj")->isChecked()); // a found code never checks the filter
    }

    // Each row names a field, a code that finds a record and a code that finds none.
    void anUnknownCodeSwitchesItsFilterOff_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("znamy");
        QTest::addColumn<QString>("neznamy");
        QTest::newRow("workplace") << "EdVObj"
                                   << "00002"
                                   << "00009";
        QTest::newRow("client") << "EdVRCP"
                                << "8551011234"
                                << "99";
        QTest::newRow("worker") << "EdVKPr"
                                << "03"
                                << "09";
    }
    void anUnknownCodeSwitchesItsFilterOff() {
        QFETCH(QString, pole);
        QFETCH(QString, znamy);
        QFETCH(QString, neznamy);
        auto* e = v().findChild<QLineEdit*>(pole);
        // These three ternaries pick, for the field under test, its filter checkbox, its name
        // label and its print button.
        QCheckBox* filtr = pole == "EdVObj"   ? kltest::ovladac<QCheckBox>(v(), "ChBVObj")
                           : pole == "EdVRCP" ? kltest::ovladac<QCheckBox>(v(), "ChBVRCP")
                                              : kltest::ovladac<QCheckBox>(v(), "ChBVKPr");
        QLabel* jmeno = pole == "EdVObj"   ? kltest::ovladac<QLabel>(v(), "LbVNazObj")
                        : pole == "EdVRCP" ? kltest::ovladac<QLabel>(v(), "LbVJmPac")
                                           : kltest::ovladac<QLabel>(v(), "LbVJmPr");
        QPushButton* tlacitko = pole == "EdVObj"   ? kltest::ovladac<QPushButton>(v(), "BbTiskO")
                                : pole == "EdVRCP" ? kltest::ovladac<QPushButton>(v(), "BbTiskK")
                                                   : kltest::ovladac<QPushButton>(v(), "BbTiskP");
        prepis(e, znamy);
        QVERIFY(!jmeno->text().isEmpty());
        // The click lands 8 pixels from the left edge, halfway down the checkbox, so it goes
        // through the mouse event path and hits the box's indicator.
        kltest::klikni(filtr, QPoint(8, filtr->height() / 2));
        QVERIFY(filtr->isChecked());
        QVERIFY(tlacitko->isVisible());
        // Retyping the field with a code that names nothing must clear the name, uncheck the
        // filter and hide the button.
        prepis(e, neznamy);
        QVERIFY(jmeno->text().isEmpty());
        QVERIFY(!filtr->isChecked());
        QVERIFY(!tlacitko->isVisible());
        // Only the workplace field has the order button and the standing worker, so only it is
        // checked for them.
        if (pole == "EdVObj") {
            QVERIFY(!kltest::ovladac<QPushButton>(v(), "BbOjednat")->isVisible());
            QCOMPARE(v().StalyPracovnik, QStringLiteral("00"));
        }
    }

    // A worker code is padded to two places and a workplace code to five, so an empty field
    // becomes all zeros.
    void leavingFillsWithZeros_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("napsano");
        QTest::addColumn<QString>("zbyde");
        QTest::newRow("worker 5") << "EdVKPr"
                                  << "5"
                                  << "05";
        QTest::newRow("worker 12") << "EdVKPr"
                                   << "12"
                                   << "12";
        QTest::newRow("worker empty") << "EdVKPr"
                                      << ""
                                      << "00";
        QTest::newRow("workplace empty") << "EdVObj"
                                         << ""
                                         << "00000";
        // The blank is dropped before padding: '1 2' becomes '12' and then '00012'.
        QTest::newRow("workplace with blanks") << "EdVObj"
                                               << "1 2"
                                               << "00012";
        // A code longer than the field's width is kept as typed rather than cut.
        QTest::newRow("workplace long") << "EdVObj"
                                        << "123456"
                                        << "123456";
    }
    void leavingFillsWithZeros() {
        QFETCH(QString, pole);
        QFETCH(QString, napsano);
        QFETCH(QString, zbyde);
        auto* e = v().findChild<QLineEdit*>(pole);
        prepis(e, napsano);
        opust(e);
        QCOMPARE(e->text(), zbyde);
    }

    void namesOfWorkersAndClients() {
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVKPr"), QStringLiteral("03"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPr")->text(), QStringLiteral("MUDr. Malá Eva"));
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVKPr"), QStringLiteral("05"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPr")->text(), QStringLiteral("Velký Adam"));
        // The client field finds names both by this short identifier and by birth numbers of nine
        // or ten digits.
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"),
               QStringLiteral("11")); // an identifier of the own client table
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPac")->text(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("535228123"));
        // The expected name ends with a blank, and it is compared exactly.
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPac")->text(), QStringLiteral("DVOŘÁK Petr "));
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("7001011111"));
        // A long name is expected in full, with nothing cut off.
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPac")->text(),
                 QStringLiteral("VELMIDLOUHÉPŘÍJMENÍ Maxmiliána"));
        // A found client makes the client print button visible.
        QVERIFY(kltest::ovladac<QPushButton>(v(), "BbTiskK")->isVisible());
    }

    void lettersCannotEnterTheClientField() {
        // Only the digits of '1a2-b3 ;'' survive the typing, which leaves '123'.
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("1a2-b3 ;'"));
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVRCP")->text(), QStringLiteral("123"));
        // The workplace and worker fields take any character (and then name nothing).
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVObj"), QStringLiteral("a1"));
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("a1"));
    }

    // The filter drops typed characters only: editing keys and shortcuts do their work.
    void editingKeysInTheClientField_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::addColumn<QString>("text");
        // Home followed by Delete removes the leading 8, which leaves nine digits.
        QTest::newRow("Delete") << QKeySequence(Qt::Key_Home, Qt::Key_Delete) << "551011234";
        // Ctrl+A selects the whole code, so the typed 7 replaces it.
        QTest::newRow("Ctrl+A, a digit")
            << QKeySequence(Qt::CTRL | Qt::Key_A, QKeyCombination(Qt::Key_7)) << "7";
        QTest::newRow("Ctrl+A, Delete")
            << QKeySequence(Qt::CTRL | Qt::Key_A, QKeyCombination(Qt::Key_Delete)) << "";
    }
    void editingKeysInTheClientField() {
        QFETCH(QKeySequence, keys);
        QFETCH(QString, text);
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("8551011234"));
        // Checking the name before the keys shows that its later emptiness comes from the edit.
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPac")->text(), QStringLiteral("NOVÁKOVÁ Jana Ing."));
        stiskni(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), keys);
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVRCP")->text(), text);
        QVERIFY(kltest::ovladac<QLabel>(v(), "LbVJmPac")->text().isEmpty()); // the name follows the field
    }

    // The client's name has the room of its design beside the birth number, and no control of the selection
    // covers another.
    void theClientsNameIsNotCut() {
        // 127 pixels is the label's designed width, and the long names of namesOfWorkersAndClients
        // are expected to fit in it.
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPac")->width(), 127);
        // Lists every control of the selection panel, so each pair can be tested for overlap.
        const QList<QWidget*> ovladace{
            kltest::ovladac<QRadioButton>(v(), "RBVDen"),   kltest::ovladac<QRadioButton>(v(), "RBVTyden"),
            kltest::ovladac<QRadioButton>(v(), "RBVMesic"), kltest::ovladac<QRadioButton>(v(), "RBVRok"),
            kltest::ovladac<QRadioButton>(v(), "RBVVse"),   kltest::ovladac<TUpDown>(v(), "UpDwDen"),
            kltest::ovladac<QLabel>(v(), "LbDen"),          kltest::ovladac<QPushButton>(v(), "BbOjednat"),
            kltest::ovladac<QPushButton>(v(), "BbTiskO"),   kltest::ovladac<QPushButton>(v(), "BbTiskK"),
            kltest::ovladac<QPushButton>(v(), "BbTiskP"),   kltest::ovladac<QCheckBox>(v(), "ChBVObj"),
            kltest::ovladac<QCheckBox>(v(), "ChBVRCP"),     kltest::ovladac<QCheckBox>(v(), "ChBVKPr"),
            kltest::ovladac<QLineEdit>(v(), "EdVObj"),      kltest::ovladac<QLineEdit>(v(), "EdVRCP"),
            kltest::ovladac<QLineEdit>(v(), "EdVKPr"),      kltest::ovladac<QLabel>(v(), "LbVNazObj"),
            kltest::ovladac<QLabel>(v(), "LbVJmPac"),       kltest::ovladac<QLabel>(v(), "LbVJmPr")};
        // Each control has to end inside the panel, and every pair of distinct controls must have
        // geometries that do not intersect; the failure message names the control or the pair.
        for (QWidget* a : ovladace) {
            QVERIFY2(a->geometry().right() < v().width(), qPrintable(a->objectName()));
            for (QWidget* b : ovladace)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + QStringLiteral(" / ") + b->objectName()));
        }
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVRCP"), QStringLiteral("535228123"));
        QCOMPARE(kltest::ovladac<QLabel>(v(), "LbVJmPac")->text(), QStringLiteral("DVOŘÁK Petr "));
        // The name label has to be an ElidedLabel, and matching shownText with text proves that
        // nothing was elided.
        auto* jmeno = qobject_cast<tk::ElidedLabel*>(kltest::ovladac<QLabel>(v(), "LbVJmPac"));
        QVERIFY(jmeno);
        QCOMPARE(jmeno->shownText(), jmeno->text());
    }

    // Each row carries quotes or statement fragments; the client rows use pasted text, because
    // typing would strip the letters.
    void aTextThatTriesToAlterAStatementChangesNothing_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<QString>("text");
        QTest::newRow("workplace quote") << "EdVObj"
                                         << "0'1";
        QTest::newRow("workplace or") << "EdVObj"
                                      << "' or '1'='1";
        QTest::newRow("workplace statement") << "EdVObj"
                                             << "1'; delete from Reserve; --";
        QTest::newRow("worker statement") << "EdVKPr"
                                          << "'; drop table Pracov; --";
        QTest::newRow("pasted client") << "EdVRCP"
                                       << "1; delete from Pacienti";
        QTest::newRow("pasted client quote") << "EdVRCP"
                                             << "8551011234' or '1'='1";
    }
    void aTextThatTriesToAlterAStatementChangesNothing() {
        QFETCH(QString, pole);
        QFETCH(QString, text);
        // One reservation exists so that a Reserve count still at 1 afterwards shows that nothing
        // was deleted.
        reservation(t->dm(), QStringLiteral("00001"), dnes(), 9, 0, 30, QStringLiteral("8551011234"),
                    QStringLiteral("NOVÁKOVÁ Jana Ing."));
        auto* e = v().findChild<QLineEdit*>(pole);
        // The workplace filter is checked before the text arrives, so the refresh that follows
        // runs with that filter on.
        kltest::klikni(kltest::ovladac<QCheckBox>(v(), "ChBVObj"),
                       QPoint(8, kltest::ovladac<QCheckBox>(v(), "ChBVObj")->height() / 2));
        // setText skips the key filter, the way pasted text would.
        e->setText(text); // as pasted
        opust(e);
        QCOMPARE(dialogs->texts(), QStringList()); // no server error
        // The expected counts are the fixture's rows: this one reservation, three clients, two
        // workers, and six workplaces, four of them inserted in init.
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Reserve")).toInt(), 1);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Pacienti")).toInt(), 3);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Pracov")).toInt(), 2);
        QCOMPARE(scalarKL(t->dm(), QStringLiteral("select count(*) from Objekt")).toInt(), 6);
        // The reservation dataset must still be open, which shows that the refresh did not fail.
        QVERIFY(t->dm().rezervace().QReserve->isActive());
    }

    // Covers both ways of opening a picker (double click and F7) and each field's own list.
    void pickersOpenAtTheFieldsCode_data() {
        QTest::addColumn<QString>("pole");
        QTest::addColumn<bool>("f7");
        QTest::addColumn<QString>("seznam");
        QTest::newRow("workplace, double click") << "EdVObj" << false << "objekty";
        QTest::newRow("workplace, F7") << "EdVObj" << true << "objekty";
        QTest::newRow("client, double click") << "EdVRCP" << false << "klienti";
        QTest::newRow("worker, F7") << "EdVKPr" << true << "pracovnici";
    }
    void pickersOpenAtTheFieldsCode() {
        QFETCH(QString, pole);
        QFETCH(bool, f7);
        QFETCH(QString, seznam);
        QList<Otevreni> log;
        // Each picker that opens is recorded in log instead of being shown.
        zachytPickery(t->w(), log);
        auto* e = v().findChild<QLineEdit*>(pole);
        // Partial codes are used so the picker gets a code that has not been looked up in full.
        prepis(e, pole == "EdVRCP" ? QStringLiteral("123") : QStringLiteral("12"));
        if (f7)
            QTest::keyClick(e, Qt::Key_F7);
        else
            kltest::dvojklik(e);
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].seznam, seznam);
        // The picker is placed at fixed offsets of 10 and 51 pixels from the main window's
        // position.
        QCOMPARE(log[0].left, t->w().x() + 10);
        QCOMPARE(log[0].top, t->w().y() + 51);
        QCOMPARE(log[0].mode, 1);
        // The picker receives the field's code without blanks at either end.
        QCOMPARE(log[0].kod, e->text().trimmed());
        // Tag 2 marks this field as the one waiting for the pick.
        QCOMPARE(tagOf(e), 2);
        // The pick arrives when the main window becomes active again; the field looks it up.
        const QString vybrano = pole == "EdVObj"   ? QStringLiteral("00002")
                                : pole == "EdVRCP" ? QStringLiteral("12")
                                                   : QStringLiteral("05");
        // Setting VybranyKod stands for the choice made in the picker.
        t->w().VybranyKod = vybrano;
        QVERIFY(t->program->activate());
        // Activation copies the code into the marked field, empties VybranyKod and clears the
        // mark, so the same pick cannot be applied twice.
        QCOMPARE(e->text(), vybrano);
        QVERIFY(t->w().VybranyKod.isEmpty());
        QCOMPARE(tagOf(e), 0);
        const QString jmeno = pole == "EdVObj"   ? kltest::ovladac<QLabel>(v(), "LbVNazObj")->text()
                              : pole == "EdVRCP" ? kltest::ovladac<QLabel>(v(), "LbVJmPac")->text()
                                                 : kltest::ovladac<QLabel>(v(), "LbVJmPr")->text();
        // The expected names are those of the picked codes, which shows that the field was looked
        // up again.
        QCOMPARE(jmeno, pole == "EdVObj"   ? QStringLiteral("Magnet")
                        : pole == "EdVRCP" ? QStringLiteral("DVOŘÁK Petr ")
                                           : QStringLiteral("Velký Adam"));
    }

    // After a return without a pick, a later code must not reach the field that opened the picker.
    void aPickAfterComingBackOtherwiseReachesNobody() {
        QList<Otevreni> log;
        zachytPickery(t->w(), log);
        prepis(kltest::ovladac<QLineEdit>(v(), "EdVObj"), QStringLiteral("00001"));
        QTest::keyClick(kltest::ovladac<QLineEdit>(v(), "EdVObj"), Qt::Key_F7);
        QCOMPARE(tagOf(kltest::ovladac<QLineEdit>(v(), "EdVObj")), 2);
        // The user comes back without picking: the marks are cleared.
        QVERIFY(t->program->activate());
        // Coming back clears the tag, so no field is waiting any more.
        QCOMPARE(tagOf(kltest::ovladac<QLineEdit>(v(), "EdVObj")), 0);
        t->w().VybranyKod = QStringLiteral("00002");
        QVERIFY(t->program->activate());
        // With no field marked, the code set afterwards leaves the field at its earlier code.
        QCOMPARE(kltest::ovladac<QLineEdit>(v(), "EdVObj")->text(), QStringLiteral("00001"));
    }
};

// QTEST_MAIN supplies main, which runs the private slots, and the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestKodyVyberu)
#include "tst_kodyvyberu.moc"
