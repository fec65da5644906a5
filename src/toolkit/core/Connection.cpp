/*
 * Wraps one Qt SQL link that a pluggable Engine opens and drives. The link is reopened when it is
 * found lost, writes owed from offline time are replayed before other use, and selects, writes and
 * transactions all go through the engine. Prepared statements are kept by their text: a Statement
 * borrows one and marks it busy, and ReadAhead scopes run reads in one batch. Results read ahead
 * are dropped whenever the raw link is handed out. inHeldTransaction keeps writes locally and
 * sends them with the commit in one batch; it begins the transaction on the server early only when
 * something needs an answer. setEngine must come before open, and open before any statement.
 */
#include "Connection.h"

#include "Errors.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <atomic>

namespace tk {

namespace {
// Makes each Connection's Qt connection name unique, even for two Connections with the same name.
// It is atomic so that constructors on several threads get distinct numbers.
std::atomic<int> g_counter{0};
}

Connection::Connection(const QString& name)
    : name_(name), dbName_(QStringLiteral("tk:%1:%2").arg(name).arg(++g_counter)) {}

Connection::~Connection() {
    close();
}

// Closes first, so a link opened by the old engine's driver is never used with the new engine.
void Connection::setEngine(std::shared_ptr<Engine> engine) {
    close();
    engine_ = std::move(engine);
}

const SqlDialect& Connection::dialect() const {
    if (!engine_)
        throw DatabaseError(QStringLiteral("Spojení %1 nemá databázový stroj.").arg(name_));
    return engine_->dialect();
}

// Empty without an engine or an open link. czechOrder appends the result to the column, so an
// empty result leaves plain ordering.
QString Connection::czechCollation() {
    if (!engine_ || !open_)
        return {}; // the statement's own run says why it cannot
    QSqlDatabase db = readLink();
    return engine_->czechCollation(db);
}

QString Connection::czechOrder(const QString& column) {
    return column + czechCollation();
}

bool Connection::ordersCzech() {
    return !czechCollation().isEmpty();
}

// Reached with open_ false: either the first time, or from readLink after it has closed the lost
// link. close() clears kept statements and any stale registration under dbName_ before
// addDatabase.
void Connection::open() {
    if (isOpen())
        return;
    if (!engine_)
        throw DatabaseError(QStringLiteral("Spojení %1 nemá databázový stroj.").arg(name_));
    close();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(engine_->driverName(), dbName_);
        if (!db.isValid()) {
            // The handle is reset before removeDatabase, because Qt will not cleanly remove a
            // connection that a live handle still refers to.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(dbName_);
            throw DatabaseError(QStringLiteral("Ovladač %1 není k dispozici.").arg(engine_->driverName()));
        }
        try {
            engine_->open(db, connectionString_, readOnly_);
        } catch (...) {
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(dbName_);
            throw;
        }
    }
    // Set only after the engine has opened the link, so a failed open leaves the connection
    // closed.
    open_ = true;
}

void Connection::forgetStatements() {
    // A statement still being read is left to its Statement, which drops it when done.
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second.busy) {
            it->second.stale = true;
            ++it;
        } else {
            it = kept_.erase(it);
        }
    }
}

// The handle is scoped to the inner block, so it is destroyed before removeDatabase for the same
// reason as in open.
void Connection::closeLink() {
    forgetStatements();
    if (QSqlDatabase::contains(dbName_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(dbName_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(dbName_);
    }
}

// Clearing revive_ keeps a deliberate close from being treated as a lost link that should reopen.
void Connection::close() {
    closeLink();
    open_ = false;
    revive_ = false;
}

bool Connection::isOpen() const {
    // Open from the program's side until it closes it: a link lost or dropped by the driver meanwhile is
    // opened again by the next use (database()), which says so when the server is still away.
    return open_;
}

// Results read ahead are dropped before the raw link goes to a caller, since that caller may
// change what they read.
QSqlDatabase Connection::database() {
    dropAhead();
    return readLink();
}

QSqlDatabase Connection::readLink() {
    // The link counts as down when Qt no longer knows the name, when the link is closed, or when
    // the engine reports it broken.
    const auto linkDown = [this] {
        if (!QSqlDatabase::contains(dbName_))
            return true;
        const QSqlDatabase db = QSqlDatabase::database(dbName_, false);
        return !db.isOpen() || engine_->isBroken(db);
    };
    // Reopens only a link the program still considers open. If reopening fails, open_ and revive_
    // are both set again, so isOpen stays true and the next use retries, while the error adds the
    // lost-connection text.
    if (open_ && engine_ && (revive_ || linkDown())) {
        closeLink();
        open_ = false;
        try {
            open();
            revive_ = false;
        } catch (const DatabaseError& e) {
            open_ = true;
            revive_ = true;
            throw DatabaseError(lostConnectionText() + QStringLiteral("\r\n") + e.message());
        }
    }
    QSqlDatabase db = QSqlDatabase::database(dbName_, false);
    // The station's owed writes go first; what was read before them may no longer hold.
    if (runPending(db))
        dropAhead();
    // A held transaction is started on the server before the raw link is used. sendingHeld_ keeps
    // a nested readLink during that send from sending the held writes a second time.
    if (holding_ && !heldBegun_ && !sendingHeld_)
        sendHeld(db);
    return db;
}

// Returns false whenever the link is not known to be up, so requireWritable never reopens a link
// that is already dead.
bool Connection::onReadOnlyServer() const {
    if (!engine_ || !open_ || revive_ || !QSqlDatabase::contains(dbName_))
        return false;
    return engine_->readOnlyServer(QSqlDatabase::database(dbName_, false));
}

// Skipped for read-only connections, and inside a transaction, where changing servers would lose
// the work already done. If the link is still on a read-only server after reopening,
// ReadOnlyServerError is thrown.
void Connection::requireWritable() {
    if (readOnly_ || inTransaction_ || !onReadOnlyServer())
        return;
    // Opened again: with several servers the engine looks for one that takes changes first.
    revive_ = true;
    readLink();
    if (onReadOnlyServer())
        throw ReadOnlyServerError();
}

// Queued statements run in order from a later readLink, once the link is up, outside a transaction
// and on a writable server.
void Connection::executeWhenBack(const QString& statement) {
    pending_ << statement;
}

// Returns true when at least one owed statement ran. For example, with 3 owed and a failure on the
// third, 1 is left and the result is true. Stopping at the first failure keeps the order.
bool Connection::runPending(QSqlDatabase& db) {
    if (pending_.isEmpty() || runningPending_ || inTransaction_ || !open_ || revive_ ||
        engine_->readOnlyServer(db))
        return false;
    // Guards against re-entry, in case the engine's execute comes back here through readLink.
    runningPending_ = true;
    const qsizetype owed = pending_.size();
    while (!pending_.isEmpty()) {
        try {
            engine_->execute(db, pending_.first());
        } catch (const DatabaseError&) {
            break; // still away: the next use tries again, and the caller's own statement says why
        }
        pending_.removeFirst();
    }
    runningPending_ = false;
    return pending_.size() < owed;
}

// Idle kept statements are forgotten because the caller may change the schema or the catalog they
// rely on.
QSqlDatabase Connection::forWholeDatabase() {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    QSqlDatabase db = database();
    forgetStatements();
    return db;
}

int Connection::execute(const QString& statement) {
    requireWritable();
    // A statement may change the tables the kept statements read.
    QSqlDatabase db = forWholeDatabase();
    return engine_->execute(db, statement);
}

// Unlike the plain execute, this one keeps the prepared statements, and with batching it sends the
// write as a single step.
int Connection::execute(const QString& statement, const QList<Bound>& binds) {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    requireWritable();
    QSqlDatabase db = database();
    if (sendsTogether())
        return runTogether(db, step(statement, binds), nullptr);
    QSqlQuery q(db);
    // The engine turns the Qt error into an exception_ptr and can tell a lost link from a refused
    // statement.
    const auto failure = [&] { return engine_->failure(db, q.lastError(), q.lastError().text()); };
    if (!q.prepare(statement))
        std::rethrow_exception(failure());
    for (const Bound& b : binds)
        q.addBindValue(engine_->toDb(b.value, b.type));
    if (!q.exec())
        std::rethrow_exception(failure());
    return q.numRowsAffected();
}

void Connection::useCatalog(const QString& catalog) {
    QSqlDatabase db = forWholeDatabase();
    engine_->useCatalog(db, catalog);
}

void Connection::createCatalog(const QString& catalog, const QString& folder) {
    requireWritable();
    QSqlDatabase db = forWholeDatabase();
    engine_->createCatalog(db, catalog, folder);
}

void Connection::setOwner(const QString& login, const QString& catalog) {
    requireWritable();
    QSqlDatabase db = forWholeDatabase();
    engine_->setOwner(db, login, catalog);
}

void Connection::setFirstWeekday(int day) {
    QSqlDatabase db = forWholeDatabase();
    engine_->setFirstWeekday(db, day);
}

// Values are converted with the engine's toDb; without an engine the list of values stays empty.
Read Connection::readOf(const QString& statement, const QList<Bound>& binds) const {
    Read read{statement, {}};
    if (engine_)
        for (const Bound& b : binds)
            read.values << engine_->toDb(b.value, b.type);
    return read;
}

// limit of 0 or less reads every row. Types in columns apply by position; columns beyond that list
// are returned as the driver gave them.
QList<QVariantList> Connection::select(const QString& statement, const QList<Bound>& binds,
                                       const QList<FieldType>& columns, int limit) {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    Statement st(*this, statement);
    // A lost link is told apart from a refused statement, as for every other statement.
    const auto failure = [&] {
        return engine_->failure(QSqlDatabase::database(dbName_, false), st.error(), st.error().text());
    };
    if (!st.prepared())
        std::rethrow_exception(failure());
    const QVariantList values = readOf(statement, binds).values;
    if (!st.exec(values))
        std::rethrow_exception(failure());
    Rows& r = st.rows();
    QList<QVariantList> rows;
    while ((limit <= 0 || rows.size() < limit) && r.next()) {
        QVariantList row;
        const int n = r.columnCount();
        for (int i = 0; i < n; ++i)
            row << (i < columns.size() ? engine_->fromDb(r.value(i), columns.at(i)) : r.value(i));
        rows << row;
    }
    // Rows cut short by a failure are not passed off as the whole result.
    if (st.error().isValid())
        std::rethrow_exception(failure());
    return rows;
}

// The flag is cleared on both paths before rollback or commit.
void Connection::inTransaction(const std::function<void()>& body) {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    // A transaction inside a transaction is refused rather than silently joined: the inner body would
    // believe its work committed, or rolled back, on its own.
    if (inTransaction_)
        throw DatabaseError(QStringLiteral("Transakce již probíhá."));
    requireWritable();
    QSqlDatabase db = database();
    engine_->beginWriteTransaction(db);
    inTransaction_ = true;
    try {
        body();
    } catch (...) {
        inTransaction_ = false;
        db.rollback();
        throw;
    }
    inTransaction_ = false;
    if (!db.commit()) {
        // The error is captured before rollback, which could replace db.lastError().
        const std::exception_ptr error = engine_->failure(db, db.lastError(), db.lastError().text());
        db.rollback();
        std::rethrow_exception(error);
    }
}

// Dereferences engine_ without a check, so an engine must already be set.
BatchStep Connection::step(const QString& statement, const QList<Bound>& binds, bool read) const {
    BatchStep s;
    s.text = statement;
    s.read = read;
    for (const Bound& b : binds)
        s.binds << engine_->toDb(b.value, b.type);
    return s;
}

std::vector<BatchAnswer> Connection::sendTogether(const std::vector<BatchStep>& steps) {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    QSqlDatabase db = database();
    return engine_->sendTogether(db, steps);
}

// One write through the engine's batch: one round trip where the driver's prepare, run and release take
// three.
int Connection::runTogether(QSqlDatabase& db, BatchStep step, QVariant* identity) {
    // A single step closes its own group. read is set only when an identity is wanted, so that
    // rows come back to read it from.
    step.endsGroup = true;
    step.read = identity != nullptr;
    const std::vector<BatchAnswer> answers = engine_->sendTogether(db, {step});
    const BatchAnswer& a = answers.front();
    if (a.error)
        std::rethrow_exception(a.error);
    if (identity && a.rows && a.rows->next())
        *identity = a.rows->value(0);
    return a.changed;
}

// heldBegun_ is set before sending, so a failed send still counts as begun and inHeldTransaction
// rolls it back. With nothing held, only "begin" is sent.
void Connection::sendHeld(QSqlDatabase& db) {
    // Something in the transaction needs an answer: the transaction begins on the server with what is held.
    sendingHeld_ = true;
    std::vector<BatchStep> steps;
    steps.push_back(step(QStringLiteral("begin"), {}));
    for (BatchStep& s : held_)
        steps.push_back(std::move(s));
    held_.clear();
    steps.back().endsGroup = true;
    heldBegun_ = true;
    std::vector<BatchAnswer> answers;
    try {
        answers = engine_->sendTogether(db, steps);
    } catch (...) {
        sendingHeld_ = false;
        throw;
    }
    sendingHeld_ = false;
    for (const BatchAnswer& a : answers)
        if (a.error)
            std::rethrow_exception(a.error);
}

// In a held transaction not yet begun, a write that needs no identity is queued and returns an
// empty QVariant; mustChange and the unchanged text travel in the step. A write that needs an
// identity goes on to database(), and readLink first begins the transaction with whatever is held.
QVariant Connection::writeHeld(const QString& statement, const QList<Bound>& binds, bool mustChange,
                               const QString& unchanged, bool returnsIdentity) {
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    if (holding_ && !heldBegun_ && !returnsIdentity) {
        BatchStep s = step(statement, binds);
        s.mustChange = mustChange;
        s.unchanged = unchanged;
        held_.push_back(std::move(s));
        return {};
    }
    requireWritable();
    QSqlDatabase db = database();
    QVariant identity;
    int changed = 0;
    if (sendsTogether()) {
        changed = runTogether(db, step(statement, binds), returnsIdentity ? &identity : nullptr);
    } else {
        QSqlQuery q(db);
        const auto failure = [&] { return engine_->failure(db, q.lastError(), q.lastError().text()); };
        if (!q.prepare(statement))
            std::rethrow_exception(failure());
        for (const Bound& b : binds)
            q.addBindValue(engine_->toDb(b.value, b.type));
        if (!q.exec())
            std::rethrow_exception(failure());
        changed = q.numRowsAffected();
        if (returnsIdentity)
            identity = engine_->lastIdentity(q);
    }
    // Reached only for writes run at once; a queued write has already returned above.
    if (mustChange && changed == 0)
        throw RowChangedError(unchanged);
    return identity;
}

void Connection::inHeldTransaction(const std::function<void()>& body,
                                   const std::vector<BatchStep>& alsoCommit,
                                   const std::vector<BatchStep>& thenRead, std::vector<BatchAnswer>* read) {
    // Without batching, this falls back to inTransaction, running the alsoCommit steps inside it.
    // read then gets one empty answer for each read, and the caller runs those reads itself.
    if (!sendsTogether()) {
        inTransaction([&] {
            body();
            QSqlDatabase db = database();
            for (const BatchStep& s : alsoCommit) {
                QSqlQuery q(db);
                if (!q.prepare(s.text))
                    std::rethrow_exception(engine_->failure(db, q.lastError(), q.lastError().text()));
                for (const QVariant& b : s.binds)
                    q.addBindValue(b);
                if (!q.exec())
                    std::rethrow_exception(engine_->failure(db, q.lastError(), q.lastError().text()));
            }
        });
        // Committed with the write; the reads are the caller's, each in its own time.
        if (read)
            read->assign(thenRead.size(), BatchAnswer{});
        return;
    }
    if (!isOpen())
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    if (inTransaction_)
        throw DatabaseError(QStringLiteral("Transakce již probíhá."));
    requireWritable();
    QSqlDatabase db = database();
    inTransaction_ = true;
    holding_ = true;
    heldBegun_ = false;
    held_.clear();
    // Clears the held state on every exit, so a failed body cannot leave later writes being
    // queued.
    const auto end = [this] {
        inTransaction_ = false;
        holding_ = false;
        held_.clear();
    };
    try {
        body();
    } catch (...) {
        // Rollback happens only when the server has actually seen "begin"; otherwise nothing was
        // sent and there is nothing to undo.
        const bool begun = heldBegun_;
        end();
        if (begun)
            db.rollback();
        throw;
    }
    const bool begun = heldBegun_;
    std::vector<BatchStep> steps = std::move(held_);
    end();
    for (const BatchStep& s : alsoCommit)
        steps.push_back(s);
    // Begun already: the commit ends the transaction; else the group is the transaction.
    if (begun)
        steps.push_back(step(QStringLiteral("commit"), {}));
    // Answers below this index are writes and the rest are reads. For example, 2 held writes and 1
    // alsoCommit step, not yet begun, give writes = 3; with 2 reads there are 5 answers, and read
    // receives the last 2.
    const size_t writes = steps.size();
    if (!steps.empty())
        steps.back().endsGroup = true;
    // Each read is its own group after the writes, so it sees the committed data.
    for (BatchStep s : thenRead) {
        s.read = true;
        s.endsGroup = true;
        steps.push_back(std::move(s));
    }
    std::vector<BatchAnswer> answers;
    try {
        answers = steps.empty() ? std::vector<BatchAnswer>{} : engine_->sendTogether(db, steps);
    } catch (...) {
        if (begun)
            db.rollback();
        throw;
    }
    // Only the write answers are checked here; errors in the reads reach the caller through read.
    for (size_t i = 0; i < writes; ++i)
        if (answers[i].error) {
            if (begun)
                db.rollback();
            std::rethrow_exception(answers[i].error);
        }
    if (read)
        read->assign(std::make_move_iterator(answers.begin() + qsizetype(writes)),
                     std::make_move_iterator(answers.end()));
}

void Connection::backupDatabase(const QString& catalog, const QString& file, const Progress& progress) {
    QSqlDatabase db = forWholeDatabase();
    engine_->backupDatabase(db, catalog, file, progress);
}

void Connection::restoreDatabase(const RestoreRequest& request) {
    requireWritable();
    QSqlDatabase db = forWholeDatabase();
    engine_->restoreDatabase(db, request);
}

bool Connection::catalogExists(const QString& catalog) {
    QSqlDatabase db = forWholeDatabase();
    return engine_->catalogExists(db, catalog);
}

void Connection::removeRestoreLeftovers(const QString& catalog) {
    QSqlDatabase db = forWholeDatabase();
    engine_->removeRestoreLeftovers(db, catalog);
}

void Connection::reclaimSpace(const QString& catalog, const Progress& progress) {
    requireWritable();
    QSqlDatabase db = forWholeDatabase();
    engine_->reclaimSpace(db, catalog, progress);
}

namespace {

// A run of a statement through Qt's driver.
class QueryRows : public Rows {
public:
    // Without bound, the text runs directly with no prepare step. Forward-only avoids keeping rows
    // the caller has already passed.
    QueryRows(const QSqlDatabase& db, const QString& text, bool bound, const Engine* engine)
        : query_(db), text_(text), engine_(engine), direct_(!bound) {
        query_.setForwardOnly(true);
        prepared_ = direct_ || query_.prepare(text_);
    }
    bool prepared() const { return prepared_; }

    bool exec(const QVariantList& binds) override {
        for (const QVariant& b : binds)
            query_.addBindValue(b);
        const bool ok = direct_ ? query_.exec(text_) : query_.exec();
        // The record is taken after exec, so columnCount and columnName describe the result.
        record_ = query_.record();
        return ok;
    }
    bool next() override { return query_.next(); }
    int columnCount() const override { return record_.count(); }
    QString columnName(int column) const override { return record_.fieldName(column); }
    FieldType columnType(int column) const override { return engine_->columnType(query_, column); }
    QVariant value(int column) const override { return query_.value(column); }
    QSqlError error() const override { return query_.lastError(); }
    void finish() override { query_.finish(); }

private:
    QSqlQuery query_;
    QString text_;
    const Engine* engine_;
    QSqlRecord record_;
    bool direct_;
    bool prepared_ = false;
};

} // namespace

// Returns null when the text is busy further up the stack, is stale, or the engine does not keep
// statements. At capacity, the least recently used idle entry is evicted; if every entry is busy,
// none is evicted and the cache grows past kKeptStatements.
Connection::Kept* Connection::keptFor(QSqlDatabase& db, const QString& text) {
    auto found = kept_.find(text);
    if (found != kept_.end())
        return found->second.busy || found->second.stale ? nullptr : &found->second;
    std::unique_ptr<Rows> rows = engine_->keepStatement(db, text);
    if (!rows)
        return nullptr;
    if (kept_.size() >= size_t(kKeptStatements)) {
        auto oldest = kept_.end();
        for (auto it = kept_.begin(); it != kept_.end(); ++it)
            if (!it->second.busy && (oldest == kept_.end() || it->second.used < oldest->second.used))
                oldest = it;
        if (oldest != kept_.end())
            kept_.erase(oldest);
    }
    // keptUse_ only ever increases, so a higher used value marks a more recent use.
    return &kept_.emplace(text, Kept{std::move(rows), ++keptUse_, false, false}).first->second;
}

// Reading ahead needs a live, unbroken link outside a transaction, on an engine that supports it.
bool Connection::readsAhead() const {
    if (!open_ || revive_ || inTransaction_ || !engine_ || !QSqlDatabase::contains(dbName_))
        return false;
    const QSqlDatabase db = QSqlDatabase::database(dbName_, false);
    return db.isOpen() && !engine_->isBroken(db) && engine_->readsAhead(db);
}

void Connection::sendAhead(const QList<Read>& reads) {
    // A link known to be lost is opened again by the first read, as without reading ahead.
    if (reads.isEmpty() || !readsAhead())
        return;
    QSqlDatabase db = readLink();
    std::vector<std::pair<Rows*, QVariantList>> runs;
    for (const Read& r : reads)
        if (Kept* k = keptFor(db, r.text)) {
            k->used = ++keptUse_;
            runs.emplace_back(k->rows.get(), r.values);
        }
    if (runs.empty())
        return;
    ahead_ = true;
    engine_->readAhead(db, runs);
}

// Each kept statement discards what was read ahead for it, whether or not it was part of this
// batch.
void Connection::dropAhead() {
    if (!ahead_)
        return;
    ahead_ = false;
    for (auto& [text, kept] : kept_)
        kept.rows->dropAhead();
}

// Scopes nest through aheadScopes_: only the outermost scope's destructor drops what was read
// ahead.
ReadAhead::ReadAhead(Connection& connection, const QList<Read>& reads) : connection_(&connection) {
    ++connection_->aheadScopes_;
    try {
        connection_->sendAhead(reads);
    } catch (const DatabaseError&) {
        // Nothing read ahead: each read runs as it comes and reports what fails.
        connection_->dropAhead();
    }
}

ReadAhead::~ReadAhead() {
    if (connection_ && --connection_->aheadScopes_ == 0)
        connection_->dropAhead();
}

Statement::Statement(Connection& connection, const QString& text, bool bound)
    : connection_(connection), text_(text) {
    // readLink runs first, so a lost link is reopened and owed writes run before a statement is
    // borrowed.
    QSqlDatabase db = connection_.readLink();
    Engine* engine = connection_.engine_.get();
    if (Connection::Kept* kept = connection_.keptFor(db, text_)) {
        kept->busy = true;
        kept->used = ++connection_.keptUse_;
        rows_ = kept->rows.get();
        kept_ = prepared_ = true;
        return;
    }
    // Not kept, or the same text is being read further up the stack: a query of its own.
    auto own = std::make_unique<QueryRows>(db, text_, bound, engine);
    prepared_ = own->prepared();
    own_ = std::move(own);
    rows_ = own_.get();
}

bool Statement::exec(const QVariantList& binds) {
    const bool ok = rows_->exec(binds);
    failed_ = failed_ || !ok;
    return ok;
}

// A run that failed, either in exec or while reading, causes the kept statement to be erased
// instead of reused.
Statement::~Statement() {
    // A read that ended in an error may leave the statement unusable for the next run.
    failed_ = failed_ || rows_->error().isValid();
    rows_->finish();
    if (!kept_)
        return;
    auto found = connection_.kept_.find(text_);
    // The entry may have been erased or replaced since this Statement borrowed it; comparing rows
    // ensures only its own borrowed entry is released.
    if (found == connection_.kept_.end() || found->second.rows.get() != rows_)
        return;
    found->second.busy = false;
    if (failed_ || found->second.stale)
        connection_.kept_.erase(found);
}

// Goes through Connection::execute, which also forgets the kept statements.
int Command::execute() {
    if (!connection_)
        throw DatabaseError(QStringLiteral("Příkaz nemá spojení."));
    return connection_->execute(text_);
}

} // namespace tk
