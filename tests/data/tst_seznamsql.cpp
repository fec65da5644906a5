/*
 * Checks two functions against tables of selections: sestavSeznamSql, which builds the list query
 * for the SQL Server dialect as a list of lines, and urciRezimTlacitka, which picks the button
 * mode from a selection and whether the list is empty. Each table starts from base() and changes a
 * field or two per row, so a row inherits the changes of the rows above it. Comparisons are exact,
 * so a change of spacing or clause order in any generated line fails.
 */
#include "data/rezervace/Vyber.h"
#include "support/tk_TestEnv.h"

#include <QtTest>

// Lets addColumn and QFETCH carry a Vyber by value through the data tables.
Q_DECLARE_METATYPE(Vyber)

// The list query as SQL Server receives it, line for line, and the universal button's rules.
class TestSeznamSql : public QObject {
    Q_OBJECT

    static Vyber base() {
        // Fills the date and the workplace, client and worker codes but leaves the flags at
        // Vyber's own defaults, so a filter appears only once a row turns its flags on.
        Vyber v;
        v.datum = QDate(2026, 12, 9); // a Wednesday
        v.objKod = QStringLiteral("00001");
        v.rcpText = QStringLiteral("8551011234");
        v.kprKod = QStringLiteral("07");
        return v;
    }

private Q_SLOTS:
    void initTestCase() { tktest::installTestEnvironment(); }

    void sqlServerLines_data() {
        QTest::addColumn<Vyber>("vyber");
        QTest::addColumn<int>("rezim");
        QTest::addColumn<QStringList>("middle"); // lines between "where 1=1" and "order by"
        // Most rows expect the hide line; only the workplace-day row in mode 1 goes without it.
        // The occupied line is replaced under Volne and dropped under Vse.
        const QString hide = QStringLiteral("and RCPacienta not in('1','2','3','4')");
        const QString occupied = QStringLiteral("and JmenoPac<>' '");
        Vyber v = base();
        QTest::newRow("day, occupied")
            << v << 0 << QStringList{"and convert(varchar(10),DatumCas,112)='20261209'", hide, occupied};
        v.obdobi = Obdobi::Tyden;
        // Both bounds use the same offset, so the window is open on both ends and seven days wide.
        QTest::newRow("week") << v << 0
                              << QStringList{"and DatumCas>convert(datetime,'20261209',112)+1-3",
                                             "and DatumCas<convert(datetime,'20261209',112)+8-3", hide,
                                             occupied};
        v.obdobi = Obdobi::Mesic;
        QTest::newRow("month") << v << 0
                               << QStringList{"and convert(varchar(2),DatePart(Month,DatumCas))='12'",
                                              "and convert(varchar(4),DatePart(Year,DatumCas))='2026'", hide,
                                              occupied};
        v.obdobi = Obdobi::Rok;
        QTest::newRow("year") << v << 0
                              << QStringList{"and convert(varchar(4),DatePart(Year,DatumCas))='2026'", hide,
                                             occupied};
        v.obdobi = Obdobi::Vse;
        v.zobrazeni = Zobrazeni::Volne;
        QTest::newRow("all, free") << v << 0 << QStringList{hide, "and JmenoPac= ' '"};
        v.zobrazeni = Zobrazeni::Vse;
        QTest::newRow("all, everything") << v << 0 << QStringList{hide};

        // Mode 1 with a named workplace and Vse keeps the hidden rows, so only the date and
        // workplace lines remain.
        Vyber d = base();
        d.obj = true;
        d.objNazvano = true;
        d.zobrazeni = Zobrazeni::Vse;
        QTest::newRow("workplace-day keeps the markers")
            << d << 1
            << QStringList{"and convert(varchar(10),DatumCas,112)='20261209'", "and Objekt='00001'"};
        // Adding the worker under mode 0 brings the hide line back, with the worker filter after
        // the workplace one.
        d.kpr = true;
        QTest::newRow("workplace and worker")
            << d << 0
            << QStringList{"and convert(varchar(10),DatumCas,112)='20261209'", hide, "and Objekt='00001'",
                           "and KodPrac='07'"};

        Vyber k = base();
        k.obdobi = Obdobi::Vse;
        k.rcp = true;
        k.rcpNazvano = true;
        // Only mode 4 with the default display adds the clause for today onward. The same
        // selection under mode 0 drops it, and Vse in mode 4 drops that clause and the occupied
        // line.
        QTest::newRow("client printing mode, current")
            << k << 4
            << QStringList{"and Ceiling(Cast(DatumCas as float))>=Ceiling(Cast(GetDate() as float))", hide,
                           "and RCPacienta='8551011234'", occupied};
        QTest::newRow("client, not in the client mode")
            << k << 0 << QStringList{hide, "and RCPacienta='8551011234'", occupied};
        k.zobrazeni = Zobrazeni::Vse;
        QTest::newRow("client printing mode, all")
            << k << 4 << QStringList{hide, "and RCPacienta='8551011234'"};

        Vyber q = base();
        q.obj = true;
        // The expected line doubles the quote, so the whole code stays inside one string literal.
        q.objKod = QStringLiteral("0'; delete from Reserve;--");
        q.zobrazeni = Zobrazeni::Vse;
        QTest::newRow("a quote stays inside its literal")
            << q << 0
            << QStringList{"and convert(varchar(10),DatumCas,112)='20261209'",
                           "and Objekt='0''; delete from Reserve;--'"};
    }

    void sqlServerLines() {
        QFETCH(Vyber, vyber);
        QFETCH(int, rezim);
        QFETCH(QStringList, middle);
        // Every expectation is framed by the same two opening lines and the ordering line, so each
        // row lists only its filters.
        const QStringList expected = QStringList{"select * from Reserve", "where 1=1"} + middle +
                                     QStringList{"order by DatumCas,Doba,Objekt"};
        QCOMPARE(sestavSeznamSql(vyber, rezim, tk::MssqlDialect(), 0), expected);
    }

    void buttonModeRules_data() {
        QTest::addColumn<Vyber>("vyber");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("rezim");
        // The empty flag matters only with Vse: an empty workplace-day gives 1, one with rows
        // gives 2. Without Vse both give 2, and a week gives 0.
        Vyber v = base();
        QTest::newRow("nothing holds") << v << true << 0;
        v.obj = true;
        QTest::newRow("workplace not named") << v << false << 0;
        v.objNazvano = true;
        QTest::newRow("1: workplace day") << v << false << 2;
        QTest::newRow("1: empty but not Vše") << v << true << 2;
        v.zobrazeni = Zobrazeni::Vse;
        QTest::newRow("4 over 1: empty day with Vše") << v << true << 1;
        QTest::newRow("1: day with rows and Vše") << v << false << 2;
        v.obdobi = Obdobi::Tyden;
        QTest::newRow("week: none") << v << true << 0;
        // A named worker day gives 3, but also naming a workplace gives 0.
        Vyber p = base();
        p.kpr = true;
        p.kprNazvano = true;
        QTest::newRow("2: worker day") << p << false << 3;
        p.obj = true;
        p.objNazvano = true;
        QTest::newRow("worker and workplace: none") << p << false << 0;
        // A named client gives 4 only over the whole period; within a year it gives 0.
        Vyber k = base();
        k.obdobi = Obdobi::Vse;
        k.rcp = true;
        k.rcpNazvano = true;
        QTest::newRow("3: client") << k << false << 4;
        k.obdobi = Obdobi::Rok;
        QTest::newRow("client in a year: none") << k << false << 0;
    }

    void buttonModeRules() {
        QFETCH(Vyber, vyber);
        QFETCH(bool, empty);
        QFETCH(int, rezim);
        QCOMPARE(urciRezimTlacitka(vyber, empty), rezim);
    }
};

QTEST_GUILESS_MAIN(TestSeznamSql)
#include "tst_seznamsql.moc"
