#include "Engine.h"

#include "CzechOrder.h"
#include "DateTime.h"
#include "Errors.h"
#include "PgTools.h"
#include "Proces.h"
#include "SqlQuote.h"
#include "SqliteBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaType>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <libpq-fe.h>
#include <map>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <string>

namespace tk {

namespace {
// Every process that reaches a database links this file: its platform set-up runs before main.
[[maybe_unused]] const bool kProcesPripraven = pripravProces();
} // namespace

QString ConnectionPieces::value(const QString& connectionString, const QString& key) {
    const QString wanted = key.trimmed().toLower();
    const QStringList pieces = connectionString.split(QLatin1Char(';'));
    for (const QString& piece : pieces) {
        const int eq = piece.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (piece.left(eq).trimmed().toLower() == wanted)
            return piece.mid(eq + 1).trimmed();
    }
    return {};
}

namespace {

// A catalogue or a login is a name in a statement, not a value: only a plain word can be one.
const QString& plainName(const QString& name) {
    static const QRegularExpression word(QStringLiteral("^[A-Za-z0-9_]+$"));
    if (!word.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Neplatný název databáze: ") + name);
    return name;
}

int weekday(int day) {
    if (day < 1 || day > 7)
        throw DatabaseError(QStringLiteral("Neplatný první den týdne: %1").arg(day));
    return day;
}

} // namespace

namespace mssql {

QString backupStatement(const QString& catalog, const QString& file) {
    return QStringLiteral("backup database ") + catalog + QStringLiteral("\r\nto disk=") + sqlText(file) +
           QStringLiteral("\r\nwith init");
}

QString verifyStatement(const QString& file) {
    return QStringLiteral("restore verifyonly from disk=") + sqlText(file);
}

QString restoreStatement(const RestoreRequest& r) {
    return QStringLiteral("restore database ") + r.catalog + QStringLiteral(" from disk=") + sqlText(r.file) +
           QStringLiteral("\r\nwith move ") + sqlText(r.dataName) + QStringLiteral(" to ") +
           sqlText(r.dataFile) + QStringLiteral(",\r\nmove ") + sqlText(r.logName) + QStringLiteral(" to ") +
           sqlText(r.logFile) + QStringLiteral(",\r\nreplace");
}

QString truncateLogStatement(const QString& catalog) {
    return QStringLiteral("backup log ") + catalog + QStringLiteral(" with no_log");
}

QString useStatement(const QString& catalog) {
    return QStringLiteral("use ") + plainName(catalog);
}

QString createCatalogStatement(const QString& catalog, const QString& folder) {
    if (folder.isEmpty())
        return QStringLiteral("create database ") + plainName(catalog);
    return QStringLiteral("create database ") + plainName(catalog) + QStringLiteral(" on (name=") +
           sqlText(catalog) + QStringLiteral(", filename=") +
           sqlText(folder + catalog + QStringLiteral(".mdf")) + QStringLiteral(")\r\nlog on (name=") +
           sqlText(catalog + QStringLiteral("Log")) + QStringLiteral(", filename=") +
           sqlText(folder + catalog + QStringLiteral(".ldf")) + QLatin1Char(')');
}

QString ownerStatement(const QString& login, const QString& catalog) {
    if (catalog.isEmpty())
        return QStringLiteral("exec sp_changedbowner ") + sqlText(login);
    return QStringLiteral("alter authorization on database::") + plainName(catalog) + QStringLiteral(" to ") +
           plainName(login);
}

QString firstWeekdayStatement(int day) {
    return QStringLiteral("set datefirst ") + QString::number(weekday(day));
}

} // namespace mssql

void Engine::backupDatabase(QSqlDatabase&, const QString&, const QString&, const Progress&) {
    throw DatabaseError(QStringLiteral("Databázový stroj %1 neumí zálohovat.").arg(name()));
}

void Engine::restoreDatabase(QSqlDatabase&, const RestoreRequest&) {
    throw DatabaseError(QStringLiteral("Databázový stroj %1 neumí obnovit databázi ze zálohy.").arg(name()));
}

bool Engine::catalogExists(QSqlDatabase&, const QString& catalog) {
    throw DatabaseError(
        QStringLiteral("Databázový stroj %1 nezjistí, zda databáze %2 existuje.").arg(name(), catalog));
}

void Engine::reclaimSpace(QSqlDatabase&, const QString&, const Progress&) {}

namespace {

// A text the program writes is text: Qt binds a null QString as NULL, and an emptied client or name must
// stay the empty text that the lists and the week calendar look for.
QVariant boundText(const QVariant& value, FieldType type) {
    if ((type == FieldType::String || type == FieldType::Memo) && value.typeId() == QMetaType::QString &&
        value.toString().isNull())
        return QStringLiteral("");
    return value;
}

// The number written by `count` digits from `from`, or -1.
int digitsAt(const QString& s, int from, int count) {
    int n = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The form the program stores, "yyyy-MM-dd hh:mm:ss.zzz", read by hand: the general date parser costs
// more than the query whose rows it reads. Anything else is left to that parser.
std::optional<double> storedTimestamp(const QString& s) {
    if (s.size() != 23 || s[4] != QLatin1Char('-') || s[7] != QLatin1Char('-') || s[10] != QLatin1Char(' ') ||
        s[13] != QLatin1Char(':') || s[16] != QLatin1Char(':') || s[19] != QLatin1Char('.'))
        return std::nullopt;
    const QDate date(digitsAt(s, 0, 4), digitsAt(s, 5, 2), digitsAt(s, 8, 2));
    const int h = digitsAt(s, 11, 2), m = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2),
              ms = digitsAt(s, 20, 3);
    if (!date.isValid() || !QTime::isValid(h, m, sec, ms))
        return std::nullopt;
    return fromDate(date) + double(((h * 60 + m) * 60 + sec) * 1000 + ms) / 86400000.0;
}

QString errorText(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (!error.driverText().isEmpty() && !text.contains(error.driverText()))
        text = error.driverText() + QStringLiteral(": ") + text;
    return text.trimmed();
}

int execPlain(QSqlDatabase& db, const QString& statement) {
    QSqlQuery q(db);
    if (!q.exec(statement))
        throw DatabaseError(errorText(q.lastError()));
    return q.numRowsAffected();
}

QVariant commonFromDb(const QVariant& raw, FieldType type) {
    if (!raw.isValid() || raw.isNull())
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return raw.typeId() == QMetaType::QString ? raw : QVariant(raw.toString());
    case FieldType::Integer:
    case FieldType::AutoInc:
        return raw.toInt();
    case FieldType::Float:
        return raw.toDouble();
    case FieldType::Boolean:
        if (raw.typeId() == QMetaType::QString) {
            const QString s = raw.toString().trimmed().toLower();
            return s == QLatin1String("1") || s == QLatin1String("true");
        }
        return raw.toInt() != 0;
    case FieldType::DateTime:
        break;
    }
    return raw;
}

// A server's date-time as the driver reads it: a timestamp has no zone, so the driver's reading carries
// the stored date and time of day.
QVariant serverFromDb(const QVariant& raw, FieldType type) {
    if (type != FieldType::DateTime)
        return commonFromDb(raw, type);
    if (!raw.isValid() || raw.isNull())
        return {};
    if (raw.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = raw.toDateTime();
        return fromDateTime(QDateTime(dt.date(), dt.time(), Qt::UTC));
    }
    if (raw.typeId() == QMetaType::QDate)
        return fromDate(raw.toDate());
    return raw.toDouble();
}

// A second connection, made by `make` under `name`, for the time of one piece of work (making a new
// catalogue); it is removed however the work ends.
template <typename Make, typename Work>
void withSideConnection(const QString& name, Make&& make, Work&& work) {
    try {
        QSqlDatabase side = make();
        if (!side.open())
            throw DatabaseError(errorText(side.lastError()));
        work(side);
        side.close();
    } catch (...) {
        QSqlDatabase::removeDatabase(name);
        throw;
    }
    QSqlDatabase::removeDatabase(name);
}

// The engines that have no catalogue statements of their own: a catalogue is a file (SQLite) or a
// database of the installation's prefix (PostgreSQL), opened or made by the engine itself. Neither has an
// owner to set, nor a week setting for a connection: the program computes weekdays itself.
class OwnCatalogueEngine : public Engine {
public:
    void useCatalog(QSqlDatabase& db, const QString& catalog) final { openCatalog(db, plainName(catalog)); }
    void createCatalog(QSqlDatabase& db, const QString& catalog, const QString&) final {
        makeCatalog(db, plainName(catalog));
    }
    void setOwner(QSqlDatabase&, const QString&, const QString&) final {}
    void setFirstWeekday(QSqlDatabase&, int day) final { weekday(day); }

protected:
    virtual void openCatalog(QSqlDatabase& db, const QString& catalog) = 0;
    virtual void makeCatalog(QSqlDatabase& db, const QString& catalog) = 0;
};

FieldType typeOfMeta(int typeId) {
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return FieldType::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return FieldType::DateTime;
    default:
        return FieldType::String;
    }
}

// The field type a column's declared type gives; none for an expression.
std::optional<FieldType> sqliteDeclaredType(const char* decl) {
    if (!decl)
        return std::nullopt;
    const QString t = QString::fromLatin1(decl).toLower();
    if (t.contains(QLatin1String("int")))
        return FieldType::Integer;
    if (t.contains(QLatin1String("bit")) || t.contains(QLatin1String("bool")))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("date")) || t.contains(QLatin1String("time")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("real")) || t.contains(QLatin1String("floa")) ||
        t.contains(QLatin1String("doub")))
        return FieldType::Float;
    if (t == QLatin1String("text"))
        return FieldType::Memo;
    return FieldType::String;
}

// A read statement kept prepared on an SQLite connection, read straight through SQLite's interface. Its
// columns are taken from each run itself: when another station changes a table, SQLite prepares the
// statement again during the run, and the columns may differ from the last run's. The values come in the
// forms Qt's driver gives them.
class SqliteRows : public Rows {
public:
    SqliteRows(sqlite3* access, sqlite3_stmt* stmt) : access_(access), stmt_(stmt) {}
    ~SqliteRows() override { sqlite3_finalize(stmt_); }
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    bool exec(const QVariantList& binds) override {
        error_ = QSqlError();
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        if (sqlite3_bind_parameter_count(stmt_) != binds.size()) {
            error_ =
                QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
            return false;
        }
        for (int i = 0; i < binds.size(); ++i) {
            const int rc = bind(i + 1, binds.at(i));
            if (rc != SQLITE_OK)
                return fail(QStringLiteral("Unable to bind parameters"), QSqlError::StatementError, rc);
        }
        // The first step tells whether the run works at all, and which columns it has.
        pending_ = step();
        names_.clear();
        types_.clear();
        const int n = sqlite3_column_count(stmt_);
        for (int i = 0; i < n; ++i) {
            const void* name = sqlite3_column_name16(stmt_, i);
            names_ << QString(static_cast<const QChar*>(name)).remove(QLatin1Char('"'));
            const auto declared = sqliteDeclaredType(sqlite3_column_decltype(stmt_, i));
            types_.push_back(declared ? *declared : firstRowType(i));
        }
        first_ = true;
        return !error_.isValid();
    }

    bool next() override {
        if (first_) {
            first_ = false;
            return pending_;
        }
        return pending_ && (pending_ = step());
    }

    int columnCount() const override { return int(names_.size()); }
    QString columnName(int column) const override { return names_.value(column); }
    FieldType columnType(int column) const override {
        return column >= 0 && column < int(types_.size()) ? types_[size_t(column)] : FieldType::String;
    }

    QVariant value(int column) const override {
        if (!pending_ || column < 0 || column >= columnCount())
            return {};
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, column)));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt_, column);
        case SQLITE_NULL:
            return QVariant(QMetaType::fromType<QString>());
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, column)),
                              sqlite3_column_bytes(stmt_, column));
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
            return QString::fromUtf8(text, sqlite3_column_bytes(stmt_, column));
        }
        }
    }

    QSqlError error() const override { return error_; }

    void finish() override {
        pending_ = first_ = false;
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }

private:
    sqlite3* access_;
    sqlite3_stmt* stmt_;
    QStringList names_;
    std::vector<FieldType> types_;
    QSqlError error_;
    bool pending_ = false; // stands on a row
    bool first_ = false;   // the row the run started with has not been handed out yet

    int bind(int index, const QVariant& v) {
        if (!v.isValid() || v.isNull())
            return sqlite3_bind_null(stmt_, index);
        switch (v.typeId()) {
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            return sqlite3_bind_blob(stmt_, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            return sqlite3_bind_int(stmt_, index, v.toInt());
        case QMetaType::Double:
            return sqlite3_bind_double(stmt_, index, v.toDouble());
        case QMetaType::UInt:
        case QMetaType::LongLong:
            return sqlite3_bind_int64(stmt_, index, v.toLongLong());
        case QMetaType::QDateTime: {
            const QString t = v.toDateTime().toString(Qt::ISODateWithMs);
            return sqlite3_bind_text16(stmt_, index, t.constData(), int(t.size() * sizeof(QChar)),
                                       SQLITE_TRANSIENT);
        }
        default: {
            const QString t = v.toString();
            return sqlite3_bind_text16(stmt_, index, t.constData(), int(t.size() * sizeof(QChar)),
                                       SQLITE_TRANSIENT);
        }
        }
    }

    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(QStringLiteral("Unable to fetch row"), QSqlError::ConnectionError, rc);
        sqlite3_reset(stmt_);
        return false;
    }

    bool fail(const QString& what, QSqlError::ErrorType type, int rc) {
        error_ = QSqlError(what, QString(static_cast<const QChar*>(sqlite3_errmsg16(access_))), type,
                           QString::number(rc));
        return false;
    }

    // An expression has no declared type: the type of its value in the first row, as Qt's driver does.
    FieldType firstRowType(int column) const {
        if (!pending_)
            return FieldType::String;
        switch (sqlite3_column_type(stmt_, column)) {
        case SQLITE_INTEGER:
            return FieldType::Integer;
        case SQLITE_FLOAT:
            return FieldType::Float;
        default:
            return FieldType::String;
        }
    }
};

bool hasHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true; // unreadable: the driver reports why
    return file.read(16) == QByteArray("SQLite format 3", 16);
}

// ---------------------------------------------------------------------------------------------------------
// SQLite: each catalogue is one file "<Data Source>/<Initial Catalog>.sqlite"; the catalogue "master" is the
// folder itself, on which databases can be created.
class SqliteEngine : public OwnCatalogueEngine {
public:
    QString name() const override { return QStringLiteral("sqlite"); }
    const SqlDialect& dialect() const override { return dialect_; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }
    bool writesOneAtATime() const override { return true; }

    void open(QSqlDatabase& db, const QString& connectionString, bool readOnly) override {
        const QString folder = ConnectionPieces::value(connectionString, QStringLiteral("Data Source"));
        const QString catalog = ConnectionPieces::value(connectionString, QStringLiteral("Initial Catalog"));
        folders_[db.connectionName()] = folder;
        readOnly_[db.connectionName()] = readOnly;
        openCatalog(db, catalog);
    }

    int execute(QSqlDatabase& db, const QString& statement) override { return run(db, statement); }

    void beginWriteTransaction(QSqlDatabase& db) override {
        // IMMEDIATE takes the write lock up front (waiting up to the busy timeout), so that two stations'
        // read-then-write sequences run one after the other instead of deadlocking.
        run(db, QStringLiteral("begin immediate"));
    }

    std::exception_ptr failure(const QSqlDatabase& db, const QSqlError& error,
                               const QString& serverText) const override {
        int code = error.nativeErrorCode().toInt() & 0xff;
        // The driver words a failed commit (where the write-ahead log meets a full disk) without SQLite's
        // code; the connection still holds it.
        if (code == SQLITE_OK && error.type() == QSqlError::TransactionError) {
            if (sqlite3* access = sqlite::nativeHandle(db))
                code = sqlite3_errcode(access) & 0xff;
        }
        if (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)
            return std::make_exception_ptr(
                NotADatabaseError(sqlite::damagedFileText(db.databaseName()), db.databaseName()));
        // The driver words a failed write as a row it could not fetch; what matters is the disk and which.
        if (code == SQLITE_FULL)
            return std::make_exception_ptr(
                DatabaseError(fullDiskText() + QStringLiteral("\r\nSoubor databáze: %1\r\nZměna nebyla "
                                                              "zapsána, data zůstala, jak byla.")
                                                   .arg(QDir::toNativeSeparators(db.databaseName()))));
        return Engine::failure(db, error, serverText);
    }

    QVariant toDb(const QVariant& value, FieldType type) const override {
        if (!value.isValid() || value.isNull())
            return {};
        if (type == FieldType::DateTime)
            return SqliteDialect::timestampText(toDateTime(value.toDouble()));
        if (type == FieldType::Boolean)
            return value.toBool() ? 1 : 0;
        return boundText(value, type);
    }

    QVariant fromDb(const QVariant& raw, FieldType type) const override {
        if (type != FieldType::DateTime)
            return commonFromDb(raw, type);
        if (!raw.isValid() || raw.isNull())
            return {};
        if (raw.typeId() == QMetaType::QString) {
            // Wall-clock text without a zone: date and time are read apart, so that a time the station's
            // zone skips (the spring change) reads back as written.
            const QString s = raw.toString().trimmed();
            if (const auto stored = storedTimestamp(s))
                return *stored;
            const QDate date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
            if (!date.isValid())
                return {};
            QString rest = s.mid(10).trimmed();
            if (rest.startsWith(QLatin1Char('T')))
                rest.remove(0, 1);
            if (rest.endsWith(QLatin1Char('Z')))
                rest.chop(1);
            if (rest.isEmpty())
                return fromDate(date);
            QTime time = QTime::fromString(rest, QStringLiteral("hh:mm:ss.zzz"));
            if (!time.isValid())
                time = QTime::fromString(rest, QStringLiteral("hh:mm:ss"));
            if (!time.isValid())
                time = QTime::fromString(rest, QStringLiteral("hh:mm"));
            return time.isValid()
                       ? QVariant(fromDate(date) + double(time.msecsSinceStartOfDay()) / 86400000.0)
                       : QVariant();
        }
        return raw.toDouble();
    }

    FieldType columnType(const QSqlQuery& query, int column) const override {
        const QVariant handle = query.result() ? query.result()->handle() : QVariant();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0) {
            auto* stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
            if (stmt)
                if (const auto declared = sqliteDeclaredType(sqlite3_column_decltype(stmt, column)))
                    return *declared;
        }
        return typeOfMeta(query.record().field(column).metaType().id());
    }

    std::unique_ptr<Rows> keepStatement(QSqlDatabase& db, const QString& text) const override {
        const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
        if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
            return nullptr;
        auto* access = *static_cast<sqlite3* const*>(handle.constData());
        if (!access)
            return nullptr;
        sqlite3_stmt* stmt = nullptr;
        const void* tail = nullptr;
        const int rc = sqlite3_prepare16_v3(access, text.constData(), int((text.size() + 1) * sizeof(QChar)),
                                            SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
        // One read statement only; anything else goes the usual way, which reports what is wrong.
        if (rc != SQLITE_OK || !stmt ||
            (tail && !QString(static_cast<const QChar*>(tail)).trimmed().isEmpty()) ||
            !sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) {
            sqlite3_finalize(stmt);
            return nullptr;
        }
        return std::make_unique<SqliteRows>(access, stmt);
    }

    QVariant lastIdentity(QSqlQuery& query) const override { return query.lastInsertId(); }

    QString czechCollation(QSqlDatabase&) override {
        return QStringLiteral(" collate ") + QLatin1String(czech::kSqliteCollation);
    }

    void backupDatabase(QSqlDatabase& db, const QString&, const QString& file,
                        const Progress& progress) override {
        // Renaming the copy over the open file would leave every station writing into a deleted file.
        if (QFileInfo(file).exists() &&
            QFileInfo(file).canonicalFilePath() == QFileInfo(db.databaseName()).canonicalFilePath())
            throw DatabaseError(QStringLiteral("Zálohu nelze zapsat do samotné databáze (%1).").arg(file));
        sqlite::backupToFile(sqlite::nativeHandle(db), file, progress);
    }

    void restoreDatabase(QSqlDatabase& db, const RestoreRequest& request) override {
        sqlite::restoreFile(fileOf(db, request.catalog), request);
    }

    bool catalogExists(QSqlDatabase& db, const QString& catalog) override {
        return QFileInfo::exists(fileOf(db, plainName(catalog)));
    }

    void removeRestoreLeftovers(QSqlDatabase& db, const QString& catalog) override {
        sqlite::removeRestoreLeftovers(fileOf(db, plainName(catalog)));
    }

    void reclaimSpace(QSqlDatabase& db, const QString&, const Progress& progress) override {
        sqlite::vacuum(db, progress);
    }

private:
    int run(QSqlDatabase& db, const QString& statement) const {
        QSqlQuery q(db);
        if (!q.exec(statement))
            std::rethrow_exception(failure(db, q.lastError(), errorText(q.lastError())));
        return q.numRowsAffected();
    }

    QString fileOf(const QSqlDatabase& db, const QString& catalog) const {
        const auto it = folders_.find(db.connectionName());
        const QString folder = it == folders_.end() ? QString() : it->second;
        return QDir(folder).filePath(catalog + QStringLiteral(".sqlite"));
    }

    void openCatalog(QSqlDatabase& db, const QString& catalog) override {
        db.close();
        const bool readOnly = readOnly_[db.connectionName()];
        const bool master = catalog.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0;
        if (master) {
            const auto it = folders_.find(db.connectionName());
            if (it == folders_.end() || it->second.isEmpty())
                throw DatabaseError(QStringLiteral("Není zadána složka databází (Data Source)."));
            db.setDatabaseName(QStringLiteral(":memory:"));
        } else {
            const QString path = fileOf(db, catalog);
            if (catalog.isEmpty() || !QFileInfo(path).isFile())
                throw DatabaseError(QStringLiteral("Databáze %1 neexistuje (%2).").arg(catalog, path));
            // The driver would open anything and fail only at the first statement.
            if (!hasHeader(path))
                throw NotADatabaseError(QStringLiteral("Soubor %1 není databáze (je prázdný nebo poškozený).")
                                            .arg(QDir::toNativeSeparators(path)),
                                        path);
            db.setDatabaseName(path);
        }
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open())
            throw DatabaseError(errorText(db.lastError()));
        // Lists by name are ordered in Czech, and the clients' list has an index in that order: every
        // connection the program opens knows the collation before it reads a page (the check below reads
        // each index).
        if (sqlite3* access = sqlite::nativeHandle(db))
            sqlite::addCzechCollation(access);
        // A damaged file is found before the program writes to it. Reading all of it would add seconds to
        // every start on a large database: damage elsewhere is reported by the statement that meets it.
        if (!master && !sqlite::damage(sqlite::nativeHandle(db), false).isNull()) {
            const QString path = db.databaseName();
            db.close();
            throw NotADatabaseError(sqlite::damagedFileText(path), path);
        }
        // The indexes of years of bookings do not fit the default 2 MB page cache: every refresh would read
        // its pages from the file again.
        QSqlQuery(db).exec(QStringLiteral("pragma cache_size=-16000"));
        // A commit with the rollback journal syncs four times (the journal, its folder, its header, the
        // file), and a booking commits three times (lock, row, release): tens of milliseconds on a busy
        // disk. The write-ahead log syncs once per commit, still before the commit returns, and readers
        // do not wait for a writer. The mode stays in the file; while another station holds the file the
        // switch waits for it or is left to the next start. The stations share the file on one computer
        // only, which the log needs.
        if (!master && !readOnly) {
            QSqlQuery(db).exec(QStringLiteral("pragma journal_mode=wal"));
            QSqlQuery(db).exec(QStringLiteral("pragma synchronous=full"));
        }
    }

    void makeCatalog(QSqlDatabase& db, const QString& catalog) override {
        const QString path = fileOf(db, catalog);
        if (QFileInfo::exists(path))
            throw DatabaseError(QStringLiteral("Databáze %1 již existuje (%2).").arg(catalog, path));
        if (!QDir().mkpath(QFileInfo(path).absolutePath()))
            throw DatabaseError(
                QStringLiteral("Složku %1 nelze vytvořit.").arg(QFileInfo(path).absolutePath()));
        const QString name = db.connectionName() + QStringLiteral(":create");
        withSideConnection(
            name,
            [&] {
                QSqlDatabase file = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                file.setDatabaseName(path);
                return file;
            },
            [](QSqlDatabase& file) {
                // Writing the header makes the file a database even before its first table.
                QSqlQuery q(file);
                q.exec(QStringLiteral("pragma user_version=0"));
                q.exec(QStringLiteral("vacuum"));
            });
    }

    SqliteDialect dialect_;
    std::map<QString, QString> folders_;
    std::map<QString, bool> readOnly_;
};

// ---------------------------------------------------------------------------------------------------------
// SQL Server through Qt's ODBC driver: the statements go as they are written.
class MssqlEngine : public Engine {
public:
    QString name() const override { return QStringLiteral("mssql"); }
    const SqlDialect& dialect() const override { return dialect_; }
    QString driverName() const override { return QStringLiteral("QODBC"); }

    void open(QSqlDatabase& db, const QString& cs, bool readOnly) override {
        auto piece = [&](const char* key) { return ConnectionPieces::value(cs, QString::fromLatin1(key)); };
        QString driver = piece("Driver");
        if (driver.isEmpty())
            driver = QStringLiteral("{ODBC Driver 18 for SQL Server}");
        QString odbc = QStringLiteral("DRIVER=%1;SERVER=%2;DATABASE=%3;UID=%4;PWD={%5};WSID=%6;"
                                      "TrustServerCertificate=yes;")
                           .arg(driver, piece("Data Source"), piece("Initial Catalog"), piece("User ID"),
                                QString(piece("Password")).replace(QLatin1Char('}'), QLatin1String("}}")),
                                piece("Work Station ID"));
        if (readOnly)
            odbc += QStringLiteral("ApplicationIntent=ReadOnly;");
        db.setDatabaseName(odbc);
        if (!db.open())
            throw DatabaseError(errorText(db.lastError()));
    }

    int execute(QSqlDatabase& db, const QString& statement) override { return execPlain(db, statement); }

    void useCatalog(QSqlDatabase& db, const QString& catalog) override {
        execPlain(db, mssql::useStatement(catalog));
    }
    void createCatalog(QSqlDatabase& db, const QString& catalog, const QString& folder) override {
        execPlain(db, mssql::createCatalogStatement(catalog, folder));
    }
    void setOwner(QSqlDatabase& db, const QString& login, const QString& catalog) override {
        execPlain(db, mssql::ownerStatement(login, catalog));
    }
    void setFirstWeekday(QSqlDatabase& db, int day) override {
        execPlain(db, mssql::firstWeekdayStatement(day));
    }

    void beginWriteTransaction(QSqlDatabase& db) override {
        if (!db.transaction())
            throw DatabaseError(errorText(db.lastError()));
    }

    QVariant toDb(const QVariant& value, FieldType type) const override {
        if (!value.isValid() || value.isNull())
            return {};
        if (type == FieldType::DateTime)
            return toDateTime(value.toDouble());
        if (type == FieldType::Boolean)
            return value.toBool();
        return boundText(value, type);
    }

    QVariant fromDb(const QVariant& raw, FieldType type) const override { return serverFromDb(raw, type); }

    FieldType columnType(const QSqlQuery& query, int column) const override {
        return typeOfMeta(query.record().field(column).metaType().id());
    }

    QVariant lastIdentity(QSqlQuery& query) const override {
        return query.next() ? query.value(0) : QVariant();
    }

    // The server does the work and writes or reads the files itself, on its own machine.
    void backupDatabase(QSqlDatabase& db, const QString& catalog, const QString& file,
                        const Progress&) override {
        execPlain(db, mssql::backupStatement(catalog, file));
    }

    void restoreDatabase(QSqlDatabase& db, const RestoreRequest& request) override {
        // "replace" overwrites the database whatever the file holds: an unreadable or incomplete backup
        // is refused before it can do so.
        execPlain(db, mssql::verifyStatement(request.file));
        execPlain(db, mssql::restoreStatement(request));
    }

    bool catalogExists(QSqlDatabase& db, const QString& catalog) override {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select count(*) from sys.databases where name=?"));
        q.addBindValue(catalog);
        if (!q.exec() || !q.next())
            throw DatabaseError(errorText(q.lastError()));
        return q.value(0).toInt() > 0;
    }

    void reclaimSpace(QSqlDatabase& db, const QString& catalog, const Progress&) override {
        // Servers since 2008 refuse "no_log"; there a checkpoint lets a database in the simple recovery
        // model reuse its log, and one in the full model keeps it for the administrator's log backups.
        try {
            execPlain(db, mssql::truncateLogStatement(catalog));
        } catch (const DatabaseError&) {
            execPlain(db, QStringLiteral("checkpoint"));
        }
    }

private:
    MssqlDialect dialect_;
};

// ---------------------------------------------------------------------------------------------------------
// PostgreSQL through Qt's PSQL driver. "Data Source" is host[:port] (or host,port; a path is a socket
// folder), the catalogue is the database: in lower case, as the server folds the names the statements use,
// after an optional "Database Prefix" piece that lets one server hold several installations. The catalogue
// "master" is the server's maintenance database, on which databases are created.
// ---------------------------------------------------------------------------------------------------------
// The type identifiers of the server's built-in types (pg_type.oid).
constexpr Oid kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kText = 25, kFloat4 = 700, kFloat8 = 701,
              kDate = 1082, kTimestamp = 1114, kNumeric = 1700;

// A server result's column as the dataset types it.
FieldType pgColumnType(const PGresult* result, int column) {
    switch (PQftype(result, column)) {
    case kBool:
        return FieldType::Boolean;
    case kInt2:
    case kInt4:
    case kInt8:
        return FieldType::Integer;
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return FieldType::Float;
    case kDate:
    case kTimestamp:
        return FieldType::DateTime;
    case kText:
        return FieldType::Memo;
    default:
        return FieldType::String;
    }
}

// A value of a server result in the form Qt's driver gives it (a null as a null text).
QVariant pgValue(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column))
        return QVariant(QMetaType::fromType<QString>());
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (PQftype(result, column)) {
    case kBool:
        return text[0] == 't';
    case kInt2:
    case kInt4:
        return QByteArray::fromRawData(text, length).toInt();
    case kInt8:
        return QByteArray::fromRawData(text, length).toLongLong();
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QByteArray::fromRawData(text, length).toDouble();
    case kDate:
        return QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate);
    case kTimestamp: {
        // "yyyy-MM-dd hh:mm:ss[.ffffff]": a wall-clock time without a zone.
        const QString s = QString::fromLatin1(text, length);
        const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
        const QTime time = QTime::fromString(s.mid(11, 12).leftJustified(12, QLatin1Char('0')).left(12),
                                             QStringLiteral("hh:mm:ss.zzz"));
        return QDateTime(date, time.isValid() ? time : QTime::fromString(s.mid(11, 8), Qt::ISODate), Qt::UTC);
    }
    default:
        return QString::fromUtf8(text, length);
    }
}

// A read statement kept prepared on a PostgreSQL connection and run through libpq itself: one round trip
// a run, where the driver prepares, executes and deallocates (three). Its first run sends the statements
// no longer kept to be deallocated, the preparation and the run together, so that a statement seen for
// the first time (a new day or workplace written into its text) also costs one round trip. The rows of a
// run arrive whole, so nothing stays pending on the link between statements.
class PgRows : public Rows {
public:
    using Retired = std::shared_ptr<std::vector<QByteArray>>;
    using Log = std::shared_ptr<std::optional<QStringList>>; // the runs written down, while counting
    PgRows(PGconn* conn, QByteArray name, QByteArray sql, int params, Retired retired, Log log)
        : conn_(conn), name_(std::move(name)), sql_(std::move(sql)), params_(params),
          retired_(std::move(retired)), log_(std::move(log)) {}
    ~PgRows() override {
        clear();
        dropAhead();
        if (prepared_)
            retired_->push_back(name_);
    }
    PgRows(const PgRows&) = delete;
    PgRows& operator=(const PgRows&) = delete;

    bool exec(const QVariantList& binds) override {
        clear();
        error_ = QSqlError();
        if (binds.size() != params_) {
            dropAhead();
            error_ =
                QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
            return false;
        }
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        const QByteArray key = parameters(binds, texts, values);
        // Read ahead with the same values: the answer is here already, for each run until it is dropped
        // (a look-up made twice by one piece of work reads the same).
        if (ahead_ && key == aheadKey_) {
            result_ = ahead_;
            resultAhead_ = true;
            row_ = -1;
            return true;
        }
        if (*log_)
            (*log_)->append(withValues(binds));
        result_ = prepared_ ? PQexecPrepared(conn_, name_.constData(), int(values.size()), values.data(),
                                             nullptr, nullptr, 0)
                            : prepareAndRun(values);
        // Another station changed a table the statement reads with "*": prepared anew, it reads the
        // table as it is now.
        if (failedWith(kPlanChanged) && prepareAgain())
            result_ = PQexecPrepared(conn_, name_.constData(), int(values.size()), values.data(), nullptr,
                                     nullptr, 0);
        if (!result_ || PQresultStatus(result_) != PGRES_TUPLES_OK) {
            const char* code = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
            error_ = QSqlError(
                QStringLiteral("Unable to execute statement"),
                QString::fromUtf8(result_ ? PQresultErrorMessage(result_) : PQerrorMessage(conn_)).trimmed(),
                // No result at all: the link gave no answer, as a lost one.
                QSqlError::StatementError,
                QString::fromLatin1(code      ? code
                                    : result_ ? ""
                                              : "08006"));
            clear();
            return false;
        }
        row_ = -1;
        return true;
    }

    bool next() override { return result_ && ++row_ < PQntuples(result_); }
    int columnCount() const override { return result_ ? PQnfields(result_) : 0; }
    QString columnName(int column) const override {
        return column >= 0 && column < columnCount() ? QString::fromUtf8(PQfname(result_, column))
                                                     : QString();
    }
    FieldType columnType(int column) const override {
        return column >= 0 && column < columnCount() ? pgColumnType(result_, column) : FieldType::String;
    }
    QVariant value(int column) const override {
        if (!result_ || row_ < 0 || row_ >= PQntuples(result_) || column < 0 || column >= columnCount())
            return {};
        return pgValue(result_, row_, column);
    }
    QSqlError error() const override { return error_; }
    void finish() override { clear(); }

    PGconn* connection() const { return conn_; }

    void dropAhead() override {
        if (resultAhead_)
            resultAhead_ = false; // being read: the run's own now, cleared when the run ends
        else if (ahead_)
            PQclear(ahead_);
        ahead_ = nullptr;
        aheadKey_.clear();
    }

    // The runs sent together in one pipeline, each synchronised apart so that one the server refuses
    // leaves the others their answers; the retired statements are deallocated first, the statements not
    // yet prepared are prepared on the way. Each answer of rows is kept by its statement for its next run
    // with the same values; what failed keeps nothing and is run again by that run.
    static void runTogether(PGconn* conn, const std::vector<std::pair<PgRows*, QVariantList>>& runs) {
        struct Run {
            PgRows* rows;
            std::vector<QByteArray> texts;
            std::vector<const char*> values;
            QByteArray key;
            bool prepare;
        };
        std::vector<Run> todo;
        todo.reserve(runs.size());
        for (const auto& [rows, binds] : runs) {
            if (binds.size() != rows->params_)
                continue;
            Run run{rows, {}, {}, {}, !rows->prepared_};
            run.key = parameters(binds, run.texts, run.values);
            if (rows->ahead_ && rows->aheadKey_ == run.key)
                continue; // already on its way for these values
            rows->dropAhead();
            if (*rows->log_)
                (*rows->log_)->append(rows->withValues(binds));
            todo.push_back(std::move(run));
        }
        if (todo.empty() || PQenterPipelineMode(conn) != 1)
            return;
        std::vector<QByteArray> retired;
        retired.swap(*todo.front().rows->retired_);
        bool sent = true;
        for (const QByteArray& r : retired)
            sent = sent && PQsendQueryParams(conn, ("deallocate " + r).constData(), 0, nullptr, nullptr,
                                             nullptr, nullptr, 0) == 1;
        if (!retired.empty())
            sent = sent && PQpipelineSync(conn) == 1;
        for (const Run& run : todo) {
            const PgRows& r = *run.rows;
            sent = sent && (!run.prepare ||
                            PQsendPrepare(conn, r.name_.constData(), r.sql_.constData(), 0, nullptr) == 1);
            sent = sent &&
                   PQsendQueryPrepared(conn, r.name_.constData(), int(run.values.size()), run.values.data(),
                                       nullptr, nullptr, 0) == 1 &&
                   PQpipelineSync(conn) == 1;
        }
        // The answers in the order sent: the deallocations' part, then each run's (its preparation, its
        // rows), each part ended by its synchronisation.
        int part = retired.empty() ? 0 : -1;
        bool preparation = todo.front().prepare;
        int nulls = 0;
        while (part < int(todo.size()) && nulls < 2) {
            PGresult* r = PQgetResult(conn);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC) {
                ++part;
                preparation = part < int(todo.size()) && todo[size_t(part)].prepare;
            } else if (part >= 0) {
                Run& run = todo[size_t(part)];
                if (preparation) {
                    preparation = false;
                    run.rows->prepared_ = status == PGRES_COMMAND_OK;
                } else if (status == PGRES_TUPLES_OK && !run.rows->ahead_) {
                    run.rows->ahead_ = r;
                    run.rows->aheadKey_ = run.key;
                    continue;
                }
            }
            PQclear(r);
        }
        if (PQexitPipelineMode(conn) != 1) {
            // Answers still pending (a link that failed half way): read off so that the link leaves the
            // pipeline, and nothing of this sending is taken.
            for (int i = 0; i < 64 && PQexitPipelineMode(conn) != 1; ++i)
                if (PGresult* r = PQgetResult(conn))
                    PQclear(r);
            sent = false;
        }
        if (!sent)
            for (Run& run : todo)
                run.rows->dropAhead();
    }

private:
    // The values as the server is sent them (a null stays a null pointer), and a key that tells two runs
    // with the same values apart from any other.
    static QByteArray parameters(const QVariantList& binds, std::vector<QByteArray>& texts,
                                 std::vector<const char*>& values) {
        texts.assign(size_t(binds.size()), QByteArray());
        values.assign(size_t(binds.size()), nullptr);
        QByteArray key;
        for (int i = 0; i < binds.size(); ++i) {
            const QVariant& b = binds.at(i);
            if (!b.isValid() || b.isNull()) {
                key += "-;";
                continue;
            }
            texts[size_t(i)] = paramText(b);
            values[size_t(i)] = texts[size_t(i)].constData();
            key += QByteArray::number(texts[size_t(i)].size()) + ':' + texts[size_t(i)];
        }
        return key;
    }

    static QByteArray paramText(const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? "1" : "0"; // the program's yes/no columns are numbers
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
        case QMetaType::QDate:
            return v.toDate().toString(Qt::ISODate).toLatin1();
        case QMetaType::Double:
            return QByteArray::number(v.toDouble(), 'g', 17);
        default:
            return v.toString().toUtf8();
        }
    }

    static constexpr const char* kPlanChanged = "0A000"; // "cached plan must not change result type"

    bool failedWith(const char* code) const {
        const char* got = result_ ? PQresultErrorField(result_, PG_DIAG_SQLSTATE) : nullptr;
        return got && qstrcmp(got, code) == 0;
    }

    // The retired statements deallocated, this one prepared and run, all sent before the answers are read.
    // The deallocations are synchronised apart: one that fails only leaves its statement until the session
    // ends. What the server says of the preparation, or else the run, is the result.
    PGresult* prepareAndRun(const std::vector<const char*>& values) {
        std::vector<QByteArray> retired;
        retired.swap(*retired_);
        const int n = int(values.size());
        if (PQenterPipelineMode(conn_) != 1) {
            for (const QByteArray& r : retired)
                PQclear(PQexec(conn_, ("deallocate " + r).constData()));
            PGresult* prepared = PQprepare(conn_, name_.constData(), sql_.constData(), 0, nullptr);
            prepared_ = prepared && PQresultStatus(prepared) == PGRES_COMMAND_OK;
            if (!prepared_)
                return prepared;
            PQclear(prepared);
            return PQexecPrepared(conn_, name_.constData(), n, values.data(), nullptr, nullptr, 0);
        }
        bool sent = true;
        for (const QByteArray& r : retired)
            sent = sent && PQsendQueryParams(conn_, ("deallocate " + r).constData(), 0, nullptr, nullptr,
                                             nullptr, nullptr, 0) == 1;
        if (!retired.empty())
            sent = sent && PQpipelineSync(conn_) == 1;
        sent = sent && PQsendPrepare(conn_, name_.constData(), sql_.constData(), 0, nullptr) == 1 &&
               PQsendQueryPrepared(conn_, name_.constData(), n, values.data(), nullptr, nullptr, 0) == 1 &&
               PQpipelineSync(conn_) == 1;
        int syncs = retired.empty() ? 1 : 2;
        bool own = retired.empty(); // reading the answers to this statement's own commands
        bool preparation = true;    // the next answer of its own is the preparation's
        PGresult* answer = nullptr;
        int nulls = 0;
        // Two empty answers in a row: nothing more is coming (a link that failed while sending).
        while (syncs > 0 && nulls < 2) {
            PGresult* r = PQgetResult(conn_);
            if (!r) {
                ++nulls;
                continue;
            }
            nulls = 0;
            const ExecStatusType status = PQresultStatus(r);
            if (status == PGRES_PIPELINE_SYNC) {
                --syncs;
                own = true;
            } else if (own && preparation) {
                preparation = false;
                prepared_ = status == PGRES_COMMAND_OK;
                if (!prepared_) {
                    answer = r;
                    continue;
                }
            } else if (own && !answer) {
                answer = r;
                continue;
            }
            PQclear(r);
        }
        PQexitPipelineMode(conn_);
        if (!sent && answer && PQresultStatus(answer) == PGRES_TUPLES_OK) {
            PQclear(answer);
            answer = nullptr;
        }
        return answer;
    }

    QString withValues(const QVariantList& binds) const {
        QString text = QString::fromUtf8(sql_);
        for (qsizetype i = binds.size(); i > 0; --i) {
            const QVariant& b = binds.at(i - 1);
            text.replace(QLatin1Char('$') + QString::number(i),
                         !b.isValid() || b.isNull() ? QStringLiteral("null")
                                                    : sqlText(QString::fromUtf8(paramText(b))));
        }
        return text;
    }

    bool prepareAgain() {
        clear();
        PQclear(PQexec(conn_, ("deallocate " + name_).constData()));
        PGresult* prepared = PQprepare(conn_, name_.constData(), sql_.constData(), 0, nullptr);
        const bool ok = prepared && PQresultStatus(prepared) == PGRES_COMMAND_OK;
        PQclear(prepared);
        return ok;
    }

    void clear() {
        if (result_ && !resultAhead_)
            PQclear(result_);
        result_ = nullptr;
        resultAhead_ = false;
        row_ = -1;
    }

    PGconn* conn_;
    QByteArray name_;
    QByteArray sql_;
    int params_;
    Retired retired_;
    Log log_;
    bool prepared_ = false;
    PGresult* result_ = nullptr;
    int row_ = -1;
    QSqlError error_;
    PGresult* ahead_ = nullptr; // the answer of a run read ahead, for the values of aheadKey_
    QByteArray aheadKey_;
    bool resultAhead_ = false; // result_ is ahead_, which stays ahead_'s to clear
};

// The statement with its "?" outside literals and quoted names numbered as the server wants them ($1, …);
// the number of parameters goes to `count`.
QString numberedParameters(const QString& text, int& count) {
    QString out;
    out.reserve(text.size() + 16);
    QChar quote;
    count = 0;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++count);
            continue;
        }
        out += c;
    }
    return out;
}

// The rows of a read sent in a batch, held whole; the values in the forms Qt's driver gives them.
class PgAnswerRows : public Rows {
public:
    explicit PgAnswerRows(PGresult* result) : result_(result) {}
    ~PgAnswerRows() override { PQclear(result_); }
    PgAnswerRows(const PgAnswerRows&) = delete;
    PgAnswerRows& operator=(const PgAnswerRows&) = delete;

    bool exec(const QVariantList&) override {
        row_ = -1;
        return true;
    }
    bool next() override { return ++row_ < PQntuples(result_); }
    int columnCount() const override { return PQnfields(result_); }
    QString columnName(int column) const override {
        return column >= 0 && column < columnCount() ? QString::fromUtf8(PQfname(result_, column))
                                                     : QString();
    }
    FieldType columnType(int column) const override {
        return column >= 0 && column < columnCount() ? pgColumnType(result_, column) : FieldType::String;
    }
    QVariant value(int column) const override {
        if (row_ < 0 || row_ >= PQntuples(result_) || column < 0 || column >= columnCount())
            return {};
        return pgValue(result_, row_, column);
    }
    QSqlError error() const override { return {}; }
    void finish() override { row_ = -1; }

private:
    PGresult* result_;
    int row_ = -1;
};

// A bound value as text for the server, as a kept read sends it.
QByteArray batchParam(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")).toLatin1();
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::Double:
        return QByteArray::number(v.toDouble(), 'g', 17);
    default:
        return v.toString().toUtf8();
    }
}

// The servers of a Data Source: "host", "host:port" or "host,port" (one server, as always), or a list
// "host:port,host:port" that libpq tries in order. A list is read strictly: a piece that is not a host
// with an optional port refuses the whole list, so that no station connects to half of what was meant.
struct PgServers {
    QString hosts; // for QPSQL's host name: one host, or libpq's comma-separated list
    int port = -1; // the one server's port; -1: libpq's default or the list below
    QString ports; // the ports of a list, in its order (an empty item: libpq's default)
    int count = 1;

    bool several() const { return count > 1; }
    // libpq waits this long for each host in turn: with a list, a primary that is gone without a word
    // (a dead machine on the network) must not keep a station from the standby for long.
    int connectTimeout() const { return several() ? 3 : 10; }
};

PgServers pgServers(const QString& dataSource) {
    const QString text = dataSource.trimmed();
    PgServers out;
    if (text.isEmpty()) {
        out.hosts = QStringLiteral("localhost");
        return out;
    }
    // A socket folder of the local server, which holds no port.
    if (text.startsWith(QLatin1Char('/'))) {
        out.hosts = text;
        return out;
    }
    static const QRegularExpression oneWithComma(QStringLiteral(R"(^([^,:\s]+)\s*,\s*(\d{1,5})$)"));
    static const QRegularExpression server(
        QStringLiteral(R"(^(?:([A-Za-z0-9_.-]+)|\[([0-9A-Fa-f:.]+)\])(?::(\d{1,5}))?$)"));
    auto badPort = [](const QString& p) { return p.toInt() < 1 || p.toInt() > 65535; };
    auto refuse = [&](const QString& why) -> PgServers {
        throw ServerAddressError(
            QStringLiteral("Adresa databázového serveru „%1“ v nastavení (DataSource) je "
                           "chybná: %2 Zapište jeden server nebo seznam serverů "
                           "oddělených čárkou, každý jako počítač:port, např. "
                           "server1:5432,server2:5432.")
                .arg(text, why));
    };
    if (const auto m = oneWithComma.match(text); m.hasMatch()) {
        if (badPort(m.captured(2)))
            return refuse(QStringLiteral("port %1 není mezi 1 a 65535.").arg(m.captured(2)));
        out.hosts = m.captured(1);
        out.port = m.captured(2).toInt();
        return out;
    }
    const QStringList items = text.split(QLatin1Char(','));
    QStringList hosts, ports;
    bool anyPort = false;
    for (const QString& raw : items) {
        const QString item = raw.trimmed();
        if (item.isEmpty())
            return refuse(QStringLiteral("v seznamu je prázdná položka."));
        const auto m = server.match(item);
        if (!m.hasMatch())
            return refuse(QStringLiteral("„%1“ není počítač ani počítač:port.").arg(item));
        if (m.hasCaptured(3) && badPort(m.captured(3)))
            return refuse(QStringLiteral("port %1 není mezi 1 a 65535.").arg(m.captured(3)));
        hosts << (m.hasCaptured(1) ? m.captured(1) : m.captured(2));
        ports << m.captured(3);
        anyPort = anyPort || m.hasCaptured(3);
    }
    out.count = int(hosts.size());
    out.hosts = hosts.join(QLatin1Char(','));
    if (out.count == 1)
        out.port = anyPort ? ports.front().toInt() : -1;
    else if (anyPort)
        out.ports = ports.join(QLatin1Char(','));
    return out;
}

class PgsqlEngine : public OwnCatalogueEngine {
public:
    QString name() const override { return QStringLiteral("pgsql"); }
    const SqlDialect& dialect() const override { return dialect_; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    void open(QSqlDatabase& db, const QString& cs, bool readOnly) override {
        auto piece = [&](const char* key) { return ConnectionPieces::value(cs, QString::fromLatin1(key)); };
        const PgServers servers = pgServers(piece("Data Source"));
        Settings& st = settings_[db.connectionName()];
        st.prefix = piece("Database Prefix").toLower();
        st.readOnly = readOnly;
        db.setHostName(servers.hosts);
        db.setPort(servers.port);
        db.setUserName(piece("User ID"));
        db.setPassword(piece("Password"));
        QString application = piece("Work Station ID");
        application.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
        QStringList options{QStringLiteral("connect_timeout=") + QString::number(servers.connectTimeout()),
                            QStringLiteral("application_name=Kalendo") +
                                (application.isEmpty() || application == QLatin1String(".")
                                     ? QString()
                                     : QLatin1Char('_') + application)};
        if (!servers.ports.isEmpty())
            options << QStringLiteral("port=") + servers.ports;
        st.options = options.join(QLatin1Char(';'));
        st.several = servers.several();
        // A station writes to the primary only. A link that only reads asks for the primary too: a standby
        // may not have replayed the latest commits yet (a database just made by a restore, a booking just
        // stored); it takes whichever server answers only when no primary does.
        db.setConnectOptions(sessionOptions(st, true));
        openCatalog(db, piece("Initial Catalog"));
    }

    int execute(QSqlDatabase& db, const QString& statement) override {
        // The server would make such a database outside the installation's prefix and without the
        // comparisons the program relies on.
        static const QRegularExpression createDatabase(QStringLiteral(R"(^\s*create\s+database\b)"),
                                                       QRegularExpression::CaseInsensitiveOption);
        if (createDatabase.match(statement).hasMatch())
            throw DatabaseError(QStringLiteral("Databáze se nezakládá příkazem: ") + statement.trimmed());
        QSqlQuery q(db);
        if (!q.exec(statement))
            std::rethrow_exception(failure(db, q.lastError(), errorText(q.lastError())));
        return q.numRowsAffected();
    }

    void beginWriteTransaction(QSqlDatabase& db) override {
        if (!db.transaction())
            std::rethrow_exception(failure(db, db.lastError(), errorText(db.lastError())));
    }

    QVariant toDb(const QVariant& value, FieldType type) const override {
        if (!value.isValid() || value.isNull())
            return {};
        if (type == FieldType::DateTime)
            return SqliteDialect::timestampText(toDateTime(value.toDouble()));
        if (type == FieldType::Boolean)
            return value.toBool() ? 1 : 0;
        return boundText(value, type);
    }

    QVariant fromDb(const QVariant& raw, FieldType type) const override { return serverFromDb(raw, type); }

    FieldType columnType(const QSqlQuery& query, int column) const override {
        const QSqlField f = query.record().field(column);
        constexpr int kTextOid = 25;
        if (f.typeID() == kTextOid)
            return FieldType::Memo;
        return typeOfMeta(f.metaType().id());
    }

    QVariant lastIdentity(QSqlQuery& query) const override {
        return query.next() ? query.value(0) : QVariant();
    }

    QString czechCollation(QSqlDatabase& db) override {
        Settings& st = settings_[db.connectionName()];
        if (!st.czech) {
            // The ICU collations the server made when its cluster was created; a server built without ICU
            // has none, and its lists keep the server's order.
            st.czech = QString();
            QSqlQuery q(db);
            const QStringList names{QStringLiteral("cs-CZ-x-icu"), QStringLiteral("cs-x-icu")};
            if (!q.exec(QStringLiteral("select collname from pg_collation where collprovider='i' and "
                                       "collname in (%1,%2)")
                            .arg(sqlText(names[0]), sqlText(names[1]))))
                throw DatabaseError(failureText(db, q.lastError(), errorText(q.lastError())));
            QStringList found;
            while (q.next())
                found << q.value(0).toString();
            for (const QString& n : names)
                if (st.czech->isEmpty() && found.contains(n))
                    st.czech = QStringLiteral(" collate \"") + n + QLatin1Char('"');
        }
        return *st.czech;
    }

    std::unique_ptr<Rows> keepStatement(QSqlDatabase& db, const QString& text) const override {
        static const QRegularExpression read(QStringLiteral(R"(^\s*(select|with)\b)"),
                                             QRegularExpression::CaseInsensitiveOption);
        PGconn* conn = db.isOpen() ? pgsql::nativeHandle(db) : nullptr;
        const auto found = settings_.find(db.connectionName());
        if (!conn || found == settings_.end() || PQstatus(conn) != CONNECTION_OK ||
            PQtransactionStatus(conn) == PQTRANS_ACTIVE || !read.match(text).hasMatch() ||
            text.contains(QLatin1Char(';')))
            return nullptr;
        // Prepared at its first run; what the server refuses is reported by that run.
        int count = 0;
        const QByteArray sql = numberedParameters(text, count).toUtf8();
        const QByteArray name = "kl_" + QByteArray::number(++statementNames_);
        return std::make_unique<PgRows>(conn, name, sql, count, found->second.retired, found->second.log);
    }

    bool readsAhead(const QSqlDatabase& db) const override {
        PGconn* conn = db.isOpen() ? pgsql::nativeHandle(db) : nullptr;
        return conn && PQstatus(conn) == CONNECTION_OK && PQtransactionStatus(conn) == PQTRANS_IDLE &&
               PQpipelineStatus(conn) == PQ_PIPELINE_OFF && settings_.count(db.connectionName());
    }

    void readAhead(QSqlDatabase& db, const std::vector<std::pair<Rows*, QVariantList>>& runs) const override {
        if (!readsAhead(db))
            return;
        PGconn* conn = pgsql::nativeHandle(db);
        std::vector<std::pair<PgRows*, QVariantList>> own;
        for (const auto& [rows, values] : runs) {
            auto* pg = dynamic_cast<PgRows*>(rows);
            const bool twice =
                std::any_of(own.begin(), own.end(), [&](const auto& o) { return o.first == pg; });
            if (pg && pg->connection() == conn && !twice)
                own.emplace_back(pg, values);
        }
        PgRows::runTogether(conn, own);
    }

    bool sendsTogether() const override { return true; }
    std::vector<BatchAnswer> sendTogether(QSqlDatabase& db, const std::vector<BatchStep>& steps) override;

    void countRoundTrips(QSqlDatabase& db) override {
        PGconn* conn = db.isOpen() ? pgsql::nativeHandle(db) : nullptr;
        if (!conn)
            return;
        Settings& st = settings_[db.connectionName()];
        stopCounting(db);
        st.trips = new TripCounter;
        if (!st.trips->open()) {
            delete st.trips;
            st.trips = nullptr;
            return;
        }
        setvbuf(st.trips->file, nullptr, _IONBF, 0);
        PQtrace(conn, st.trips->file);
        PQsetTraceFlags(conn, PQTRACE_SUPPRESS_TIMESTAMPS);
        *st.log = QStringList();
    }

    int roundTrips(const QSqlDatabase& db) const override {
        const auto found = settings_.find(db.connectionName());
        return found == settings_.end() || !found->second.trips ? -1 : found->second.trips->count();
    }

    QStringList readsCounted(const QSqlDatabase& db) const override {
        const auto found = settings_.find(db.connectionName());
        return found == settings_.end() ? QStringList() : found->second.log->value_or(QStringList());
    }

    bool readOnlyServer(const QSqlDatabase& db) const override {
        const auto found = settings_.find(db.connectionName());
        PGconn* conn = db.isOpen() ? pgsql::nativeHandle(db) : nullptr;
        if (found == settings_.end() || !conn || PQstatus(conn) != CONNECTION_OK)
            return false;
        if (refused_.count(db.connectionName()))
            return true;
        // Reported by the server, also when a standby is promoted under an open link.
        if (const char* hot = PQparameterStatus(conn, "in_hot_standby"))
            return qstrcmp(hot, "on") == 0;
        return found->second.recovery;
    }

    std::exception_ptr failure(const QSqlDatabase& db, const QSqlError& error,
                               const QString& serverText) const override {
        // The server refuses a change in a read-only transaction: on a standby, the typed refusal.
        const auto found = settings_.find(db.connectionName());
        if (error.nativeErrorCode() == QLatin1String("25006") && found != settings_.end() &&
            !found->second.readOnly) {
            refused_.insert(db.connectionName());
            return std::make_exception_ptr(ReadOnlyServerError());
        }
        return Engine::failure(db, error, serverText);
    }

    bool isBroken(const QSqlDatabase& db) const override {
        if (lost_.count(db.connectionName()))
            return true;
        if (!db.isOpen() || !db.driver())
            return false;
        PGconn* conn = pgsql::nativeHandle(db);
        return conn && PQstatus(conn) == CONNECTION_BAD;
    }

    // The server's own tools, run on this computer against the server: the backup file is written and
    // read here, not on the server's machine.
    void backupDatabase(QSqlDatabase& db, const QString& catalog, const QString& file,
                        const Progress& progress) override {
        pgsql::dumpToFile(db, databaseOf(db, catalog), file, progress);
    }

    void restoreDatabase(QSqlDatabase& db, const RestoreRequest& request) override {
        pgsql::restoreDatabase(db, databaseOf(db, request.catalog), request);
    }

    bool catalogExists(QSqlDatabase& db, const QString& catalog) override {
        return pgsql::databaseExists(db, databaseOf(db, catalog));
    }

    void removeRestoreLeftovers(QSqlDatabase& db, const QString& catalog) override {
        pgsql::removeRestoreLeftovers(db, databaseOf(db, catalog));
    }

    QString failureText(const QSqlDatabase& db, const QSqlError& error,
                        const QString& serverText) const override {
        // Connection failures (08) and a server shutting down (57P): the socket may look usable until the
        // next statement finds it closed.
        // A statement that could not even be prepared carries no code: the driver has closed the link.
        const QString code = error.nativeErrorCode();
        if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P")) ||
            (db.isValid() && !db.isOpen()))
            lost_.insert(db.connectionName());
        return Engine::failureText(db, error, serverText);
    }

private:
    // Reads the protocol trace libpq writes: each turn from messages sent to messages received is one
    // round trip, however many messages went together.
    // The client library traces a link into a file: a message the station sends ("F") answered by one
    // from the server ("B") is one round trip. The file is read when the count is asked for, from where
    // the last reading stopped; a plain file serves every platform alike.
    struct TripCounter {
        FILE* file = nullptr;
        QString path;
        qint64 read = 0;
        std::string pending;
        bool sending = false;
        int trips = 0;

        bool open() {
            QTemporaryFile tmp(QDir::tempPath() + QStringLiteral("/kalendo-trace-XXXXXX"));
            tmp.setAutoRemove(false);
            if (!tmp.open())
                return false;
            path = tmp.fileName();
            tmp.close();
            file = fopen(QFile::encodeName(path).constData(), "wb");
            if (!file) {
                QFile::remove(path);
                return false;
            }
            setvbuf(file, nullptr, _IONBF, 0);
            return true;
        }
        void close() {
            if (file)
                fclose(file);
            file = nullptr;
            QFile::remove(path);
        }
        int count() {
            fflush(file);
            QFile f(path);
            if (f.open(QIODevice::ReadOnly) && f.seek(read)) {
                const QByteArray data = f.readAll();
                read += data.size();
                pending.append(data.constData(), size_t(data.size()));
            }
            size_t start = 0;
            for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
                if (end - start < 2 || pending[start + 1] != '\t')
                    continue; // a line of a statement's text
                if (pending[start] == 'F')
                    sending = true;
                else if (pending[start] == 'B' && sending) {
                    sending = false;
                    ++trips;
                }
            }
            pending.erase(0, start);
            return trips;
        }
    };

    struct Settings;
    void stopCounting(QSqlDatabase& db);

    struct Settings {
        QString prefix;
        bool readOnly = false;
        QString options;              // libpq's options but the kind of server looked for
        bool several = false;         // a list of servers
        bool recovery = false;        // a server that does not report in_hot_standby is a standby
        std::optional<QString> czech; // the collate clause, once asked for on the open database
        // Kept statements no longer kept, to deallocate; a new link starts a new list, since the server
        // forgets a session's statements with it.
        PgRows::Retired retired = std::make_shared<std::vector<QByteArray>>();
        TripCounter* trips = nullptr; // while round trips are counted
        PgRows::Log log = std::make_shared<std::optional<QStringList>>();
    };
    mutable quint64 statementNames_ = 0;
    mutable std::set<QString> lost_; // links known to be lost, until they are opened again
    // Links whose server refused a change as read-only, until they are opened again.
    mutable std::set<QString> refused_;

    QString databaseOf(const QSqlDatabase& db, const QString& catalog) const {
        if (catalog.compare(QLatin1String("master"), Qt::CaseInsensitive) == 0)
            return QStringLiteral("postgres");
        const auto it = settings_.find(db.connectionName());
        return (it == settings_.end() ? QString() : it->second.prefix) + catalog.toLower();
    }

    void openCatalog(QSqlDatabase& db, const QString& catalog) override {
        stopCounting(db);
        db.close();
        lost_.erase(db.connectionName());
        settings_[db.connectionName()].czech.reset();
        settings_[db.connectionName()].retired = std::make_shared<std::vector<QByteArray>>();
        if (catalog.isEmpty())
            throw DatabaseError(QStringLiteral("Není zadána databáze (Initial Catalog)."));
        db.setDatabaseName(databaseOf(db, catalog));
        refused_.erase(db.connectionName());
        Settings& st = settings_[db.connectionName()];
        if (!db.open()) {
            // No server of the list takes changes now: one that answers (a standby) is read from, and the
            // next change looks for a writable one again (Connection::requireWritable).
            const QSqlError first = db.lastError();
            bool opened = false;
            if (st.several) {
                db.setConnectOptions(sessionOptions(st, false));
                opened = db.open();
                db.setConnectOptions(sessionOptions(st, true));
            }
            if (!opened)
                throw DatabaseError(failureText(db, first, errorText(first)));
        }
        QSqlQuery q(db);
        // Values travel as they are stored; notices are not errors. A backslash in a literal is only a
        // character, whatever the server's default: the quoting doubles quotes and nothing else.
        // A clinic's database is read from the server's memory, not its disk: priced as a disk's random
        // read, a workplace's rows of a year through (Objekt, DatumCas) lost to reading the year of every
        // workplace through DatumCas (155 ms instead of 5 ms among ten million rows).
        QStringList setup{
            QStringLiteral("set time zone 'UTC'"), QStringLiteral("set client_min_messages=warning"),
            QStringLiteral("set standard_conforming_strings=on"), QStringLiteral("set random_page_cost=1.1")};
        if (settings_[db.connectionName()].readOnly)
            setup << QStringLiteral("set session characteristics as transaction read only");
        for (const QString& s : setup)
            if (!q.exec(s)) {
                const QString text = errorText(q.lastError());
                db.close();
                throw DatabaseError(text);
            }
        // A server from before in_hot_standby was reported is asked once.
        PGconn* conn = pgsql::nativeHandle(db);
        st.recovery = false;
        if (conn && !PQparameterStatus(conn, "in_hot_standby") &&
            q.exec(QStringLiteral("select pg_is_in_recovery()")) && q.next())
            st.recovery = q.value(0).toBool();
    }

    static QString sessionOptions(const Settings& st, bool writable) {
        if (!st.several)
            return st.options;
        return st.options + QStringLiteral(";target_session_attrs=") +
               (writable ? QStringLiteral("read-write") : QStringLiteral("any"));
    }

    void makeCatalog(QSqlDatabase& db, const QString& catalog) override {
        const QString database = databaseOf(db, catalog);
        static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
        if (!plain.match(database).hasMatch())
            throw DatabaseError(QStringLiteral("Neplatný název databáze: ") + database);
        {
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("create database ") + database))
                throw DatabaseError(failureText(db, q.lastError(), errorText(q.lastError())));
        }
        // The comparisons are part of the database: every station and every restore gets them.
        const QString name = db.connectionName() + QStringLiteral(":create");
        withSideConnection(
            name,
            [&] {
                QSqlDatabase fresh = QSqlDatabase::cloneDatabase(db, name);
                fresh.setDatabaseName(database);
                return fresh;
            },
            [](QSqlDatabase& fresh) {
                QSqlQuery q(fresh);
                for (const QString& s : PgsqlDialect::blankInsensitiveComparisons())
                    if (!q.exec(s))
                        throw DatabaseError(errorText(q.lastError()));
            });
    }

    PgsqlDialect dialect_;
    std::map<QString, Settings> settings_;
};

void PgsqlEngine::stopCounting(QSqlDatabase& db) {
    Settings& st = settings_[db.connectionName()];
    if (!st.trips)
        return;
    if (PGconn* conn = db.isOpen() ? pgsql::nativeHandle(db) : nullptr)
        PQuntrace(conn);
    st.log->reset();
    st.trips->close();
    delete st.trips;
    st.trips = nullptr;
}

// The steps go in libpq's pipeline mode, each group closed by a sync: the server runs a group as one
// implicit transaction, committed at its sync, or undone there when a statement of it failed (the
// statements after the failed one are skipped until the sync). A write that must change a row is sent as
// a statement that divides by the number of rows it changed, so that changing none fails on the server
// and undoes its group before anything else of the group is kept.
std::vector<BatchAnswer> PgsqlEngine::sendTogether(QSqlDatabase& db, const std::vector<BatchStep>& steps) {
    PGconn* conn = db.isOpen() ? pgsql::nativeHandle(db) : nullptr;
    const PGTransactionStatusType busy = conn ? PQtransactionStatus(conn) : PQTRANS_UNKNOWN;
    if (busy != PQTRANS_IDLE && busy != PQTRANS_INTRANS)
        throw DatabaseError(
            QStringLiteral("Příkazy nelze odeslat spolu: spojení není volné (%1).").arg(int(busy)));
    std::vector<BatchAnswer> answers(steps.size());
    // Whatever cut the pipeline, the link is lost: it is opened again before its next use.
    const auto lost = [&] {
        lost_.insert(db.connectionName());
        return DatabaseError(failureText(
            db, QSqlError(QString(), QString(), QSqlError::ConnectionError, QStringLiteral("08006")),
            QString::fromUtf8(PQerrorMessage(conn)).trimmed()));
    };
    if (PQenterPipelineMode(conn) != 1)
        throw lost();
    bool sent = true;
    int syncs = 0;
    for (size_t i = 0; i < steps.size() && sent; ++i) {
        const BatchStep& st = steps[i];
        int count = 0;
        QString text = numberedParameters(st.text, count);
        if (st.mustChange)
            text = QStringLiteral("with zmeneno as (") + text +
                   QStringLiteral(" returning 1) select 1/count(*) from zmeneno");
        std::vector<QByteArray> texts(size_t(st.binds.size()));
        std::vector<const char*> values(size_t(st.binds.size()), nullptr);
        for (int b = 0; b < st.binds.size(); ++b) {
            const QVariant& v = st.binds.at(b);
            if (!v.isValid() || v.isNull())
                continue;
            texts[size_t(b)] = batchParam(v);
            values[size_t(b)] = texts[size_t(b)].constData();
        }
        sent = PQsendQueryParams(conn, text.toUtf8().constData(), int(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0) == 1;
        if (sent && (st.endsGroup || i + 1 == steps.size())) {
            sent = PQpipelineSync(conn) == 1;
            ++syncs;
        }
    }
    // The answers in order: each statement's result (then an empty one), each group's sync.
    size_t next = 0;
    int nulls = 0;
    while (syncs > 0 && nulls < 2) {
        PGresult* r = PQgetResult(conn);
        if (!r) {
            ++nulls;
            continue;
        }
        nulls = 0;
        const ExecStatusType status = PQresultStatus(r);
        if (status == PGRES_PIPELINE_SYNC) {
            --syncs;
            PQclear(r);
            continue;
        }
        if (next >= steps.size()) {
            PQclear(r);
            continue;
        }
        BatchAnswer& a = answers[next];
        const BatchStep& st = steps[next];
        ++next;
        if (status == PGRES_PIPELINE_ABORTED) {
            PQclear(r);
            continue;
        }
        a.ran = true;
        if (status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK) {
            if (st.mustChange)
                a.changed = 1;
            else
                a.changed = QByteArray(PQcmdTuples(r)).toInt();
            if (st.read && status == PGRES_TUPLES_OK) {
                a.rows = std::make_shared<PgAnswerRows>(r);
                continue;
            }
        } else {
            const char* code = PQresultErrorField(r, PG_DIAG_SQLSTATE);
            const QString text = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            if (st.mustChange && code && qstrcmp(code, "22012") == 0) {
                a.changed = 0;
                a.error = std::make_exception_ptr(RowChangedError(st.unchanged));
            } else {
                a.error = failure(db,
                                  QSqlError(QStringLiteral("Unable to execute statement"), text,
                                            QSqlError::StatementError, QString::fromLatin1(code ? code : "")),
                                  text);
            }
        }
        PQclear(r);
    }
    // A link left in pipeline mode would refuse every later statement.
    const bool left = PQexitPipelineMode(conn) == 1;
    if (!sent || syncs > 0 || !left || PQstatus(conn) == CONNECTION_BAD) {
        lost_.insert(db.connectionName());
        throw lost();
    }
    return answers;
}

} // namespace

QString lostConnectionText() {
    return QStringLiteral("Spojení s databázovým serverem bylo přerušeno. Zkontrolujte, zda server běží a "
                          "síť je v pořádku, a akci opakujte.");
}

QString Engine::failureText(const QSqlDatabase& db, const QSqlError&, const QString& serverText) const {
    if (!isBroken(db))
        return serverText;
    return lostConnectionText() + QStringLiteral("\r\n") + serverText;
}

std::exception_ptr Engine::failure(const QSqlDatabase& db, const QSqlError& error,
                                   const QString& serverText) const {
    return std::make_exception_ptr(DatabaseError(failureText(db, error, serverText)));
}

std::vector<BatchAnswer> Engine::sendTogether(QSqlDatabase&, const std::vector<BatchStep>&) {
    throw DatabaseError(QStringLiteral("Databázový stroj %1 neodesílá příkazy spolu.").arg(name()));
}

QStringList engineNames() {
    return {QStringLiteral("sqlite"), QStringLiteral("mssql"), QStringLiteral("pgsql")};
}

std::unique_ptr<Engine> makeEngine(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("mssql"))
        return std::make_unique<MssqlEngine>();
    if (n == QLatin1String("pgsql"))
        return std::make_unique<PgsqlEngine>();
    if (n.isEmpty() || n == QLatin1String("sqlite"))
        return std::make_unique<SqliteEngine>();
    return nullptr;
}

} // namespace tk
