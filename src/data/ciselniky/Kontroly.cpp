/*
 * Normalises and checks codes and birth numbers typed by users. BezMezer strips the blanks that
 * the other functions all start from. DoplnNulami pads the stripped text with zeros. PosudRC sorts
 * a birth number by its digits, its length and the multiple-of-11 rule.
 */
#include "Kontroly.h"

#include "toolkit/core/Field.h"

QString BezMezer(const QString& text) {
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

// Example: " 12" at width 4 strips to "12" and becomes "0012".
QString DoplnNulami(const QString& text, int width) {
    const QString stripped = BezMezer(text);
    if (stripped.size() >= width)
        return stripped;
    return QString(width - stripped.size(), QLatin1Char('0')) + stripped;
}

namespace {

bool jenCislice(const QString& text) {
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A ten-digit number is a multiple of 11; the numbers issued before 1985 (born 1954 to 1984) whose first
// nine digits leave the remainder 10 end in 0 instead.
bool platneDesetimistne(const QString& rc) {
    // Takes the whole ten digits as one number, which fits in 64 bits.
    if (rc.toLongLong() % 11 == 0)
        return true;
    const int rok = rc.left(2).toInt();
    return rok >= 54 && rok <= 84 && rc.left(9).toLongLong() % 11 == 10 && rc.at(9) == QLatin1Char('0');
}

} // namespace

PosudekRC PosudRC(const QString& text) {
    const QString rc = BezMezer(text);
    if (rc.isEmpty())
        return PosudekRC::Prazdne;
    if (!jenCislice(rc))
        return PosudekRC::NeniCislo;
    const qsizetype delka = rc.size();
    // Lengths 5 to 8 are always wrong. Nine digits are valid only for years 00 to 53. One to four
    // digits fall through as valid identifiers.
    const bool chybne = (delka == 10 && !platneDesetimistne(rc)) || (delka == 9 && rc.left(2).toInt() > 53) ||
                        (delka >= 5 && delka <= 8);
    return chybne ? PosudekRC::Chybne : PosudekRC::Platne;
}

void DoplnPoleNulami(tk::Field& field, int width) {
    const QString value = field.asString();
    if (value != DoplnNulami(value, width))
        field.setAsString(DoplnNulami(value, width));
}
