#include "IniFile.h"

#include "Cp1250.h"

#include <QFile>
#include <QStringDecoder>

namespace tk {

namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || (c >= QLatin1Char('\t') && c <= QLatin1Char('\r'));
}

// Only ASCII blanks are trimmed: a no-break space at the end of a password is part of it.
QStringView trimmed(QStringView s) {
    while (!s.isEmpty() && isBlank(s.front()))
        s = s.mid(1);
    while (!s.isEmpty() && isBlank(s.back()))
        s.chop(1);
    return s;
}

QString keyOf(const QString& section, const QString& key) {
    return section.trimmed().toLower() + QLatin1Char('\n') + key.trimmed().toLower();
}

// Reads the lines of the file. Every character after the first '=' up to the end of the line belongs to
// the value (a ';' too: passwords and folders hold it), so the general-purpose readers that take it for a
// comment, or cut long lines, are of no use here.
void parse(const QString& text, std::map<QString, QString>& values) {
    QString section;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QStringView line = trimmed(QStringView(text).mid(start, end - start));
        start = end + 1;
        if (line.size() > IniFile::kMaxLine)
            continue; // no sensible setting, and cut it would be another value
        if (line.isEmpty() || line.front() == QLatin1Char(';') || line.front() == QLatin1Char('#'))
            continue;
        if (line.front() == QLatin1Char('[')) {
            const qsizetype close = line.indexOf(QLatin1Char(']'));
            if (close > 0)
                section = line.mid(1, close - 1).toString();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0)
            continue;
        const QStringView key = trimmed(line.left(equals));
        if (key.isEmpty())
            continue;
        // The first occurrence of a key counts.
        values.emplace(keyOf(section, key.toString()), trimmed(line.mid(equals + 1)).toString());
    }
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    exists_ = true;
    // The file is not trusted: what lies beyond the size limit is left unread, and so is the line the
    // limit cuts, so that no value is taken shortened.
    QByteArray bytes = file.read(kMaxSize + 1);
    if (bytes.size() > kMaxSize)
        bytes.truncate(bytes.lastIndexOf('\n', kMaxSize - 1) + 1);
    // The text ends at a NUL character, as it always has.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    // The sibling program writes the file in the Czech ANSI code page; a file that is valid UTF-8 (edited
    // by hand, or written by a newer tool) is kept as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        text = fromCp1250(bytes);
    }
    parse(text, values_);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto it = values_.find(keyOf(section, key));
    return it == values_.end() ? defaultValue : it->second;
}

} // namespace tk
