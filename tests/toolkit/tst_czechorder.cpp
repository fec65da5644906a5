/*
 * Tests the Czech collation in czech:: against itself and against the database engine. A fixed
 * list of names in their expected order drives most cases. Both comparators, compare on QString
 * and compareUtf8 on UTF-8 bytes, must agree on it pair by pair. The letters view and
 * compareLetters, which a search uses, must never contradict that order, and lowestText must mark
 * where a prefix begins. naplnJmena stores the names shuffled, so only the engine's czechOrder
 * sort, and the Dataset search built on it, can give the expected order back.
 */
#include "support/tk_TempDatabase.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/CzechOrder.h"
#include "toolkit/core/Dataset.h"

#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>
#include <algorithm>

using namespace tk;

namespace {

// Names as a Czech reader orders them.
const QStringList& jmena() {
    // The list must stay strictly increasing with no two names equal: every pair i<j is checked,
    // and the engine test compares what it reads with this list exactly. A new name has to go in
    // at its Czech place.
    static const QStringList all{"Adámek",
                                 "Cerha",
                                 "cermak",
                                 "Cermak",
                                 "Cz",
                                 "Čaj",
                                 "Čermak",
                                 "ČERMÁK",
                                 "Čermáková",
                                 "Durica",
                                 "Ďurica",
                                 "Dvorak",
                                 "Dvorek",
                                 "Dvořák",
                                 "Hrubý",
                                 "Hz",
                                 "cH",
                                 "Ch",
                                 "CH",
                                 "Chalupa",
                                 "Ia",
                                 "Kocourek",
                                 "Kocz",
                                 "Koch",
                                 "Lukas",
                                 "Łukasz",
                                 "Lux",
                                 "Muller",
                                 "Müller",
                                 "Mulz",
                                 "Novák",
                                 "Novák Svoboda",
                                 "Novák-Svoboda",
                                 "Novak10",
                                 "Novak2",
                                 "Nováková",
                                 "NovákSvoboda",
                                 "O'Brien",
                                 "Obama",
                                 "Ost",
                                 "Øst",
                                 "Osz",
                                 "Rybář",
                                 "ŘEZNÍČEK",
                                 "Scott",
                                 "Sdf",
                                 "Schmidt",
                                 "Strasse",
                                 "Straße",
                                 "Strasze",
                                 "Šimek",
                                 "ŠŤASTNÁ",
                                 "Zeman",
                                 "Žák"};
    return all;
}

// Comparators may return any magnitude; this folds the result to -1, 0 or 1 so QCOMPARE can check
// the exact sign.
int sign(int v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

// Runs the byte-level comparator on the UTF-8 encoding of both strings, so every case also checks
// that this path agrees with czech::compare.
int compareUtf8(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return sign(czech::compareUtf8(x.constData(), int(x.size()), y.constData(), int(y.size())));
}

} // namespace

// Czech order: how two names compare, what the search sees of a name, the order the engines give a list by
// name, and the search for a name in such a list.
class TestCzechOrder : public QObject {
    Q_OBJECT

    std::unique_ptr<tktest::TempDatabase> db;

    // The table Jmena (ID, N) holding the names shuffled, and one row without a name.
    void naplnJmena() {
        // Each call builds a new temporary database; assigning to db destroys the previous one.
        // The inserts name only N, so ID is left to the table to fill.
        db = std::make_unique<tktest::TempDatabase>();
        for (const QString& s : db->connection().dialect().createTable(
                 QStringLiteral("Jmena"),
                 {{QStringLiteral("ID"), QStringLiteral("int"), true, 1, {}},
                  {QStringLiteral("N"), QStringLiteral("varchar(30)"), false, 0, {}}}))
            db->exec(s);
        QStringList zamichana = jmena();
        // The shuffle changes the insertion order on every run, so a sorted result can only come
        // from the ORDER BY and never from the order the rows were stored in.
        std::shuffle(zamichana.begin(), zamichana.end(), *QRandomGenerator::global());
        // A single QString() is inserted in the middle of the shuffled list. The engine test
        // leaves it out with "is not null", while the search tests run over the whole table, row
        // without a name included.
        zamichana.insert(zamichana.size() / 2, QString());
        // All 55 inserts (54 names and the null) run in one transaction.
        db->connection().inTransaction([&] {
            QSqlQuery q(db->connection().database());
            QVERIFY(q.prepare(QStringLiteral("insert into Jmena (N) values (?)")));
            for (const QString& n : zamichana) {
                // Only the inserted QString() is null, and it binds as SQL NULL. None of the names
                // is empty, so no empty text is stored.
                q.addBindValue(n.isNull() ? QVariant() : QVariant(n));
                QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
            }
        });
    }

private Q_SLOTS:
    // Reinstalled before every test, so each one starts with the fixed clock and fresh recording
    // dialogs.
    void init() { tktest::installTestEnvironment(); }
    // Dropping the database after each test also works for tests that never created one, since
    // resetting an empty pointer does nothing.
    void cleanup() { db.reset(); }

    // Each row is a strictly ordered pair a<b. For example, "Cz" comes before "Čaj" because Č is a
    // letter of its own after all of C. "Scott" comes before "Schmidt" because in Schmidt the c
    // and h form ch, a letter after h, while in Scott the c is followed by o.
    void namesInCzechOrder_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("Č after every C") << "Cz"
                                         << "Čaj";
        QTest::newRow("Ch after H") << "Hz"
                                    << "Chalupa";
        QTest::newRow("Ch before I") << "Chalupa"
                                     << "Ia";
        QTest::newRow("Ř after every R") << "Rybář"
                                         << "ŘEZNÍČEK";
        QTest::newRow("Ř decides before the end") << "Dvorek"
                                                  << "Dvořák";
        QTest::newRow("Š after every S") << "Strasze"
                                         << "ŠŤASTNÁ";
        QTest::newRow("Ž after every Z") << "Zeman"
                                         << "Žák";
        QTest::newRow("C then H is Ch only together") << "Scott"
                                                      << "Schmidt";
        QTest::newRow("a mark only between equal letters") << "Adamek"
                                                           << "Adámek";
        QTest::newRow("letters before marks") << "Adámek"
                                              << "Adamel";
        QTest::newRow("ď as d") << "Ďurica"
                                << "Dvorak";
        QTest::newRow("lower case first") << "cermak"
                                          << "Cermak";
        QTest::newRow("case after marks") << "Čermak"
                                          << "ČERMÁK";
        QTest::newRow("case of Ch") << "Ch"
                                    << "CH";
        QTest::newRow("the shorter name first") << "ČERMÁK"
                                                << "Čermáková";
        QTest::newRow("a blank before a hyphen") << "Novák Svoboda"
                                                 << "Novák-Svoboda";
        QTest::newRow("signs before digits") << "Novák-Svoboda"
                                             << "Novak10";
        QTest::newRow("digits one by one") << "Novak10"
                                           << "Novak2";
        QTest::newRow("digits before letters") << "Novak2"
                                               << "Nováková";
        QTest::newRow("ł as l") << "Lukas"
                                << "Łukasz";
        QTest::newRow("ß as ss") << "Strasse"
                                 << "Straße";
    }
    void namesInCzechOrder() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        // Both directions are checked for both comparators, so a comparator that gives the same
        // sign either way fails here.
        QCOMPARE(sign(czech::compare(a, b)), -1);
        QCOMPARE(sign(czech::compare(b, a)), 1);
        QCOMPARE(compareUtf8(a, b), -1);
        QCOMPARE(compareUtf8(b, a), 1);
        // The letters never say otherwise: a search may halve a list in this order.
        QVERIFY(czech::letters(a) <= czech::letters(b));
    }

    // 54 names give 1431 ordered pairs, each checked both ways with both comparators. This checks
    // the order across the whole list, not only between neighbours.
    void everyNameBeforeTheNamesAfterIt() {
        const QStringList& all = jmena();
        for (qsizetype i = 0; i < all.size(); ++i)
            for (qsizetype j = i + 1; j < all.size(); ++j) {
                // The pair becomes the failure message, so a failure names the two names that
                // broke the order.
                const QByteArray pair = (all[i] + QStringLiteral(" < ") + all[j]).toUtf8();
                QVERIFY2(czech::compare(all[i], all[j]) < 0 && czech::compare(all[j], all[i]) > 0, pair);
                QVERIFY2(compareUtf8(all[i], all[j]) < 0 && compareUtf8(all[j], all[i]) > 0, pair);
            }
    }

    // Each row holds two spellings the row name calls the same name. Both comparators must return
    // exactly 0 for them, and letters must give identical text.
    void theSameNameCompareEqual_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::newRow("blanks at the end") << "Novák  "
                                           << "Novák";
        QTest::newRow("a mark apart from its letter") << QString::fromUtf8("Nova\xcc\x81k") << "Novák";
        QTest::newRow("a caron apart") << QString::fromUtf8("C\xcc\x8c"
                                                            "ermak")
                                       << "Čermak";
    }
    void theSameNameCompareEqual() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QCOMPARE(czech::compare(a, b), 0);
        QCOMPARE(compareUtf8(a, b), 0);
        QCOMPARE(czech::letters(a), czech::letters(b));
    }

    // The sign says where the name stands against the typed text in a search. For example, "cer"
    // against ČERMÁK gives 1, because č is a different letter that comes after c, while "hruby"
    // matches HRUBÝ because case and marks are ignored. "c" gives 1 against Chalupa, since ch is
    // one letter and not c. With prefix false the whole name must match, so "Nov" gives -1 against
    // "novak".
    void whatTheSearchSeesOfAName_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<int>("result"); // the name before (-1), matching (0) or after (1) the typed text
        QTest::newRow("čer: ČERMÁK") << "ČERMÁK"
                                     << "čer" << true << 0;
        QTest::newRow("Čer: ČERMÁK") << "ČERMÁK"
                                     << "Čer" << true << 0;
        QTest::newRow("cer: not ČERMÁK") << "ČERMÁK"
                                         << "cer" << true << 1;
        QTest::newRow("čer: not Cerha") << "Cerha"
                                        << "čer" << true << -1;
        QTest::newRow("hruby: HRUBÝ") << "HRUBÝ"
                                      << "hruby" << true << 0;
        QTest::newRow("ze: ZEMAN") << "ZEMAN"
                                   << "ze" << true << 0;
        QTest::newRow("c: not Chalupa") << "Chalupa"
                                        << "c" << true << 1;
        QTest::newRow("ch: Chalupa") << "Chalupa"
                                     << "CH" << true << 0;
        QTest::newRow("novák and a blank: not Nováková") << "Nováková"
                                                         << "novák " << true << 1;
        QTest::newRow("novák and a blank: Novák Svoboda") << "Novák Svoboda"
                                                          << "novák " << true << 0;
        QTest::newRow("whole: equal") << "Novák  "
                                      << "NOVAK" << false << 0;
        QTest::newRow("whole: longer") << "Nováková"
                                       << "novak" << false << 1;
        QTest::newRow("whole: shorter") << "Nov"
                                        << "novak" << false << -1;
        QTest::newRow("empty text: every name begins with it") << "Adámek"
                                                               << "" << true << 0;
    }
    void whatTheSearchSeesOfAName() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(bool, prefix);
        QFETCH(int, result);
        QCOMPARE(sign(czech::compareLetters(name, czech::letters(typed, false), prefix)), result);
    }

    // Before anything is read, the connection must report that it can sort in Czech order; the
    // ORDER BY text itself comes from czechOrder for the column.
    void theEngineOrdersAsTheProgramCompares() {
        naplnJmena();
        Connection& c = db->connection();
        QVERIFY(c.ordersCzech());
        QSqlQuery q(c.database());
        QVERIFY2(q.exec(QStringLiteral("select N from Jmena where N is not null order by ") +
                        c.czechOrder(QStringLiteral("N"))),
                 qPrintable(q.lastError().text()));
        QStringList read;
        while (q.next())
            read << q.value(0).toString();
        QCOMPARE(read, jmena());
        // The list the engine returns is sorted again with czech::compare; getting the same list
        // back shows that the program and the engine agree on every position.
        QStringList sorted = read;
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return czech::compare(a, b) < 0; });
        QCOMPARE(sorted, jmena());
    }

    // Where the names that begin with a text begin in the order: before the lowest text of its letters,
    // and only there.
    void theLowestTextOfLettersStandsWhereTheyBegin() {
        // Takes every prefix of every name, k from 1 to the full length, and checks each against
        // all 54 names. A name t must sort below lowestText exactly when its letters sort below
        // the prefix, so the first row not below lowestText is the first name that begins with it.
        for (const QString& name : jmena())
            for (qsizetype k = 1; k <= name.size(); ++k) {
                // left(k) can split a two-character letter; for example, "Chalupa" cut at 1 gives
                // "C". So prefixes that end in the middle of ch are covered too.
                const QString wanted = czech::letters(name.left(k), false);
                const QString lowest = czech::lowestText(wanted);
                QVERIFY(czech::letters(lowest, false).startsWith(wanted));
                for (const QString& t : jmena())
                    QVERIFY2((czech::compare(t, lowest) < 0) == (czech::compareLetters(t, wanted, true) < 0),
                             qPrintable(name.left(k) + QLatin1String(" / ") + t));
            }
    }

    // The lower-case-first rule decides among equal letters: "ch" finds "cH", the first of the
    // three case forms of Ch. "c" finds Cerha and no ch name. "žáky" lies after every name, so
    // nothing is found and the current row stays.
    void aSearchFindsTheFirstNameThatBeginsWithTheText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // empty: none, the current row stays
        QTest::newRow("čer") << "čer"
                             << "Čermak";
        QTest::newRow("cer") << "cer"
                             << "Cerha";
        QTest::newRow("c") << "c"
                           << "Cerha";
        QTest::newRow("ch") << "ch"
                            << "cH";
        QTest::newRow("hruby") << "hruby"
                               << "Hrubý";
        QTest::newRow("zem") << "zem"
                             << "Zeman";
        QTest::newRow("ž") << "ž"
                           << "Žák";
        QTest::newRow("ř") << "ř"
                           << "ŘEZNÍČEK";
        QTest::newRow("dvor") << "dvor"
                              << "Dvorak";
        QTest::newRow("dvoř") << "dvoř"
                              << "Dvořák";
        QTest::newRow("novák and a blank") << "novák "
                                           << "Novák Svoboda";
        QTest::newRow("ost") << "øst"
                             << "Ost";
        QTest::newRow("the last name") << "žák"
                                       << "Žák";
        QTest::newRow("after the last name") << "žáky"
                                             << "";
        QTest::newRow("nothing between") << "cha"
                                         << "Chalupa";
        QTest::newRow("no such letters") << "x"
                                         << "";
    }
    void aSearchFindsTheFirstNameThatBeginsWithTheText() {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        naplnJmena();
        Connection& c = db->connection();
        // Searched by halving the list, row by row as on an engine that keeps its own order, and in a list
        // read in blocks, where the database counts the names before the text.
        for (const int how : {0, 1, 2}) {
            Dataset d(QStringLiteral("QJmena"));
            d.setConnection(&c);
            d.setSql(QStringLiteral("select * from Jmena order by ") + c.czechOrder(QStringLiteral("N")));
            // Only mode 1 leaves the Czech column unset; the other two modes tell the dataset that
            // N is sorted in Czech order.
            if (how != 1)
                d.setCzechOrder(QStringLiteral("N"));
            d.setFetchOnDemand(how == 2);
            d.open();
            // The search starts from the last row, whose number the not-found cases check against
            // after the search.
            d.last();
            const int before = d.recNo();
            LocateOptions czechPrefix;
            // A prefix match under Czech letters, the same view whatTheSearchSeesOfAName checks
            // directly.
            czechPrefix.partialKey = czechPrefix.czech = true;
            QCOMPARE(d.locate(QStringLiteral("N"), typed, czechPrefix), !found.isEmpty());
            if (found.isEmpty())
                QCOMPARE(d.recNo(), before);
            else
                QCOMPARE(d.fieldByName(QStringLiteral("N")).asString(), found);
        }
    }
};

QTEST_MAIN(TestCzechOrder)
#include "tst_czechorder.moc"
