#pragma once

#include "Connection.h"
#include "Errors.h"
#include "Field.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tk {

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class PostErrorAction { Fail, Abort };

// A row the dataset wrote: its data values before and after the write, in the order of fields() (an
// insert has no values before, a delete none after).
struct WrittenRow {
    enum class Kind { Insert, Update, Delete };
    Kind kind = Kind::Insert;
    std::vector<QVariant> before, after;
};

struct LocateOptions {
    bool partialKey = false;      // the column's text begins with the value
    bool caseInsensitive = false; // compare texts without regard to case
    // Compare texts by their letters in Czech order (CzechOrder.h): without regard to case and the other
    // marks, Č, Ř, Š, Ž and Ch being letters of their own.
    bool czech = false;
};

// A query over one table with a static client-side cursor: all rows are read when it opens (or, for a
// long list, as they are asked for: setFetchOnDemand). It has a current row and three states (browse,
// edit, insert). Writes go to the table the query reads (the first
// name after "from", or setTableName) by INSERT, UPDATE and DELETE on the key (the auto-increment field,
// setKeyFields, or else every data column's old value).
//
// Handlers run at the named moments; a handler that raises the silent abort (tk::abort) refuses the
// operation and the state and rows stay as they were. Handlers may close, reopen and move the dataset.
class Dataset : public QObject {
    Q_OBJECT
public:
    explicit Dataset(const QString& name, QObject* parent = nullptr);
    ~Dataset() override;

    QString name() const { return objectName(); }
    void setConnection(Connection* connection);
    Connection* connection() const { return connection_; }

    // The SQL text as lines; joined with "\r\n" when sent.
    void setSql(const QString& text);
    void clearSql() {
        sql_.clear();
        params_.clear();
        czechOrder_.clear();
    }
    void addSql(const QString& line);
    QStringList sqlLines() const { return sql_; }
    QString sqlText() const { return sql_.join(QStringLiteral("\r\n")); }
    void setTableName(const QString& table) { table_ = table; }
    QString tableName() const;
    void setKeyFields(const QStringList& fields) { keyFields_ = fields; }
    // Columns that an update or a delete requires to still hold the values read: the statement matches
    // the row by its key and these old values, and a row that another station changed meanwhile is left
    // as it is (RowChangedError) instead of being overwritten.
    void setCheckedFields(const QStringList& fields) { checkedFields_ = fields; }

    // The statement orders the rows by this field in Czech (Connection::czechOrder): a Czech locate on it
    // halves the list instead of reading every row, while the rows stand as they were read. A new
    // statement forgets it.
    void setCzechOrder(const QString& fieldName) { czechOrder_ = fieldName; }

    // Persistent fields, defined before the first open. A dataset without persistent fields creates a
    // field for every column of its result when it opens.
    Field& addField(const QString& fieldName, FieldType type, int size = 0);
    Field& addCalcField(const QString& fieldName, FieldType type, int size = 0);
    Field& addLookupField(const QString& fieldName, FieldType type, int size, Dataset* lookupDataset,
                          const QString& keyField, const QString& lookupKeyField, const QString& resultField);
    Field* findField(const QString& fieldName) const;
    Field& fieldByName(const QString& fieldName) const; // throws DatabaseError when missing
    const std::vector<std::unique_ptr<Field>>& fields() const { return fields_; }

    // Lists too long to hold: set before opening, the dataset reads only how many rows there are and then
    // its rows a block at a time as they are asked for, keeping a bounded number of blocks, derived fields
    // computed for those only. The statement's order is completed with the key so that the blocks follow
    // each other exactly. A row written to such a list is written by its key; the list is then counted
    // again and the row found at its place in the order, where it is the current row. A locate asks the
    // database where the row is (a Czech locate on the order's field counts the rows before the text).
    // Engines that are sent the statements unchanged (see SqlDialect::limitOffset) read the whole list as
    // before.
    void setFetchOnDemand(bool on) { fetchOnDemand_ = on; }
    bool fetchOnDemand() const { return fetchOnDemand_; }
    bool isPaged() const { return paged_; }
    // Whether the row (1-based, as rowValue counts) is read already: a list read in blocks reads a row's
    // block when the row is first asked for.
    bool holdsRow(int recNo) const;
    // The number of blocks read since the dataset was created (for measuring).
    int blocksRead() const { return blocksRead_; }

    // While disabled, the widgets are not told of changes (nor asked to write into a row being posted);
    // the last enableControls tells them once of all that changed, so a rebuild of several steps redraws
    // them once. Pair each with ControlsDisabled.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // Lifecycle.
    void open();
    // Opens `parts` (closed datasets with the same fields in the same order) from one statement run on
    // the first one's connection: each row goes to the part `partOf` gives for its value of `field` (none
    // when out of range). Each part keeps its own statement for a later reopening; one round trip to the
    // server where each part's own would take one each.
    static void openParts(const std::vector<Dataset*>& parts, const QString& text, const QString& field,
                          const std::function<int(const QVariant&)>& partOf);
    // Opens from the rows of its own statement run elsewhere (sent together with other statements), as
    // open() would from its own run; a long list is then held whole.
    void openFrom(Rows& rows);
    void close();
    // Closes, takes a new statement and opens again; the widgets are told once, when it is open (or when
    // the opening failed), instead of showing an empty list between the two.
    // `params` are bound to the statement's "?" in order, so that no value can alter it.
    void reopen(const QStringList& sqlLines, const QList<Bound>& params = {});
    // The reads reopen(sqlLines, params) would make first, with setFetchOnDemand(fetchOnDemand), for the
    // connection to send them ahead (ReadAhead): the whole statement, or for a list read in blocks its
    // first block and its count (which the open reads only when that block is full).
    QList<Read> readsOfReopen(const QStringList& sqlLines, const QList<Bound>& params,
                              bool fetchOnDemand) const;
    bool isActive() const { return state_ != DatasetState::Inactive; }
    // Re-reads the rows from the server; the current row is found again by its key, or else the same row
    // number stays current.
    void requery();
    DatasetState state() const { return state_; }
    bool isEditing() const { return state_ == DatasetState::Edit || state_ == DatasetState::Insert; }
    bool isModified() const { return modified_; }

    // Navigation. Moving leaves edit or insert state first (posting a changed row, cancelling an
    // unchanged one).
    void first();
    void prior();
    void next();
    void last();
    void moveBy(int distance);
    void setRecNo(int recNo); // 1-based
    int recNo() const;        // 1-based; 0 when there is no row
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    bool bof() const { return bof_; }
    bool eof() const { return eof_; }
    bool locate(const QString& fieldName, const QVariant& value, LocateOptions options = {});

    // Editing.
    void insert(); // a new row before the current one
    void append(); // a new row after the last one
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    void checkBrowseMode(); // posts a changed row being edited, cancels an unchanged one
    // Called by an editor that cannot write its pending text while updateRecordRequested is handled; the
    // post then fails with this message (exceptions do not travel through signal connections).
    void failUpdate(const QString& message);

    // The row values of a given row without moving (1-based), for grids.
    QVariant rowValue(int recNo, const Field& field) const;
    QString rowDisplayText(int recNo, const Field& field) const;
    // What a data field of the row being edited held when the edit began (for a new row: nothing); a
    // row rule tells by it what the user changed. Null while browsing.
    QVariant originalValue(const Field& field) const;

    // Handlers.
    using Handler = std::function<void(Dataset&)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, beforeEdit, afterEdit, beforePost, afterPost;
    Handler beforeCancel, afterCancel, beforeDelete, afterDelete, afterScroll;
    Handler calcFields;
    std::function<PostErrorAction(Dataset&, const DatabaseError&)> postError;
    std::function<PostErrorAction(Dataset&, const DatabaseError&)> deleteError;
    // Runs after a row was written, in one transaction with the write: the caller's when one is open on
    // the connection, else one of its own. A hook that throws undoes the write (the throw goes on), so a
    // row and what the hook writes beside it are stored together or not at all. An update that changed
    // no value writes nothing and runs no hook.
    std::function<void(Dataset&, const WrittenRow&)> afterWrite;
    // Statements that go with the write of a posted row on a server that takes statements together
    // (Connection::inHeldTransaction): `alsoCommit` in the write's transaction after it, `thenRead` after
    // its commit, all in one round trip; asked at each post. The answers of the reads are kept for
    // takeCompanionAnswers (empty where the write went alone; answers not run where the engine reads them
    // apart, Connection::inHeldTransaction).
    std::function<void(Dataset&, std::vector<BatchStep>& alsoCommit, std::vector<BatchStep>& thenRead)>
        writeCompanions;
    std::vector<BatchAnswer> takeCompanionAnswers();
    // Re-reads as requery() does, from the rows of its own statement run elsewhere.
    void requeryFrom(Rows& rows);

Q_SIGNALS:
    void stateChanged();                 // inactive, browse, edit, insert
    void rowsChanged();                  // the set of rows changed (open, close, requery, insert, delete)
    void currentChanged();               // another row became current
    void fieldChanged(tk::Field* field); // a value of the current row changed
    void updateRecordRequested();        // data-aware editors write their pending text into their fields now

private:
    friend class Field;
    struct Row {
        std::vector<QVariant> values;
        // Derived values are computed when a row is first read, not for every row a long list fetches.
        mutable bool calculated = false;
    };

    struct Block {
        std::vector<Row> rows;
        quint64 used = 0;
    };
    static constexpr int kBlockRows = 200;
    static constexpr int kBlocksKept = 40;

    void defineSlots();
    void fetch();
    std::vector<Row> select(const QString& text, const QVariantList& binds);
    void openPaged();
    void openWith(std::vector<Row> rows);
    void opened();
    QString pageText(bool reversed) const;
    QString pagedText(const QString& base, const QStringList& terms) const;
    static void splitForPaging(const QString& statement, const QStringList& keys, QString& base,
                               QStringList& order, QStringList& reversed);
    static QString countText(const QString& base);
    const std::vector<Row>& block(int index) const;
    int total() const;                 // the rows of the list (paged: as counted, with a row inserted)
    const Row& rowAt(int index) const; // 0-based; a paged list reads the row's block first
    // A paged list: its order as columns, where each term names a column of the list.
    struct OrderTerm {
        QString column;
        QString collate; // " collate ..." or empty
        bool desc = false;
    };
    std::vector<OrderTerm> orderTerms() const;
    int countOf(const QString& text, const QVariantList& binds);
    void recount(); // forgets the blocks held and counts the list anew
    // The number of rows before `row` in the list's order, or -1 when the order cannot be asked so.
    int positionOf(const Row& row);
    // After a write: the list counted anew and the written row current at its place.
    void placeWritten(const Row& row);
    bool sameKey(const Row& a, const Row& b) const;
    // The position of the first row whose `field` passes `match`, read through in the list's order
    // without keeping the rows; -1 when none does.
    int scanPaged(const Field& field, const std::function<bool(const QVariant&)>& match);
    // The number of rows before the first whose letters do not come before `wanted`; -1 when the order
    // cannot be asked so.
    int czechPosition(const Field& field, const QString& wanted);
    void computeCalcFields(Row& row);
    void ensureCalculated(const Row& row) const;
    int locateCzech(const Field& field, const QString& text, bool partial);
    QVariant valueOf(const Field& field) const;
    QVariant valueOfRow(const Row& row, const Field& field) const;
    void setFieldValue(Field& field, const QVariant& value);
    const Row* activeRow() const;
    Row* activeRowMutable();
    void setCurrent(int index, bool tell = true);
    void toEnd(bool last); // first() or last()
    void setState(DatasetState state);
    void startInsert(int index);
    void run(const Handler& handler);
    void writeInsert(Row& row);
    bool writeUpdate(const Row& original, Row& row); // false: nothing changed, nothing written
    // Runs `write` with afterWrite in one transaction (see afterWrite).
    void writeWithHook(const std::function<bool()>& write, WrittenRow::Kind kind, const Row* before,
                       const Row* after);
    void writeDelete(const Row& row);
    bool writesThroughConnection() const;
    Rows* answer_ = nullptr; // openFrom: the rows fetch() takes
    std::vector<BatchAnswer> companionAnswers_;
    void writeHeld(const std::function<void()>& body, WrittenRow::Kind kind);
    std::vector<Row> rowsOf(Rows& result);
    std::vector<Row> rowsFrom(Rows& result, bool redefine);
    static QList<Bound> bounds(const QVariantList& values);
    QString whereKey(const Row& row, QVariantList& binds) const;
    QString whereColumns(const QStringList& names, const Row& row, QVariantList& binds) const;
    QStringList keyFieldNames() const;
    void requireActive() const;
    void refuseOnReadOnlyServer(); // Connection::requireWritable before a change begins
    static constexpr unsigned kRows = 1, kState = 2, kCurrent = 4;
    void notify(unsigned what);

    Connection* connection_ = nullptr;
    QStringList sql_;
    QList<Bound> params_; // bound to the statement's "?" (reopen)
    QVariantList boundParams() const;
    QString table_;
    QStringList keyFields_;
    QStringList checkedFields_;
    QString czechOrder_;
    bool inCzechOrder_ = false; // the rows stand in that order (no row was written since they were read)
    std::vector<std::unique_ptr<Field>> fields_;
    bool dynamicFields_ = false;
    std::vector<Row> rows_;
    bool fetchOnDemand_ = false;
    bool paged_ = false;
    int pagedCount_ = 0;
    QString pageBase_; // the statement without its order
    QStringList pageOrder_, pageOrderReversed_;
    mutable std::unordered_map<int, Block> blocks_;
    std::optional<QVariant> middle_; // the order's first value in the middle of the list, once asked for
    mutable quint64 blockUse_ = 0;
    mutable int blocksRead_ = 0;
    int current_ = -1;
    bool bof_ = true, eof_ = true;
    DatasetState state_ = DatasetState::Inactive;
    Row editRow_;                // the row being edited or inserted
    Row originalRow_;            // its values before editing
    std::vector<bool> assigned_; // insert: the columns given a value
    int insertIndex_ = -1;       // where the inserted row stands
    int beforeInsertCurrent_ = -1;
    bool modified_ = false;
    int controlsDisabled_ = 0;
    unsigned pending_ = 0;
    const Row* calcRow_ = nullptr; // the row whose derived fields are being computed
    int changeDepth_ = 0;
    QString updateFailure_;
};

// Holds a dataset's widgets back for a scope, however the scope is left.
class ControlsDisabled {
public:
    explicit ControlsDisabled(Dataset& dataset) : dataset_(dataset) { dataset_.disableControls(); }
    ~ControlsDisabled() { dataset_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    Dataset& dataset_;
};

} // namespace tk
