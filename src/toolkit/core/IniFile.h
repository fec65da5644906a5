#pragma once

#include <QString>
#include <map>

namespace tk {

// A settings file read with private-profile semantics: a missing file, section or key gives the default,
// a key that is present with an empty value gives the empty text; section and key names match without
// regard to case. Every character after the first '=' up to the end of the line is the value, blanks around
// it trimmed; a line starting with ';' or '#' is a comment. Lines end with CR LF, LF or CR alone. The text
// is UTF-16 (little or big endian) when it starts with that byte-order mark, else UTF-8 when it is valid
// UTF-8, else the Czech ANSI code page. The file is read once when opened and never written.
//
// It is not trusted: a file that cannot be read as such a text (it cannot be opened, holds a NUL
// character, is larger than kMaxSize bytes, has a line longer than kMaxLine characters, is not valid
// UTF-16 after its mark) gives no values at all, and error() says why.
class IniFile {
public:
    static constexpr qsizetype kMaxSize = 1024 * 1024;
    static constexpr qsizetype kMaxLine = 64 * 1024;

    explicit IniFile(const QString& path);
    QString fileName() const { return path_; }
    // There is something at the path, readable or not.
    bool exists() const { return exists_; }
    // Why the file that is there cannot be used, in Czech and naming it; empty when it was read (or there
    // is none).
    QString error() const { return error_; }
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    QString path_;
    bool exists_ = false;
    QString error_;
    std::map<QString, QString> values_; // "section\nkey" in lower case -> value
};

} // namespace tk
