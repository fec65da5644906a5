/*
 * Converts between the program's day-count date-times and Qt dates, renders them in a small format
 * notation and reads dates users type. Every conversion back to Qt goes through split, which
 * rounds to whole milliseconds and divides into days and time of day. formatDateTime walks the
 * format one run of equal letters at a time. parseDateTime matches one regular expression, then
 * settles the year and adds the time.
 */
#include "DateTime.h"

#include "Clock.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace tk {

namespace {
// Day 0 of every value; 31.12.1899 is 1.0.
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
} // namespace

TDateTime fromDate(const QDate& date) {
    // An invalid date yields 0, the value that stands for no date.
    return date.isValid() ? double(kEpoch.daysTo(date)) : 0.0;
}

TDateTime fromDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0.0;
    // The time adds as a fraction of a day: 12:00 gives 43200000 / 86400000 = 0.5.
    return fromDate(dateTime.date()) + double(dateTime.time().msecsSinceStartOfDay()) / double(kMsPerDay);
}

namespace {
void split(TDateTime value, qint64& days, qint64& ms) {
    qint64 total = std::llround(value * double(kMsPerDay));
    // Division rounds toward minus infinity, so ms always lies in [0, kMsPerDay). For example,
    // total = -1 gives days = -1 and ms = 86399999, the last millisecond of the day before the
    // epoch.
    days = total >= 0 ? total / kMsPerDay : -((-total + kMsPerDay - 1) / kMsPerDay);
    ms = total - days * kMsPerDay;
}
} // namespace

QDate toDate(TDateTime value) {
    qint64 days, ms;
    split(value, days, ms);
    return kEpoch.addDays(days);
}

QDateTime toDateTime(TDateTime value) {
    qint64 days, ms;
    split(value, days, ms);
    // Wall-clock time without a zone: the values are what the clinic's clock showed.
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

TDateTime encodeTime(int hour, int minute, int second) {
    // There is no range check, so 8:30 gives 30600 / 86400 ≈ 0.354, and 25:00 runs into the next
    // day.
    return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

TDateTime encodeDate(int year, int month, int day) {
    return fromDate(QDate(year, month, day));
}

TDateTime dateOf(TDateTime value) {
    return fromDate(toDate(value));
}

int dayOfWeekMonday(TDateTime value) {
    return toDate(value).dayOfWeek();
}

QString formatDateTime(const QString& format, TDateTime value) {
    const QDateTime dt = toDateTime(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QLocale locale;
    QString out;
    bool lastWasHour = false;
    int i = 0;
    const int n = format.size();
    // Counts how many times the letter at i repeats, ignoring case.
    auto run = [&](QChar c) {
        int k = i;
        while (k < n && format[k].toLower() == c)
            ++k;
        return k - i;
    };
    while (i < n) {
        const QChar c = format[i].toLower();
        // Quoted text is copied literally. An unclosed quote copies the rest of the format and
        // ends the loop with i = n + 1.
        if (format[i] == QLatin1Char('"') || format[i] == QLatin1Char('\'')) {
            const QChar quote = format[i];
            int k = i + 1;
            while (k < n && format[k] != quote)
                out += format[k++];
            i = k + 1;
            continue;
        }
        int len = 1;
        if (c == QLatin1Char('d')) {
            len = run(c);
            if (len == 1)
                out += QString::number(d.day());
            else if (len == 2)
                out += QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
            else if (len == 3)
                out += locale.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += locale.dayName(d.dayOfWeek(), QLocale::LongFormat);
            lastWasHour = false;
        } else if (c == QLatin1Char('m')) {
            len = run(c);
            // "m" or "mm" after an hour field means minutes, as in "hh:mm". Literal characters
            // leave the flag alone, so the ":" between them does not reset it.
            if (lastWasHour && len <= 2) {
                out += len == 1 ? QString::number(t.minute())
                                : QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'));
            } else if (len == 1) {
                out += QString::number(d.month());
            } else if (len == 2) {
                out += QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0'));
            } else if (len == 3) {
                out += locale.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += locale.standaloneMonthName(d.month(), QLocale::LongFormat);
            }
            lastWasHour = false;
        } else if (c == QLatin1Char('y')) {
            len = run(c);
            // One or two letters give the last two digits (2026 gives "26"); three or more give
            // four digits.
            out += len <= 2 ? QStringLiteral("%1").arg(d.year() % 100, 2, 10, QLatin1Char('0'))
                            : QStringLiteral("%1").arg(d.year(), 4, 10, QLatin1Char('0'));
            lastWasHour = false;
        } else if (c == QLatin1Char('h') || c == QLatin1Char('n') || c == QLatin1Char('s')) {
            len = run(c);
            const int value = c == QLatin1Char('h')   ? t.hour()
                              : c == QLatin1Char('n') ? t.minute()
                                                      : t.second();
            out +=
                len == 1 ? QString::number(value) : QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
            lastWasHour = c == QLatin1Char('h');
        } else if (c == QLatin1Char('z')) {
            len = run(c);
            out += QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0'));
        } else {
            out += format[i];
        }
        i += len;
    }
    return out;
}

bool parseDateTime(const QString& text, TDateTime& out, TwoDigitYear rule, TDateTime today) {
    // A leading day name (as the display shows it) is allowed and ignored.
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:\p{L}+\.?\s+)?(?:(\d{1,2})[./](\d{1,2})[./](\d{2,4})?)?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const auto m = re.match(text);
    // Every group is optional, so the expression also matches blank text, which is refused here.
    if (!m.hasMatch() || text.trimmed().isEmpty())
        return false;
    double result = 0;
    if (!m.captured(1).isEmpty()) {
        const QDate dnes = toDate(today > 0 ? today : clock().today());
        // With no year, as in "12.5.", the year of today is used.
        int year = m.captured(3).isEmpty() ? dnes.year() : m.captured(3).toInt();
        const int month = m.captured(2).toInt(), day = m.captured(1).toInt();
        // The century of today is added to a two-digit year. For example, on 1.6.2026 "1.3.99"
        // first gives 2099. Nearest then finds 73 years ahead, which is more than 50, and takes
        // 1999. Past turns "1.3.27", which gives 2027 and lies after today, into 1927.
        if (m.captured(3).size() == 2) {
            year += dnes.year() - dnes.year() % 100;
            if (rule == TwoDigitYear::Past) {
                if (QDate(year, month, day) > dnes)
                    year -= 100;
            } else if (year - dnes.year() > 50) {
                year -= 100;
            } else if (dnes.year() - year >= 50) {
                year += 100;
            }
        }
        const QDate d(year, month, day);
        // Dates such as 31.2 are refused rather than moved into the next month.
        if (!d.isValid())
            return false;
        result = fromDate(d);
    }
    if (!m.captured(4).isEmpty()) {
        // A missing seconds group reads as 0.
        const int h = m.captured(4).toInt(), mi = m.captured(5).toInt(), s = m.captured(6).toInt();
        if (h > 23 || mi > 59 || s > 59)
            return false;
        result += encodeTime(h, mi, s);
    } else if (m.captured(1).isEmpty()) {
        return false;
    }
    out = result;
    return true;
}

} // namespace tk
