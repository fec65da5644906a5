/*
 * Exercises DBNavigator, a row of ten tool buttons bound through a DataSource to a Dataset. Before
 * each test, init builds a temporary SQLite table Item with three named rows and a unique name
 * index. It opens a Dataset over the table in ID order and shows a window whose navigator reports
 * clicks into clicked, and cleanup tears all of this down afterwards. The tests press buttons
 * through click() or the mouse, then check the dataset's state and row, the database, the buttons'
 * states and layout, the recorded messages, and that refused or failed actions change nothing.
 */
#include "support/tk_TempSqlite.h"
#include "support/tk_TestEnv.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/widgets/DBNavigator.h"

#include <QSignalSpy>
#include <QtTest>

using namespace tk;
using Nav = DBNavigator;

// Lets QList<Button> serve as a column type in the QTest data tables.
Q_DECLARE_METATYPE(QList<tk::DBNavigator::Button>)

class TestNavigator : public QObject {
    Q_OBJECT

    std::unique_ptr<tktest::TempSqlite> db;
    // The dataset under test, which reads Item through the temporary database's connection.
    std::unique_ptr<Dataset> ds;
    // Links the dataset to the navigator. followsANewDatasetOfItsSource swaps the dataset it
    // points at.
    std::unique_ptr<DataSource> source;
    std::unique_ptr<QWidget> window;
    // Owned by window as its Qt child, so resetting window deletes it.
    DBNavigator* nav = nullptr;
    // Every button reported to onClick, in order. Tests clear it just before the step they check.
    QList<Nav::Button> clicked;
    // Records each message that is shown and gives queued answers to questions.
    tktest::TestDialogs* dialogs = nullptr;

    int countInDb() { return db->scalar(QStringLiteral("select count(*) from Item")).toInt(); }
    QString name() { return ds->fieldByName(QStringLiteral("Nazev")).asString(); }

    // One entry per button in enum order, matching the column order of the expected lists below.
    QList<bool> enabledStates() {
        QList<bool> out;
        for (int i = 0; i < Nav::ButtonCount; ++i)
            out << nav->button(Nav::Button(i))->isEnabled();
        return out;
    }

private Q_SLOTS:
    void init() {
        dialogs = &tktest::installTestEnvironment();
        db = std::make_unique<tktest::TempSqlite>();
        const std::vector<ColumnDef> columns{
            {QStringLiteral("ID"), QStringLiteral("int"), true, 1, {}},
            {QStringLiteral("Nazev"), QStringLiteral("varchar(20)"), false, 0, {}}};
        // createTable returns the dialect's statements for the table, and each is run in turn.
        for (const QString& s : db->connection().dialect().createTable(QStringLiteral("Item"), columns))
            db->exec(s);
        // The unique index on Nazev is what makes posting a duplicate name fail in
        // aDatabaseErrorIsReportedAndTheRowStaysInEdit.
        db->exec(QStringLiteral("create unique index IxNazev on Item (Nazev)"));
        // Later tests count on jedna, dva and tri being the first, second and third rows in ID
        // order, with dva as ID 2.
        for (const char* n : {"jedna", "dva", "tri"})
            db->exec(QStringLiteral("insert into Item (Nazev) values ('%1')").arg(QLatin1String(n)));

        ds = std::make_unique<Dataset>(QStringLiteral("QItem"));
        ds->setConnection(&db->connection());
        // Ordering by ID makes recNo 1, 2 and 3 the rows jedna, dva and tri.
        ds->setSql(QStringLiteral("select * from Item order by ID"));
        ds->addField(QStringLiteral("ID"), FieldType::AutoInc);
        ds->addField(QStringLiteral("Nazev"), FieldType::String, 20);
        ds->open();
        source = std::make_unique<DataSource>(QStringLiteral("DSItem"), ds.get());

        window = std::make_unique<QWidget>();
        nav = new DBNavigator(window.get());
        nav->setObjectName(QStringLiteral("Navigator"));
        nav->setGeometry(0, 0, 300, 25);
        nav->setDataSource(source.get());
        clicked.clear();
        nav->onClick = [this](Nav::Button b) { clicked << b; };
        window->resize(320, 40);
        window->show();
        // Waiting until the window is exposed lets isVisible and geometry reflect the real layout.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Torn down in the reverse of the building order: the window and its navigator go first, while
    // the source and dataset they point at still exist.
    void cleanup() {
        window.reset();
        source.reset();
        ds.reset();
        db.reset();
    }

    void showsExactlyTheChosenButtonsSharingTheWidth_data() {
        QTest::addColumn<QList<Nav::Button>>("chosen");
        QTest::addColumn<int>("width");
        // Each width gives every button a whole share: 300/10, 150/5 and 180/6 all give 30, 64/3
        // gives 21 with one pixel left over, and 64/2 gives 32.
        QTest::newRow("all ten") << QList<Nav::Button>{Nav::First,  Nav::Prior,  Nav::Next, Nav::Last,
                                                       Nav::Insert, Nav::Delete, Nav::Edit, Nav::Post,
                                                       Nav::Cancel, Nav::Refresh}
                                 << 300;
        QTest::newRow("moving and refresh")
            << QList<Nav::Button>{Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Refresh} << 150;
        QTest::newRow("moving, delete, refresh")
            << QList<Nav::Button>{Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Delete, Nav::Refresh}
            << 180;
        QTest::newRow("edit, post, cancel") << QList<Nav::Button>{Nav::Edit, Nav::Post, Nav::Cancel} << 64;
        QTest::newRow("post and cancel only") << QList<Nav::Button>{Nav::Post, Nav::Cancel} << 64;
    }

    void showsExactlyTheChosenButtonsSharingTheWidth() {
        QFETCH(QList<Nav::Button>, chosen);
        QFETCH(int, width);
        // Start from a different set, as windows switch layouts at run time.
        nav->setVisibleButtons({Nav::Insert, Nav::Refresh});
        nav->setVisibleButtons(chosen);
        nav->resize(width, 30);
        QCOMPARE(nav->visibleButtons(), chosen);
        // Integer division: for 3 buttons in 64 pixels each gets 21, and the last one ends at 63.
        const int each = width / int(chosen.size());
        int x = 0;
        for (int i = 0; i < Nav::ButtonCount; ++i) {
            QToolButton* b = nav->button(Nav::Button(i));
            // Every button, hidden or not, is named after the navigator, an underscore and its
            // button name.
            QCOMPARE(b->objectName(), QStringLiteral("Navigator_") + Nav::buttonName(Nav::Button(i)));
            QCOMPARE(b->isVisible(), chosen.contains(Nav::Button(i)));
            if (!b->isVisible())
                continue;
            // In button order, side by side, each the same share of the width.
            QCOMPARE(b->geometry(), QRect(x, 0, each, 30));
            x += each;
        }
    }

    void hintsBecomeTooltipsInButtonOrder() {
        QStringList hints;
        for (int i = 0; i < Nav::ButtonCount; ++i)
            hints << QStringLiteral("hint %1").arg(i);
        nav->setHints(hints);
        QCOMPARE(nav->button(Nav::First)->toolTip(), QStringLiteral("hint 0"));
        QCOMPARE(nav->button(Nav::Refresh)->toolTip(), QStringLiteral("hint 9"));
    }

    void buttonsFollowStateAndPosition() {
        using L = QList<bool>;
        //            First  Prior  Next   Last   Insert Delete Edit   Post   Cancel Refresh
        QCOMPARE(enabledStates(), (L{false, false, true, true, true, true, true, false, false, true}));
        // At the last row Next and Last turn off, and First and Prior turn on.
        nav->click(Nav::Last);
        QCOMPARE(enabledStates(), (L{true, true, false, false, true, true, true, false, false, true}));
        nav->click(Nav::Prior);
        QCOMPARE(enabledStates(), (L{true, true, true, true, true, true, true, false, false, true}));
        // In Edit only Post and Cancel are on among the editing buttons, and Refresh turns off
        // too.
        nav->click(Nav::Edit);
        QCOMPARE(enabledStates(), (L{true, true, true, true, false, false, false, true, true, false}));
        nav->click(Nav::Cancel);
        nav->click(Nav::Insert);
        QCOMPARE(ds->state(), DatasetState::Insert);
        // Only the buttons from Insert onward are checked for an inserted row.
        QCOMPARE(enabledStates().mid(4), (L{false, false, false, true, true, false}));
        nav->click(Nav::Cancel);

        db->exec(QStringLiteral("delete from Item"));
        nav->click(Nav::Refresh);
        QVERIFY(ds->isEmpty());
        // An empty dataset leaves only Insert and Refresh enabled.
        QCOMPARE(enabledStates(), (L{false, false, false, false, true, false, false, false, false, true}));

        // A list that a failure left closed: only Refresh, which reads it again.
        ds->close();
        L zavreny(Nav::ButtonCount, false);
        zavreny[Nav::Refresh] = true;
        QCOMPARE(enabledStates(), zavreny);
        // Refresh reopens the closed dataset, which is still empty, so the empty-list states
        // return.
        nav->click(Nav::Refresh);
        QVERIFY(ds->isActive());
        QCOMPARE(enabledStates(), (L{false, false, false, false, true, false, false, false, false, true}));
    }

    void aMouseClickPerformsTheActionThenOnClick() {
        nav->setVisibleButtons({Nav::First, Nav::Prior, Nav::Next, Nav::Last});
        QTest::mouseClick(nav->button(Nav::Next), Qt::LeftButton);
        // The navigator starts at recNo 1, so Next lands on 2 and Last on 3 of the three rows.
        QCOMPARE(ds->recNo(), 2);
        QTest::mouseClick(nav->button(Nav::Last), Qt::LeftButton);
        QCOMPARE(ds->recNo(), 3);
        QCOMPARE(clicked, (QList<Nav::Button>{Nav::Next, Nav::Last}));
    }

    void hiddenOrDisabledButtonsDoNothing() {
        nav->setVisibleButtons({Nav::First, Nav::Prior, Nav::Next, Nav::Last, Nav::Refresh});
        nav->click(Nav::Insert); // hidden
        nav->click(Nav::Edit);   // hidden
        nav->click(Nav::Prior);  // disabled at the first row
        QCOMPARE(ds->state(), DatasetState::Browse);
        QCOMPARE(ds->recNo(), 1);
        // Neither hidden nor disabled buttons reach onClick.
        QVERIFY(clicked.isEmpty());
    }

    void editAndPostThroughTheButtons() {
        nav->click(Nav::Next);
        nav->click(Nav::Edit);
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("dvaa"));
        nav->click(Nav::Post);
        QCOMPARE(ds->state(), DatasetState::Browse);
        // The second row is ID 2, so the edit reached the database.
        QCOMPARE(db->scalar(QStringLiteral("select Nazev from Item where ID=2")).toString(),
                 QStringLiteral("dvaa"));
        nav->click(Nav::Insert);
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("nova"));
        nav->click(Nav::Post);
        QCOMPARE(countInDb(), 4);
        QCOMPARE(clicked, (QList<Nav::Button>{Nav::Next, Nav::Edit, Nav::Post, Nav::Insert, Nav::Post}));
        // A successful edit and insert show no message.
        QVERIFY(dialogs->shown().empty());
    }

    void refreshReadsAgainAndKeepsTheRow() {
        nav->click(Nav::Next); // "dva"
        db->exec(QStringLiteral("insert into Item (Nazev) values ('ctyri')"));
        db->exec(QStringLiteral("update Item set Nazev='DVA' where ID=2"));
        nav->click(Nav::Refresh);
        // The row inserted outside the dataset appears after Refresh, and the cursor stays on the
        // second row, now showing its updated name.
        QCOMPARE(ds->recordCount(), 4);
        QCOMPARE(name(), QStringLiteral("DVA"));
        QCOMPARE(clicked.last(), Nav::Refresh);
    }

    void deleteAsksFirst_data() {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("hint"); // the Delete button's
        QTest::addColumn<QString>("question");
        QTest::newRow("yes deletes") << true << ""
                                     << "Smazat větu ?";
        QTest::newRow("no keeps the row") << false << ""
                                          << "Smazat větu ?";
        QTest::newRow("in the words of the hint") << true << "Smazat klienta"
                                                  << "Smazat klienta ?";
    }

    void deleteAsksFirst() {
        QFETCH(bool, yes);
        QFETCH(QString, hint);
        QFETCH(QString, question);
        // Every hint is empty except Delete's. An empty Delete hint gives the question its default
        // wording.
        QStringList hints(Nav::ButtonCount);
        hints[Nav::Delete] = hint;
        nav->setHints(hints);
        nav->click(Nav::Next); // "dva"
        clicked.clear();
        // The queued answer is what the confirmation question receives.
        dialogs->answerNext(yes);
        QTest::mouseClick(nav->button(Nav::Delete), Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList{question});
        QVERIFY(dialogs->shown().front().isQuestion);
        // Enter pressed by habit answers No.
        QVERIFY(dialogs->shown().front().defaultNo);
        QCOMPARE(countInDb(), yes ? 2 : 3);
        QCOMPARE(ds->recordCount(), yes ? 2 : 3);
        // After dva is deleted the cursor moves on to the next row, tri, and on No it stays on
        // dva.
        QCOMPARE(name(), yes ? QStringLiteral("tri") : QStringLiteral("dva"));
        // onClick hears of Delete only when the row was really deleted.
        QCOMPARE(clicked, yes ? QList<Nav::Button>{Nav::Delete} : QList<Nav::Button>{});
    }

    void refusedActionLeavesEverythingAsItWas_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("startEditing");
        QTest::newRow("insert") << int(Nav::Insert) << false;
        QTest::newRow("edit") << int(Nav::Edit) << false;
        QTest::newRow("delete") << int(Nav::Delete) << false;
        QTest::newRow("post") << int(Nav::Post) << true;
        QTest::newRow("cancel") << int(Nav::Cancel) << true;
    }

    void refusedActionLeavesEverythingAsItWas() {
        QFETCH(int, button);
        QFETCH(bool, startEditing);
        nav->click(Nav::Next);
        if (startEditing) {
            nav->click(Nav::Edit);
            ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("zmena"));
        }
        clicked.clear();
        const auto refuse = [](Dataset&) { tk::abort(); };
        // The chained assignment gives all five before-handlers the same refusing lambda.
        ds->beforeInsert = ds->beforeEdit = ds->beforeDelete = ds->beforePost = ds->beforeCancel = refuse;
        const DatasetState state = ds->state();
        // Counts rowsChanged so the test can show that no change to the rows was signalled.
        QSignalSpy rows(ds.get(), &Dataset::rowsChanged);
        // Answering Yes lets Delete pass its question, so what stops it is beforeDelete's refusal
        // and not the dialog.
        dialogs->answerNext(true);

        nav->click(Nav::Button(button));

        QCOMPARE(ds->state(), state);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(ds->recordCount(), 3);
        QCOMPARE(rows.count(), 0);
        QCOMPARE(countInDb(), 3);
        // In Edit the typed value stays in the field after the refused Post or Cancel.
        QCOMPARE(name(), startEditing ? QStringLiteral("zmena") : QStringLiteral("dva"));
        QVERIFY(clicked.isEmpty());
        // The silent abort shows nothing; only Delete asked its question.
        QCOMPARE(dialogs->texts(),
                 button == Nav::Delete ? QStringList{QStringLiteral("Smazat větu ?")} : QStringList{});
        // The buttons still match the unchanged state.
        QCOMPARE(nav->button(Nav::Post)->isEnabled(), startEditing);
    }

    void aDatabaseErrorIsReportedAndTheRowStaysInEdit() {
        nav->click(Nav::Next);
        nav->click(Nav::Edit);
        // jedna is already row 1, so the unique index rejects this name at Post.
        ds->fieldByName(QStringLiteral("Nazev")).setAsString(QStringLiteral("jedna")); // duplicate
        clicked.clear();
        nav->click(Nav::Post);
        QCOMPARE(ds->state(), DatasetState::Edit);
        QCOMPARE(dialogs->shown().size(), size_t(1));
        QCOMPARE(dialogs->shown().front().icon, MessageIcon::Error);
        // The error text carries the engine's wording about the unique rule.
        QVERIFY(dialogs->last().contains(QStringLiteral("UNIQUE"), Qt::CaseInsensitive));
        QVERIFY(clicked.isEmpty());
        // Post stays enabled, so the name can be corrected and posted again.
        QVERIFY(nav->button(Nav::Post)->isEnabled());
    }

    void followsANewDatasetOfItsSource() {
        Dataset other(QStringLiteral("QOther"));
        other.setConnection(&db->connection());
        // ID=0 matches no row, which gives an empty dataset.
        other.setSql(QStringLiteral("select * from Item where ID=0"));
        other.open();
        source->setDataset(&other);
        // The navigator already follows the new dataset: Edit is off because that dataset is
        // empty.
        QVERIFY(!nav->button(Nav::Edit)->isEnabled()); // empty
        nav->click(Nav::Insert);
        QCOMPARE(other.state(), DatasetState::Insert);
        QCOMPARE(ds->state(), DatasetState::Browse);
        // other lives on this function's stack, so its insert is cancelled and the source is
        // pointed back at ds before other is destroyed.
        other.cancel();
        source->setDataset(ds.get());
        QVERIFY(nav->button(Nav::Edit)->isEnabled());
    }
};

// A full GUI application is started here because the navigator's widgets need one.
QTEST_MAIN(TestNavigator)
#include "tst_navigator.moc"
