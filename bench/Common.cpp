/*
 * Shared helpers for the benchmark: a dialog replacement that never blocks, the fixed workplace
 * table and its extension to larger counts, percentile statistics over timings, and a
 * tab-separated line format for samples. installQuietDialogs gives a QuietDialogs to
 * tk::setDialogs and returns a reference, so the caller can later read the texts collected in
 * shown. The reference is only usable while the toolkit still holds that object. median is built
 * on percentile, and encodeSample and decodeSample write and read the same four fields.
 */
#include "Common.h"

#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

// Records the text, then echoes it to stderr with each CRLF turned into " | ", so a box of several
// lines stays on one log line. The icon and caption are ignored.
void QuietDialogs::message(const QString& text, tk::MessageIcon, const QString&) {
    shown << text;
    std::fprintf(stderr, "[box] %s\n",
                 qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
}

// Works like message, but always returns false, so any code asking for confirmation takes its No
// path whatever defaultNo says.
bool QuietDialogs::question(const QString& text, bool, const QString&, tk::MessageIcon) {
    shown << text;
    std::fprintf(stderr, "[question, answered No] %s\n",
                 qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" | "))));
    return false;
}

// An empty name, as a dialog the user cancelled would give.
QString QuietDialogs::openFile(const QString&, const QString&, const QString&) {
    return {};
}

QString QuietDialogs::saveFile(const QString&, const QString&, const QString&, const QString&,
                               const QString&) {
    return {};
}

QuietDialogs& installQuietDialogs() {
    // The reference is taken before the move because d is empty afterwards. The object itself
    // lives on under the toolkit's ownership.
    auto d = std::make_unique<QuietDialogs>();
    QuietDialogs& ref = *d;
    tk::setDialogs(std::move(d));
    return ref;
}

const QList<Workplace>& clinicWorkplaces() {
    // Intervals chosen so that a day holds about 40 slots under the default working hours (8:00-16:30,
    // pause 11:30-12:30); some workplaces work through the pause, two on Saturdays.
    static const QList<Workplace> list{
        {QStringLiteral("00001"), QStringLiteral("Vodoléčba a masáže"), 11, QStringLiteral("00"), true,
         false},
        {QStringLiteral("00002"), QStringLiteral("Magnetoterapie"), 10, QStringLiteral("03"), true, false},
        {QStringLiteral("00003"), QStringLiteral("Elektroléčba"), 12, QStringLiteral("00"), true, false},
        {QStringLiteral("00004"), QStringLiteral("Laser"), 12, QStringLiteral("05"), false, false},
        {QStringLiteral("00005"), QStringLiteral("Ultrazvuk"), 13, QStringLiteral("00"), false, false},
        {QStringLiteral("00006"), QStringLiteral("Vířivka dolní končetiny"), 11, QStringLiteral("00"), true,
         true},
        {QStringLiteral("00007"), QStringLiteral("Vířivka horní končetiny"), 10, QStringLiteral("00"), true,
         false},
        {QStringLiteral("00008"), QStringLiteral("Lymfodrenáž"), 12, QStringLiteral("07"), false, false},
        {QStringLiteral("00009"), QStringLiteral("Rázová vlna"), 13, QStringLiteral("00"), false, false},
        {QStringLiteral("00010"), QStringLiteral("Individuální cvičení 1"), 11, QStringLiteral("08"), true,
         false},
        {QStringLiteral("00011"), QStringLiteral("Individuální cvičení 2"), 12, QStringLiteral("09"), true,
         true},
        {QStringLiteral("00012"), QStringLiteral("Skupinové cvičení"), 14, QStringLiteral("00"), false,
         false},
        {QStringLiteral("00013"), QStringLiteral("Parafín"), 11, QStringLiteral("00"), true, false},
        {QStringLiteral("00014"), QStringLiteral("Trakce"), 10, QStringLiteral("00"), true, false},
        {QStringLiteral("00015"), QStringLiteral("Kineziotaping"), 12, QStringLiteral("11"), false, false},
    };
    return list;
}

// Starts from the fifteen fixed workplaces and, for each i from fifteen up to count - 1, appends a
// copy of workplace i % 15 with code i + 1 padded to five digits and a round number after the
// name. For count 20, i = 15 copies the first workplace as code 00016 with " 2" appended, since 15
// / 15 + 1 = 2. A count of fifteen or less still returns all fifteen; callers that want fewer cut
// the list themselves.
QList<Workplace> workplacesFor(int count) {
    QList<Workplace> list = clinicWorkplaces();
    for (int i = int(list.size()); i < count; ++i) {
        const Workplace& like = clinicWorkplaces().at(i % clinicWorkplaces().size());
        list.append({QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')),
                     QStringLiteral("%1 %2").arg(like.nazev).arg(i / clinicWorkplaces().size() + 1),
                     like.interval, like.kpr, like.gpp, like.so});
    }
    return list;
}

// The 0.5 percentile, so an even count averages the two middle values: for four values pos is 1.5,
// giving v[1] + 0.5·(v[2] − v[1]).
double median(std::vector<double> v) {
    return percentile(std::move(v), 0.5);
}

// Takes v by value, so sorting never reorders the caller's vector. An empty vector gives NaN.
double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return std::nan("");
    std::sort(v.begin(), v.end());
    // Linear between the two nearest ranks.
    const double pos = p * double(v.size() - 1);
    const auto lo = size_t(std::floor(pos));
    // Clamped so that p = 1, where pos lands on the last index, reads no further. A single value
    // gives lo = hi = 0.
    const auto hi = std::min(v.size() - 1, lo + 1);
    return v[lo] + (v[hi] - v[lo]) * (pos - double(lo));
}

// Fields in order: key, rows, the timings joined by commas with four decimals, and the note with
// tabs turned into spaces so it cannot add a field.
QString encodeSample(const Sample& s) {
    QStringList times;
    for (double t : s.ms)
        times << QString::number(t, 'f', 4);
    return QStringList{s.key, QString::number(s.rows), times.join(QLatin1Char(',')),
                       QString(s.note).replace(QLatin1Char('\t'), QLatin1Char(' '))}
        .join(QLatin1Char('\t'));
}

// Needs at least four tab-separated fields; further fields are ignored. On false, out is left
// untouched; on true, each field is overwritten. An empty timings field yields no values because
// empty parts are skipped, and a rows field that does not parse becomes 0.
bool decodeSample(const QString& line, Sample& out) {
    const QStringList parts = line.split(QLatin1Char('\t'));
    if (parts.size() < 4)
        return false;
    out.key = parts.at(0);
    out.rows = parts.at(1).toLongLong();
    out.ms.clear();
    for (const QString& t : parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
        out.ms.push_back(t.toDouble());
    out.note = parts.at(3);
    return true;
}

} // namespace bench
