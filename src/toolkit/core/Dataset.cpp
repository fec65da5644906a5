/*
 * Holds the rows of one SQL statement as fields and row values, and carries them through browse,
 * edit and insert states, telling widgets through rowsChanged, stateChanged, currentChanged and
 * fieldChanged. A list is read either whole into rows_ or, with fetch on demand and a dialect
 * limit/offset clause, in blocks of kBlockRows, using a count of the list and a cache of at most
 * kBlocksKept blocks evicted by least recent use; rowAt hides the difference. Edits go into
 * editRow_, and post writes them through the connection's held writes or a prepared query keyed by
 * keyFieldNames, wrapped with the afterWrite hook when one is set. A row written into a paged list
 * is found again by asking the database for its position in the statement's order. open must come
 * first: most operations require an active dataset, and navigation leaves edit state through
 * checkBrowseMode.
 */
#include "Dataset.h"

#include "CzechOrder.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <utility>

namespace tk {

namespace {

// Only trailing spaces are cut, leading ones kept: "AB  " becomes "AB", while " AB" stays as it
// is; padded character values then compare equal to their unpadded text.
QString rtrimmed(QString s) {
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Invalid and null count as one empty value, and an empty value equals only another empty one;
// otherwise QVariant equality decides, so 0 and null differ.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    if (an || bn)
        return an == bn;
    return a == b;
}

// Throws what the engine makes of a failed statement: a lost link is told apart from a refused statement,
// and a damaged database file from both.
[[noreturn]] void failed(const QSqlError& e, const Connection* connection) {
    // The driver's own message is preferred to Qt's combined text whenever the driver gave one.
    const QString text = (e.databaseText().isEmpty() ? e.text() : e.databaseText()).trimmed();
    // Without a connection or an engine nothing can classify the error, so a plain DatabaseError
    // is thrown.
    if (!connection || !connection->engine())
        throw DatabaseError(text);
    // The query's own database.
    const QSqlDatabase db = QSqlDatabase::database(connection->linkName(), false);
    // The engine turns the error into an exception pointer, which is rethrown as is, so the
    // engine's own exception type reaches the caller.
    std::rethrow_exception(connection->engine()->failure(db, e, text));
}

[[noreturn]] void failed(const QSqlQuery& q, const Connection* connection) {
    // A query without a driver never reached a database, so its error is thrown plainly instead of
    // being classified by the engine.
    failed(q.lastError(), q.driver() ? connection : nullptr);
}

} // namespace

Dataset::Dataset(const QString& name, QObject* parent) : QObject(parent) {
    setObjectName(name);
}

Dataset::~Dataset() = default;

// Switching connections closes the dataset first, so rows read through the old connection are
// never shown as if from the new one; setting the same connection leaves it open.
void Dataset::setConnection(Connection* connection) {
    if (connection_ == connection)
        return;
    close();
    connection_ = connection;
}

void Dataset::setSql(const QString& text) {
    // The text is stored line by line, split at CRLF; new text also forgets the bound parameters
    // and the Czech order column, both of which belonged to the old statement.
    sql_ = text.split(QStringLiteral("\r\n"));
    params_.clear();
    czechOrder_.clear();
}

// Appending keeps the parameters but forgets the Czech order column, because the added line may
// change the statement's order.
void Dataset::addSql(const QString& line) {
    sql_ << line.split(QStringLiteral("\r\n"));
    czechOrder_.clear();
}

// An explicit table name wins; otherwise the first identifier after "from" is taken, after an
// optional opening bracket, so "select * from [Orders] o" gives Orders. The result is empty when
// no from clause matches.
QString Dataset::tableName() const {
    if (!table_.isEmpty())
        return table_;
    static const QRegularExpression re(QStringLiteral(R"(\bfrom\s+\[?([A-Za-z_][A-Za-z0-9_]*))"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sqlText());
    return m.hasMatch() ? m.captured(1) : QString();
}

// Each add appends the field and renumbers every slot, so the returned field's index equals its
// position in fields_.
Field& Dataset::addField(const QString& fieldName, FieldType type, int size) {
    fields_.push_back(std::make_unique<Field>(this, fieldName, type, size, FieldKind::Data));
    defineSlots();
    return *fields_.back();
}

Field& Dataset::addCalcField(const QString& fieldName, FieldType type, int size) {
    fields_.push_back(std::make_unique<Field>(this, fieldName, type, size, FieldKind::Calculated));
    defineSlots();
    return *fields_.back();
}

// A lookup field holds no value of its own: valueOfRow finds the value in lookupDataset, matched
// through the key fields given here.
Field& Dataset::addLookupField(const QString& fieldName, FieldType type, int size, Dataset* lookupDataset,
                               const QString& keyField, const QString& lookupKeyField,
                               const QString& resultField) {
    fields_.push_back(std::make_unique<Field>(this, fieldName, type, size, FieldKind::Lookup));
    fields_.back()->setLookup(lookupDataset, keyField, lookupKeyField, resultField);
    defineSlots();
    return *fields_.back();
}

// A field's index_ is its slot in each Row's values vector; renumbering keeps slot and position in
// fields_ equal.
void Dataset::defineSlots() {
    for (size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->index_ = int(i);
}

// Compares case-insensitively and returns the first match; it gives null where fieldByName throws.
Field* Dataset::findField(const QString& fieldName) const {
    for (const auto& f : fields_)
        if (f->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& Dataset::fieldByName(const QString& fieldName) const {
    if (Field* f = findField(fieldName))
        return *f;
    throw DatabaseError(QStringLiteral("%1: pole '%2' nebylo nalezeno.").arg(name(), fieldName));
}

void Dataset::requireActive() const {
    if (!isActive())
        throw DatabaseError(QStringLiteral("%1: dataset není otevřen.").arg(name()));
}

// An unset handler is skipped, so every before and after hook is optional.
void Dataset::run(const Handler& handler) {
    if (handler)
        handler(*this);
}

// ---- Reading

void Dataset::fetch() {
    // Rows come from the result handed to openFrom or requeryFrom while answer_ is set; otherwise
    // the statement runs with the current parameters.
    rows_ = answer_ ? rowsOf(*answer_) : select(sqlText(), boundParams());
}

std::vector<Dataset::Row> Dataset::select(const QString& text, const QVariantList& binds) {
    if (!connection_ || !connection_->isOpen())
        throw DatabaseError(QStringLiteral("%1: spojení k databázi není otevřeno.").arg(name()));
    Statement st(*connection_, text, !binds.isEmpty());
    // Failure to prepare or to execute is thrown through failed, which lets the engine classify
    // it.
    if (!st.prepared() || !st.exec(binds))
        failed(st.error(), connection_);
    // A paged list keeps the fields its first block defined: widgets hold them.
    std::vector<Row> rows = rowsFrom(st.rows(), dynamicFields_ && !paged_);
    // Rows cut short by a failure are not passed off as the whole list.
    if (st.error().isValid())
        failed(st.error(), connection_);
    return rows;
}

// ---- Reading a long list a block at a time

namespace {

// The first word of an order term: the column.
QString orderColumn(const QString& term) {
    // For "name collate X desc" this gives "name"; empty sections are skipped, so leading spaces
    // do not matter.
    return term.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
}

// Flips the direction of one term: "a desc" becomes "a", while "a asc" and "a" both become "a
// desc".
QString reversedTerm(const QString& term) {
    static const QRegularExpression dir(QStringLiteral(R"(\s+(asc|desc)$)"),
                                        QRegularExpression::CaseInsensitiveOption);
    const auto m = dir.match(term);
    if (m.hasMatch() && m.captured(1).compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0)
        return term.left(m.capturedStart());
    return (m.hasMatch() ? term.left(m.capturedStart()) : term) + QStringLiteral(" desc");
}

} // namespace

// The statement's own order (its last "order by" followed by no literal or bracket), completed with the
// key; and the same order reversed, which reads the end of the list without skipping the rest.
void Dataset::splitForPaging(const QString& statement, const QStringList& keys, QString& base,
                             QStringList& order, QStringList& reversed) {
    static const QRegularExpression orderBy(QStringLiteral(R"(^(.*)\border\s+by\s+([^'()]*)$)"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    const QString text = statement.trimmed();
    const auto m = orderBy.match(text);
    // Without a matching order clause the whole statement is the base, and the order is made of
    // the key columns alone.
    base = m.hasMatch() ? m.captured(1).trimmed() : text;
    order.clear();
    if (m.hasMatch())
        for (const QString& t : m.captured(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!t.trimmed().isEmpty())
                order << t.simplified();
    QStringList named;
    for (const QString& t : order)
        named << orderColumn(t).toLower();
    // Key columns not yet named are appended so that the order is total and a limit/offset block
    // is stable: "name desc" with key id gives "name desc,id", reversed as "name,id desc".
    for (const QString& k : keys)
        if (!named.contains(k.toLower()))
            order << k;
    reversed.clear();
    for (const QString& t : order)
        reversed << reversedTerm(t);
}

// The statement is wrapped as a derived table, so its where, join or group by are counted exactly
// as they run.
QString Dataset::countText(const QString& base) {
    return QStringLiteral("select count(*) from (") + base + QStringLiteral(") q");
}

// Builds the reads that a reopen with these lines and parameters would make, without touching the
// dataset. This is one full read, or, for paging, the first block followed by the count. Without
// an engine the list is empty.
QList<Read> Dataset::readsOfReopen(const QStringList& sqlLines, const QList<Bound>& params,
                                   bool fetchOnDemand) const {
    if (!connection_ || !connection_->engine())
        return {};
    const QString text = sqlLines.join(QStringLiteral("\r\n"));
    QVariantList values;
    for (const Bound& b : params)
        values << connection_->engine()->toDb(b.value, b.type);
    // Without fetch on demand, or when the dialect has no limit/offset clause, the list is read
    // whole.
    if (!fetchOnDemand || connection_->dialect().limitOffset().isEmpty())
        return {Read{text, values}};
    // Fields made from a result are made anew by the reopening, which closes first.
    const QStringList keys = dynamicFields_ && keyFields_.isEmpty() ? QStringList() : keyFieldNames();
    QString base;
    QStringList order, reversed;
    splitForPaging(text, keys, base, order, reversed);
    // The row count and offset 0 follow the statement's own values, in the same order in which
    // openPaged binds the first block.
    return {Read{pagedText(base, order), values + QVariantList{kBlockRows, 0}},
            Read{countText(base), values}};
}

// The cache, the middle value and the count are reset before splitting, so a reopen or requery
// never mixes blocks of the old list.
void Dataset::openPaged() {
    blocks_.clear();
    middle_.reset();
    pagedCount_ = 0;
    splitForPaging(sqlText(), keyFieldNames(), pageBase_, pageOrder_, pageOrderReversed_);

    // The first block straight away: it defines the fields, and a short list needs no count.
    std::vector<Row> first = select(pageText(false), boundParams() + QVariantList{kBlockRows, 0});
    ++blocksRead_;
    // A first block with fewer rows than were asked for is the whole list, so its size is the
    // count and no count statement runs.
    if (int(first.size()) < kBlockRows) {
        pagedCount_ = int(first.size());
    } else {
        // Otherwise the list is counted by a separate statement; a count that returns no row
        // counts as a failure.
        Statement st(*connection_, countText(pageBase_), !params_.isEmpty());
        if (!st.prepared() || !st.exec(boundParams()) || !st.rows().next())
            failed(st.error(), connection_);
        pagedCount_ = st.rows().value(0).toInt();
    }
    // The first block gets a fresh use stamp, which makes it the most recently used.
    blocks_[0] = Block{std::move(first), ++blockUse_};
}

QString Dataset::pageText(bool reversed) const {
    return pagedText(pageBase_, reversed ? pageOrderReversed_ : pageOrder_);
}

// The order follows the base and the dialect's limit/offset clause comes last, each on its own
// line; with an empty order the engine's row order applies.
QString Dataset::pagedText(const QString& base, const QStringList& terms) const {
    QString text = base;
    if (!terms.isEmpty())
        text += QStringLiteral("\r\norder by ") + terms.join(QLatin1Char(','));
    return text + QStringLiteral("\r\n") + connection_->dialect().limitOffset();
}

// A held block gets a new use stamp and is returned without a read.
const std::vector<Dataset::Row>& Dataset::block(int index) const {
    auto found = blocks_.find(index);
    if (found != blocks_.end()) {
        found->second.used = ++blockUse_;
        return found->second.rows;
    }
    // Reading a block changes only what is kept of the list, never the list itself.
    auto* self = const_cast<Dataset*>(this);
    // With 1000 rows in blocks of 100, block 9 has offset 900 and fromEnd 0. Because 0 < 900, it
    // is read as the first 100 rows of the reversed order and then turned back.
    const int offset = index * kBlockRows;
    // The last block may be short: with 950 rows in blocks of 100, block 9 wants only 50.
    const int wanted = std::min(kBlockRows, pagedCount_ - offset);
    const int fromEnd = pagedCount_ - offset - wanted;
    const bool reversed = fromEnd < offset;
    std::vector<Row> rows =
        self->select(pageText(reversed), boundParams() + QVariantList{wanted, reversed ? fromEnd : offset});
    ++blocksRead_;
    if (reversed)
        std::reverse(rows.begin(), rows.end());
    // Rows another station removed since the count leave empty rows, so that the positions still hold.
    if (int(rows.size()) < wanted) {
        Row empty;
        empty.values.resize(fields_.size());
        // Padding goes where the missing rows would have come last in the read: at the front for a
        // reversed read, which is already turned back, and at the back otherwise.
        rows.insert(reversed ? rows.begin() : rows.end(), size_t(wanted - int(rows.size())), empty);
    }
    // Trims to exactly wanted rows, so that positions within the block match the count.
    rows.resize(size_t(wanted));
    // The block least used lately goes, never the current row's.
    while (int(blocks_.size()) >= kBlocksKept) {
        auto oldest = blocks_.end();
        for (auto it = blocks_.begin(); it != blocks_.end(); ++it)
            if (it->first != current_ / kBlockRows &&
                (oldest == blocks_.end() || it->second.used < oldest->second.used))
                oldest = it;
        // When every held block is the current row's, nothing can be evicted, and the loop stops
        // with the cache still full.
        if (oldest == blocks_.end())
            break;
        blocks_.erase(oldest);
    }
    // The requested block may be the current row's block, which eviction skipped; it is simply
    // replaced.
    Block& kept = blocks_[index];
    kept = Block{std::move(rows), ++blockUse_};
    return kept.rows;
}

int Dataset::total() const {
    if (!paged_)
        return int(rows_.size());
    // A new row stands in the list while it is being written.
    return pagedCount_ + (state_ == DatasetState::Insert ? 1 : 0);
}

// A row number is readable without a query in three cases: always in an unpaged list, for the row
// being inserted, and otherwise when its block is cached. Rows after an inserted row stand one
// place further on, so their index is moved back by one before the block is looked up.
bool Dataset::holdsRow(int recNo) const {
    int index = recNo - 1;
    if (!paged_)
        return true;
    if (state_ == DatasetState::Insert) {
        if (index == insertIndex_)
            return true;
        if (index > insertIndex_)
            --index;
    }
    return index >= 0 && blocks_.count(index / kBlockRows) > 0;
}

// The index is zero-based. During an insert into a paged list, the new row at insertIndex_ is
// editRow_ itself, and later indexes shift back by one: inserting at 5 makes index 6 read stored
// row 5. This call may read a block from the database.
const Dataset::Row& Dataset::rowAt(int index) const {
    if (!paged_)
        return rows_[size_t(index)];
    if (state_ == DatasetState::Insert) {
        if (index == insertIndex_)
            return editRow_;
        if (index > insertIndex_)
            --index;
    }
    return block(index / kBlockRows)[size_t(index % kBlockRows)];
}

// ---- Writing to a list read in blocks

std::vector<Dataset::OrderTerm> Dataset::orderTerms() const {
    // Splits each paged term into column, optional collation and direction: "name collate X desc"
    // gives column name, collate " collate X" and desc true. A term that is not a data field of
    // this dataset, or that carries words other than a collation, makes the whole result empty,
    // and callers treat that as an order they cannot reproduce.
    std::vector<OrderTerm> out;
    for (const QString& term : pageOrder_) {
        QStringList words = term.simplified().split(QLatin1Char(' '));
        OrderTerm t;
        if (words.size() > 1 && (words.last().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0 ||
                                 words.last().compare(QLatin1String("asc"), Qt::CaseInsensitive) == 0)) {
            t.desc = words.last().compare(QLatin1String("desc"), Qt::CaseInsensitive) == 0;
            words.removeLast();
        }
        t.column = words.takeFirst();
        if (!words.isEmpty())
            t.collate = QLatin1Char(' ') + words.join(QLatin1Char(' '));
        // Only the list's own columns, possibly with a collation: an expression is not compared here.
        const Field* f = findField(t.column);
        if (!f || !f->isData() ||
            (!t.collate.isEmpty() && !t.collate.startsWith(QLatin1String(" collate "), Qt::CaseInsensitive)))
            return {};
        out.push_back(t);
    }
    return out;
}

// Runs a count statement and returns its first column; a failure, or a result without rows, is
// thrown.
int Dataset::countOf(const QString& text, const QVariantList& binds) {
    Statement st(*connection_, text, !binds.isEmpty());
    if (!st.prepared() || !st.exec(binds) || !st.rows().next())
        failed(st.error(), connection_);
    return st.rows().value(0).toInt();
}

// Drops all cached blocks and the middle value, which belonged to the old count, then counts the
// list again; blocks are read anew on demand.
void Dataset::recount() {
    blocks_.clear();
    middle_.reset();
    pagedCount_ = countOf(countText(pageBase_), boundParams());
}

// Compares two rows by their key fields only, with null equal to null; when there are no key
// fields, every pair counts as the same.
bool Dataset::sameKey(const Row& a, const Row& b) const {
    for (const QString& k : keyFieldNames()) {
        const size_t slot = size_t(fieldByName(k).index_);
        if (!sameValue(a.values[slot], b.values[slot]))
            return false;
    }
    return true;
}

// Counts the rows that sort before the given row in the paged order, which is the row's zero-based
// position. Returns -1 when orderTerms cannot express the order.
int Dataset::positionOf(const Row& row) {
    const std::vector<OrderTerm> terms = orderTerms();
    if (terms.empty())
        return -1;
    Engine* engine = connection_->engine();
    const bool nullsFirst = connection_->dialect().nullsFirst();
    // Rows before it: equal in the terms before one, before it in that one.
    QStringList before;
    QVariantList binds = boundParams();
    QString equal;
    QVariantList equalBinds;
    // Take order "name,id" on an engine that puts nulls last, and a row with name B and id 7. The
    // condition becomes (name < ?) or (name = ? and id < ?), binding B, then B and 7.
    for (const OrderTerm& t : terms) {
        const Field& f = fieldByName(t.column);
        const QVariant& v = row.values[size_t(f.index_)];
        const bool isNull = !v.isValid() || v.isNull();
        // Nulls sort before values when the engine puts them first in ascending order and the term
        // is ascending, or puts them last and the term is descending.
        const bool nullsBefore = nullsFirst != t.desc;
        const QString compared = t.column + t.collate;
        QString ahead;
        QVariantList aheadBinds;
        // A null value has only non-null rows ahead of it in this term, and only when nulls sort
        // last; when nulls come first, nothing is ahead.
        if (isNull) {
            if (!nullsBefore)
                ahead = t.column + QStringLiteral(" is not null");
        } else {
            ahead = compared + (t.desc ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
            aheadBinds << engine->toDb(v, f.type());
            if (nullsBefore)
                ahead = QStringLiteral("(") + t.column + QStringLiteral(" is null or ") + ahead +
                        QLatin1Char(')');
        }
        if (!ahead.isEmpty()) {
            before << QStringLiteral("(") + equal + ahead + QStringLiteral(")");
            binds << equalBinds << aheadBinds;
        }
        if (isNull) {
            equal += t.column + QStringLiteral(" is null and ");
        } else {
            equal += compared + QStringLiteral(" = ? and ");
            equalBinds << engine->toDb(v, f.type());
        }
    }
    // When no term has rows ahead, for instance when every value is null and nulls sort first, the
    // row is the first.
    if (before.isEmpty())
        return 0;
    return countOf(QStringLiteral("select count(*) from (") + pageBase_ + QStringLiteral(") q where ") +
                       before.join(QStringLiteral(" or ")),
                   binds);
}

// Recounts, then asks the database for the row's position; when the order cannot be asked, it
// scans for the value of the first key field alone. The position is then clamped into the list.
void Dataset::placeWritten(const Row& row) {
    recount();
    int at = positionOf(row);
    if (at < 0) {
        // An order the database cannot be asked by: the row is looked for by its key.
        const Field& key = fieldByName(keyFieldNames().first());
        const QVariant wanted = row.values[size_t(key.index_)];
        at = scanPaged(key, [&wanted](const QVariant& v) { return sameValue(v, wanted); });
    }
    const int n = total();
    // A scan that finds nothing gives -1, which the clamp turns into the first row.
    current_ = n == 0 ? -1 : std::clamp(at, 0, n - 1);
    // Another station's write between the count and the position moves the row a little: it is looked
    // for around its place, and where it is gone the row now at its place is current.
    if (current_ >= 0 && !sameKey(rowAt(current_), row)) {
        // Only one block's width on either side is searched; a row that moved further away stays
        // at the position that was counted.
        const int from = std::max(0, current_ - kBlockRows), to = std::min(n, current_ + kBlockRows);
        for (int i = from; i < to; ++i)
            if (sameKey(rowAt(i), row)) {
                current_ = i;
                break;
            }
    }
    // bof_ is set at the first row, while eof_ is set only for an empty list.
    bof_ = current_ <= 0;
    eof_ = n == 0;
}

// Reads one column over the whole list in the paged order and returns the zero-based index of the
// first value that match accepts, or -1. Every row up to the match is read, not one block at a
// time.
int Dataset::scanPaged(const Field& field, const std::function<bool(const QVariant&)>& match) {
    Statement st(*connection_,
                 QStringLiteral("select ") + field.fieldName() + QStringLiteral(" from (") + pageBase_ +
                     QStringLiteral(") q\r\norder by ") + pageOrder_.join(QLatin1Char(',')),
                 !params_.isEmpty());
    if (!st.prepared() || !st.exec(boundParams()))
        failed(st.error(), connection_);
    // Values go through the engine's fromDb, just as block rows do, so match sees the same forms
    // that rowAt gives.
    Engine* engine = connection_->engine();
    for (int i = 0; st.rows().next(); ++i)
        if (match(engine->fromDb(st.rows().value(0), field.type())))
            return i;
    if (st.error().isValid())
        failed(st.error(), connection_);
    return -1;
}

// Returns how many rows sort before wanted, using counts that the database answers. Returns -1
// unless the first order term is this field, ascending.
int Dataset::czechPosition(const Field& field, const QString& wanted) {
    const std::vector<OrderTerm> terms = orderTerms();
    if (terms.empty() || terms.front().desc ||
        terms.front().column.compare(field.fieldName(), Qt::CaseInsensitive) != 0)
        return -1;
    const OrderTerm& t = terms.front();
    // An index counts its entries one by one: the rows on the shorter side of the text are counted, the
    // side told by the row in the middle of the list.
    const int n = pagedCount_;
    bool fromEnd = false;
    // Lists of at most two blocks are always counted from the start. Larger ones read the middle
    // row's value once, kept in middle_ until a recount, to choose the side to count.
    if (n > 2 * kBlockRows) {
        // The value alone, which the index holds: no row of the table is read for it.
        if (!middle_) {
            Statement st(*connection_,
                         pagedText(QStringLiteral("select ") + t.column + QStringLiteral(" from (") +
                                       pageBase_ + QStringLiteral(") q"),
                                   pageOrder_));
            // Binds one row at offset n/2, for instance row 500 of 1000, after the statement's own
            // values.
            if (!st.prepared() || !st.exec(boundParams() << 1 << n / 2))
                failed(st.error(), connection_);
            middle_ = st.rows().next() ? connection_->engine()->fromDb(st.rows().value(0), field.type())
                                       : QVariant();
        }
        // A null middle value means counting from the start. When the middle text sorts before
        // wanted, the rows at or after wanted are the fewer, so those are counted instead.
        fromEnd = !middle_->isNull() && czech::compareLetters(middle_->toString(), wanted, true) < 0;
    }
    const QString from = QStringLiteral("select count(*) from (") + pageBase_ + QStringLiteral(") q where ");
    QString text = from + t.column + t.collate + (fromEnd ? QStringLiteral(" >= ?") : QStringLiteral(" < ?"));
    // The comparison value bound is czech::lowestText(wanted), not the text as it was typed.
    QVariantList binds = boundParams() << czech::lowestText(wanted);
    // Rows without a value stand at the end the engine puts them.
    if (connection_->dialect().nullsFirst() != fromEnd) {
        // When nulls lie on the counted side (first while counting from the start, or last while
        // counting from the end), a second count adds them, and the parameters are bound again for
        // that subquery.
        text = QStringLiteral("select (") + text + QStringLiteral(") + (") + from + t.column +
               QStringLiteral(" is null)");
        binds << boundParams();
    }
    const int counted = countOf(text, binds);
    // With 1000 rows and 300 of them at or after the text, the position is 700.
    return fromEnd ? n - counted : counted;
}

// Clears every calculated slot. If any calculated field exists and calcFields is set, the handler
// runs with calcRow_ on this row, so valueOf and setFieldValue act on it; the previous calcRow_
// comes back even when the handler throws.
void Dataset::computeCalcFields(Row& row) {
    // The row is marked calculated before the handler runs, so a handler reading a calculated
    // field of the same row does not start the calculation again.
    row.calculated = true;
    bool any = false;
    for (const auto& f : fields_)
        if (f->kind() == FieldKind::Calculated) {
            row.values[size_t(f->index_)] = QVariant();
            any = true;
        }
    if (!any || !calcFields)
        return;
    const Row* saved = calcRow_;
    calcRow_ = &row;
    try {
        calcFields(*this);
    } catch (...) {
        calcRow_ = saved;
        throw;
    }
    calcRow_ = saved;
}

// Calculates a row on the first read of a calculated field. The flag stays set even when the
// handler throws, so a failing calculation is not retried on every read.
void Dataset::ensureCalculated(const Row& row) const {
    if (row.calculated)
        return;
    try {
        const_cast<Dataset*>(this)->computeCalcFields(const_cast<Row&>(row));
    } catch (const std::exception&) {
        // A value that cannot be derived shows empty, as a missing one does; the read goes on.
    }
}

// Does nothing on an open dataset. Paging needs the fetch-on-demand flag, a connection with an
// engine and a dialect limit/offset clause. If the paged open fails, the paging flag and blocks
// are reset and the error goes on, and opened() is never reached.
void Dataset::open() {
    if (isActive())
        return;
    run(beforeOpen);
    paged_ = fetchOnDemand_ && connection_ && connection_->engine() &&
             !connection_->dialect().limitOffset().isEmpty();
    if (paged_) {
        try {
            openPaged();
        } catch (...) {
            paged_ = false;
            blocks_.clear();
            throw;
        }
    } else {
        fetch();
    }
    opened();
}

// Every open ends here: browse state at the first row, or -1 for an empty list, with bof_ set and
// eof_ set only when empty. The widgets are told before afterOpen runs.
void Dataset::opened() {
    inCzechOrder_ = !czechOrder_.isEmpty();
    state_ = DatasetState::Browse;
    current_ = total() == 0 ? -1 : 0;
    bof_ = true;
    eof_ = total() == 0;
    modified_ = false;
    notify(kRows | kState | kCurrent);
    run(afterOpen);
}

// Opens on rows read elsewhere, never paged; the caller must ensure that the dataset is closed.
void Dataset::openWith(std::vector<Row> rows) {
    run(beforeOpen);
    paged_ = false;
    rows_ = std::move(rows);
    opened();
}

// Reads text once through the first part and deals its rows out by the value of field, which
// partOf maps to a part index; rows with an index out of range are dropped. Every part must be
// closed and have as many fields as the first, and the field must exist.
void Dataset::openParts(const std::vector<Dataset*>& parts, const QString& text, const QString& field,
                        const std::function<int(const QVariant&)>& partOf) {
    if (parts.empty())
        return;
    Dataset& first = *parts.front();
    const Field* key = first.findField(field);
    for (const Dataset* d : parts)
        if (d->isActive() || d->fields_.size() != first.fields_.size() || !key)
            throw DatabaseError(QStringLiteral("%1: části nelze otevřít spolu.").arg(d->name()));
    std::vector<std::vector<Row>> split(parts.size());
    // Each row is moved into a single part.
    for (Row& r : first.select(text, {})) {
        const int part = partOf(r.values[size_t(key->index_)]);
        if (part >= 0 && part < int(parts.size()))
            split[size_t(part)].push_back(std::move(r));
    }
    for (size_t i = 0; i < parts.size(); ++i)
        parts[i]->openWith(std::move(split[i]));
}

// Clears rows, blocks, the edit row and the position. Fields made from a result go as well, while
// fields added in code stay. beforeClose runs before anything is cleared, so it still sees the
// rows.
void Dataset::close() {
    if (!isActive())
        return;
    run(beforeClose);
    rows_.clear();
    blocks_.clear();
    paged_ = false;
    pagedCount_ = 0;
    editRow_ = Row();
    current_ = -1;
    bof_ = eof_ = true;
    modified_ = false;
    state_ = DatasetState::Inactive;
    if (dynamicFields_) {
        fields_.clear();
        dynamicFields_ = false;
    }
    notify(kRows | kState | kCurrent);
    run(afterClose);
}

// Each parameter goes through the engine's toDb, in order; the list matches the statement's
// placeholders before any limit/offset values.
QVariantList Dataset::boundParams() const {
    QVariantList out;
    for (const Bound& b : params_)
        out << connection_->engine()->toDb(b.value, b.type);
    return out;
}

// The close is silent because signals are blocked, so widgets see only the outcome: the new rows,
// or, on failure, the closed state.
void Dataset::reopen(const QStringList& sqlLines, const QList<Bound>& params) {
    {
        const QSignalBlocker quiet(this);
        close();
    }
    sql_.clear();
    // Each line is split at CRLF by addSql, which also clears the Czech order column, so a
    // reopened list is not taken to be in Czech order.
    for (const QString& line : sqlLines)
        addSql(line);
    params_ = params;
    try {
        open();
    } catch (...) {
        // The widgets still show the rows of before: they learn that the dataset is closed now.
        notify(kRows | kState | kCurrent);
        throw;
    }
}

// Reads the list again and keeps the current row when possible: first by its key values, otherwise
// at the same row number clamped into the new list. Any edit is posted or cancelled first.
void Dataset::requery() {
    requireActive();
    checkBrowseMode();
    const QStringList keys = keyFieldNames();
    std::vector<QVariant> key;
    const int oldRecNo = recNo();
    if (current_ >= 0)
        for (const QString& k : keys)
            key.push_back(rowAt(current_).values[size_t(fieldByName(k).index_)]);
    // A paged list looks for the row only in the stretch where it stood.
    int from = 0, to = 0;
    if (paged_) {
        current_ = -1;
        openPaged();
        // Old row 250 in blocks of 100 gives the stretch 200 to 299 to search.
        from = std::clamp(oldRecNo - 1, 0, std::max(total() - 1, 0)) / kBlockRows * kBlockRows;
        to = std::min(total(), from + kBlockRows);
    } else {
        // An unpaged list is searched whole.
        fetch();
        to = total();
    }
    // A list read again is in the statement's order once more, so a Czech order column set earlier
    // holds again.
    inCzechOrder_ = !czechOrder_.isEmpty();
    int found = -1;
    if (!key.empty()) {
        for (int i = from; i < to && found < 0; ++i) {
            const Row& row = rowAt(i);
            bool all = true;
            for (qsizetype k = 0; k < keys.size() && all; ++k)
                all = sameValue(row.values[size_t(fieldByName(keys[k]).index_)], key[size_t(k)]);
            if (all)
                found = i;
        }
    }
    // A row that is not found takes the old row number: old row 12 in a list that now has 5 rows
    // becomes row 5.
    if (found < 0 && total() > 0)
        found = std::clamp(oldRecNo - 1, 0, total() - 1);
    current_ = found;
    bof_ = current_ <= 0;
    eof_ = total() == 0;
    notify(kRows | kCurrent);
}

// ---- Telling the widgets

void Dataset::notify(unsigned what) {
    // While controls are disabled the flags are only collected, and enableControls sends them when
    // the count returns to zero. Signals go out in the order rows, state, current.
    if (controlsDisabled_ > 0) {
        pending_ |= what;
        return;
    }
    if (what & kRows)
        Q_EMIT rowsChanged();
    if (what & kState)
        Q_EMIT stateChanged();
    if (what & kCurrent)
        Q_EMIT currentChanged();
}

void Dataset::disableControls() {
    ++controlsDisabled_;
}

void Dataset::enableControls() {
    // An unmatched enable is ignored; only the last enable of a nested series sends what was held
    // back.
    if (controlsDisabled_ == 0 || --controlsDisabled_ > 0)
        return;
    const unsigned what = std::exchange(pending_, 0u);
    notify(what);
}

// ---- Values

const Dataset::Row* Dataset::activeRow() const {
    // Field reads see, in order of preference, the row being calculated, then the edit row, then
    // the current row; null when there is none.
    if (calcRow_)
        return calcRow_;
    if (isEditing())
        return &editRow_;
    if (current_ >= 0 && current_ < total())
        return &rowAt(current_);
    return nullptr;
}

Dataset::Row* Dataset::activeRowMutable() {
    return const_cast<Row*>(activeRow());
}

// A lookup searches the other dataset row by row for the first target key whose text matches the
// key text with trailing spaces cut, so key "A1 " matches "A1". The result field is read from that
// row and may itself be calculated. Any missing piece, or a closed other dataset, gives an empty
// value.
QVariant Dataset::valueOfRow(const Row& row, const Field& field) const {
    if (field.kind() == FieldKind::Calculated)
        ensureCalculated(row);
    if (field.kind() != FieldKind::Lookup)
        return row.values[size_t(field.index_)];
    const Field* key = findField(field.lookupKeyField_);
    Dataset* other = field.lookupDataset_;
    if (!key || !other || !other->isActive())
        return {};
    // The key may itself be calculated or a lookup, so it is read through valueOfRow.
    const QVariant k = valueOfRow(row, *key);
    if (!k.isValid() || k.isNull())
        return {};
    const Field* target = other->findField(field.lookupTargetKey_);
    const Field* result = other->findField(field.lookupResult_);
    if (!target || !result)
        return {};
    const QString wanted = rtrimmed(k.toString());
    for (int i = 0; i < other->total(); ++i) {
        const Row& r = other->rowAt(i);
        const QVariant v = r.values[size_t(target->index_)];
        if (v.isValid() && rtrimmed(v.toString()) == wanted)
            return other->valueOfRow(r, *result);
    }
    return {};
}

QVariant Dataset::valueOf(const Field& field) const {
    const Row* r = activeRow();
    return r ? valueOfRow(*r, field) : QVariant();
}

void Dataset::setFieldValue(Field& field, const QVariant& value) {
    // During a calculation, only calculated fields of the row being calculated may be set, and
    // nothing else happens. Otherwise the dataset must be editing and the field must be a writable
    // data field.
    if (calcRow_) {
        if (field.kind() != FieldKind::Calculated)
            throw DatabaseError(QStringLiteral("Pole '%1' nelze měnit při výpočtu.").arg(field.fieldName()));
        const_cast<Row*>(calcRow_)->values[size_t(field.index_)] = value;
        return;
    }
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: dataset není v režimu úprav.").arg(name()));
    if (field.kind() != FieldKind::Data || field.readOnly())
        throw DatabaseError(QStringLiteral("Pole '%1' nelze měnit.").arg(field.displayLabel()));
    QVariant& slot = editRow_.values[size_t(field.index_)];
    // An unchanged value returns early, except during an insert for a field not yet assigned.
    // Assigning it, even to the same value, marks it for writeInsert instead of leaving the
    // table's default.
    if (sameValue(slot, value) && (state_ != DatasetState::Insert || assigned_[size_t(field.index_)]))
        return;
    const bool changed = !sameValue(slot, value);
    slot = value;
    assigned_[size_t(field.index_)] = true;
    modified_ = true;
    // Such a same-value first assignment marks the row modified, but sends no signal and runs no
    // recalculation.
    if (!changed)
        return;
    computeCalcFields(editRow_);
    // Held back widgets learn of the row as a whole when they are told again.
    if (controlsDisabled_ > 0)
        pending_ |= kCurrent;
    else
        Q_EMIT fieldChanged(&field);
    if (field.onChange)
        field.onChange(field);
}

QVariant Dataset::rowValue(int recNo, const Field& field) const {
    // Reads by one-based row number. The current row shows its edited values while editing, and a
    // number out of range gives an empty value.
    const int i = recNo - 1;
    if (i < 0 || i >= total())
        return {};
    if (i == current_ && isEditing())
        return valueOfRow(editRow_, field);
    return valueOfRow(rowAt(i), field);
}

QVariant Dataset::originalValue(const Field& field) const {
    // Only edit state has an original; inserts and non-data fields give an empty value.
    if (state_ != DatasetState::Edit || field.kind() != FieldKind::Data)
        return {};
    return originalRow_.values[size_t(field.index_)];
}

QString Dataset::rowDisplayText(int recNo, const Field& field) const {
    return field.displayTextOf(rowValue(recNo, field));
}

// ---- Navigation

void Dataset::setCurrent(int index, bool tell) {
    // Only the position moves; bof_ and eof_ are left to the caller. With tell false there is
    // neither signal nor afterScroll.
    current_ = index;
    if (tell) {
        notify(kCurrent);
        run(afterScroll);
    }
}

void Dataset::first() {
    toEnd(false);
}

void Dataset::last() {
    toEnd(true);
}

void Dataset::toEnd(bool last) {
    // Leaving edit mode first means a pending insert or edit is posted or cancelled before the
    // move.
    requireActive();
    checkBrowseMode();
    // An empty list is at both ends at once.
    bof_ = !last || total() == 0;
    eof_ = last || total() == 0;
    if (total() > 0)
        setCurrent(last ? total() - 1 : 0);
}

void Dataset::next() {
    moveBy(1);
}
void Dataset::prior() {
    moveBy(-1);
}

// Moving past either end stays at that end and sets bof_ or eof_: next on the last of 10 rows sets
// eof_ and stays at index 9 without a signal.
void Dataset::moveBy(int distance) {
    requireActive();
    checkBrowseMode();
    if (total() == 0) {
        bof_ = eof_ = true;
        return;
    }
    const int target = current_ + distance;
    bof_ = target < 0;
    eof_ = target > total() - 1;
    const int clamped = std::clamp(target, 0, total() - 1);
    if (clamped != current_)
        setCurrent(clamped);
}

void Dataset::setRecNo(int recNo) {
    requireActive();
    // A row number counted while a new row stood in the list: dropping that row moves the ones after it.
    const bool inserting = state_ == DatasetState::Insert;
    const int inserted = insertIndex_;
    const int before = total();
    checkBrowseMode();
    // Row 8, asked for while a new row stood at index 4 that was then cancelled, becomes row 7,
    // which is the same stored row. A posted row stays in the list, so total does not fall and the
    // number is kept.
    if (inserting && total() < before && recNo - 1 > inserted)
        --recNo;
    if (total() == 0)
        return;
    const int target = std::clamp(recNo - 1, 0, total() - 1);
    // Unlike moveBy, a number out of range is clamped without setting bof_ or eof_.
    bof_ = eof_ = false;
    if (target != current_)
        setCurrent(target);
}

int Dataset::recNo() const {
    return current_ + 1;
}

int Dataset::recordCount() const {
    // The row being inserted is not counted, unlike in total.
    return total() - (state_ == DatasetState::Insert ? 1 : 0);
}

// Searches from the first row and makes the first match current; when nothing matches it returns
// false and stays put. Any edit is posted or cancelled first.
bool Dataset::locate(const QString& fieldName, const QVariant& value, LocateOptions options) {
    requireActive();
    checkBrowseMode();
    const Field& field = fieldByName(fieldName);
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool wantNull = !value.isValid() || value.isNull();
    const bool numeric = field.type() == FieldType::Integer || field.type() == FieldType::AutoInc ||
                         field.type() == FieldType::Float;
    const QString text = wantNull ? QString() : value.toString();
    // Czech text search applies only to string and memo fields, and only for a non-null value.
    if (options.czech && !wantNull &&
        (field.type() == FieldType::String || field.type() == FieldType::Memo)) {
        const int i = locateCzech(field, text, options.partialKey);
        if (i < 0)
            return false;
        bof_ = eof_ = false;
        if (i != current_)
            setCurrent(i);
        return true;
    }
    const auto matches = [&](const QVariant& v) {
        const bool isNull = !v.isValid() || v.isNull();
        bool match = false;
        if (wantNull || isNull) {
            match = wantNull && isNull;
        } else if (field.type() == FieldType::DateTime && !options.partialKey) {
            bool ok = true;
            double target = value.typeId() == QMetaType::QDateTime ? fromDateTime(value.toDateTime())
                                                                   : value.toDouble(&ok);
            match = ok && std::fabs(v.toDouble() - target) < kTolerance;
        } else if (numeric && !options.partialKey) {
            bool ok = false;
            const double target = text.trimmed().toDouble(&ok);
            // The value is compared with the text read as a double, within 1e-9, so 2 matches
            // "2.0".
            match = ok && std::fabs(v.toDouble() - target) < 1e-9;
        } else {
            // Booleans compare by their display text. Other text compares with trailing spaces
            // cut, or, with partialKey, as a prefix with spaces kept.
            const QString s = field.type() == FieldType::Boolean ? field.displayTextOf(v) : v.toString();
            match =
                options.partialKey ? s.startsWith(text, cs) : rtrimmed(s).compare(rtrimmed(text), cs) == 0;
        }
        return match;
    };
    int found = -1;
    if (paged_ && field.isData()) {
        // Read through in the database's order, not a block at a time.
        found = scanPaged(field, matches);
        // Rows held from before another station's write are read anew.
        if (found >= 0 && !matches(valueOfRow(rowAt(found), field)))
            recount();
        // A count that shrank to or below the index found turns the match into "not found".
        if (found >= total())
            found = -1;
    } else {
        // Unpaged lists, and calculated or lookup fields, are searched row by row through
        // valueOfRow.
        for (int i = 0; i < total() && found < 0; ++i)
            if (matches(valueOfRow(rowAt(i), field)))
                found = i;
    }
    if (found < 0)
        return false;
    bof_ = eof_ = false;
    if (found != current_)
        setCurrent(found);
    return true;
}

// Returns the zero-based index of the first row whose text equals the search text, or begins with
// it when partial, according to czech::compareLetters; otherwise -1. A null value compares as
// before the text.
int Dataset::locateCzech(const Field& field, const QString& text, bool partial) {
    const QString wanted = czech::letters(text, false);
    // Rows without a value are never found; they come first, or last on a server that orders them so.
    const auto at = [&](int i) {
        const QVariant v = valueOfRow(rowAt(i), field);
        return v.isNull() ? -1 : czech::compareLetters(v.toString(), wanted, partial);
    };
    if (paged_ && inCzechOrder_ && field.fieldName().compare(czechOrder_, Qt::CaseInsensitive) == 0) {
        // The database counts the rows before the text; the rows held there must agree, or they are
        // older than the count (another station wrote meanwhile) and are read anew once.
        const bool nullsFirst = connection_->dialect().nullsFirst();
        const auto before = [&](int i) {
            const QVariant v = valueOfRow(rowAt(i), field);
            return v.isNull() ? nullsFirst : czech::compareLetters(v.toString(), wanted, partial) < 0;
        };
        // There are at most two counts. When both disagree with the held rows, the bisection below
        // decides.
        for (int attempt = 0; attempt < 2; ++attempt) {
            const int p = czechPosition(field, wanted);
            if (p < 0)
                break;
            // A count p is accepted when the row before it sorts before the text and row p does
            // not; p 0 needs only row 0 not to sort before it.
            if (p <= total() && (p == 0 || before(p - 1)) && (p == total() || !before(p)))
                return p < total() && at(p) == 0 ? p : -1;
            recount();
        }
        // Texts the collation reads otherwise (blanks at the end): the list halved below.
    }
    const int n = total();
    if (inCzechOrder_ && field.fieldName().compare(czechOrder_, Qt::CaseInsensitive) == 0) {
        const auto isNull = [&](int i) { return valueOfRow(rowAt(i), field).isNull(); };
        int end = n;
        // When the last row is null, the null rows form a tail whose start is found by bisection,
        // so the text search covers only rows with values.
        if (n > 0 && isNull(n - 1)) {
            int lo = 0;
            while (lo < end) {
                const int mid = lo + (end - lo) / 2;
                if (isNull(mid))
                    end = mid;
                else
                    lo = mid + 1;
            }
        }
        // The first row that is not before the text: the rows that begin with it follow from there.
        int lo = 0, hi = end;
        // Lower-bound bisection: looking for B among A, B, B, C stops at index 1, the first B.
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (at(mid) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < end && at(lo) == 0 ? lo : -1;
    }
    // Without the Czech order the whole list is compared row by row.
    for (int i = 0; i < n; ++i)
        if (at(i) == 0)
            return i;
    return -1;
}

// ---- Editing

void Dataset::setState(DatasetState state) {
    if (state_ == state)
        return;
    state_ = state;
    notify(kState);
}

void Dataset::checkBrowseMode() {
    // A modified edit is posted and an unchanged one cancelled; a post that throws leaves the
    // dataset editing.
    if (!isEditing())
        return;
    if (modified_)
        post();
    else
        cancel();
}

void Dataset::failUpdate(const QString& message) {
    // Only the first failure reported during updateRecordRequested is kept, and post throws it.
    if (updateFailure_.isEmpty())
        updateFailure_ = message;
}

void Dataset::refuseOnReadOnlyServer() {
    // Refused when the change begins, not when the user has typed it: the post could not store it.
    if (connection_)
        connection_->requireWritable();
}

void Dataset::insert() {
    // Inserts at the current row, or at 0 in an empty list.
    requireActive();
    refuseOnReadOnlyServer();
    checkBrowseMode();
    run(beforeInsert);
    startInsert(current_ < 0 ? 0 : current_);
}

void Dataset::append() {
    requireActive();
    refuseOnReadOnlyServer();
    checkBrowseMode();
    // Append moves the current row to the last one first, so a cancel returns there.
    if (total() > 0)
        current_ = total() - 1;
    run(beforeInsert);
    startInsert(total());
}

void Dataset::startInsert(int index) {
    // Data fields with a default get it normalized and marked assigned, so writeInsert sends it.
    // Fields without a default stay unassigned and get the table's default; originalRow_ starts as
    // these defaults.
    beforeInsertCurrent_ = current_;
    insertIndex_ = index;
    Row r;
    r.values.resize(fields_.size());
    assigned_.assign(fields_.size(), false);
    for (const auto& f : fields_)
        if (f->isData() && f->defaultValue().isValid()) {
            r.values[size_t(f->index_)] = f->normalize(f->defaultValue());
            assigned_[size_t(f->index_)] = true;
        }
    computeCalcFields(r);
    editRow_ = r;
    originalRow_ = r;
    // A paged list shows it in its place (rowAt) until it is stored and found in the order.
    if (!paged_) {
        rows_.insert(rows_.begin() + insertIndex_, r);
        // The row is placed where it was typed, not by that order.
        inCzechOrder_ = false;
    }
    current_ = insertIndex_;
    bof_ = eof_ = false;
    modified_ = false;
    state_ = DatasetState::Insert;
    notify(kRows | kState | kCurrent);
    run(afterInsert);
}

void Dataset::edit() {
    // An edit in an empty list becomes an insert. Every field counts as assigned, and the current
    // row is copied both as the edit row and as the original that the update compares against and
    // keys on.
    requireActive();
    if (isEditing())
        return;
    if (total() == 0) {
        insert();
        return;
    }
    refuseOnReadOnlyServer();
    run(beforeEdit);
    if (current_ < 0 || total() == 0)
        throw DatabaseError(QStringLiteral("%1: není vybrán žádný záznam.").arg(name()));
    editRow_ = rowAt(current_);
    originalRow_ = editRow_;
    assigned_.assign(fields_.size(), true);
    modified_ = false;
    state_ = DatasetState::Edit;
    notify(kState | kCurrent);
    run(afterEdit);
}

void Dataset::post() {
    // Widget input is collected first through updateRecordRequested, then beforePost runs and may
    // end the edit itself. On a DatabaseError the dataset stays editing.
    requireActive();
    if (!isEditing())
        return;
    updateFailure_.clear();
    // Widgets held back show nothing of the row being written: they have nothing to write into it.
    if (controlsDisabled_ == 0)
        Q_EMIT updateRecordRequested();
    if (!updateFailure_.isEmpty()) {
        const QString message = updateFailure_;
        updateFailure_.clear();
        throw DatabaseError(message);
    }
    run(beforePost);
    if (!isEditing())
        return; // a handler finished the edit itself
    if (connection_ && connection_->readOnly())
        throw DatabaseError(QStringLiteral("%1: databáze je otevřena jen pro čtení.").arg(name()));
    // A copy is written, so editRow_ stays as typed when the write fails, while the identity that
    // writeInsert fills in reaches the stored row.
    Row row = editRow_;
    try {
        if (state_ == DatasetState::Insert)
            writeWithHook(
                [&] {
                    writeInsert(row);
                    return true;
                },
                WrittenRow::Kind::Insert, nullptr, &row);
        else
            writeWithHook([&] { return writeUpdate(originalRow_, row); }, WrittenRow::Kind::Update,
                          &originalRow_, &row);
    } catch (const DatabaseError& e) {
        // An Abort replaces the database error when postError asks for it; otherwise the error
        // goes on unchanged.
        if (postError && postError(*this, e) == PostErrorAction::Abort)
            throw Abort();
        throw;
    }
    const bool inserted = state_ == DatasetState::Insert;
    // The written row is recalculated, because writeInsert may have filled in its identity.
    computeCalcFields(row);
    // A paged list does not keep the row itself: it recounts and finds the row's new position in
    // the database's order.
    if (paged_) {
        editRow_ = Row();
        modified_ = false;
        state_ = DatasetState::Browse;
        try {
            placeWritten(row);
        } catch (...) {
            // Stored, but not found again: the widgets learn of the list as it now stands.
            notify(kRows | kState | kCurrent);
            throw;
        }
        notify(kRows | kState | kCurrent);
        run(afterPost);
        return;
    }
    // In an unpaged list the row replaces the one at the current position, which for an insert is
    // the placeholder; the list is then no longer in Czech order.
    rows_[size_t(current_)] = row;
    inCzechOrder_ = false;
    editRow_ = Row();
    modified_ = false;
    state_ = DatasetState::Browse;
    notify(inserted ? kRows | kState | kCurrent : kState | kCurrent);
    run(afterPost);
}

void Dataset::cancel() {
    // A cancelled insert removes the unpaged placeholder and returns to the row that was current
    // before the insert, clamped. beforeCancel runs while the dataset is still editing.
    if (!isEditing())
        return;
    run(beforeCancel);
    const bool inserting = state_ == DatasetState::Insert;
    state_ = DatasetState::Browse;
    if (inserting) {
        if (!paged_)
            rows_.erase(rows_.begin() + insertIndex_);
        current_ = total() == 0 ? -1 : std::clamp(beforeInsertCurrent_, 0, total() - 1);
    }
    editRow_ = Row();
    modified_ = false;
    // Both flags are true only for an empty list.
    eof_ = total() == 0;
    bof_ = total() == 0;
    notify(kRows | kState | kCurrent);
    run(afterCancel);
}

void Dataset::deleteRecord() {
    requireActive();
    // Deleting the row being inserted only cancels it; a pending edit is cancelled, not posted,
    // before the stored row is deleted.
    if (state_ == DatasetState::Insert) {
        cancel();
        return;
    }
    if (state_ == DatasetState::Edit)
        cancel();
    if (total() == 0 || current_ < 0)
        throw DatabaseError(QStringLiteral("%1: nelze mazat v prázdném seznamu.").arg(name()));
    if (connection_ && connection_->readOnly())
        throw DatabaseError(QStringLiteral("%1: databáze je otevřena jen pro čtení.").arg(name()));
    refuseOnReadOnlyServer();
    run(beforeDelete);
    // A paged list's block may be read anew meanwhile: the row is held by itself.
    const Row doomed = rowAt(current_);
    try {
        writeWithHook(
            [&] {
                writeDelete(doomed);
                return true;
            },
            WrittenRow::Kind::Delete, &doomed, nullptr);
    } catch (const DatabaseError& e) {
        if (deleteError && deleteError(*this, e) == PostErrorAction::Abort)
            throw Abort();
        throw;
    }
    if (paged_) {
        // The next row takes its place.
        recount();
        // The row after the deleted one takes its place. Deleting the last row moves back one, and
        // an empty list gives -1.
        current_ = std::min(current_, total() - 1);
        bof_ = current_ <= 0;
        eof_ = total() == 0;
        notify(kRows | kCurrent);
        run(afterDelete);
        return;
    }
    rows_.erase(rows_.begin() + current_);
    if (current_ >= int(rows_.size()))
        current_ = int(rows_.size()) - 1;
    bof_ = current_ <= 0;
    eof_ = rows_.empty();
    notify(kRows | kCurrent);
    run(afterDelete);
}

// ---- Writing

QStringList Dataset::keyFieldNames() const {
    // Explicit key fields win; then the first AutoInc field alone; otherwise every data field
    // except memos, so a table without a key is matched on all of its columns.
    if (!keyFields_.isEmpty())
        return keyFields_;
    for (const auto& f : fields_)
        if (f->type() == FieldType::AutoInc)
            return {f->fieldName()};
    QStringList all;
    for (const auto& f : fields_)
        if (f->isData() && f->type() != FieldType::Memo)
            all << f->fieldName();
    return all;
}

// A null value becomes "is null", since "=?" never matches null: id 5 and code null give "id=? and
// code is null", binding 5.
QString Dataset::whereColumns(const QStringList& names, const Row& row, QVariantList& binds) const {
    QStringList parts;
    Engine* engine = connection_->engine();
    for (const QString& k : names) {
        const Field& f = fieldByName(k);
        const QVariant v = row.values[size_t(f.index_)];
        if (!v.isValid() || v.isNull()) {
            parts << f.fieldName() + QStringLiteral(" is null");
        } else {
            parts << f.fieldName() + QStringLiteral("=?");
            binds << engine->toDb(v, f.type());
        }
    }
    return parts.join(QStringLiteral(" and "));
}

QString Dataset::whereKey(const Row& row, QVariantList& binds) const {
    // Checked fields join the key columns, so an update or delete matches nothing when another
    // station has changed one of them.
    QStringList names = keyFieldNames();
    for (const QString& c : checkedFields_)
        if (!names.contains(c, Qt::CaseInsensitive))
            names << c;
    return whereColumns(names, row, binds);
}

// Identity columns are never sent and unassigned fields are left out; the identity that the server
// reports is written back into the row.
void Dataset::writeInsert(Row& row) {
    if (!connection_ || !connection_->isOpen())
        throw DatabaseError(QStringLiteral("%1: spojení k databázi není otevřeno.").arg(name()));
    Engine* engine = connection_->engine();
    QStringList columns;
    QVariantList binds;
    QString identity;
    int identitySlot = -1;
    for (const auto& f : fields_) {
        if (!f->isData())
            continue;
        if (f->type() == FieldType::AutoInc) {
            identity = f->fieldName();
            identitySlot = f->index_;
            continue;
        }
        if (!assigned_[size_t(f->index_)])
            continue; // the table's default applies
        columns << f->fieldName();
        binds << engine->toDb(row.values[size_t(f->index_)], f->type());
    }
    if (writesThroughConnection()) {
        // The last argument asks for the identity only when the row has an identity column and the
        // connection does not hold writes back.
        const QVariant id = connection_->writeHeld(
            engine->dialect().insertReturning(tableName(), columns, identity), bounds(binds), false,
            QString(), identitySlot >= 0 && !connection_->holdsWrites());
        // A null or invalid id leaves the identity slot as it was.
        if (identitySlot >= 0 && id.isValid() && !id.isNull())
            row.values[size_t(identitySlot)] = id.toInt();
        return;
    }
    QSqlQuery q(connection_->database());
    if (!q.prepare(engine->dialect().insertReturning(tableName(), columns, identity)))
        failed(q, connection_);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        failed(q, connection_);
    if (identitySlot >= 0) {
        const QVariant id = engine->lastIdentity(q);
        if (id.isValid())
            row.values[size_t(identitySlot)] = id.toInt();
    }
}

void Dataset::writeWithHook(const std::function<bool()>& write, WrittenRow::Kind kind, const Row* before,
                            const Row* after) {
    // Without afterWrite the write runs alone. Otherwise the hook sees the row before and after,
    // and runs only when the write did something. A running transaction is joined, a held
    // connection holds updates and deletes, and everything else gets its own transaction.
    if (!afterWrite) {
        write();
        return;
    }
    const auto body = [&] {
        if (!write())
            return;
        WrittenRow w;
        w.kind = kind;
        if (before)
            w.before = before->values;
        if (after)
            w.after = after->values;
        afterWrite(*this, w);
    };
    if (!connection_ || connection_->isInTransaction())
        body();
    else if ((connection_->sendsTogether() || connection_->writesOneAtATime()) &&
             kind != WrittenRow::Kind::Insert)
        writeHeld(body, kind);
    else
        connection_->inTransaction(body);
}

bool Dataset::writeUpdate(const Row& original, Row& row) {
    // Sets only data fields whose value differs from the original, and keys the where clause on
    // the original values. Returns false without a statement when nothing changed.
    Engine* engine = connection_->engine();
    QStringList sets;
    QVariantList binds;
    for (const auto& f : fields_) {
        if (!f->isData() || f->type() == FieldType::AutoInc)
            continue;
        const QVariant& v = row.values[size_t(f->index_)];
        if (sameValue(v, original.values[size_t(f->index_)]))
            continue;
        sets << f->fieldName() + QStringLiteral("=?");
        binds << engine->toDb(v, f->type());
    }
    if (sets.isEmpty())
        return false;
    // The key binds follow the set binds, matching the placeholder order of update, set, where.
    const QString where = whereKey(original, binds);
    if (writesThroughConnection()) {
        connection_->writeHeld(
            QStringLiteral("update %1 set %2 where %3").arg(tableName(), sets.join(QLatin1Char(',')), where),
            bounds(binds), true,
            QStringLiteral(
                "Řádek pro uložení nebyl nalezen: mezitím jej změnila nebo smazala jiná stanice."));
        return true;
    }
    QSqlQuery q(connection_->database());
    if (!q.prepare(
            QStringLiteral("update %1 set %2 where %3").arg(tableName(), sets.join(QLatin1Char(',')), where)))
        failed(q, connection_);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        failed(q, connection_);
    // Zero rows changed means the row as it was read is gone, which is reported as a
    // RowChangedError and not as a failed statement.
    if (q.numRowsAffected() == 0)
        throw RowChangedError(QStringLiteral(
            "Řádek pro uložení nebyl nalezen: mezitím jej změnila nebo smazala jiná stanice."));
    return true;
}

void Dataset::writeDelete(const Row& row) {
    // A vanished row is an error only when checked fields are set; otherwise deleting nothing is
    // accepted.
    QVariantList binds;
    const QString where = whereKey(row, binds);
    if (writesThroughConnection()) {
        connection_->writeHeld(
            QStringLiteral("delete from %1 where %2").arg(tableName(), where), bounds(binds),
            !checkedFields_.isEmpty(),
            QStringLiteral(
                "Řádek pro smazání nebyl nalezen: mezitím jej změnila nebo smazala jiná stanice."));
        return;
    }
    QSqlQuery q(connection_->database());
    if (!q.prepare(QStringLiteral("delete from %1 where %2").arg(tableName(), where)))
        failed(q, connection_);
    for (const QVariant& b : binds)
        q.addBindValue(b);
    if (!q.exec())
        failed(q, connection_);
    if (!checkedFields_.isEmpty() && q.numRowsAffected() == 0)
        throw RowChangedError(QStringLiteral(
            "Řádek pro smazání nebyl nalezen: mezitím jej změnila nebo smazala jiná stanice."));
}

// ---- Writing through the connection

bool Dataset::writesThroughConnection() const {
    // A server that takes several statements before answering writes a row in one round trip, or holds
    // it back for the transaction's end; elsewhere the statement goes as it always went.
    return connection_ && (connection_->sendsTogether() || connection_->holdsWrites());
}

QList<Bound> Dataset::bounds(const QVariantList& values) {
    // The values are in the engine's form already: passed on as they are.
    QList<Bound> out;
    for (const QVariant& v : values)
        out << Bound{v, FieldType::String};
    return out;
}

// ---- Rows read elsewhere

void Dataset::openFrom(Rows& rows) {
    // Opens on a result run elsewhere: answer_ is set only for this open and paging is switched
    // off for it, and the guards restore both even when open throws.
    if (isActive())
        return;
    answer_ = &rows;
    const auto done = qScopeGuard([this] { answer_ = nullptr; });
    const bool paged = fetchOnDemand_;
    fetchOnDemand_ = false;
    const auto back = qScopeGuard([this, paged] { fetchOnDemand_ = paged; });
    open();
}

std::vector<Dataset::Row> Dataset::rowsOf(Rows& result) {
    // Runs the result with no parameters; fields that an earlier result made are made anew from
    // this one.
    result.exec({});
    return rowsFrom(result, dynamicFields_);
}

// The rows of a result in the dataset's fields, defined from the result's columns when it has none yet or
// `redefine` asks it.
std::vector<Dataset::Row> Dataset::rowsFrom(Rows& result, bool redefine) {
    Engine* engine = connection_->engine();
    if (fields_.empty() || redefine) {
        fields_.clear();
        for (int i = 0; i < result.columnCount(); ++i)
            fields_.push_back(std::make_unique<Field>(this, result.columnName(i), result.columnType(i), 0,
                                                      FieldKind::Data));
        dynamicFields_ = true;
        defineSlots();
    }
    std::vector<std::pair<int, int>> map; // field slot -> result column
    for (const auto& f : fields_) {
        if (!f->isData())
            continue;
        int col = -1;
        for (int i = 0; i < result.columnCount() && col < 0; ++i)
            if (result.columnName(i).compare(f->fieldName(), Qt::CaseInsensitive) == 0)
                col = i;
        // Every data field needs a column of the same name, ignoring case; calculated and lookup
        // fields need none.
        if (col < 0)
            throw DatabaseError(QStringLiteral("%1: pole '%2' nebylo nalezeno.").arg(name(), f->fieldName()));
        map.emplace_back(f->index_, col);
    }
    std::vector<Row> rows;
    while (result.next()) {
        Row r;
        r.values.resize(fields_.size());
        for (const auto& [slot, col] : map)
            r.values[size_t(slot)] = engine->fromDb(result.value(col), fields_[size_t(slot)]->type());
        rows.push_back(std::move(r));
    }
    return rows;
}

void Dataset::writeHeld(const std::function<void()>& body, WrittenRow::Kind kind) {
    // The row, what the hook writes beside it and what goes with a posted row, in one round trip. An
    // inserted row is not held back: the hook records it with the identity the server gives it.
    std::vector<BatchStep> alsoCommit, thenRead;
    // Deletes carry no companions; the answers of the reads are kept for takeCompanionAnswers.
    if (kind != WrittenRow::Kind::Delete && writeCompanions)
        writeCompanions(*this, alsoCommit, thenRead);
    companionAnswers_.clear();
    connection_->inHeldTransaction(body, alsoCommit, thenRead, &companionAnswers_);
}

std::vector<BatchAnswer> Dataset::takeCompanionAnswers() {
    // Hands the answers over once, leaving none behind.
    return std::exchange(companionAnswers_, {});
}

void Dataset::requeryFrom(Rows& rows) {
    // A paged list ignores the given rows and reads its blocks again from the database.
    if (paged_) {
        requery();
        return;
    }
    answer_ = &rows;
    const auto done = qScopeGuard([this] { answer_ = nullptr; });
    requery();
}

} // namespace tk
