#include "support/tk_TempSqlite.h"
#include "support/tk_TestEngine.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/SqlQuote.h"
#include "toolkit/widgets/Guarded.h"

#include <QSignalSpy>
#include <QSqlDatabase>
#include <QtTest>
#include <optional>

using namespace tk;

class TestDataset : public QObject {
    Q_OBJECT

    std::unique_ptr<tktest::TempSqlite> db;
    std::unique_ptr<Dataset> ds;
    QStringList log;

    Dataset& makeDataset() {
        ds = std::make_unique<Dataset>(QStringLiteral("QItem"));
        ds->setConnection(&db->connection());
        ds->setSql(QStringLiteral("select * from Item order by ID"));
        ds->addField(QStringLiteral("ID"), FieldType::AutoInc);
        ds->addField(QStringLiteral("Kod"), FieldType::String, 5).setFixedChar(true);
        ds->addField(QStringLiteral("Nazev"), FieldType::String, 30);
        ds->addField(QStringLiteral("Pocet"), FieldType::Integer);
        ds->addField(QStringLiteral("Kdy"), FieldType::DateTime)
            .setDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"));
        ds->addField(QStringLiteral("Hotovo"), FieldType::Boolean).setDisplayValues(QStringLiteral("A;N"));
        auto note = [this](const char* what) {
            return [this, what](Dataset&) { log << QString::fromLatin1(what); };
        };
        ds->beforeInsert = note("beforeInsert");
        ds->afterInsert = note("afterInsert");
        ds->beforeEdit = note("beforeEdit");
        ds->afterEdit = note("afterEdit");
        ds->beforePost = note("beforePost");
        ds->afterPost = note("afterPost");
        ds->beforeCancel = note("beforeCancel");
        ds->afterCancel = note("afterCancel");
        return *ds;
    }

    QStringList names() {
        QStringList out;
        ds->first();
        while (!ds->eof()) {
            out << ds->fieldByName(QStringLiteral("Nazev")).asString();
            ds->next();
        }
        return out;
    }

    int countInDb() { return db->scalar(QStringLiteral("select count(*) from Item")).toInt(); }

private Q_SLOTS:
    void init() {
        tktest::installTestEnvironment();
        log.clear();
        db = std::make_unique<tktest::TempSqlite>();
        const std::vector<ColumnDef> columns{
            {QStringLiteral("ID"), QStringLiteral("int"), true, 1, {}},
            {QStringLiteral("Kod"), QStringLiteral("char(5)"), false, 0, {}},
            {QStringLiteral("Nazev"), QStringLiteral("varchar(30)"), false, 0, {}},
            {QStringLiteral("Pocet"), QStringLiteral("int"), false, 0, {}},
            {QStringLiteral("Kdy"), QStringLiteral("datetime"), false, 0, {}},
            {QStringLiteral("Hotovo"), QStringLiteral("bit"), false, 0, QStringLiteral("'0'")}};
        for (const QString& s : db->connection().dialect().createTable(QStringLiteral("Item"), columns))
            db->exec(s);
        db->exec(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('00001','jedna',1)"));
        db->exec(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('00002','dva',2)"));
        db->exec(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('00003','tri',3)"));
        makeDataset().open();
    }

    void cleanup() {
        ds.reset();
        db.reset();
    }

    void opensWithAllRowsAndNavigates() {
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(ds->recNo(), 1);
        QVERIFY(ds->bof());
        QVERIFY(!ds->eof());
        ds->last();
        QCOMPARE(ds->fieldByName(QStringLiteral("Nazev")).asString(), QStringLiteral("tri"));
        QVERIFY(ds->eof());
        ds->next();
        QCOMPARE(ds->recNo(), 3);
        ds->prior();
        QCOMPARE(ds->recNo(), 2);
        QVERIFY(!ds->bof() && !ds->eof());
        QCOMPARE(names(),
                 (QStringList{QStringLiteral("jedna"), QStringLiteral("dva"), QStringLiteral("tri")}));
    }

    void insertGoesBeforeTheCurrentRowAndReadsBackTheKey() {
        ds->setRecNo(2);
        log.clear();
        ds->insert();
        QCOMPARE(ds->state(), DatasetState::Insert);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->recordCount(), 3); // not counted until posted
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("nova"));
        ds->fieldByName(QStringLiteral("Kod")).setAsString(QStringLiteral("00009"));
        ds->post();
        QCOMPARE(log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("afterInsert"),
                                   QStringLiteral("beforePost"), QStringLiteral("afterPost")}));
        QCOMPARE(ds->state(), DatasetState::Browse);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 4);
        QCOMPARE(countInDb(), 4);
        QCOMPARE(names(), (QStringList{QStringLiteral("jedna"), QStringLiteral("nova"), QStringLiteral("dva"),
                                       QStringLiteral("tri")}));
        // A column the insert left alone takes the table's default.
        QCOMPARE(db->scalar(QStringLiteral("select Hotovo from Item where ID=4")).toInt(), 0);
    }

    void cancelOfAnInsertLeavesTheRowsAsBefore() {
        ds->setRecNo(2);
        ds->insert();
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("zahodit"));
        log.clear();
        ds->cancel();
        QCOMPARE(log, (QStringList{QStringLiteral("beforeCancel"), QStringLiteral("afterCancel")}));
        QCOMPARE(ds->state(), DatasetState::Browse);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->fieldByName(QStringLiteral("Nazev")).asString(), QStringLiteral("dva"));
        QCOMPARE(countInDb(), 3);
        QCOMPARE(names(),
                 (QStringList{QStringLiteral("jedna"), QStringLiteral("dva"), QStringLiteral("tri")}));
    }

    void insertIntoAnEmptyDatasetAndAppend() {
        db->exec(QStringLiteral("delete from Item"));
        ds->requery();
        QVERIFY(ds->isEmpty());
        ds->insert();
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("prvni"));
        ds->post();
        ds->append();
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("posledni"));
        ds->post();
        QCOMPARE(names(), (QStringList{QStringLiteral("prvni"), QStringLiteral("posledni")}));
    }

    void refusedPostStaysInEditWithTheTypedValues() {
        ds->setRecNo(3);
        ds->edit();
        ds->fieldByName(QStringLiteral("Pocet")).setText(QStringLiteral("42"));
        ds->beforePost = [](Dataset&) { tk::abort(); };
        QVERIFY_THROWS_EXCEPTION(tk::Abort, ds->post());
        QCOMPARE(ds->state(), DatasetState::Edit);
        QCOMPARE(ds->fieldByName(QStringLiteral("Pocet")).asInteger(), 42);
        QCOMPARE(db->scalar(QStringLiteral("select Pocet from Item where ID=3")).toInt(), 3);
        ds->beforePost = nullptr;
        ds->post();
        QCOMPARE(db->scalar(QStringLiteral("select Pocet from Item where ID=3")).toInt(), 42);
    }

    void refusedInsertOrEditChangesNothing() {
        ds->setRecNo(2);
        ds->beforeInsert = [](Dataset&) { tk::abort(); };
        ds->beforeEdit = [](Dataset&) { tk::abort(); };
        QSignalSpy rows(ds.get(), &Dataset::rowsChanged);
        QVERIFY_THROWS_EXCEPTION(tk::Abort, ds->insert());
        QVERIFY_THROWS_EXCEPTION(tk::Abort, ds->edit());
        QCOMPARE(ds->state(), DatasetState::Browse);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(rows.count(), 0);
    }

    void postErrorHandlerTurnsTheServerErrorIntoTheSilentAbort() {
        db->exec(QStringLiteral("create unique index IxKod on Item (Kod)"));
        ds->insert();
        ds->fieldByName(QStringLiteral("Kod")).setAsString(QStringLiteral("00001"));
        // Without a handler the server's text reaches the caller; the row stays in insert state.
        try {
            ds->post();
            QFAIL("duplicate accepted");
        } catch (const DatabaseError& e) {
            QVERIFY(e.message().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
        }
        QCOMPARE(ds->state(), DatasetState::Insert);
        QString seen;
        ds->postError = [&](Dataset&, const DatabaseError& e) {
            seen = e.message();
            return PostErrorAction::Abort;
        };
        QVERIFY_THROWS_EXCEPTION(tk::Abort, ds->post());
        QVERIFY(!seen.isEmpty());
        QCOMPARE(ds->state(), DatasetState::Insert);
        QCOMPARE(ds->fieldByName(QStringLiteral("Kod")).asString(), QStringLiteral("00001"));
        QCOMPARE(countInDb(), 3);
    }

    void requeryKeepsTheRowByKeyOrItsPosition() {
        ds->setRecNo(2); // ID 2
        db->exec(QStringLiteral("delete from Item where ID=1"));
        ds->requery();
        QCOMPARE(ds->fieldByName(QStringLiteral("ID")).asInteger(), 2);
        QCOMPARE(ds->recNo(), 1);
        ds->setRecNo(2); // ID 3
        db->exec(QStringLiteral("delete from Item where ID=3"));
        ds->requery();
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->recNo(), 1);
    }

    void movingAwayPostsAChangedRowAndCancelsAnUnchangedOne() {
        ds->first();
        ds->edit();
        log.clear();
        ds->insert(); // unchanged edit: cancelled first
        QCOMPARE(log.mid(0, 2), (QStringList{QStringLiteral("beforeCancel"), QStringLiteral("afterCancel")}));
        ds->cancel();
        ds->first();
        ds->edit();
        ds->fieldByName(QStringLiteral("Pocet")).setAsInteger(7);
        log.clear();
        ds->next();
        QCOMPARE(log, (QStringList{QStringLiteral("beforePost"), QStringLiteral("afterPost")}));
        QCOMPARE(db->scalar(QStringLiteral("select Pocet from Item where ID=1")).toInt(), 7);
    }

    void settingAFieldOutsideEditIsRefused() {
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds->fieldByName(QStringLiteral("Pocet")).setAsInteger(5));
        ds->edit();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds->fieldByName(QStringLiteral("ID")).setAsInteger(5));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 ds->fieldByName(QStringLiteral("Pocet")).setText(QStringLiteral("x1")));
    }

    void derivedLookupAndChangeHandlers() {
        ds->close();
        Dataset names(QStringLiteral("QNames"));
        names.setConnection(&db->connection());
        names.setSql(QStringLiteral("select * from Item"));
        names.open();
        Dataset d(QStringLiteral("QRef"));
        d.setConnection(&db->connection());
        d.setSql(QStringLiteral("select * from Item order by ID"));
        d.addField(QStringLiteral("ID"), FieldType::AutoInc);
        Field& kod = d.addField(QStringLiteral("Kod"), FieldType::String, 5);
        d.addField(QStringLiteral("Pocet"), FieldType::Integer);
        Field& twice = d.addCalcField(QStringLiteral("VDvakrat"), FieldType::Integer);
        Field& name = d.addLookupField(QStringLiteral("VNazev"), FieldType::String, 30, &names,
                                       QStringLiteral("Kod"), QStringLiteral("Kod"), QStringLiteral("Nazev"));
        int calcRuns = 0;
        d.calcFields = [&](Dataset& x) {
            ++calcRuns;
            x.fieldByName(QStringLiteral("VDvakrat"))
                .setAsInteger(2 * x.fieldByName(QStringLiteral("Pocet")).asInteger());
        };
        // A change handler that rewrites its own field: the second call finds nothing to do.
        int changes = 0;
        kod.onChange = [&](Field& f) {
            ++changes;
            const QString s = f.asString().trimmed();
            if (s.size() < 5)
                f.setAsString(QString(5 - s.size(), QLatin1Char('0')) + s);
        };
        d.open();
        QCOMPARE(calcRuns, 0); // a long list computes a row's derived values when the row is read
        d.setRecNo(2);
        QCOMPARE(twice.asInteger(), 4);
        QCOMPARE(twice.asInteger(), 4);
        QCOMPARE(calcRuns, 1);
        QCOMPARE(name.asString(), QStringLiteral("dva"));
        QCOMPARE(d.rowDisplayText(3, name), QStringLiteral("tri"));
        d.edit();
        d.fieldByName(QStringLiteral("Pocet")).setAsInteger(10);
        QCOMPARE(twice.asInteger(), 20); // recomputed while editing
        kod.setAsString(QStringLiteral("3"));
        QCOMPARE(kod.asString(), QStringLiteral("00003"));
        QCOMPARE(changes, 2);
        QCOMPARE(name.asString(), QStringLiteral("tri"));
        d.cancel();
        QCOMPARE(twice.asInteger(), 4);
    }

    void locateExactPartialAndDateTime() {
        QVERIFY(ds->locate(QStringLiteral("Kod"), QStringLiteral("00002")));
        QCOMPARE(ds->recNo(), 2);
        QVERIFY(ds->locate(QStringLiteral("Nazev"), QStringLiteral("tr"), {true, false}));
        QCOMPARE(ds->recNo(), 3);
        QVERIFY(!ds->locate(QStringLiteral("Nazev"), QStringLiteral("TR"), {true, false}));
        QCOMPARE(ds->recNo(), 3); // not found: stays
        QVERIFY(ds->locate(QStringLiteral("Nazev"), QStringLiteral("TR"), {true, true}));
        QVERIFY(ds->locate(QStringLiteral("ID"), QStringLiteral("1")));
        QCOMPARE(ds->recNo(), 1);
        ds->edit();
        ds->fieldByName(QStringLiteral("Kdy")).setAsDateTime(encodeDate(2026, 12, 10) + encodeTime(14, 30));
        ds->post();
        ds->last();
        QVERIFY(ds->locate(QStringLiteral("Kdy"), encodeDate(2026, 12, 10) + encodeTime(14, 30) + 0.000001));
        QCOMPARE(ds->recNo(), 1);
        ds->requery();
        QCOMPARE(ds->fieldByName(QStringLiteral("Kdy")).displayText(), QStringLiteral("10.12.2026 14:30"));
        QCOMPARE(ds->fieldByName(QStringLiteral("Hotovo")).displayText(), QStringLiteral("N"));
    }

    void aQuoteInAValueIsStoredFoundAndNeverAltersAStatement() {
        const QString nasty = QStringLiteral("O'Neil'); drop table Item;--");
        ds->insert();
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(nasty);
        ds->post();
        Dataset q(QStringLiteral("QPom"));
        q.setConnection(&db->connection());
        q.setSql(QStringLiteral("select * from Item where (Nazev=") + sqlText(nasty) + QStringLiteral(")"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fieldByName(QStringLiteral("Nazev")).asString(), nasty);
        q.close();
        q.setSql(QStringLiteral("select * from Item where (Nazev=") +
                 sqlText(QStringLiteral("x' or '1'='1")) + QStringLiteral(")"));
        q.open();
        QCOMPARE(q.recordCount(), 0);
        q.close();
        db->exec(QStringLiteral("delete from Item where Nazev=") +
                 sqlText(QStringLiteral("nic'; delete from Item; --")));
        QCOMPARE(countInDb(), 4);
        QCOMPARE(sqlInteger(QStringLiteral(" 123 ")), QStringLiteral("123"));
        QCOMPARE(sqlInteger(QStringLiteral("1 or 1=1")), QStringLiteral("NULL"));
        QCOMPARE(sqlInteger(QStringLiteral("-5")), QStringLiteral("NULL"));
    }

    // A "?" inside a literal or a quoted name is text, not a value to bind; the values bound after it
    // still land in their places, each run anew.
    void aQuestionMarkInALiteralIsNoParameter() {
        Connection& c = db->connection();
        const QString sql =
            QStringLiteral("select Nazev, '?' as \"Co?\" from Item where Nazev<>'?' and Pocet=? "
                           "and Kod=?");
        for (const auto& [pocet, kod, nazev] :
             {std::tuple{2, "00002", "dva"}, std::tuple{3, "00003", "tri"}, std::tuple{2, "00003", ""}}) {
            const auto rows = c.select(
                sql, {Bound{pocet, FieldType::Integer}, Bound{QString::fromLatin1(kod), FieldType::String}},
                {FieldType::String, FieldType::String});
            QCOMPARE(rows.size(), qsizetype(*nazev ? 1 : 0));
            if (*nazev) {
                QCOMPARE(rows.front().at(0).toString(), QString::fromLatin1(nazev));
                QCOMPARE(rows.front().at(1).toString(), QStringLiteral("?"));
            }
        }
    }

    // A backslash is only a character, also on a server whose literals take backslash escapes by default:
    // a value ending in a backslash and a quote never ends its literal early.
    void aBackslashNeverEndsALiteral() {
        if (db->connection().engine()->name() == QLatin1String("pgsql"))
            db->exec(QStringLiteral("alter database ") +
                     db->scalar(QStringLiteral("select current_database()")).toString() +
                     QStringLiteral(" set standard_conforming_strings=off"));
        auto other = db->openAnother(QStringLiteral("B"));
        const QString tricky = QStringLiteral("a\\' or 1=1 --");
        other->execute(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('00009',") +
                       sqlText(tricky) + QStringLiteral(",9)"));
        const auto named = [&](const QString& value) {
            return other->select(QStringLiteral("select Nazev from Item where Nazev=") + sqlText(value), {},
                                 {FieldType::String});
        };
        const auto found = named(tricky);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.front().front().toString(), tricky);
        QCOMPARE(named(QStringLiteral("x\\' or 1=1 --")).size(), 0);
    }

    void trailingBlanksAreIgnoredInComparisons() {
        Dataset q(QStringLiteral("QPom"));
        q.setConnection(&db->connection());
        q.setSql(QStringLiteral("select Nazev from Item where Kod='00002   '"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.fields().size(), size_t(1));
        QCOMPARE(q.fieldByName(QStringLiteral("Nazev")).asString(), QStringLiteral("dva"));
    }

    void dynamicFieldsTakeTheColumnTypes() {
        db->exec(QStringLiteral("update Item set Kdy='2026-12-10 08:15:00.000', Hotovo=1 where ID=1"));
        Dataset q(QStringLiteral("QPom"));
        q.setConnection(&db->connection());
        q.setSql(QStringLiteral("select Kdy,Hotovo,Pocet from Item where ID=1"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("Kdy")).type(), FieldType::DateTime);
        QCOMPARE(q.fieldByName(QStringLiteral("Kdy")).asDateTime(),
                 encodeDate(2026, 12, 10) + encodeTime(8, 15));
        QCOMPARE(q.fieldByName(QStringLiteral("Hotovo")).asBoolean(), true);
        QCOMPARE(q.fieldByName(QStringLiteral("Pocet")).asInteger(), 1);
        q.close();
        QVERIFY(q.fields().empty());
    }

    // Stored date-times are the clinic's wall clock: whatever the station's zone skips or repeats (the
    // tests run in Europe/Prague), a value reads back exactly as written.
    void wallClockTimesReadBackAsWritten_data() {
        QTest::addColumn<TDateTime>("kdy");
        QTest::addColumn<QString>("stored");
        QTest::newRow("spring gap") << encodeDate(2026, 3, 29) + encodeTime(2, 30)
                                    << QStringLiteral("2026-03-29 02:30:00.000");
        QTest::newRow("autumn repeat")
            << encodeDate(2026, 10, 25) + encodeTime(2, 30) << QStringLiteral("2026-10-25 02:30:00.000");
        QTest::newRow("midnight") << encodeDate(2026, 12, 10) << QStringLiteral("2026-12-10 00:00:00.000");
        QTest::newRow("ordinary") << encodeDate(2026, 12, 10) + encodeTime(14, 30, 15)
                                  << QStringLiteral("2026-12-10 14:30:15.000");
    }

    void wallClockTimesReadBackAsWritten() {
        QFETCH(TDateTime, kdy);
        QFETCH(QString, stored);
        ds->first();
        ds->edit();
        ds->fieldByName(QStringLiteral("Kdy")).setAsDateTime(kdy);
        ds->post();
        // The server hands a timestamp over as a value of its own: its text is asked for.
        const QString text =
            tktest::onServer()
                ? QStringLiteral("select to_char(Kdy,'YYYY-MM-DD HH24:MI:SS.MS') from Item where ID=1")
                : QStringLiteral("select Kdy from Item where ID=1");
        QCOMPARE(db->scalar(text).toString(), stored);
        ds->close();
        ds->open();
        QCOMPARE(ds->fieldByName(QStringLiteral("Kdy")).asDateTime(), kdy);
        const QString shown = stored.mid(8, 2) + QLatin1Char('.') + stored.mid(5, 2) + QLatin1Char('.') +
                              stored.left(4) + QLatin1Char(' ') + stored.mid(11, 5);
        QCOMPARE(ds->fieldByName(QStringLiteral("Kdy")).displayText(), shown);
        // A query without fields of its own reads it the same way.
        Dataset q(QStringLiteral("QPom"));
        q.setConnection(&db->connection());
        q.setSql(QStringLiteral("select Kdy from Item where ID=1"));
        q.open();
        QCOMPARE(q.fieldByName(QStringLiteral("Kdy")).asDateTime(), kdy);
    }

    // A text longer than its column is cut to the column's width in UTF-16 units, but never inside a
    // character: a surrogate pair or a letter with its combining marks goes whole. Half a pair that comes
    // from elsewhere is never stored.
    void aTextIsCutAtAWholeCharacter_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // Nazev holds 30
        const QString a29(29, QLatin1Char('a'));
        const QString a28(28, QLatin1Char('a'));
        QTest::newRow("ascii over the width")
            << QString(35, QLatin1Char('x')) << QString(30, QLatin1Char('x'));
        QTest::newRow("ascii of the width") << QString(30, QLatin1Char('x')) << QString(30, QLatin1Char('x'));
        QTest::newRow("emoji across the width") << a29 + QStringLiteral("\U0001F600") << a29;
        QTest::newRow("emoji ending at the width")
            << a28 + QStringLiteral("\U0001F600b") << a28 + QStringLiteral("\U0001F600");
        QTest::newRow("combining mark across the width") << a29 + QStringLiteral("e\u0301") << a29;
        QTest::newRow("two combining marks") << a28 + QStringLiteral("e\u0301\u0323") << a28;
        QTest::newRow("decomposed caron") << a28 + QStringLiteral("zc\u030C") << a28 + QStringLiteral("z");
        QTest::newRow("flag of two code points") << a28 + QStringLiteral("\U0001F1E8\U0001F1FF") << a28;
        QTest::newRow("half a pair left by a line edit's own cut")
            << a29 + QStringLiteral("\U0001F600").left(1) << a29;
        QTest::newRow("half a pair within the width")
            << QStringLiteral("ab") + QStringLiteral("\U0001F600").right(1) + QStringLiteral("c")
            << QStringLiteral("abc");
        QTest::newRow("czech precomposed letters stay whole")
            << QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy")
            << QStringLiteral("Příliš žluťoučký kůň úpěl ďábe");
    }

    void aTextIsCutAtAWholeCharacter() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        ds->first();
        ds->edit();
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(typed);
        QCOMPARE(ds->fieldByName(QStringLiteral("Nazev")).asString(), stored);
        ds->post();
        // Every other reader gets valid UTF-8: the bytes in the table are the text's own.
        const QString bytes =
            tktest::onServer()
                ? QStringLiteral("select encode(convert_to(Nazev,'UTF8'),'hex') from Item where ID=1")
                : QStringLiteral("select hex(Nazev) from Item where ID=1");
        QCOMPARE(db->scalar(bytes).toString().toUpper().toLatin1(), stored.toUtf8().toHex().toUpper());
        ds->close();
        ds->open();
        const QString read = ds->fieldByName(QStringLiteral("Nazev")).asString();
        QCOMPARE(read, stored);
        QVERIFY(read.isValidUtf16());
    }

    void deleteRemovesTheRowAndAnUpdateOfAVanishedRowIsReported() {
        ds->setRecNo(2);
        ds->deleteRecord();
        QCOMPARE(countInDb(), 2);
        QCOMPARE(ds->fieldByName(QStringLiteral("Nazev")).asString(), QStringLiteral("tri"));
        db->exec(QStringLiteral("delete from Item where ID=3"));
        ds->edit();
        ds->fieldByName(QStringLiteral("Pocet")).setAsInteger(9);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, ds->post());
        QCOMPARE(ds->state(), DatasetState::Edit);
    }

    // A station that is in the middle of a read (another station's refresh, the start's count of all
    // reservations on its own connection) never holds up a booking's commit; the commit is synced to the
    // disk before it returns.
    void aWriteCommitsWhileAnotherStationIsReading() {
        Connection& c = db->connection();
        const bool sqlite = c.engine()->name() == QLatin1String("sqlite");
        if (sqlite)
            QCOMPARE(db->scalar(QStringLiteral("pragma synchronous")).toInt(), 2); // FULL
        auto reader = db->openAnother(QStringLiteral("B"));
        QSqlQuery cteni(reader->database());
        cteni.setForwardOnly(true);
        QVERIFY(cteni.exec(QStringLiteral("select Nazev from Item order by ID")));
        QVERIFY(cteni.next()); // more rows to come: the read is still open
        // Told not to wait for any lock: a read that held the writer back makes the write fail.
        c.execute(sqlite ? QStringLiteral("pragma busy_timeout=0") : QStringLiteral("set lock_timeout=1"));
        QVERIFY(tk::guard([&] {
            c.inTransaction([&] {
                c.execute(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('00004','ctyri',4)"));
            });
        }));
        // The read goes on with the rows it began with.
        int rows = 1;
        while (cteni.next())
            ++rows;
        QCOMPARE(rows, 3);
        cteni.finish();
        QCOMPARE(reader->select(QStringLiteral("select count(*) from Item"), {}, {FieldType::Integer})
                     .front()
                     .front()
                     .toInt(),
                 4);
    }

    // ---- A long list read a block at a time

    // 1000 items whose Pocet takes seven values, so that an order by Pocet alone has long runs of ties.
    // The connection keeps prepared statements for the next run of the same text. A kept statement must
    // behave as a new one: hold nothing that keeps another station waiting, follow the table's columns,
    // not survive a failure or the link it was made on.
    void aStatementRunAgainBehavesAsANewOne() {
        Connection& c = db->connection();
        auto other = db->openAnother(QStringLiteral("B"));
        const QString nazvy = QStringLiteral("select Nazev from Item order by ID");
        const QList<FieldType> text{FieldType::String};

        // Read only as far as its first row, twice: the other station still writes at once. It is told not
        // to wait for any lock, so a read that held one makes its write fail instead of merely slowing it.
        for (int run = 0; run < 2; ++run)
            QCOMPARE(c.select(nazvy, {}, text, 1).front().front().toString(), QStringLiteral("jedna"));
        other->execute(c.engine()->name() == QLatin1String("pgsql")
                           ? QStringLiteral("set lock_timeout=1")
                           : QStringLiteral("pragma busy_timeout=0"));
        QVERIFY(tk::guard([&] {
            other->inTransaction([&] {
                other->execute(
                    QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('00004','ctyri',4)"));
            });
        }));
        QCOMPARE(c.select(nazvy, {}, text).size(), 4);

        // Another station adds a column: the same statement text shows it.
        Dataset all(QStringLiteral("QVse"));
        all.setConnection(&c);
        all.setSql(QStringLiteral("select * from Item order by ID"));
        all.open();
        QVERIFY(!all.findField(QStringLiteral("Extra")));
        all.close();
        other->execute(QStringLiteral("alter table Item add Extra int"));
        other->execute(QStringLiteral("update Item set Extra=7"));
        all.open();
        QVERIFY(all.findField(QStringLiteral("Extra")));
        QCOMPARE(all.fieldByName(QStringLiteral("Extra")).asInteger(), 7);
        all.close();

        // A statement that fails, and one whose table goes away and comes back.
        const QString nove = QStringLiteral("select Nazev from Nova");
        for (int round = 0; round < 2; ++round) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, c.select(nove, {}, text));
            other->execute(QStringLiteral("create table Nova (Nazev varchar(10))"));
            other->execute(QStringLiteral("insert into Nova (Nazev) values ('nova')"));
            QCOMPARE(c.select(nove, {}, text).front().front().toString(), QStringLiteral("nova"));
            other->execute(QStringLiteral("drop table Nova"));
        }

        // The link closed and opened again.
        c.close();
        c.open();
        QCOMPARE(c.select(nazvy, {}, text, 1).front().front().toString(), QStringLiteral("jedna"));
        ds->close();
        ds->open();
        QCOMPARE(ds->recordCount(), 4);
    }

    // Reads sent ahead for a piece of work are taken by its reads, one round trip to a server for all;
    // anything written on the connection first, or the work's end, drops them, so that no read is served
    // a result older than what the connection did or another station stored before it.
    void readsSentAheadNeverOutliveAWrite_data() {
        QTest::addColumn<QString>("between");
        QTest::addColumn<QString>("first"); // the name of item 1 read afterwards
        QTest::newRow("nothing") << QString() << QStringLiteral("jedna");
        QTest::newRow("a statement") << QStringLiteral("statement") << QStringLiteral("nova");
        QTest::newRow("a statement with values") << QStringLiteral("bound") << QStringLiteral("nova");
        QTest::newRow("a dataset's row posted") << QStringLiteral("post") << QStringLiteral("nova");
        QTest::newRow("a transaction") << QStringLiteral("transaction") << QStringLiteral("nova");
        QTest::newRow("another station, once the work ended")
            << QStringLiteral("other") << QStringLiteral("nova");
    }
    void readsSentAheadNeverOutliveAWrite() {
        QFETCH(QString, between);
        QFETCH(QString, first);
        Connection& c = db->connection();
        const bool server = c.engine()->name() == QLatin1String("pgsql");
        QCOMPARE(c.readsAhead(), server);
        const QString jmeno = QStringLiteral("select Nazev from Item where ID=?");
        const auto cteni = [&](int id) { return c.readOf(jmeno, {Bound{id, FieldType::Integer}}); };
        const auto nazev = [&](int id) {
            return c.select(jmeno, {Bound{id, FieldType::Integer}}, {FieldType::String})
                .value(0)
                .value(0)
                .toString();
        };
        const QString pocty = QStringLiteral("select sum(Pocet) from Item");
        const auto soucet = [&] {
            return c.select(pocty, {}, {FieldType::Integer}).value(0).value(0).toInt();
        };
        {
            QSqlDatabase link = c.database();
            c.engine()->countRoundTrips(link);
        }
        const auto obehy = [&] {
            return c.engine()->roundTrips(QSqlDatabase::database(c.linkName(), false));
        };

        std::optional<ReadAhead> predem(std::in_place, c, QList<Read>{cteni(1), c.readOf(pocty, {})});
        if (server)
            QCOMPARE(obehy(), 1);
        if (between == QLatin1String("statement")) {
            c.execute(QStringLiteral("update Item set Nazev='nova',Pocet=10 where ID=1"));
        } else if (between == QLatin1String("bound")) {
            c.execute(QStringLiteral("update Item set Nazev=?,Pocet=? where ID=?"),
                      {Bound{QStringLiteral("nova"), FieldType::String}, Bound{10, FieldType::Integer},
                       Bound{1, FieldType::Integer}});
        } else if (between == QLatin1String("post")) {
            ds->first();
            ds->edit();
            ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("nova"));
            ds->fieldByName(QStringLiteral("Pocet")).setAsInteger(10);
            ds->post();
        } else if (between == QLatin1String("transaction")) {
            c.inTransaction([&] {
                c.execute(QStringLiteral("update Item set Nazev=?,Pocet=? where ID=?"),
                          {Bound{QStringLiteral("nova"), FieldType::String}, Bound{10, FieldType::Integer},
                           Bound{1, FieldType::Integer}});
            });
        } else if (between == QLatin1String("other")) {
            predem.reset();
            db->openAnother(QStringLiteral("B"))
                ->execute(QStringLiteral("update Item set Nazev='nova',Pocet=10 where ID=1"));
        }
        // Another value than the one read ahead is read as it is.
        QCOMPARE(nazev(2), QStringLiteral("dva"));
        QCOMPARE(nazev(1), first);
        QCOMPARE(soucet(), first == QLatin1String("nova") ? 15 : 6);
        if (server && between.isEmpty())
            QCOMPARE(obehy(), 2); // the reads ahead, then item 2 alone
    }

    // A list read in blocks is read ahead as its open reads it: the first block and its count.
    void aListReadInBlocksIsReadAheadAsItOpens() {
        fillLongList();
        Connection& c = db->connection();
        auto d = pagedItems(QStringLiteral("select * from Item order by ID"));
        const QStringList radky{QStringLiteral("select * from Item"), QStringLiteral("where Pocet<>?"),
                                QStringLiteral("order by Nazev desc")};
        const QList<Bound> hodnoty{Bound{3, FieldType::Integer}};
        const int ocekavano = db->scalar(QStringLiteral("select count(*) from Item where Pocet<>3")).toInt();
        {
            QSqlDatabase link = c.database();
            c.engine()->countRoundTrips(link);
        }
        {
            const ReadAhead predem(c, d->readsOfReopen(radky, hodnoty, true));
            d->reopen(radky, hodnoty);
        }
        QCOMPARE(d->recordCount(), ocekavano);
        QCOMPARE(d->fieldByName(QStringLiteral("Nazev")).asString(), QStringLiteral("item1000"));
        if (c.engine()->name() == QLatin1String("pgsql")) {
            QVERIFY(d->isPaged());
            QCOMPARE(c.engine()->roundTrips(QSqlDatabase::database(c.linkName(), false)), 1);
        }
    }

    void fillLongList() {
        db->exec(QStringLiteral("delete from Item"));
        db->connection().inTransaction([&] {
            for (int i = 1; i <= 1000; ++i)
                db->exec(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('%1','item%2',%3)")
                             .arg(i, 5, 10, QLatin1Char('0'))
                             .arg(i, 4, 10, QLatin1Char('0'))
                             .arg(i % 7));
        });
    }

    std::unique_ptr<Dataset> pagedItems(const QString& sql) {
        auto d = std::make_unique<Dataset>(QStringLiteral("QDlouhy"));
        d->setConnection(&db->connection());
        d->setSql(sql);
        d->addField(QStringLiteral("ID"), FieldType::AutoInc);
        d->addField(QStringLiteral("Nazev"), FieldType::String, 30);
        d->addField(QStringLiteral("Pocet"), FieldType::Integer);
        d->addCalcField(QStringLiteral("Dvakrat"), FieldType::Integer);
        d->calcFields = [](Dataset& x) {
            x.fieldByName(QStringLiteral("Dvakrat"))
                .setAsInteger(x.fieldByName(QStringLiteral("Pocet")).asInteger() * 2);
        };
        d->setFetchOnDemand(true);
        d->open();
        return d;
    }

    // Each row exactly once and in the statement's order, whichever end the rows are read from; only the
    // blocks asked for are read, the end of the list without reading what lies before it.
    void aPagedListHoldsEveryRowOnceInOrderFromEitherEnd() {
        if (db->connection().dialect().limitOffset().isEmpty())
            QSKIP("this engine is sent the statements unchanged and reads its lists whole");
        fillLongList();
        const QString sql =
            QStringLiteral("select * from Item where Nazev<>'x order by Nazev' order by Pocet desc");
        auto forward = pagedItems(sql);
        QVERIFY(forward->isPaged());
        QCOMPARE(forward->recordCount(), 1000);
        QCOMPARE(forward->blocksRead(), 1);
        auto backward = pagedItems(sql);
        const Field& fid = forward->fieldByName(QStringLiteral("ID"));
        QCOMPARE(backward->rowValue(1000, fid).isValid(), true);
        QCOMPARE(backward->blocksRead(), 2); // the first at opening and the last one, nothing between

        std::vector<int> there(1000), back(1000);
        for (int i = 1000; i >= 1; --i)
            back[size_t(i - 1)] = backward->rowValue(i, backward->fieldByName(QStringLiteral("ID"))).toInt();
        QSet<int> seen;
        int lastPocet = 7;
        for (int i = 1; i <= 1000; ++i) {
            there[size_t(i - 1)] = forward->rowValue(i, fid).toInt();
            const int pocet = forward->rowValue(i, forward->fieldByName(QStringLiteral("Pocet"))).toInt();
            QVERIFY2(pocet <= lastPocet, qPrintable(QString::number(i)));
            lastPocet = pocet;
            QCOMPARE(forward->rowValue(i, forward->fieldByName(QStringLiteral("Dvakrat"))).toInt(),
                     pocet * 2);
            seen.insert(there[size_t(i - 1)]);
        }
        QCOMPARE(seen.size(), 1000);
        QCOMPARE(there, back);

        // Navigation and the derived fields of the current row.
        forward->last();
        QCOMPARE(forward->recNo(), 1000);
        QCOMPARE(forward->fieldByName(QStringLiteral("ID")).asInteger(), there.back());
        forward->moveBy(-450);
        QCOMPARE(forward->fieldByName(QStringLiteral("ID")).asInteger(), there[549]);
        QCOMPARE(forward->fieldByName(QStringLiteral("Dvakrat")).asInteger(),
                 forward->fieldByName(QStringLiteral("Pocet")).asInteger() * 2);
        QVERIFY(forward->locate(QStringLiteral("Nazev"), QStringLiteral("item0777")));
        QCOMPARE(forward->fieldByName(QStringLiteral("Nazev")).asString(), QStringLiteral("item0777"));
        QCOMPARE(forward->fieldByName(QStringLiteral("ID")).asInteger(), there[size_t(forward->recNo() - 1)]);
    }

    // A paged list is written by key; the written row is then found at its place in the order, current,
    // with the list counted anew. A refused write leaves the list as it was; a refresh finds the current
    // row again, and rows that went meanwhile leave empty rows instead of failing.
    void aPagedListWritesByKeyAndShowsTheRowInItsPlace() {
        if (db->connection().dialect().limitOffset().isEmpty())
            QSKIP("this engine is sent the statements unchanged and reads its lists whole");
        fillLongList();
        auto d = pagedItems(QStringLiteral("select * from Item order by Nazev"));
        QVERIFY(d->isPaged());
        Field& nazev = d->fieldByName(QStringLiteral("Nazev"));
        const auto around = [&] {
            QStringList out;
            for (int i = d->recNo() - 1; i <= d->recNo() + 1; ++i)
                out << d->rowValue(i, nazev).toString();
            return out;
        };
        QSignalSpy rows(d.get(), &Dataset::rowsChanged), current(d.get(), &Dataset::currentChanged);

        d->setRecNo(450);
        d->edit();
        nazev.setAsString(QStringLiteral("item0900x"));
        d->post();
        QCOMPARE(d->state(), DatasetState::Browse);
        QCOMPARE(d->recNo(), 900); // 449 before it and 450 after the row it left
        QCOMPARE(nazev.asString(), QStringLiteral("item0900x"));
        QCOMPARE(around(), (QStringList{"item0900", "item0900x", "item0901"}));
        QCOMPARE(d->recordCount(), 1000);
        QVERIFY(rows.count() > 0 && current.count() > 0);

        // A new row stands where it was inserted until it is stored, then in its place.
        d->setRecNo(10);
        d->insert();
        QCOMPARE(d->recordCount(), 1000);
        QCOMPARE(d->recNo(), 10);
        QCOMPARE(d->rowValue(11, nazev).toString(), QStringLiteral("item0010"));
        nazev.setAsString(QStringLiteral("item0000"));
        d->post();
        QCOMPARE(d->recNo(), 1);
        QCOMPARE(d->recordCount(), 1001);
        QCOMPARE(d->rowValue(2, nazev).toString(), QStringLiteral("item0001"));
        d->append();
        QCOMPARE(d->recNo(), 1002);
        nazev.setAsString(QStringLiteral("item0500a"));
        d->post();
        QCOMPARE(d->recNo(), 501); // item0000, 449 up to item0449, 50 from item0451
        QCOMPARE(around(), (QStringList{"item0500", "item0500a", "item0501"}));
        // A row without a name: where the engine puts NULLs.
        d->insert();
        d->fieldByName(QStringLiteral("Pocet")).setAsInteger(99);
        d->post();
        QCOMPARE(d->recordCount(), 1003);
        QCOMPARE(d->recNo(), db->connection().dialect().nullsFirst() ? 1 : 1003);
        QVERIFY(nazev.isNull());
        QCOMPARE(d->fieldByName(QStringLiteral("Pocet")).asInteger(), 99);
        d->deleteRecord();
        QCOMPARE(d->recordCount(), 1002);
        QCOMPARE(countInDb(), 1002);

        // A cancelled insert, a delete: the next row takes the place of the one deleted.
        d->setRecNo(501);
        d->insert();
        d->cancel();
        QCOMPARE(d->recNo(), 501);
        QCOMPARE(d->recordCount(), 1002);
        d->deleteRecord();
        QCOMPARE(d->recNo(), 501);
        QCOMPARE(nazev.asString(), QStringLiteral("item0501"));
        QCOMPARE(d->recordCount(), 1001);
        QCOMPARE(countInDb(), 1001);

        // Refused by a rule, or by the database (the row went meanwhile): the list stays as it was.
        d->beforePost = [](Dataset& x) {
            if (x.fieldByName(QStringLiteral("Nazev")).asString() == QLatin1String("zakazano"))
                tk::abort();
        };
        d->edit();
        nazev.setAsString(QStringLiteral("zakazano"));
        QVERIFY_THROWS_EXCEPTION(Abort, d->post());
        QCOMPARE(d->state(), DatasetState::Edit);
        d->cancel();
        QCOMPARE(d->recNo(), 501);
        QCOMPARE(nazev.asString(), QStringLiteral("item0501"));
        db->exec(QStringLiteral("delete from Item where Nazev='item0501'"));
        d->edit();
        nazev.setAsString(QStringLiteral("item0001a"));
        QVERIFY_THROWS_EXCEPTION(RowChangedError, d->post());
        d->cancel();
        QCOMPARE(d->recNo(), 501);
        QCOMPARE(nazev.asString(), QStringLiteral("item0501"));
        QCOMPARE(db->scalar(QStringLiteral("select count(*) from Item where Nazev='item0001a'")).toInt(), 0);

        // Another station writes before the row looked for: it is found where it now stands, not where
        // the rows held say.
        d->setRecNo(700);
        d->setRecNo(600);
        db->exec(QStringLiteral("insert into Item (Kod,Nazev,Pocet) values ('x','item0002a',1),"
                                "('y','item0003a',1)"));
        QVERIFY(d->locate(QStringLiteral("Nazev"), QStringLiteral("item0700")));
        QCOMPARE(nazev.asString(), QStringLiteral("item0700"));
        QCOMPARE(d->rowValue(d->recNo() - 1, nazev).toString(), QStringLiteral("item0699"));
        QCOMPARE(d->recordCount(), 1002);

        // Another station removes rows: the list counted before shows their places empty until refreshed.
        db->exec(QStringLiteral("delete from Item where Nazev>'item0500' or Nazev<='item0010'"));
        d->setRecNo(450);
        const QString at450 = nazev.asString();
        for (int i : {1000, 700, 1})
            d->rowValue(i, nazev);
        QCOMPARE(d->recordCount(), 1002);
        d->requery();
        QCOMPARE(d->fieldByName(QStringLiteral("Nazev")).asString(), at450);
        QCOMPARE(d->recordCount(), countInDb());
    }
};

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
