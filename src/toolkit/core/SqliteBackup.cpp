#include "SqliteBackup.h"

#include "CzechOrder.h"
#include "Errors.h"
#include "Files.h"

#include <QAtomicInt>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>
#include <algorithm>
#include <sqlite3.h>

namespace tk::sqlite {

namespace {

// Pages copied per step: small enough for the window to repaint often, large enough not to crawl.
constexpr int kPagesPerStep = 64;
// After this many restarts caused by other stations' writes, the rest is copied in one step under one
// read lock, so that a busy database is still backed up.
constexpr int kMaxRestarts = 3;
// How long a locked database is waited for, as long as the connections wait for each other.
constexpr int kBusyMilliseconds = 10000;

QString errorOf(sqlite3* db, int rc) {
    QString text = QString::fromUtf8(sqlite3_errstr(rc));
    if (db) {
        const QString detail = QString::fromUtf8(sqlite3_errmsg(db));
        if (!detail.isEmpty() && detail != text)
            text += QStringLiteral(": ") + detail;
    }
    return text;
}

bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

QString quoted(QString name) {
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// A read statement on a raw handle, run to its end: its rows as text, or the code it failed with.
struct Run {
    int rc = SQLITE_OK;
    QList<QStringList> rows;
};

Run run(sqlite3* db, const QString& sql, const QString& bound = QString()) {
    Run r;
    sqlite3_stmt* st = nullptr;
    r.rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    if (r.rc == SQLITE_OK && !bound.isNull())
        r.rc = sqlite3_bind_text(st, 1, bound.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    while (r.rc == SQLITE_OK) {
        const int step = sqlite3_step(st);
        if (step != SQLITE_ROW) {
            if (step != SQLITE_DONE)
                r.rc = step;
            break;
        }
        QStringList row;
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        r.rows << row;
    }
    sqlite3_finalize(st);
    return r;
}

// A backup holds no index in the program's own collation, so that any tool that reads SQLite can check
// and change it; the program makes such an index again where it is missing when it opens the database.
void withoutOwnCollation(sqlite3* db) {
    const Run own =
        run(db,
            QStringLiteral("select name from sqlite_schema where type='index' and "
                           "lower(sql) like ?"),
            QStringLiteral("%collate ") + QLatin1String(czech::kSqliteCollation) + QLatin1Char('%'));
    if (own.rc != SQLITE_OK)
        throw DatabaseError(errorOf(db, own.rc));
    for (const QStringList& index : own.rows) {
        const Run dropped = run(db, QStringLiteral("drop index ") + quoted(index.value(0)));
        if (dropped.rc != SQLITE_OK)
            throw DatabaseError(errorOf(db, dropped.rc));
    }
}

// A raw connection to a file, closed however the work ends.
class Handle {
public:
    Handle(const QString& file, bool readOnly) {
        const int flags =
            (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_URI;
        const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db_, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text = errorOf(db_, rc) + QStringLiteral(" (") + file + QLatin1Char(')');
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError(text);
        }
        sqlite3_busy_timeout(db_, kBusyMilliseconds);
        // A check reads the indexes, the clients' one in Czech order among them.
        addCzechCollation(db_);
    }
    ~Handle() { close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    void close() {
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// Copies the whole database `from` into `to` in steps. A write of another connection to the source makes
// the copy start again; it never mixes pages from before and after a write.
void copy(sqlite3* from, sqlite3* to, const Progress& progress) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        throw DatabaseError(errorOf(to, sqlite3_errcode(to)));
    int restarts = 0;
    int lastRemaining = -1;
    QElapsedTimer busy;
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(backup, restarts >= kMaxRestarts ? -1 : kPagesPerStep);
        const int remaining = sqlite3_backup_remaining(backup);
        if (lastRemaining >= 0 && remaining > lastRemaining)
            ++restarts;
        lastRemaining = remaining;
        if (rc == SQLITE_DONE)
            break;
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) {
            if (!busy.isValid())
                busy.start();
            else if (busy.elapsed() > kBusyMilliseconds)
                break;
            sqlite3_sleep(20);
        } else if (rc == SQLITE_OK) {
            busy.invalidate();
        } else {
            break;
        }
        if (progress)
            progress();
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw DatabaseError(errorOf(to, rc));
    if (finished != SQLITE_OK)
        throw DatabaseError(errorOf(to, finished));
}

void copyFile(const QString& from, const QString& to, const Progress& progress) {
    Handle source(from, true);
    Handle target(to, false);
    copy(source.get(), target.get(), progress);
}

// A work file of a restore with its journals; a journal left by a stopped restore must never be rolled
// into a new file of the same name.
void removeWorkFile(const QString& file) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(file + QLatin1String(suffix));
}

// A new, empty file that only its owner can read: the copies a restore makes hold the clinic's data.
// SQLite gives its journals the permissions of their database.
void createPrivate(const QString& file) {
    removeWorkFile(file);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw DatabaseError(QStringLiteral("Soubor %1 nelze vytvořit: %2")
                                .arg(QDir::toNativeSeparators(file), f.errorString()));
}

// A copy of a file as it is, readable by its owner alone.
void copyPrivate(const QString& from, const QString& to) {
    createPrivate(to);
    QFile source(from), target(to);
    bool ok = source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly);
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        ok = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    if (!ok || !target.flush()) {
        target.close();
        QFile::remove(to);
        throw DatabaseError(QStringLiteral("Databázi %1 nelze uschovat.").arg(from));
    }
}

// A database copied into a new file readable by its owner alone.
void copyFilePrivate(const QString& from, const QString& to, const Progress& progress) {
    createPrivate(to);
    copyFile(from, to, progress);
}

// Opens the file through Qt's driver, read only, for the checks.
void inspect(const QString& file, const std::function<void(QSqlDatabase&)>& check) {
    static QAtomicInt counter;
    const QString name = QStringLiteral("tk:inspect:%1").arg(counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
        db.setDatabaseName(file);
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text());
            if (sqlite3* handle = nativeHandle(db))
                addCzechCollation(handle);
            {
                QSqlQuery q(db);
                if (!q.exec(QStringLiteral("pragma integrity_check")))
                    throw DatabaseError(q.lastError().text());
                if (!q.next() || q.value(0).toString() != QLatin1String("ok"))
                    throw DatabaseError(QStringLiteral("Soubor %1 je poškozen.").arg(file));
            }
            if (check)
                check(db);
        } catch (const DatabaseError& e) {
            failure =
                e.message().isEmpty() ? QStringLiteral("Soubor %1 není databáze.").arg(file) : e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isNull())
        throw DatabaseError(failure);
}

// Writes into a copy the program has made, through Qt's driver, in one transaction.
void amend(const QString& file, const std::function<void(QSqlDatabase&)>& write) {
    static QAtomicInt counter;
    const QString name = QStringLiteral("tk:amend:%1").arg(counter.fetchAndAddRelaxed(1));
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.setDatabaseName(file);
        try {
            if (!db.open())
                throw DatabaseError(db.lastError().text());
            if (sqlite3* handle = nativeHandle(db))
                addCzechCollation(handle);
            if (!db.transaction())
                throw DatabaseError(db.lastError().text());
            write(db);
            if (!db.commit())
                throw DatabaseError(db.lastError().text());
        } catch (const DatabaseError& e) {
            db.rollback();
            failure = e.message();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!failure.isNull())
        throw DatabaseError(failure);
}

// Whether the file is a damaged database; read through in full, as a restore reads it anyway.
bool isDamaged(const QString& file) {
    try {
        Handle h(file, true);
        return !damage(h.get(), true).isNull();
    } catch (const DatabaseError&) {
        return false; // not opened at all: the restore reports why
    }
}

// A damaged database cannot be copied into page by page. The restored database is made beside it and
// takes its name once it passes the checks; the damaged file is kept next to it for the user.
void replaceDamaged(const QString& target, const RestoreRequest& request) {
    const QString fresh = target + QStringLiteral(".obnova");
    const QString kept = target + QStringLiteral(".poskozena");
    // The restored file takes the place of the database and keeps what the database allowed.
    const QFileDevice::Permissions permissions = QFile::permissions(target);
    bool keeping = false;
    try {
        copyFilePrivate(request.file, fresh, request.progress);
        inspect(fresh, request.check);
        keeping = true;
        copyPrivate(target, kept);
        // The damaged file's write-ahead log belongs to it: kept with it, and never rolled into the
        // restored file that takes its name.
        if (QFileInfo(target + QStringLiteral("-wal")).size() > 0)
            copyPrivate(target + QStringLiteral("-wal"), kept + QStringLiteral("-wal"));
        QFile::remove(target + QStringLiteral("-wal"));
        QFile::remove(target + QStringLiteral("-shm"));
        replaceFile(fresh, target);
        QFile::setPermissions(target, permissions);
    } catch (...) {
        removeWorkFile(fresh);
        if (keeping)
            removeWorkFile(kept);
        throw;
    }
}

int exec(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
}

// The width of a character column ("char(5)", "varchar(30)"), 0 for other types.
int widthOf(const QString& type) {
    const qsizetype open = type.indexOf(QLatin1Char('('));
    return open < 0 ? 0 : QStringView(type).mid(open + 1).chopped(1).toInt();
}

// Whether a text is what the program writes: valid UTF-8 without NUL (the program stores no other).
void validText(sqlite3_context* context, int, sqlite3_value** values) {
    if (sqlite3_value_type(values[0]) != SQLITE_TEXT) {
        sqlite3_result_int(context, 1);
        return;
    }
    const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(values[0]));
    const int size = sqlite3_value_bytes(values[0]);
    // RFC 3629: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool ok = true;
    for (int i = 0; ok && i < size;) {
        const unsigned char c = bytes[i];
        int more = 0;
        unsigned int min = 0, cp = 0;
        if (c == 0) {
            ok = false;
            break;
        }
        if (c < 0x80) {
            ++i;
            continue;
        }
        if ((c & 0xe0) == 0xc0)
            more = 1, min = 0x80, cp = c & 0x1f;
        else if ((c & 0xf0) == 0xe0)
            more = 2, min = 0x800, cp = c & 0x0f;
        else if ((c & 0xf8) == 0xf0)
            more = 3, min = 0x10000, cp = c & 0x07;
        else {
            ok = false;
            break;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= size || (bytes[i + k] & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (bytes[i + k] & 0x3f);
        }
        ok = ok && cp >= min && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        i += more + 1;
    }
    sqlite3_result_int(context, ok ? 1 : 0);
}

// The conditions true for a stored value that the program would never have written into the column as
// it declares it, each with what is wrong with it.
std::vector<std::pair<QString, QString>> misfits(const ColumnDef& c) {
    const QString col = quoted(c.name);
    const QString type = c.type.trimmed().toLower();
    const QString wrongType = QStringLiteral("neodpovídají jeho typu");
    if (type == QLatin1String("int") || type == QLatin1String("bit"))
        return {{QStringLiteral("typeof(%1) not in ('integer','null')").arg(col), wrongType},
                // What the other engines' int holds, and the program reads.
                {QStringLiteral("%1 not between -2147483648 and 2147483647").arg(col),
                 QStringLiteral("leží mimo rozsah celých čísel")}};
    if (type == QLatin1String("datetime"))
        return {
            {QStringLiteral("typeof(%1) not in ('text','null')").arg(col), wrongType},
            // Exactly the form the program stores, of a day and a time that exist (a modifier makes
            // SQLite carry 30 February over into March).
            {QStringLiteral(
                 "length(%1)<>23 or strftime('%Y-%m-%d %H:%M:%f',%1,'+0 days') is not (%1 collate binary)")
                 .arg(col),
             QStringLiteral("nemají tvar data a času, v němž je program ukládá")}};
    std::vector<std::pair<QString, QString>> out{
        {QStringLiteral("typeof(%1) not in ('text','null')").arg(col), wrongType},
        {QStringLiteral("not kalendo_platny_text(%1)").arg(col),
         QStringLiteral("nejsou platný text (UTF-8 bez znaku NUL)")}};
    if (const int width = widthOf(type); width > 0)
        out.emplace_back(QStringLiteral("length(%1)>%2").arg(col).arg(width),
                         QStringLiteral("jsou delší než %1 znaků").arg(width));
    return out;
}

// The rows of the program's tables in the backup, copied into a database of the program's own making
// at `staged`: the backup is read as data, never as a database whose schema or code could take effect.
void stage(const QString& backup, const QString& staged, const RestoreRequest& request) {
    createPrivate(staged);
    Handle h(staged, false);
    sqlite3* db = h.get();
    const auto fail = [&](const QString& text) {
        h.close();
        removeWorkFile(staged);
        throw DatabaseError(text);
    };
    for (const QString& statement : request.schema)
        if (exec(db, statement) != SQLITE_OK)
            fail(errorOf(db, sqlite3_errcode(db)));
    if (sqlite3_create_function_v2(db, "kalendo_platny_text", 1,
                                   SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_DIRECTONLY, nullptr,
                                   &validText, nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(errorOf(db, sqlite3_errcode(db)));
    const QString name = QDir::toNativeSeparators(backup);
    // Read only: nothing in the backup is written, so none of its triggers can fire.
    const QString uri =
        QStringLiteral("file:") +
        QString::fromUtf8(QUrl::toPercentEncoding(QFileInfo(backup).absoluteFilePath(), "/")) +
        QStringLiteral("?mode=ro");
    sqlite3_stmt* attach = nullptr;
    sqlite3_prepare_v2(db, "attach database ? as zaloha", -1, &attach, nullptr);
    sqlite3_bind_text(attach, 1, uri.toUtf8().constData(), -1, SQLITE_TRANSIENT);
    const int attached = sqlite3_step(attach);
    sqlite3_finalize(attach);
    if (attached != SQLITE_DONE)
        fail(QStringLiteral("Soubor %1 není databáze.").arg(name));
    if (exec(db, QStringLiteral("begin")) != SQLITE_OK)
        fail(errorOf(db, sqlite3_errcode(db)));
    for (const auto& [table, columns] : request.tables) {
        // Only tables, only the program's columns.
        const Run present =
            run(db, QStringLiteral("select lower(name) from pragma_table_info(?,'zaloha')"), table);
        if (present.rc != SQLITE_OK)
            fail(errorOf(db, present.rc));
        const Run kind = run(
            db,
            QStringLiteral("select type, rootpage, sql from zaloha.sqlite_schema where lower(name)=lower(?)"),
            table);
        if (kind.rows.isEmpty() && request.optionalTables.contains(table, Qt::CaseInsensitive))
            continue;
        if (present.rows.isEmpty() || kind.rows.value(0).value(0) != QLatin1String("table"))
            fail(QStringLiteral("Záloze %1 chybí tabulka %2.").arg(name, table));
        // A virtual table (full-text search, a module of another program) is no table of the program's:
        // its rows are whatever its module makes of them.
        if (kind.rows.value(0).value(1).toLongLong() <= 0 ||
            kind.rows.value(0).value(2).trimmed().startsWith(QLatin1String("create virtual"),
                                                             Qt::CaseInsensitive))
            fail(QStringLiteral("Záloha %1: tabulka %2 není obyčejnou tabulkou databáze.").arg(name, table));
        QStringList names, selected, counted;
        std::vector<std::pair<QString, QString>> found; // the column and what is wrong, per count
        for (const ColumnDef& c : columns) {
            if (!std::any_of(present.rows.begin(), present.rows.end(),
                             [&](const QStringList& r) { return r.value(0) == c.name.toLower(); }))
                fail(QStringLiteral("Záloze %1 chybí sloupec %2 tabulky %3.").arg(name, c.name, table));
            for (const auto& [condition, why] : misfits(c)) {
                counted << QStringLiteral("total(%1)").arg(condition);
                found.emplace_back(c.name, why);
            }
            names << quoted(c.name);
            selected << (c.notNullDefault.isEmpty()
                             ? quoted(c.name)
                             : QStringLiteral("coalesce(%1,%2)").arg(quoted(c.name), c.notNullDefault));
        }
        // Every condition in one pass over the table, however many rows it has.
        const Run wrong = run(
            db,
            QStringLiteral("select %1 from zaloha.%2").arg(counted.join(QLatin1Char(',')), quoted(table)));
        if (wrong.rc != SQLITE_OK)
            fail(errorOf(db, wrong.rc));
        for (size_t i = 0; i < found.size(); ++i)
            if (wrong.rows.value(0).value(int(i)).toDouble() > 0)
                fail(QStringLiteral("Záloha %1: hodnoty sloupce %2 tabulky %3 %4.")
                         .arg(name, found[i].first, table, found[i].second));
        if (exec(db, QStringLiteral("insert into main.%1 (%2) select %3 from zaloha.%1")
                         .arg(quoted(table), names.join(QLatin1Char(',')),
                              selected.join(QLatin1Char(',')))) != SQLITE_OK)
            fail(QStringLiteral("Záloha %1: řádky tabulky %2 nelze převzít (%3).")
                     .arg(name, table, errorOf(db, sqlite3_errcode(db))));
    }
    if (exec(db, QStringLiteral("commit")) != SQLITE_OK ||
        exec(db, QStringLiteral("detach database zaloha")) != SQLITE_OK)
        fail(errorOf(db, sqlite3_errcode(db)));
}

} // namespace

namespace {
int compareCzech(void*, int aBytes, const void* a, int bBytes, const void* b) {
    return czech::compareUtf8(static_cast<const char*>(a), aBytes, static_cast<const char*>(b), bBytes);
}
} // namespace

void addCzechCollation(sqlite3* db) {
    sqlite3_create_collation_v2(db, czech::kSqliteCollation, SQLITE_UTF8, nullptr, &compareCzech, nullptr);
}

sqlite3* nativeHandle(const QSqlDatabase& db) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DatabaseError(QStringLiteral("Spojení nemá databázi SQLite."));
    auto* h = *static_cast<sqlite3* const*>(handle.constData());
    if (!h)
        throw DatabaseError(QStringLiteral("Spojení k databázi není otevřeno."));
    return h;
}

QString damage(sqlite3* db, bool thorough) {
    if (thorough) {
        const Run check = run(db, QStringLiteral("pragma quick_check"));
        if (isDamage(check.rc))
            return errorOf(db, check.rc);
        if (check.rc == SQLITE_OK && !check.rows.isEmpty() &&
            check.rows.first().value(0) != QLatin1String("ok"))
            return QStringLiteral("quick_check: ") + check.rows.first().value(0);
        return {};
    }
    // A copy cut short fails at the first read (the header counts more pages than the file has). Damaged
    // pages are found where the reads pass: the roots, the first pages, and the last ones, which were
    // written last and are where an interrupted write leaves its damage.
    const Run schema = run(db, QStringLiteral("select type, name, tbl_name from sqlite_schema "
                                              "where rootpage>0 and type in ('table','index')"));
    if (isDamage(schema.rc))
        return errorOf(db, schema.rc);
    for (const QStringList& b : schema.rows) {
        const QString name = quoted(b.value(1)), table = quoted(b.value(2));
        QStringList reads;
        if (b.value(0) == QLatin1String("table")) {
            reads << QStringLiteral("select * from %1 not indexed limit 1").arg(name)
                  << QStringLiteral("select * from %1 not indexed order by rowid desc limit 1").arg(name);
        } else {
            reads << QStringLiteral("select 1 from %1 indexed by %2 limit 1").arg(table, name);
            // The index's own order reversed, so that the scan starts at its other end instead of sorting.
            const Run first = run(
                db,
                QStringLiteral("select name, coll, desc from pragma_index_xinfo(?) where key order by seqno "
                               "limit 1"),
                b.value(1));
            if (isDamage(first.rc))
                return errorOf(db, first.rc);
            if (!first.rows.isEmpty() && !first.rows.first().value(0).isEmpty()) {
                const QStringList& c = first.rows.first();
                reads << QStringLiteral("select 1 from %1 indexed by %2 order by %3 collate %4 %5 limit 1")
                             .arg(table, name, quoted(c.value(0)), quoted(c.value(1)),
                                  c.value(2) == QLatin1String("1") ? QStringLiteral("asc")
                                                                   : QStringLiteral("desc"));
            }
        }
        for (const QString& read : reads)
            if (const Run r = run(db, read); isDamage(r.rc))
                return errorOf(db, r.rc);
    }
    return {};
}

QString damagedFileText(const QString& file) {
    return QStringLiteral("Soubor %1 je poškozený: databázi v něm nelze přečíst.")
        .arg(QDir::toNativeSeparators(file));
}

void backupToFile(sqlite3* source, const QString& file, const Progress& progress) {
    // An older backup in the file stays whole until the new one is complete.
    const QString part = file + QStringLiteral(".part");
    // The unfinished copy goes with the files SQLite keeps beside it while writing it.
    const auto removePart = [&part] {
        for (const QString& suffix :
             {QString(), QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(part + suffix);
    };
    removePart();
    try {
        Handle target(part, false);
        copy(source, target.get(), progress);
        withoutOwnCollation(target.get());
        // The copy takes the database's write-ahead log mode with its pages: a backup file is one file,
        // and checking it read-only leaves no log files beside it.
        if (const int rc =
                sqlite3_exec(target.get(), "pragma journal_mode=delete", nullptr, nullptr, nullptr);
            rc != SQLITE_OK)
            throw DatabaseError(errorOf(target.get(), rc));
        target.close();
        replaceFile(part, file);
    } catch (const DatabaseError& e) {
        removePart();
        if (!e.message().startsWith(QString::fromUtf8(sqlite3_errstr(SQLITE_FULL))))
            throw;
        throw DatabaseError(
            QStringLiteral("Na disku se složkou zálohy %1 došlo místo, záloha nebyla zapsána.\r\n"
                           "Nedokončený soubor zálohy byl odstraněn, databáze zůstala beze "
                           "změny. Uvolněte místo na disku nebo zvolte jinou složku.")
                .arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    } catch (...) {
        removePart();
        throw;
    }
}

void restoreFile(const QString& target, const RestoreRequest& given) {
    if (QFileInfo::exists(target) &&
        QFileInfo(given.file).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        throw DatabaseError(QStringLiteral("Zvolený soubor je sama obnovovaná databáze."));
    inspect(given.file, given.check);
    // What replaces the database is the backup's rows in the program's own tables, made and checked
    // beside the database before anything of it is touched.
    RestoreRequest request = given;
    if (given.checkRows)
        request.check = [&given](QSqlDatabase& db) {
            if (given.check)
                given.check(db);
            given.checkRows(db);
        };
    const QString staged = target + QStringLiteral(".data");
    struct Cleanup {
        QString file;
        ~Cleanup() {
            if (!file.isEmpty())
                removeWorkFile(file);
        }
    } cleanup;
    if (!given.schema.isEmpty()) {
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throw DatabaseError(
                QStringLiteral("Složku %1 nelze vytvořit.").arg(QFileInfo(target).absolutePath()));
        cleanup.file = staged;
        stage(given.file, staged, given);
        inspect(staged, request.check);
        if (given.finish)
            amend(staged, given.finish);
        request.file = staged;
    }

    const bool existed = QFileInfo::exists(target);
    if (existed && isDamaged(target)) {
        replaceDamaged(target, request);
        return;
    }
    // A database restored onto a station that has none yet may lack its folder too.
    if (!existed && !QDir().mkpath(QFileInfo(target).absolutePath()))
        throw DatabaseError(
            QStringLiteral("Složku %1 nelze vytvořit.").arg(QFileInfo(target).absolutePath()));
    const QString kept = target + QStringLiteral(".pred-obnovou");
    struct Kept {
        QString file;
        ~Kept() {
            if (!file.isEmpty())
                removeWorkFile(file);
        }
    } keptCleanup;
    if (existed) {
        keptCleanup.file = kept;
        try {
            copyFilePrivate(target, kept, request.progress);
        } catch (const DatabaseError&) {
            // A database too damaged to be read page by page is kept as the file it is.
            copyPrivate(target, kept);
        }
    }
    // The backup is copied into the database in place: a station that still has the file open sees the
    // restored content instead of writing on into a replaced file, and the copy is one transaction.
    try {
        copyFile(request.file, target, request.progress);
        inspect(target, request.check);
    } catch (...) {
        if (!existed) {
            QFile::remove(target);
            throw;
        }
        try {
            copyFile(kept, target, request.progress);
        } catch (...) {
            // The only whole copy of the old data stays.
            keptCleanup.file.clear();
            throw DatabaseError(QStringLiteral("Obnovená databáze nejde otevřít a původní nelze vrátit; "
                                               "zůstala uschována v souboru %1.")
                                    .arg(kept));
        }
        throw;
    }
}

void removeRestoreLeftovers(const QString& target) {
    // The database is whole (it has just been opened and checked), so the copy of the old data that a
    // stopped restore kept aside is not needed either.
    for (const char* suffix : {".data", ".obnova", ".pred-obnovou"})
        removeWorkFile(target + QLatin1String(suffix));
}

void vacuum(QSqlDatabase& db, const Progress& progress) {
    sqlite3* h = nativeHandle(db);
    if (progress) {
        sqlite3_progress_handler(
            h, 20000,
            [](void* context) {
                (*static_cast<const Progress*>(context))();
                return 0;
            },
            const_cast<Progress*>(&progress));
    }
    QSqlQuery q(db);
    const bool ok = q.exec(QStringLiteral("vacuum"));
    const int code = sqlite3_errcode(h) & 0xff;
    sqlite3_progress_handler(h, 0, nullptr, nullptr);
    if (!ok && code != SQLITE_BUSY && code != SQLITE_LOCKED)
        throw DatabaseError(q.lastError().text());
    // The compacted pages are in the write-ahead log until they are moved into the file: only then is
    // the space given back. A station reading just then leaves it to the next checkpoint.
    if (ok)
        QSqlQuery(db).exec(QStringLiteral("pragma wal_checkpoint(truncate)"));
}

} // namespace tk::sqlite
