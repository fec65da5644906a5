#pragma once

#include <QString>
#include <map>

namespace tk {

// A settings file read with private-profile semantics: a missing file, section or key gives the default,
// a key that is present with an empty value gives the empty text; section and key names match without
// regard to case. Every character after the first '=' up to the end of the line is the value, blanks around
// it trimmed; a line starting with ';' or '#' is a comment. The file is read once when opened and never
// written. It is not trusted: only its first kMaxSize bytes are read, and a line longer than kMaxLine
// characters is ignored as a whole.
class IniFile {
public:
    static constexpr qsizetype kMaxSize = 1024 * 1024;
    static constexpr qsizetype kMaxLine = 64 * 1024;

    explicit IniFile(const QString& path);
    QString fileName() const { return path_; }
    bool exists() const { return exists_; }
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;

private:
    QString path_;
    bool exists_ = false;
    std::map<QString, QString> values_; // "section\nkey" in lower case -> value
};

} // namespace tk
