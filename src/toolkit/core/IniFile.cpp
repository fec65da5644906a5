#include "IniFile.h"

#include "Cp1250.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <optional>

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

// Reads the lines of the file, each ended by CR LF, LF or CR. Every character after the first '=' up to
// the end of the line belongs to the value (a ';' too: passwords and folders hold it), so the
// general-purpose readers that take it for a comment, or cut long lines, are of no use here. Returns the
// number of the first line that is too long, or 0.
int parse(const QString& text, std::map<QString, QString>& values) {
    QString section;
    qsizetype start = 0;
    int number = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        const QStringView raw = QStringView(text).mid(start, end - start);
        start = end + 1;
        if (end + 1 < text.size() && text.at(end) == QLatin1Char('\r') &&
            text.at(end + 1) == QLatin1Char('\n'))
            ++start;
        ++number;
        if (raw.size() > IniFile::kMaxLine)
            return number; // no sensible setting; taken cut it would be another value
        const QStringView line = trimmed(raw);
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
    return 0;
}

// The text of the file's bytes, or why they are no text of a settings file.
std::optional<QString> decode(const QByteArray& bytes, QString& why) {
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        const QByteArray body = bytes.mid(2);
        QStringDecoder utf16(le ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        const QString text = utf16(body);
        // The decoder lets half a surrogate pair through; such a text is no more valid than a cut one.
        bool halfPair = false;
        for (qsizetype i = 0; i < text.size() && !halfPair; ++i) {
            if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i;
            else
                halfPair = text.at(i).isSurrogate();
        }
        if (body.size() % 2 != 0 || utf16.hasError() || halfPair) {
            why = QStringLiteral("není platný text UTF-16");
            return std::nullopt;
        }
        if (text.contains(QChar(0))) {
            why = QStringLiteral("obsahuje znak NUL");
            return std::nullopt;
        }
        return text;
    }
    if (bytes.contains('\0')) {
        why = QStringLiteral("obsahuje znak NUL (text v UTF-16 musí začínat značkou pořadí bajtů)");
        return std::nullopt;
    }
    // The sibling program writes the file in the Czech ANSI code page; a file that is valid UTF-8 (edited
    // by hand, or written by a newer tool) is kept as UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        text = fromCp1250(bytes);
    }
    return text;
}

// Reads the file's values; returns why it cannot be used, or empty.
QString load(const QString& path, std::map<QString, QString>& values) {
    if (QFileInfo(path).isDir())
        return QStringLiteral("je to složka, ne soubor");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("soubor nelze otevřít (%1)").arg(file.errorString());
    const QByteArray bytes = file.read(IniFile::kMaxSize + 1);
    if (file.error() != QFileDevice::NoError)
        return QStringLiteral("čtení selhalo (%1)").arg(file.errorString());
    if (bytes.size() > IniFile::kMaxSize)
        return QStringLiteral("je větší než %1 MiB").arg(IniFile::kMaxSize / (1024 * 1024));
    QString why;
    const std::optional<QString> text = decode(bytes, why);
    if (!text)
        return why;
    if (const int line = parse(*text, values))
        return QStringLiteral("řádek %1 je delší než %2 znaků").arg(line).arg(IniFile::kMaxLine);
    return {};
}

} // namespace

IniFile::IniFile(const QString& path) : path_(path) {
    if (!QFileInfo::exists(path))
        return;
    exists_ = true;
    const QString why = load(path, values_);
    if (why.isEmpty())
        return;
    // Nothing of a file that is not what it should be is used.
    values_.clear();
    error_ = QStringLiteral("Soubor nastavení %1 nelze přečíst: %2.\r\nProgram se bez něj k databázi "
                            "nepřipojí; opravte jej nebo jej nahraďte platným.")
                 .arg(QDir::toNativeSeparators(path_), why);
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const auto it = values_.find(keyOf(section, key));
    return it == values_.end() ? defaultValue : it->second;
}

} // namespace tk
