// Named look-ups for the windows. Each runs its own short query with the values bound, so that a typed
// text can never alter a statement, and leaves every shared dataset and its cursor alone.

#include "CiselnikyDat.h"

#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"

#include "toolkit/core/DateTime.h"

#include <cmath>

using tk::Bound;
using tk::FieldType;

namespace {

// An empty text fails. Only the characters '0' to '9' pass, so a sign, a space or a decimal point
// fails the whole text: "-12" and "1 2" both give false.
bool jenCislice(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The first column as trimmed text. A row with no columns gives an empty string.
QString jmeno(const QVariantList& row) {
    return row.value(0).toString().trimmed();
}

// The day as the half-open range [den, den + 1): the same test on every engine, and one that can use an
// index on the column.
QList<Bound> rozsahDnu(const QDate& od, const QDate& doDne) {
    // The two bounds fill "Datum>=? and Datum<?" in that order. Every caller builds its statement
    // so that these two placeholders come first.
    return {Bound{tk::fromDate(od), FieldType::DateTime}, Bound{tk::fromDate(doDne), FieldType::DateTime}};
}

// The statements of the look-ups a refresh may send ahead, in one place for the look-up and its reading
// ahead.
struct Dotaz {
    // The statement, with one ? for each entry of hodnoty.
    QString text;
    // Bound to the placeholders in order, so this list must follow the order of the ?s in text.
    QList<Bound> hodnoty;
};

Dotaz svatekDne(const QDate& den) {
    return {QStringLiteral("select Nazev from Svatek where Datum>=? and Datum<?"),
            rozsahDnu(den, den.addDays(1))};
}

// Ordered by Datum so that SvatkyTydne keeps the earliest row of a day when a day has more than
// one.
Dotaz svatkyTydne(const QDate& pondeli) {
    return {QStringLiteral("select Datum,Nazev from Svatek where Datum>=? and Datum<? order by Datum"),
            rozsahDnu(pondeli, pondeli.addDays(7))};
}

// The range values go first because the subquery's two ?s stand before Kod=? in the text. The row
// carries the workplace's So, Ne and Sv flags and that day's count of holidays. An unknown code
// returns no row.
Dotaz druhDne(const QString& kod, const QDate& den) {
    QList<Bound> hodnoty = rozsahDnu(den, den.addDays(1));
    hodnoty << Bound{kod, FieldType::String};
    return {QStringLiteral("select So,Ne,Sv,(select count(*) from Svatek where Datum>=? and Datum<?) "
                           "from Objekt where Kod=?"),
            hodnoty};
}

// CteniRadku reads ahead with this same text, and JmenoPracovnika looks up with it.
const QString kPracovnik = QStringLiteral("select Titul,Prijmeni,Jmeno from Pracov where Kod=?");

Dotaz pracoviste(const QString& kod) {
    // The column order is the order in which NajdiPracoviste reads the values.
    return {QStringLiteral("select Kod,Nazev,Interval,KPr,Gpp,Gin,So,Ne,Sv from Objekt where Kod=?"),
            {Bound{kod, FieldType::String}}};
}

} // namespace

// Builds the reads a refresh may send ahead, or none unless the connection reads ahead and speaks
// a RangeDialect. The order is: the searched workplace, the week's holidays, then either the
// workplace's day kind or the plain holiday look-up.
QList<tk::Read> TCiselnikyDat::CteniObnovy(const QDate& pondeli, const std::optional<QString>& kod,
                                           const QDate& den, const std::optional<QString>& hledany) const {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    // Only where the reads travel together; the look-ups of other engines read as they always did.
    if (!spojeni.readsAhead() || !dynamic_cast<const tk::RangeDialect*>(&spojeni.dialect()))
        return {};
    QList<tk::Read> cteni;
    // Captures the list and the connection by reference, so each call appends to cteni.
    const auto pridej = [&](const Dotaz& d) { cteni << spojeni.readOf(d.text, d.hodnoty); };
    if (hledany)
        pridej(pracoviste(*hledany));
    pridej(svatkyTydne(pondeli));
    if (kod)
        pridej(druhDne(*kod, den));
    else if (!QParamPSv->asBoolean())
        pridej(svatekDne(den));
    return cteni;
}

QList<tk::Read> TCiselnikyDat::CteniTydne(const QDate& pondeli) const {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    if (!spojeni.readsAhead() || !dynamic_cast<const tk::RangeDialect*>(&spojeni.dialect()))
        return {};
    const Dotaz d = svatkyTydne(pondeli);
    return {spojeni.readOf(d.text, d.hodnoty)};
}

// The worker is read ahead only when QPracov lives on this connection. JmenoPracovnika sends
// kPracovnik to QPracov's own connection.
QList<tk::Read> TCiselnikyDat::CteniRadku(const QString& objekt, const QString& kodPrac) const {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    if (!spojeni.readsAhead() || !dynamic_cast<const tk::RangeDialect*>(&spojeni.dialect()))
        return {};
    const Dotaz d = pracoviste(objekt);
    QList<tk::Read> cteni{spojeni.readOf(d.text, d.hodnoty)};
    if (QPracov->connection() == &spojeni)
        cteni << spojeni.readOf(kPracovnik, {Bound{kodPrac, FieldType::String}});
    return cteni;
}

// Unlike the others, this has no dialect test, because SvatekDne sends the same statement on every
// engine.
QList<tk::Read> TCiselnikyDat::CteniSvatku(const QDate& den) const {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    if (!spojeni.readsAhead())
        return {};
    const Dotaz d = svatekDne(den);
    return {spojeni.readOf(d.text, d.hodnoty)};
}

// The first row's trimmed name. A row with an empty name still gives an engaged optional, so
// NepracovniDen counts that day as a holiday.
std::optional<QString> TCiselnikyDat::SvatekDne(const QDate& den) const {
    const Dotaz d = svatekDne(den);
    const auto rows = sp_.SpojeniKL->select(d.text, d.hodnoty, {FieldType::String}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    return jmeno(rows.front());
}

// Index 0 is Monday and index 6 is Sunday. A day without a holiday stays empty.
std::array<std::optional<QString>, 7> TCiselnikyDat::SvatkyTydne(const QDate& pondeli) const {
    std::array<std::optional<QString>, 7> svatky;
    // SQL Server stations send the day look-ups they always sent.
    if (!dynamic_cast<const tk::RangeDialect*>(&sp_.SpojeniKL->dialect())) {
        for (int i = 0; i < 7; ++i)
            svatky[size_t(i)] = SvatekDne(pondeli.addDays(i));
        return svatky;
    }
    const tk::TDateTime zacatek = tk::fromDate(pondeli);
    const Dotaz d = svatkyTydne(pondeli);
    for (const QVariantList& r :
         sp_.SpojeniKL->select(d.text, d.hodnoty, {FieldType::DateTime, FieldType::String})) {
        // The day's offset from Monday midnight. A holiday stored at Wednesday 00:00 gives
        // floor(2.0) = 2. A value of 2.5 also gives 2. The test below discards anything outside 0
        // to 6.
        const int den = int(std::floor(r.value(0).toDouble() - zacatek));
        if (den >= 0 && den < 7 && !svatky[size_t(den)])
            svatky[size_t(den)] = r.value(1).toString().trimmed();
    }
    return svatky;
}

// Returns the same code as NepracovniDen: +1 for a Saturday off, +2 for a Sunday off, +10 for a
// holiday off, 0 for a working day. A Saturday holiday at a workplace with So and Sv false gives
// 11. With a RangeDialect one query replaces the workplace and holiday look-ups.
int TCiselnikyDat::NepracovniDenPracoviste(const std::optional<QString>& kod, const QDate& den) const {
    // SQL Server stations send the look-ups they always sent.
    if (!kod || !dynamic_cast<const tk::RangeDialect*>(&sp_.SpojeniKL->dialect()))
        return NepracovniDen(den, kod ? NajdiPracoviste(*kod) : std::nullopt);
    const Dotaz d = druhDne(*kod, den);
    const auto rows = sp_.SpojeniKL->select(
        d.text, d.hodnoty, {FieldType::Boolean, FieldType::Boolean, FieldType::Boolean, FieldType::Integer},
        1);
    // An unknown code falls back to the parameters, as NajdiPracoviste returning nothing would.
    if (rows.isEmpty())
        return NepracovniDen(den, std::nullopt);
    const QVariantList& r = rows.front();
    int vysledek = 0;
    // dayOfWeek counts Monday as 1, so 6 is Saturday and 7 is Sunday.
    if (den.dayOfWeek() == 6 && !r.value(0).toBool())
        vysledek += 1;
    if (den.dayOfWeek() == 7 && !r.value(1).toBool())
        vysledek += 2;
    // r.value(3) is the subquery's holiday count for the day.
    if (!r.value(2).toBool() && r.value(3).toInt() > 0)
        vysledek += 10;
    return vysledek;
}

// True when any holiday is dated within the year, from 1 January up to, but not including, 1
// January of the next year.
bool TCiselnikyDat::SvatkyRoku(int rok) const {
    return !sp_.SpojeniKL
                ->select(QStringLiteral("select Datum from Svatek where Datum>=? and Datum<?"),
                         rozsahDnu(QDate(rok, 1, 1), QDate(rok + 1, 1, 1)), {FieldType::DateTime}, 1)
                .isEmpty();
}

// Reads the values in the column order of pracoviste(). Only nazev is trimmed; kod and kpr keep
// their padding.
std::optional<Pracoviste> TCiselnikyDat::NajdiPracoviste(const QString& kod) const {
    const Dotaz d = pracoviste(kod);
    const auto rows = sp_.SpojeniKL->select(d.text, d.hodnoty,
                                            {FieldType::String, FieldType::String, FieldType::Integer,
                                             FieldType::String, FieldType::Boolean, FieldType::Boolean,
                                             FieldType::Boolean, FieldType::Boolean, FieldType::Boolean},
                                            1);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.front();
    Pracoviste p;
    p.kod = r.value(0).toString();
    p.nazev = r.value(1).toString().trimmed();
    p.interval = r.value(2).toInt();
    p.kpr = r.value(3).toString();
    p.gpp = r.value(4).toBool();
    p.gin = r.value(5).toBool();
    p.so = r.value(6).toBool();
    p.ne = r.value(7).toBool();
    p.sv = r.value(8).toBool();
    return p;
}

// Joins the title, surname and first name, or only the surname and first name when the trimmed
// title is empty, then cuts the result to 30 characters. The fourth argument of select is 1, as in
// the other single-row look-ups.
std::optional<QString> TCiselnikyDat::JmenoPracovnika(const QString& kod) const {
    // Where the worker dataset lives: the own database, or Kinemo when the parameters ask for it.
    tk::Connection* spojeni = QPracov->connection();
    const auto rows = spojeni->select(kPracovnik, {Bound{kod, FieldType::String}},
                                      {FieldType::String, FieldType::String, FieldType::String}, 1);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.front();
    const QString titul = r.value(0).toString().trimmed();
    const QString cele = titul.isEmpty() ? r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString()
                                         : r.value(0).toString() + QLatin1Char(' ') + r.value(1).toString() +
                                               QLatin1Char(' ') + r.value(2).toString();
    return cele.left(30);
}

namespace {

// How a client's text is looked up: an identifier ("I" and its number) or a birth number ("R" and its
// digits); empty for a text that names nobody.
QString klicKlienta(const QString& text, bool zKinema) {
    // Text that is blank after trimming gives an empty key. With the client dataset outside
    // Kinemo, a text of 1 to 8 characters is an identifier: "007" gives "I7", and "12a" gives
    // nobody. Longer text, or any text when the client dataset is on Kinemo, becomes "R" plus
    // BezMezer of the untrimmed text.
    const QString t = text.trimmed();
    // An emptied field names nobody, even where clients without a birth number are kept.
    if (t.isEmpty())
        return {};
    if (!zKinema && t.size() >= 1 && t.size() <= 8) {
        // An identifier: digits only; any other text names nobody.
        if (!jenCislice(t))
            return {};
        return QLatin1Char('I') + QString::number(t.toLongLong());
    }
    return QLatin1Char('R') + BezMezer(text);
}

} // namespace

// The key's first letter picks the statement: "I" binds the number to IDPacienta, "R" binds the
// rest of the key to RC. The name reads surname, first name and trimmed title, cut to 30
// characters.
std::optional<QString> TCiselnikyDat::JmenoKlienta(const QString& text) const {
    tk::Connection* spojeni = QPacienti->connection();
    const QString klic = klicKlienta(text, spojeni == sp_.SpojeniKN);
    if (klic.isEmpty())
        return std::nullopt;
    const QList<FieldType> sloupce{FieldType::String, FieldType::String, FieldType::String};
    const QList<QVariantList> rows =
        klic.startsWith(QLatin1Char('I'))
            ? spojeni->select(QStringLiteral("select Titul,Prijmeni,Jmeno from Pacienti where IDPacienta=?"),
                              {Bound{klic.mid(1).toLongLong(), FieldType::Integer}}, sloupce, 1)
            : spojeni->select(QStringLiteral("select Titul,Prijmeni,Jmeno from Pacienti where RC=?"),
                              {Bound{klic.mid(1), FieldType::String}}, sloupce, 1);
    if (rows.isEmpty())
        return std::nullopt;
    const QVariantList& r = rows.front();
    const QString jmeno = (r.value(1).toString() + QLatin1Char(' ') + r.value(2).toString() +
                           QLatin1Char(' ') + r.value(0).toString().trimmed())
                              .left(30);
    // Only names that were found are cached, under their key. A miss asks the database again next
    // time.
    nalezeniKlienti_.insert(klic, jmeno);
    return jmeno;
}

// Builds the same key that JmenoKlienta would, so a text already looked up costs no query. An
// empty key is never cached, so it falls through to JmenoKlienta, which returns nothing.
std::optional<QString> TCiselnikyDat::JmenoKlientaZUpravy(const QString& text) const {
    const auto nalezen =
        nalezeniKlienti_.constFind(klicKlienta(text, QPacienti->connection() == sp_.SpojeniKN));
    if (nalezen != nalezeniKlienti_.constEnd())
        return *nalezen;
    return JmenoKlienta(text);
}

// ObjednejKurz clears the cache before a course, so the course's client is read fresh once and
// then reused for every visit.
void TCiselnikyDat::ZapomenKlienty() const {
    nalezeniKlienti_.clear();
}

// The workplace's flags win when a workplace is given; otherwise the station parameters decide.
// SvatekDne is queried only when holidays are not working days.
int TCiselnikyDat::NepracovniDen(const QDate& den, const std::optional<Pracoviste>& p) const {
    const bool so = p ? p->so : QParamPSo->asBoolean();
    const bool ne = p ? p->ne : QParamPNe->asBoolean();
    const bool sv = p ? p->sv : QParamPSv->asBoolean();
    int kod = 0;
    if (den.dayOfWeek() == 6 && !so)
        kod += 1;
    if (den.dayOfWeek() == 7 && !ne)
        kod += 2;
    if (!sv && SvatekDne(den))
        kod += 10;
    return kod;
}
