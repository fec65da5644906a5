#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>

namespace tk {

// The silent abort: unwinds to the event loop without any message; the operation that raised it does not
// take place.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

[[noreturn]] void abort();

// A database error carries the server's (or the toolkit's) text, shown by the general error report.
class DatabaseError : public std::runtime_error {
public:
    explicit DatabaseError(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A file that was to be opened as a database is none (empty, damaged or of another kind).
class NotADatabaseError : public DatabaseError {
public:
    explicit NotADatabaseError(const QString& message, const QString& file = QString())
        : DatabaseError(message), file_(file) {}
    QString file() const { return file_; } // the file, when known

private:
    QString file_;
};

// A row that was to be updated or deleted no longer holds what the dataset read: another station changed
// or deleted it meanwhile. Nothing was written.
class RowChangedError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The settings name the database server in a form the engine cannot take (a malformed list of servers):
// nothing was connected; the text says what is wrong, in Czech.
class ServerAddressError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The server the station is connected to takes no changes now (a standby whose primary is away): the
// write was refused before anything was written.
class ReadOnlyServerError : public DatabaseError {
public:
    ReadOnlyServerError();
};
// What a station tells its user while only a server that takes no changes answers.
QString readOnlyServerText();

// A database engine's own text (SQLite, PostgreSQL, SQL Server) of a common failure a receptionist can
// act on (a full disk, a database busy at another station, one that may only be read, a file that cannot
// be opened) told in Czech first, with the engine's text kept below it as a detail; any other text as it
// stands.
QString readableDatabaseText(const QString& text);
// What readableDatabaseText says of a full disk under the database.
QString fullDiskText();

// The text an error report shows for an error; none for the silent abort.
std::optional<QString> messageOf(std::exception_ptr error);

} // namespace tk
