#include "CzechOrder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace tk::czech {

namespace {

// One step of the order: a letter, digit or sign (primary), its mark (secondary) and its case (tertiary).
// A primary of 0 is seen only from the second level on (a mark left without a letter).
struct Element {
    char16_t primary = 0;
    std::uint8_t secondary = 0;
    std::uint8_t tertiary = 0;
};

// What a code unit gives; Latin letters that stand for two (ß, æ) give a second primary.
struct Entry {
    char16_t primary = 0;
    char16_t primary2 = 0;
    std::uint8_t secondary = 0;
    std::uint8_t tertiary = 0;
    bool ignorable = false;
};

constexpr char16_t kBlank = 1;
constexpr char16_t kDigit0 = 0x30;
constexpr char16_t kFirstLetter = 0x40;
// The Czech alphabet; "ch" stands for the letter Ch.
constexpr std::array<const char16_t*, 31> kAlphabet{
    u"a", u"b", u"c", u"č", u"d", u"e", u"f", u"g", u"h", u"ch", u"i", u"j", u"k", u"l", u"m", u"n",
    u"o", u"p", u"q", u"r", u"ř", u"s", u"š", u"t", u"u", u"v",  u"w", u"x", u"y", u"z", u"ž"};
// Punctuation in the order of the Unicode collation's root, after the blank.
constexpr char16_t kPunctuation[] = u"_-,;:!?.'\"()[]{}@*/\\&#%`^+<=>|~$";

// The primary of a plain letter a to z (given in lower case); 0 for anything else.
char16_t letterOf(char16_t lower) {
    for (size_t i = 0; i < kAlphabet.size(); ++i)
        if (kAlphabet[i][0] == lower && kAlphabet[i][1] == 0)
            return char16_t(kFirstLetter + i);
    return 0;
}

constexpr char16_t kLetterC = kFirstLetter + 2;
constexpr char16_t kLetterH = kFirstLetter + 8;
constexpr char16_t kLetterCh = kFirstLetter + 9;

// The marks in the order of the Unicode collation's second level.
std::uint8_t markWeight(char16_t mark) {
    switch (mark) {
    case 0x0301: // acute
        return 1;
    case 0x0300: // grave
        return 2;
    case 0x0306: // breve
        return 3;
    case 0x0302: // circumflex
        return 4;
    case 0x030C: // caron
        return 5;
    case 0x030A: // ring
        return 6;
    case 0x0308: // diaeresis
        return 7;
    case 0x030B: // double acute
        return 8;
    case 0x0303: // tilde
        return 9;
    case 0x0307: // dot above
        return 10;
    case 0x0327: // cedilla
        return 11;
    case 0x0328: // ogonek
        return 12;
    case 0x0304: // macron
        return 13;
    default:
        return 16;
    }
}
constexpr std::uint8_t kStroke = 14;

bool isMark(char16_t u) {
    return u >= 0x0300 && u <= 0x036F;
}

// The entries of the Latin code units; the others are computed (see entryOf).
constexpr char16_t kTableSize = 0x0250;

std::array<Entry, kTableSize> makeTable() {
    std::array<Entry, kTableSize> t{};
    for (char16_t u = 0; u < kTableSize; ++u) {
        Entry& e = t[u];
        const QChar c(u);
        e.tertiary = c.isUpper() ? 1 : 0;
        if (u == u' ' || u == 0x00A0 || (u >= 0x09 && u <= 0x0D)) {
            e.primary = kBlank;
            e.tertiary = 0;
            continue;
        }
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0x00AD) {
            e.ignorable = true;
            continue;
        }
        if (u >= u'0' && u <= u'9') {
            e.primary = char16_t(kDigit0 + (u - u'0'));
            continue;
        }
        if (u < 0x80) {
            for (size_t i = 0; kPunctuation[i]; ++i)
                if (kPunctuation[i] == u)
                    e.primary = char16_t(kBlank + 1 + i);
            if (e.primary)
                continue;
        }
        const char16_t lower = c.toLower().unicode();
        if (lower < 0x80) {
            e.primary = letterOf(lower);
            if (!e.primary)
                e.primary = u; // not a letter: by its code, after the letters
            continue;
        }
        // Letters without a decomposition that read as a Latin letter with a stroke, or as two letters.
        const auto with = [&e](char16_t primary, std::uint8_t secondary, char16_t primary2, int tertiary) {
            e.primary = primary;
            e.secondary = secondary;
            e.primary2 = primary2;
            e.tertiary = std::uint8_t(e.tertiary + tertiary);
        };
        switch (lower) {
        case 0x0142: // ł
            with(letterOf(u'l'), kStroke, 0, 0);
            continue;
        case 0x00F8: // ø
            with(letterOf(u'o'), kStroke, 0, 0);
            continue;
        case 0x0111: // đ
            with(letterOf(u'd'), kStroke, 0, 0);
            continue;
        case 0x0127: // ħ
            with(letterOf(u'h'), kStroke, 0, 0);
            continue;
        case 0x0167: // ŧ
            with(letterOf(u't'), kStroke, 0, 0);
            continue;
        case 0x00DF: // ß, after "ss" of the same letters
            with(letterOf(u's'), 0, letterOf(u's'), 2);
            continue;
        case 0x00E6: // æ
            with(letterOf(u'a'), 0, letterOf(u'e'), 2);
            continue;
        case 0x0153: // œ
            with(letterOf(u'o'), 0, letterOf(u'e'), 2);
            continue;
        default:
            break;
        }
        const QString parts = QString(c).normalized(QString::NormalizationForm_D);
        const char16_t base = parts.isEmpty() ? 0 : parts[0].toLower().unicode();
        if (parts.size() > 1 && base < 0x80 && letterOf(base)) {
            const char16_t mark = parts[1].unicode();
            if (mark == 0x030C && (base == u'c' || base == u'r' || base == u's' || base == u'z')) {
                // Č, Ř, Š, Ž are letters of their own, right after C, R, S, Z.
                e.primary = char16_t(letterOf(base) + 1);
                if (parts.size() > 2)
                    e.secondary = markWeight(parts[2].unicode());
            } else {
                e.primary = letterOf(base);
                e.secondary = markWeight(mark);
            }
            continue;
        }
        e.primary = u;
    }
    return t;
}

// Made before main(), so that the comparisons sorting a list do not ask each time whether it is made yet.
const std::array<Entry, kTableSize> kTable = makeTable();

Entry entryOf(char16_t u) {
    if (u < kTableSize)
        return kTable[u];
    Entry e;
    if (isMark(u)) {
        e.secondary = markWeight(u); // after the letters' normal form only the marks without one are left
        return e;
    }
    e.primary = u;
    return e;
}

// Code units of a UTF-16 text.
struct Utf16 {
    const char16_t* p;
    const char16_t* end;
    bool next(char16_t& u) {
        if (p == end)
            return false;
        u = *p++;
        return true;
    }
};

// Code units of a UTF-8 text, as its UTF-16 form would give them.
struct Utf8 {
    const unsigned char* p;
    const unsigned char* end;
    char16_t low = 0; // the second half of a pair
    bool next(char16_t& u) {
        if (low) {
            u = low;
            low = 0;
            return true;
        }
        if (p == end)
            return false;
        const unsigned char b = *p++;
        if (b < 0x80) {
            u = b;
            return true;
        }
        int more = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
        char32_t cp = char32_t(more == 3 ? b & 0x07 : more == 2 ? b & 0x0F : b & 0x1F);
        if (more < 0) {
            u = 0xFFFD;
            return true;
        }
        for (; more > 0; --more) {
            if (p == end || (*p & 0xC0) != 0x80) {
                u = 0xFFFD;
                return true;
            }
            cp = (cp << 6) | char32_t(*p++ & 0x3F);
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            u = char16_t(0xD800 + (cp >> 10));
            low = char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            u = char16_t(cp);
        }
        return true;
    }
};

// The elements of a text, with Ch read as one letter. It notes a mark apart from its letter (marked()): the
// text must be composed first for the mark to count with its letter.
template <class Units> class Elements {
public:
    explicit Elements(Units units) : units_(units) {
        more_ = units_.next(ahead_);
        marked_ = more_ && isMark(ahead_);
    }
    bool marked() const { return marked_; }

    bool next(Element& out) {
        if (pending_) {
            out = {pending_, secondary_, tertiary_};
            pending_ = 0;
            return true;
        }
        while (more_) {
            const Entry e = entryOf(ahead_);
            more_ = units_.next(ahead_);
            if (e.ignorable)
                continue;
            out = {e.primary, e.secondary, e.tertiary};
            if (e.primary == kLetterC && e.secondary == 0 && more_) {
                const Entry h = entryOf(ahead_);
                if (h.primary == kLetterH && h.secondary == 0) {
                    more_ = units_.next(ahead_);
                    out = {kLetterCh, 0, std::uint8_t(e.tertiary * 2 + h.tertiary)};
                }
            }
            if (e.primary2) {
                pending_ = e.primary2;
                secondary_ = e.secondary;
                tertiary_ = e.tertiary;
            }
            marked_ = marked_ || (more_ && isMark(ahead_));
            return true;
        }
        return false;
    }

    // The next element with a letter, digit or sign.
    bool nextPrimary(Element& out) {
        while (next(out))
            if (out.primary)
                return true;
        return false;
    }

private:
    Units units_;
    char16_t ahead_ = 0;
    bool more_ = false;
    bool marked_ = false;
    char16_t pending_ = 0;
    std::uint8_t secondary_ = 0, tertiary_ = 0;
};

template <class Units> int compareLevel(Units a, Units b, int level) {
    Elements<Units> x(a), y(b);
    Element ex, ey;
    for (;;) {
        const bool hx = level == 1 ? x.nextPrimary(ex) : x.next(ex);
        const bool hy = level == 1 ? y.nextPrimary(ey) : y.next(ey);
        if (!hx || !hy)
            return hx ? 1 : (hy ? -1 : 0);
        const int dx = level == 1 ? ex.primary : level == 2 ? ex.secondary : ex.tertiary;
        const int dy = level == 1 ? ey.primary : level == 2 ? ey.secondary : ey.tertiary;
        if (dx != dy)
            return dx < dy ? -1 : 1;
    }
}

// What the comparison of texts with marks apart from their letters gives: compose them and compare again.
constexpr int kCompose = 2;

// All three levels in one pass, as long as every element has a letter, digit or sign (the usual case: a
// list sorts many names); a mark without its letter on either side takes a pass per level. With
// `composed` false, a mark apart from its letter gives kCompose.
template <class Units> int compareLevels(Units a, Units b, bool composed) {
    Elements<Units> x(a), y(b);
    Element ex, ey;
    int secondary = 0, tertiary = 0;
    for (;;) {
        const bool hx = x.next(ex), hy = y.next(ey);
        if (!composed && (x.marked() || y.marked()))
            return kCompose;
        if (!hx || !hy) {
            if (!hx && !hy)
                return secondary ? secondary : tertiary;
            if ((hx ? ex : ey).primary)
                return hx ? 1 : -1; // the longer name after
            break;
        }
        if (!ex.primary || !ey.primary)
            break;
        if (ex.primary != ey.primary)
            return ex.primary < ey.primary ? -1 : 1;
        if (!secondary && ex.secondary != ey.secondary)
            secondary = ex.secondary < ey.secondary ? -1 : 1;
        if (!tertiary && ex.tertiary != ey.tertiary)
            tertiary = ex.tertiary < ey.tertiary ? -1 : 1;
    }
    if (!composed)
        return kCompose; // only a mark apart from its letter has no letter, digit or sign
    for (int level = 1; level <= 3; ++level)
        if (const int c = compareLevel(a, b, level))
            return c;
    return 0;
}

// Where two texts that begin alike may be compared from: identical units give identical elements, so the
// first difference of every level lies after them. Not inside a character of several units, and not after
// a C, which an H after it makes the letter Ch.
template <class Unit, class Continues>
int commonStart(const Unit* a, int na, const Unit* b, int nb, Continues continues) {
    int p = 0;
    const int n = std::min(na, nb);
    while (p < n && a[p] == b[p])
        ++p;
    while (p > 0 && ((p < na && continues(a[p])) || (p < nb && continues(b[p]))))
        --p;
    if (p > 0 && (a[p - 1] == Unit('c') || a[p - 1] == Unit('C')))
        --p;
    return p;
}

QStringView trimmedEnd(QStringView s) {
    while (!s.isEmpty() && s.back() == u' ')
        s.chop(1);
    return s;
}

// A text with marks apart from their letters is read in its composed form, as a receptionist typed it.
bool hasLooseMarks(QStringView s) {
    for (const QChar c : s)
        if (isMark(c.unicode()))
            return true;
    return false;
}

Utf16 units(QStringView s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()),
            reinterpret_cast<const char16_t*>(s.utf16()) + s.size()};
}

template <class F> auto withComposed(QStringView text, F f, bool trimEnd = true) {
    if (trimEnd)
        text = trimmedEnd(text);
    if (!hasLooseMarks(text))
        return f(text);
    const QString composed = text.toString().normalized(QString::NormalizationForm_C);
    return f(QStringView(composed));
}

} // namespace

int compare(QStringView a, QStringView b) {
    a = trimmedEnd(a);
    b = trimmedEnd(b);
    const auto* ua = reinterpret_cast<const char16_t*>(a.utf16());
    const auto* ub = reinterpret_cast<const char16_t*>(b.utf16());
    const int na = int(a.size()), nb = int(b.size());
    const int p = commonStart(ua, na, ub, nb, [](char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; });
    if (p == na && p == nb)
        return 0;
    int c = compareLevels(Utf16{ua + p, ua + na}, Utf16{ub + p, ub + nb}, false);
    if (c == kCompose) {
        // A name typed with its marks apart is the same name as the one typed composed.
        const QString x = a.toString().normalized(QString::NormalizationForm_C);
        const QString y = b.toString().normalized(QString::NormalizationForm_C);
        c = compareLevels(units(x), units(y), true);
        if (!c)
            c = x.compare(y);
    } else if (!c) {
        c = a.compare(b);
    }
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// The primary of the character at s[p] when that character alone gives the first element: not a C, which
// an H after it joins, not a letter that stands for two, and no mark after it that would change it; 0 when
// it takes the whole way.
[[gnu::always_inline]] inline char16_t alonePrimary(const unsigned char* s, int p, int n) {
    if (p >= n)
        return 0;
    char16_t u = s[p];
    int next = p + 1;
    if (u >= 0x80) {
        if ((u & 0xE0) != 0xC0 || next >= n || (s[next] & 0xC0) != 0x80)
            return 0;
        u = char16_t(((u & 0x1F) << 6) | (s[next] & 0x3F));
        ++next;
    }
    if (u >= kTableSize)
        return 0;
    const Entry& e = kTable[u];
    if (e.ignorable || e.primary2 || (e.primary == kLetterC && e.secondary == 0))
        return 0;
    if (next + 1 < n && (s[next] == 0xCC || (s[next] == 0xCD && s[next + 1] <= 0xAF)))
        return 0;
    return e.primary;
}

// What the first different letter did not decide, apart from the usual way so that the usual way stays
// short.
[[gnu::noinline]] int compareUtf8From(const unsigned char* a, int aBytes, const unsigned char* b, int bBytes,
                                      int p) {
    const int c = compareLevels(Utf8{a + p, a + aBytes}, Utf8{b + p, b + bBytes}, false);
    if (c == kCompose) // rare: such texts go the composing way
        return compare(QString::fromUtf8(reinterpret_cast<const char*>(a), aBytes),
                       QString::fromUtf8(reinterpret_cast<const char*>(b), bBytes));
    if (c)
        return c;
    const int d = std::memcmp(a + p, b + p, size_t(std::min(aBytes, bBytes) - p));
    if (d)
        return d < 0 ? -1 : 1;
    return aBytes == bBytes ? 0 : (aBytes < bBytes ? -1 : 1);
}

} // namespace

int compareUtf8(const char* a, int aBytes, const char* b, int bBytes) {
    while (aBytes > 0 && a[aBytes - 1] == ' ')
        --aBytes;
    while (bBytes > 0 && b[bBytes - 1] == ' ')
        --bBytes;
    if (aBytes == bBytes && (aBytes == 0 || std::memcmp(a, b, size_t(aBytes)) == 0))
        return 0; // the same name, many times over in a long list
    const auto* ua = reinterpret_cast<const unsigned char*>(a);
    const auto* ub = reinterpret_cast<const unsigned char*>(b);
    const int p = commonStart(ua, aBytes, ub, bBytes, [](unsigned char u) { return (u & 0xC0) == 0x80; });
    // Mostly the first different letter decides: sorting a long list asks this about a million times.
    const char16_t pa = alonePrimary(ua, p, aBytes), pb = alonePrimary(ub, p, bBytes);
    if (pa && pb && pa != pb)
        return pa < pb ? -1 : 1;
    if ((p == aBytes && pb) || (p == bBytes && pa))
        return p == aBytes ? -1 : 1; // NOVÁK before NOVÁKOVÁ
    return compareUtf8From(ua, aBytes, ub, bBytes, p);
}

QString letters(QStringView text, bool trimEnd) {
    return withComposed(
        text,
        [](QStringView s) {
            QString out;
            out.reserve(s.size());
            Elements<Utf16> e(units(s));
            Element x;
            while (e.nextPrimary(x))
                out += QChar(x.primary);
            return out;
        },
        trimEnd);
}

int compareLetters(QStringView text, QStringView wanted, bool prefix) {
    return withComposed(text, [wanted, prefix](QStringView s) {
        Elements<Utf16> e(units(s));
        Element x;
        for (const QChar w : wanted) {
            if (!e.nextPrimary(x))
                return -1;
            if (x.primary != w.unicode())
                return x.primary < w.unicode() ? -1 : 1;
        }
        return prefix || !e.nextPrimary(x) ? 0 : 1;
    });
}

QString lowestText(QStringView letters) {
    QString out;
    out.reserve(letters.size());
    const int punctuation = int(std::size(kPunctuation)) - 1;
    for (const QChar l : letters) {
        const int p = l.unicode();
        if (p == kBlank)
            out += QLatin1Char(' ');
        else if (p > kBlank && p <= kBlank + punctuation)
            out += QChar(kPunctuation[p - kBlank - 1]);
        else if (p >= kFirstLetter && p < kFirstLetter + int(kAlphabet.size()))
            out += QString::fromUtf16(kAlphabet[size_t(p - kFirstLetter)]);
        else
            out += l; // digits and what is no letter stand for themselves
    }
    // Blanks at the end count for nothing: the texts that go on after them begin with the lowest sign.
    if (!letters.isEmpty() && letters.back().unicode() == kBlank)
        out += QChar(kPunctuation[0]);
    return out;
}

} // namespace tk::czech
