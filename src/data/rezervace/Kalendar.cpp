// The day queries of the week calendar. Each selects its day as a range of the indexed column, so that a
// calendar over a large table stays as quick as the list.

#include "Rezervace.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"

#include "toolkit/core/DateTime.h"
#include "toolkit/core/SqlQuote.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

QStringList dotazKalendare(const tk::SqlDialect& dialect, const QString& objekt, const QString& obdobi) {
    return {QStringLiteral("select * from Reserve"),
            QStringLiteral("where ") + dialect.left(QStringLiteral("JmenoPac"), 2) + QStringLiteral("<>'=='"),
            QStringLiteral("and Objekt=") + tk::sqlText(objekt), QStringLiteral("and ") + obdobi,
            QStringLiteral("order by DatumCas")};
}

} // namespace

void TRezervace::OtevriDenKalendare(int den, const QString& objekt, const QDate& datum) {
    tk::Dataset& q = *dnyTydne().at(den);
    // The day's grid is told once, when the day is read again: most often it shows what it showed.
    tk::ControlsDisabled tiseji(q);
    q.close();
    q.clearSql();
    for (const QString& line :
         dotazKalendare(sp_.SpojeniKL->dialect(), objekt,
                        sp_.SpojeniKL->dialect().dayEquals(QStringLiteral("DatumCas"), datum)))
        q.addSql(line);
    q.open();
}

std::optional<QString> TRezervace::dotazTydne(const QString& objekt, const QDate& pondeli) const {
    const tk::SqlDialect& dialect = sp_.SpojeniKL->dialect();
    if (!dynamic_cast<const tk::RangeDialect*>(&dialect))
        return std::nullopt;
    const QString sloupec = QStringLiteral("DatumCas");
    const QString tyden = sloupec + QLatin1String(">=") + dialect.dateShifted(pondeli, 0, 0) +
                          QLatin1String(" and ") + sloupec + QLatin1Char('<') +
                          dialect.dateShifted(pondeli, 7, 0);
    return dotazKalendare(dialect, objekt, tyden).join(QStringLiteral("\r\n"));
}

void TRezervace::OtevriKalendar(const QString& objekt, const QDate& pondeli) {
    const tk::SqlDialect& dialect = sp_.SpojeniKL->dialect();
    const auto dny = dnyTydne();
    // SQL Server stations send the day statements they always sent; a date test there is no range.
    if (!dynamic_cast<const tk::RangeDialect*>(&dialect)) {
        for (int i = 0; i < 7; ++i)
            OtevriDenKalendare(i, objekt, pondeli.addDays(i));
        return;
    }
    // Each day keeps its own statement, for a later reopening of that day alone; the week is read once, a
    // round trip instead of seven on a server. The days' grids are told once, when the week is read.
    std::vector<std::unique_ptr<tk::ControlsDisabled>> tiseji;
    for (tk::Dataset* d : dny)
        tiseji.push_back(std::make_unique<tk::ControlsDisabled>(*d));
    for (int i = 0; i < 7; ++i) {
        dny[size_t(i)]->close();
        dny[size_t(i)]->clearSql();
        for (const QString& line : dotazKalendare(
                 dialect, objekt, dialect.dayEquals(QStringLiteral("DatumCas"), pondeli.addDays(i))))
            dny[size_t(i)]->addSql(line);
    }
    const tk::TDateTime zacatek = tk::fromDate(pondeli);
    tk::Dataset::openParts(std::vector<tk::Dataset*>(dny.begin(), dny.end()), *dotazTydne(objekt, pondeli),
                           QStringLiteral("DatumCas"), [zacatek](const QVariant& datumCas) {
                               return datumCas.isNull() ? -1 : int(std::floor(datumCas.toDouble() - zacatek));
                           });
}
