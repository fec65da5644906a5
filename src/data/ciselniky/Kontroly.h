#pragma once

#include <QString>

namespace tk {
class Field;
}

// Checks and normalisation of codes and birth numbers typed by users.

// The text with every blank (space character) removed; other characters keep their order.
QString BezMezer(const QString& text);

// A code of `width` digits with leading zeros: blanks are removed and the rest is filled from the left
// with "0" up to the width. A stripped value that is already as long as the width (or longer) comes back
// unchanged; a value of only blanks becomes all zeros.
QString DoplnNulami(const QString& text, int width);
// A code field's change handler: writes back the zero-filled code when it differs; the write runs the
// handler once more, which then finds nothing to do.
void DoplnPoleNulami(tk::Field& field, int width);

// What a birth number as typed is (blanks ignored). Numbers of 1 to 4 digits are client identifiers and
// pass as valid.
enum class PosudekRC { Prazdne, NeniCislo, Platne, Chybne };
PosudekRC PosudRC(const QString& text);
