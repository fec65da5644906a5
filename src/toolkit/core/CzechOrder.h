#pragma once

#include <QString>
#include <QStringView>

// Czech alphabetical order, for the lists sorted by name and the search in them. Letters decide first, in
// the Czech alphabet: Č after C, Ch after H as one letter, Ř after R, Š after S, Ž after Z; blanks and
// punctuation come before digits and digits before letters. Only between texts of the same letters do the
// other marks decide (a before á, d before ď), then case (lower case first), then the code units, so that
// only identical texts are equal. Blanks at the end are ignored, as the program's text columns ignore them.
//
// The order is the one a Czech collation of the ICU library gives (PostgreSQL's "cs-CZ-x-icu"); SQLite
// connections get it as the collation named by kSqliteCollation.
namespace tk::czech {

inline constexpr char kSqliteCollation[] = "czech";

// < 0 when a comes before b, 0 when they are identical, > 0 after.
int compare(QStringView a, QStringView b);
// The same for UTF-8 texts (SQLite's collation callback).
int compareUtf8(const char* a, int aBytes, const char* b, int bBytes);

// The letters of a text as the first level of the order sees them: case and the other marks folded away,
// Č, Ř, Š, Ž and Ch kept apart from C, R, S, Z and C followed by H. Two texts' letters compare as plain
// strings exactly as compare() orders the texts at its first level. Text typed to be looked for keeps
// its blanks at the end (`trimEnd` false): "Novák " is the beginning of "Novák Svoboda" only.
QString letters(QStringView text, bool trimEnd = true);

// How the letters of `text` stand to `wanted` (a result of letters()): < 0 before, > 0 after, 0 when they
// are equal or, with `prefix`, when they begin with `wanted`. In a list sorted by compare() the texts that
// give 0 follow each other.
int compareLetters(QStringView text, QStringView wanted, bool prefix);

// The first text in the order among those whose letters begin with `letters` (a result of letters()): in
// lower case, without marks but the letters' own. A text sorts before it exactly when its letters come
// before `letters` and do not begin with them, so that a database ordering by the collation finds where
// such texts begin.
QString lowestText(QStringView letters);

} // namespace tk::czech
