#pragma once

#include "Engine.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <unordered_map>

namespace tk {

// A value bound to a "?" of a statement, with the type that says how it travels to the engine.
struct Bound {
    QVariant value;
    FieldType type = FieldType::String;
};

// A read about to be made: the statement and its values as its run binds them (Engine::toDb).
struct Read {
    QString text;
    QVariantList values;
};

// One connection to one database of an engine. The connection string is set before opening; opening
// failures and statement failures throw DatabaseError with the engine's text.
class Connection {
public:
    explicit Connection(const QString& name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString name() const { return name_; }
    void setEngine(std::shared_ptr<Engine> engine);
    Engine* engine() const { return engine_.get(); }
    const SqlDialect& dialect() const;

    void setConnectionString(const QString& text) { connectionString_ = text; }
    QString connectionString() const { return connectionString_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool readOnly() const { return readOnly_; }

    void open();
    void close();
    bool isOpen() const;

    int execute(const QString& statement); // the number of rows changed, -1 when unknown
    // A write of rows whose values are bound to its "?" in order; the tables' layout stays, so the kept
    // statements stay too. Throws DatabaseError.
    int execute(const QString& statement, const QList<Bound>& binds);
    // The operations of a catalogue, each as its engine does it (see Engine::useCatalog and those after).
    void useCatalog(const QString& catalog);
    void createCatalog(const QString& catalog, const QString& folder = QString());
    void setOwner(const QString& login, const QString& catalog = QString());
    void setFirstWeekday(int day);
    // `column` as a term of an "order by" that orders its texts in Czech where the engine can (see
    // Engine::czechCollation); ordersCzech says whether it does.
    QString czechOrder(const QString& column);
    bool ordersCzech();
    // A short query whose values are bound to its "?" in order, so that no value can alter the statement.
    // Returns at most `limit` rows (0: all), each value read back as `columns` gives its type (a column
    // without a type comes as the driver gives it). Throws DatabaseError.
    QList<QVariantList> select(const QString& statement, const QList<Bound>& binds,
                               const QList<FieldType>& columns, int limit = 0);
    // The read select() makes of `statement` with `binds`, to be sent ahead (ReadAhead).
    Read readOf(const QString& statement, const QList<Bound>& binds) const;
    // Whether reads sent ahead travel together to the database (ReadAhead); where they do not, nothing
    // is sent ahead and each read runs when it is made.
    bool readsAhead() const;
    // Runs body in one transaction: committed when it returns, rolled back when it throws (the exception
    // goes on). A call from inside the body is refused with DatabaseError and changes nothing.
    void inTransaction(const std::function<void()>& body);
    bool isInTransaction() const { return inTransaction_; }

    // ---- Statements sent together, on engines that send several before reading the answers
    // (Engine::sendsTogether): one round trip for what would take one each.
    bool sendsTogether() const { return engine_ && engine_->sendsTogether(); }
    // (Engine::writesOneAtATime): one commit for what belongs together.
    bool writesOneAtATime() const { return engine_ && engine_->writesOneAtATime(); }
    // Sends the steps in one round trip (see BatchStep); the values of `binds` as toDb gives them.
    std::vector<BatchAnswer> sendTogether(const std::vector<BatchStep>& steps);
    // A step of a batch: the values bound as the engine takes them.
    BatchStep step(const QString& statement, const QList<Bound>& binds, bool read = false) const;
    // Runs body in one transaction, as inTransaction does, and holds back the writes it makes through
    // writeHeld: they go to the server at its end together with `alsoCommit` (written in the same
    // transaction, after them) and `thenRead` (read after the commit), in one round trip. Anything else the
    // body asks of the connection sends what is held first, inside the transaction. The answers of
    // `thenRead` go to `read` in order; where the engine does not send together, the body runs in
    // inTransaction, `alsoCommit` after it in the same transaction, and `read` gets an answer not run for
    // each of `thenRead` (left to the caller to read).
    void inHeldTransaction(const std::function<void()>& body, const std::vector<BatchStep>& alsoCommit = {},
                           const std::vector<BatchStep>& thenRead = {},
                           std::vector<BatchAnswer>* read = nullptr);
    // A write whose answer the caller does not need: held back in a held transaction, else run at once.
    // `mustChange`: one that changes no row fails with RowChangedError (`unchanged` its text), undoing
    // its transaction. Returns the identity a read step's first value gives (an insert's "returning").
    QVariant writeHeld(const QString& statement, const QList<Bound>& binds, bool mustChange = false,
                       const QString& unchanged = QString(), bool returnsIdentity = false);
    bool holdsWrites() const { return holding_; }

    // Whether the link is on a server that takes no changes now (Engine::readOnlyServer); false for a
    // link that is not open.
    bool onReadOnlyServer() const;
    // Before a change: a link on such a server is opened again, so that a server that takes changes is
    // found if there is one now (a standby promoted meanwhile); throws ReadOnlyServerError when none is,
    // before anything is written. Nothing to do for a connection opened read-only, or inside a
    // transaction (its start asked already).
    void requireWritable();

    // The open database; a link to a server that was lost meanwhile is opened again first, so that the
    // action after a server's restart works (throws DatabaseError while the server is still away). What
    // was read ahead and not taken yet is forgotten: the caller may write.
    QSqlDatabase database();
    // The name of the link's QSqlDatabase connection (without opening anything).
    QString linkName() const { return dbName_; }
    // A statement this station still owes the database (the release of its own lock) after it failed
    // because the link was away: kept in order and run at the next use that finds the link working,
    // before that use's own statement.
    void executeWhenBack(const QString& statement);
    QStringList pendingStatements() const { return pending_; }
    // Whole-database maintenance through the engine (see Engine).
    void backupDatabase(const QString& catalog, const QString& file, const Progress& progress = {});
    void restoreDatabase(const RestoreRequest& request);
    bool catalogExists(const QString& catalog);
    void removeRestoreLeftovers(const QString& catalog);
    void reclaimSpace(const QString& catalog, const Progress& progress = {});

private:
    friend class Statement;
    friend class ReadAhead;
    // Read statements kept prepared by their text, for engines that keep them (Engine::keepStatement).
    struct Kept {
        std::unique_ptr<Rows> rows;
        quint64 used = 0;
        bool busy = false;
        bool stale = false; // forgotten while being read: dropped when the read ends
    };
    static constexpr int kKeptStatements = 48;
    std::unordered_map<QString, Kept> kept_;
    quint64 keptUse_ = 0;
    void forgetStatements();
    // The kept statement of the text, made where the engine keeps it and there is room; nullptr when
    // there is none, or it is being read further up the stack.
    Kept* keptFor(QSqlDatabase& db, const QString& text);

    // The reads sent ahead (ReadAhead).
    int aheadScopes_ = 0;
    bool ahead_ = false; // some kept statement may hold a result read ahead
    void sendAhead(const QList<Read>& reads);
    void dropAhead();
    // The open database for a read: as database(), but what was read ahead stays to be taken.
    QSqlDatabase readLink();

    QString name_;
    QString dbName_;
    std::shared_ptr<Engine> engine_;
    QString connectionString_;
    bool readOnly_ = false;
    bool open_ = false;
    QString czechCollation();
    bool inTransaction_ = false;
    bool revive_ = false; // the link was lost and could not be opened again yet

    // A held transaction: its writes not sent yet, and whether its begin was sent already.
    bool holding_ = false;
    bool heldBegun_ = false;
    bool sendingHeld_ = false;
    std::vector<BatchStep> held_;
    void sendHeld(QSqlDatabase& db);
    int runTogether(QSqlDatabase& db, BatchStep step, QVariant* identity);
    void closeLink();
    // The open database for work that may open another file on the link or change the tables the kept
    // statements read: they are forgotten first.
    QSqlDatabase forWholeDatabase();
    bool runPending(QSqlDatabase& db); // true when an owed statement ran
    QStringList pending_;
    bool runningPending_ = false;
};

// One run of a read statement. Where the engine allows it, the connection keeps the statement prepared,
// so that the next run of the same text skips parsing and planning; otherwise it is a new query. Ended
// when this goes out of scope; a kept statement whose run failed is not kept.
class Statement {
public:
    // A statement without "?" (`bound` false) that is not kept is sent as it stands, unprepared.
    Statement(Connection& connection, const QString& text, bool bound = true);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return prepared_; } // false: error() says why
    // Binds the values in order and runs the statement; false when it failed (see error()).
    bool exec(const QVariantList& binds);
    Rows& rows() { return *rows_; }
    QSqlError error() const { return rows_->error(); }

private:
    Connection& connection_;
    QString text_;
    Rows* rows_ = nullptr;
    std::unique_ptr<Rows> own_;
    bool kept_ = false;
    bool prepared_ = false;
    bool failed_ = false;
};

// The reads a piece of work (a refresh) is about to make, sent to the database together while this
// lives: on a server one round trip for all, where each would take its own. The work then makes its
// reads as always; a read of the same text with the same values takes the result sent ahead instead of
// going to the server. What is not taken is forgotten when the last such scope ends; any other use of
// the link first (a write, a transaction, the link handed out by database()) forgets it too, so nothing
// older than the work done on the connection is ever read. Where the reads cannot travel together
// (Connection::readsAhead) nothing is sent, and a link known to be lost is left to the first read, which
// opens it again or says why it cannot.
class ReadAhead {
public:
    ReadAhead() = default;
    ReadAhead(Connection& connection, const QList<Read>& reads);
    ~ReadAhead();
    ReadAhead(ReadAhead&& other) noexcept : connection_(other.connection_) { other.connection_ = nullptr; }
    ReadAhead& operator=(ReadAhead&&) = delete;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

private:
    Connection* connection_ = nullptr;
};

// A command object: one statement text, executed on its connection.
class Command {
public:
    explicit Command(Connection* connection = nullptr) : connection_(connection) {}
    void setConnection(Connection* connection) { connection_ = connection; }
    Connection* connection() const { return connection_; }
    void setCommandText(const QString& text) { text_ = text; }
    QString commandText() const { return text_; }
    int execute(); // the number of rows changed, -1 when unknown

private:
    Connection* connection_;
    QString text_;
};

} // namespace tk
