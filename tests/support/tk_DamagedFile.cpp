/*
 * Damages SQLite database files on purpose for tests: pageSize reads the page size from the file
 * header, pageOf finds a page number with a read-only query, overwritePages fills whole pages with
 * repeatable noise, and truncateFile shortens the file.
 */
#include "tk_DamagedFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace tktest {

int pageSize(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = f.read(100);
    if (header.size() < 100 || !header.startsWith("SQLite format 3"))
        return 0;
    // The header stores the page size big-endian at bytes 16 and 17; the value 1 stands for 65536,
    // which two bytes cannot hold.
    const int size = (uchar(header[16]) << 8) | uchar(header[17]);
    return size == 1 ? 65536 : size;
}

int pageOf(const QString& file, const QString& query) {
    QList<int> pages;
    const QString name = QStringLiteral("tktest:pageOf");
    {
        // The scope ends the database handle before removeDatabase, which Qt needs to drop the
        // named connection cleanly.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(query);
            while (q.next())
                pages << q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Zero rows or several rows both give 0, so an ambiguous query damages nothing.
    return pages.size() == 1 ? pages.front() : 0;
}

bool overwritePages(const QString& file, int first, int count) {
    const int size = pageSize(file);
    QFile f(file);
    // The pages to overwrite must lie wholly inside the file: with 4096-byte pages, first 2 and
    // count 3 need at least 16384 bytes, and the write covers bytes 4096 to 16383.
    if (size == 0 || first < 1 || !f.open(QIODevice::ReadWrite) ||
        f.size() < qint64(first - 1 + count) * size)
        return false;
    // The seed depends only on the range, so the same call writes the same noise on every run.
    QRandomGenerator noise(quint32(first * 7919 + count));
    QByteArray bytes(qsizetype(count) * size, Qt::Uninitialized);
    for (char& c : bytes)
        c = char(noise.bounded(256));
    return f.seek(qint64(first - 1) * size) && f.write(bytes) == bytes.size();
}

bool truncateFile(const QString& file, qint64 size) {
    QFile f(file);
    // A size above the file's is refused, so this never lengthens the file.
    return f.size() >= size && f.resize(size);
}

} // namespace tktest
