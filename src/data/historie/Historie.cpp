// The history of reservation rows: written beside each change in its transaction, read by the window.

#include "Historie.h"

#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DataSource.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Field.h"
#include "toolkit/core/SqlQuote.h"
#include "toolkit/core/Text.h"

#include <QStringList>

using tk::FieldType;

// The dataset and its fields are built here, so the history can be written and opened as soon as
// it is constructed.
THistorie::THistorie(TSpolecne& spolecne, QObject* parent) : QObject(parent), sp_(spolecne) {
    setObjectName(QStringLiteral("Historie"));
    vytvorHistorie();
}

// The data source goes first, while the dataset it was created on still exists. The dataset is
// then closed before it is deleted.
THistorie::~THistorie() {
    delete DSHistorie;
    QHistorie->close();
    delete QHistorie;
}

void THistorie::vytvorHistorie() {
    QHistorie = new tk::Dataset(QStringLiteral("QHistorie"), this);
    QHistorie->setConnection(sp_.SpojeniKL);
    // Newest first, the same order that OtevriHistorii keeps.
    QHistorie->setSql(QStringLiteral("select * from Historie order by IDHist desc"));
    // A long list: read as its rows are shown, and never written from a window.
    QHistorie->setFetchOnDemand(true);
    DSHistorie = new tk::DataSource(QStringLiteral("DSHistorie"), QHistorie, this);
    auto& d = *QHistorie;
    QHistorieIDHist = &d.addField(QStringLiteral("IDHist"), FieldType::AutoInc);
    QHistorieCas = &d.addField(QStringLiteral("Cas"), FieldType::DateTime)
                        .setDisplayLabel(QStringLiteral("Změněno"))
                        .setDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss"));
    // The lengths of IdPc (10), RCPacienta (10), Pred and Po (250) are the same lengths
    // ZapisHistorii cuts its values to.
    QHistorieIdPc =
        &d.addField(QStringLiteral("IdPc"), FieldType::String, 10).setDisplayLabel(QStringLiteral("Stanice"));
    QHistorieAkce =
        &d.addField(QStringLiteral("Akce"), FieldType::String, 20).setDisplayLabel(QStringLiteral("Akce"));
    QHistorieObjekt = &d.addField(QStringLiteral("Objekt"), FieldType::String, 5)
                           .setFixedChar(true)
                           .setDisplayLabel(QStringLiteral("Pracoviště"));
    QHistorieDatumCas = &d.addField(QStringLiteral("DatumCas"), FieldType::DateTime)
                             .setDisplayLabel(QStringLiteral("Termín"))
                             .setDisplayFormat(QStringLiteral("ddd dd.mm.yyyy  hh:nn"));
    QHistorieIDRes =
        &d.addField(QStringLiteral("IDRes"), FieldType::Integer).setDisplayLabel(QStringLiteral("Řádek"));
    QHistorieRCPacienta = &d.addField(QStringLiteral("RCPacienta"), FieldType::String, 10)
                               .setDisplayLabel(QStringLiteral("Klient"));
    QHistoriePred =
        &d.addField(QStringLiteral("Pred"), FieldType::String, 250).setDisplayLabel(QStringLiteral("Před"));
    QHistoriePo =
        &d.addField(QStringLiteral("Po"), FieldType::String, 250).setDisplayLabel(QStringLiteral("Po"));
}

// Only the dialect's server-time expression is placed into the statement text. Every other value
// is bound. An unset datumCas or idRes is bound as a null QVariant.
void THistorie::ZapisHistorii(const ZaznamHistorie& z) {
    const tk::SqlDialect& sql = sp_.SpojeniKL->dialect();
    // Held back with the write it records where the connection holds that write back.
    sp_.SpojeniKL->writeHeld(
        QStringLiteral("insert into Historie (Cas,IdPc,Akce,Objekt,DatumCas,IDRes,RCPacienta,Pred,Po) values "
                       "(%1,?,?,?,?,?,?,?,?)")
            .arg(sql.serverNow()),
        {{tk::cutText(sp_.IdPc, 10), FieldType::String},
         {z.akce, FieldType::String},
         {z.objekt, FieldType::String},
         {z.datumCas ? QVariant(*z.datumCas) : QVariant(), FieldType::DateTime},
         {z.idRes ? QVariant(*z.idRes) : QVariant(), FieldType::Integer},
         {tk::cutText(z.rcPacienta, 10), FieldType::String},
         {tk::cutText(z.pred, 250), FieldType::String},
         {tk::cutText(z.po, 250), FieldType::String}});
}

// Each filled part adds one condition, and the conditions are joined with "and". With no part
// filled, the whole table is listed.
void THistorie::OtevriHistorii(const FiltrHistorie& f) {
    const tk::SqlDialect& sql = sp_.SpojeniKL->dialect();
    // What the receptionist typed is bound, never part of the statement.
    QStringList podminky;
    QList<tk::Bound> hodnoty;
    // Adds a "?" condition and its bound value together, so placeholders and values stay in step.
    // Blank text adds neither.
    const auto rovno = [&](const QString& sloupec, const QString& text) {
        if (text.trimmed().isEmpty())
            return;
        podminky << sloupec + QStringLiteral("=?");
        // The value is validated with validText after trimming.
        hodnoty << tk::Bound{tk::validText(text.trimmed()), FieldType::String};
    };
    rovno(QStringLiteral("Objekt"), f.objekt);
    if (f.den)
        podminky << sql.dayEquals(QStringLiteral("DatumCas"), *f.den);
    // RCPacienta and IdPc are compared through the dialect's comparedText; Objekt is compared as
    // it stands.
    rovno(sql.comparedText(QStringLiteral("RCPacienta")), f.rcPacienta);
    rovno(sql.comparedText(QStringLiteral("IdPc")), f.idPc);
    if (f.od)
        podminky << QStringLiteral("Cas>=") + sql.dateValue(*f.od);
    if (f.doDne)
        podminky << QStringLiteral("Cas<") + sql.dateValue(f.doDne->addDays(1));
    if (f.idRes)
        podminky << QStringLiteral("IDRes=") + QString::number(*f.idRes);
    QStringList radky{QStringLiteral("select * from Historie")};
    if (!podminky.isEmpty())
        radky << QStringLiteral("where ") + podminky.join(QStringLiteral(" and "));
    radky << QStringLiteral("order by IDHist desc");
    // Reopens with the new lines and with values in the same order as their placeholders.
    QHistorie->reopen(radky, hodnoty);
}
