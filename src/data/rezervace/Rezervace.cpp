// The reservations' datasets: the list, the blocked days and the week calendar's day queries, their
// derived fields and code padding, and the list of a selection.

#include "Rezervace.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

using tk::FieldType;

// The lookup fields below take cis_.QObjekt and cis_.QPracov as they stand during this call, so
// the code-list datasets are to exist before this object is built.
TRezervace::TRezervace(TSpolecne& spolecne, TCiselnikyDat& ciselniky, THistorie& historie, QObject* parent)
    : QObject(parent), sp_(spolecne), cis_(ciselniky), historie_(historie) {
    setObjectName(QStringLiteral("Rezervace"));
    vytvorReserve();
    vytvorBlokRes();
    // Each call fills this day's dataset, data source and four field pointers through reference
    // parameters. The short name builds the object names, for example "Po" gives "QPo" and "DSPo".
    vytvorDen(QStringLiteral("Po"), QPo, DSPo, QPoIDRes, QPoDatumCas, QPoJmenoPac, QPoVVolno);
    vytvorDen(QStringLiteral("Ut"), QUt, DSUt, QUtIDRes, QUtDatumCas, QUtJmenoPac, QUtVVolno);
    vytvorDen(QStringLiteral("St"), QSt, DSSt, QStIDRes, QStDatumCas, QStJmenoPac, QStVVolno);
    vytvorDen(QStringLiteral("Ct"), QCt, DSCt, QCtIDRes, QCtDatumCas, QCtJmenoPac, QCtVVolno);
    vytvorDen(QStringLiteral("Pa"), QPa, DSPa, QPaIDRes, QPaDatumCas, QPaJmenoPac, QPaVVolno);
    vytvorDen(QStringLiteral("So"), QSo, DSSo, QSoIDRes, QSoDatumCas, QSoJmenoPac, QSoVVolno);
    vytvorDen(QStringLiteral("Ne"), QNe, DSNe, QNeIDRes, QNeDatumCas, QNeJmenoPac, QNeVVolno);
}

TRezervace::~TRezervace() {
    // A count still running ends before its result would have nowhere to go.
    for (std::thread& t : pocitani_)
        t.join();
    // This runs only after every counting thread has been joined, so the datasets outlive any
    // count in progress.
    tk::deleteDatasetsOf(*this);
}

// The fields are added in the table's order, followed by the calculated fields and the lookup
// fields. After that the record rules are wired to the dataset's hooks.
void TRezervace::vytvorReserve() {
    QReserve = new tk::Dataset(QStringLiteral("QReserve"), this);
    QReserve->setConnection(sp_.SpojeniKL);
    QReserve->setSql(QStringLiteral("select * from Reserve order by IDRes"));
    DSReserve = new tk::DataSource(QStringLiteral("DSReserve"), QReserve, this);
    auto& d = *QReserve;
    QReserveIDRes = &d.addField(QStringLiteral("IDRes"), FieldType::AutoInc);
    // Objekt is a fixed five-character code. When it changes, QReserveObjektChange pads it with
    // the same width of 5.
    QReserveObjekt = &d.addField(QStringLiteral("Objekt"), FieldType::String, 5)
                          .setFixedChar(true)
                          .setEditMask(QStringLiteral("99999;1; "));
    QReserveDatumCas = &d.addField(QStringLiteral("DatumCas"), FieldType::DateTime)
                            .setDisplayFormat(QStringLiteral("ddd dd.mm.yyyy  hh:nn"));
    QReserveDoba = &d.addField(QStringLiteral("Doba"), FieldType::Integer);
    QReserveRCPacienta = &d.addField(QStringLiteral("RCPacienta"), FieldType::String, 10)
                              .setFixedChar(true)
                              .setEditMask(QStringLiteral("9999999999;0; "));
    QReserveJmenoPac = &d.addField(QStringLiteral("JmenoPac"), FieldType::String, 30);
    QReservePKZadanky = &d.addField(QStringLiteral("PKZadanky"), FieldType::Integer);
    QReserveKodPrac = &d.addField(QStringLiteral("KodPrac"), FieldType::String, 2)
                           .setFixedChar(true)
                           .setEditMask(QStringLiteral("99;1; "));
    QReserveHotovo =
        &d.addField(QStringLiteral("Hotovo"), FieldType::Boolean).setDisplayValues(QStringLiteral("A;N"));
    // These three fields are not stored in the table. QReserveCalcFields fills them again for each
    // row.
    QReserveVDen = &d.addCalcField(QStringLiteral("VDen"), FieldType::DateTime)
                        .setDisplayFormat(QStringLiteral("ddd dd.mm.yyyy"));
    QReserveVDatCasOd = &d.addCalcField(QStringLiteral("VDatCasOd"), FieldType::DateTime)
                             .setDisplayFormat(QStringLiteral("hh:nn"));
    QReserveVDatCasDo = &d.addCalcField(QStringLiteral("VDatCasDo"), FieldType::DateTime)
                             .setDisplayFormat(QStringLiteral("hh:nn"));
    // VNazObj shows the Nazev of the QObjekt row whose Kod equals this row's Objekt. VJmPr works
    // the same way, matching KodPrac against QPracov.
    QReserveVNazObj =
        &d.addLookupField(QStringLiteral("VNazObj"), FieldType::String, 50, cis_.QObjekt,
                          QStringLiteral("Objekt"), QStringLiteral("Kod"), QStringLiteral("Nazev"));
    QReserveVJmPr =
        &d.addLookupField(QStringLiteral("VJmPr"), FieldType::String, 40, cis_.QPracov,
                          QStringLiteral("KodPrac"), QStringLiteral("Kod"), QStringLiteral("VCeleJmeno"));
    // Every hook calls a member through a lambda that captures this. The dataset is created with
    // this object as its parent.
    d.calcFields = [this](tk::Dataset& ds) { QReserveCalcFields(ds); };
    QReserveObjekt->onChange = [this](tk::Field& f) { QReserveObjektChange(f); };
    QReserveKodPrac->onChange = [this](tk::Field& f) { QReserveKodPracChange(f); };
    d.beforeEdit = [this](tk::Dataset& ds) { QReserveBeforeEdit(ds); };
    d.afterEdit = [this](tk::Dataset& ds) { QReserveAfterEdit(ds); };
    d.beforeInsert = [this](tk::Dataset& ds) { QReserveBeforeInsert(ds); };
    d.afterInsert = [this](tk::Dataset& ds) { QReserveAfterInsert(ds); };
    d.beforePost = [this](tk::Dataset& ds) { QReserveBeforePost(ds); };
    d.afterPost = [this](tk::Dataset& ds) { QReserveAfterPost(ds); };
    d.afterCancel = [this](tk::Dataset& ds) { QReserveAfterCancel(ds); };
    // What makes a booking: a post or a delete never overwrites another station's change of these.
    d.setCheckedFields({QStringLiteral("Objekt"), QStringLiteral("DatumCas"), QStringLiteral("Doba"),
                        QStringLiteral("RCPacienta"), QStringLiteral("JmenoPac"), QStringLiteral("KodPrac")});
    d.afterWrite = [this](tk::Dataset& ds, const tk::WrittenRow& r) { QReserveAfterWrite(ds, r); };
    // The write asks for companion steps. Some run before the commit and some after it, and
    // spolecniciZapisu fills both lists.
    d.writeCompanions = [this](tk::Dataset&, std::vector<tk::BatchStep>& sCommitem,
                               std::vector<tk::BatchStep>& potom) { spolecniciZapisu(sCommitem, potom); };
    // What QReserveZapisOdmitnut returns decides what the dataset does with the failed post.
    d.postError = [this](tk::Dataset& ds, const tk::DatabaseError& e) {
        return QReserveZapisOdmitnut(ds, e);
    };
    d.beforeDelete = [this](tk::Dataset& ds) { QReserveBeforeDelete(ds); };
    d.afterDelete = [this](tk::Dataset& ds) { QReserveAfterDelete(ds); };
    // A failed delete goes through the same handler as a failed post, so both are reported the
    // same way.
    d.deleteError = [this](tk::Dataset& ds, const tk::DatabaseError& e) {
        // The lock of the delete goes first, whatever becomes of the failure.
        sp_.Hlidej([this] { pustZamekMazani(); });
        return QReserveZapisOdmitnut(ds, e);
    };
}

// The blocked days get only three plain fields and no record hooks. The rows come sorted by
// workplace and then by date.
void TRezervace::vytvorBlokRes() {
    QBlokRes = new tk::Dataset(QStringLiteral("QBlokRes"), this);
    QBlokRes->setConnection(sp_.SpojeniKL);
    QBlokRes->setSql(QStringLiteral("select * from BlokRes order by Objekt,Datum"));
    DSBlokRes = new tk::DataSource(QStringLiteral("DSBlokRes"), QBlokRes, this);
    QBlokResObjekt = &QBlokRes->addField(QStringLiteral("Objekt"), FieldType::String, 5).setFixedChar(true);
    QBlokResDatum = &QBlokRes->addField(QStringLiteral("Datum"), FieldType::DateTime);
    QBlokResIdPC = &QBlokRes->addField(QStringLiteral("IdPC"), FieldType::String, 10);
}

// The statement set here reads the whole table unfiltered and unsorted. A day query starts from
// this statement until it is opened for a particular day.
void TRezervace::vytvorDen(const QString& jmeno, tk::Dataset*& dataset, tk::DataSource*& zdroj,
                           tk::Field*& idRes, tk::Field*& datumCas, tk::Field*& jmenoPac, tk::Field*& volno) {
    dataset = new tk::Dataset(QStringLiteral("Q") + jmeno, this);
    dataset->setConnection(sp_.SpojeniKL);
    dataset->setSql(QStringLiteral("select * from Reserve"));
    zdroj = new tk::DataSource(QStringLiteral("DS") + jmeno, dataset, this);
    idRes = &dataset->addField(QStringLiteral("IDRes"), FieldType::AutoInc);
    datumCas = &dataset->addField(QStringLiteral("DatumCas"), FieldType::DateTime)
                    .setDisplayFormat(QStringLiteral("hh:nn"));
    jmenoPac = &dataset->addField(QStringLiteral("JmenoPac"), FieldType::String, 30);
    volno = &dataset->addCalcField(QStringLiteral("VVolno"), FieldType::String, 1);
    // The seven days share one handler, each with its own fields.
    dataset->calcFields = [this, jmeno = jmenoPac, v = volno](tk::Dataset& d) { dayCalcFields(d, jmeno, v); };
}

void TRezervace::QReserveCalcFields(tk::Dataset&) {
    // A row without a start (a new row before its time is written) has no derived times either.
    if (QReserveDatumCas->isNull()) {
        QReserveVDen->clear();
        QReserveVDatCasOd->clear();
        QReserveVDatCasDo->clear();
        return;
    }
    const tk::TDateTime start = QReserveDatumCas->asDateTime();
    QReserveVDen->setAsDateTime(tk::dateOf(start));
    QReserveVDatCasOd->setAsDateTime(start);
    // Doba is in minutes and a TDateTime counts days, so dividing by 1440.0 converts it. For a
    // 9:00 start with Doba 30, 30/1440 ≈ 0.0208 day is added, giving 9:30. Integer division would
    // add 0 for any Doba under 1440.
    QReserveVDatCasDo->setAsDateTime(start + QReserveDoba->asInteger() / 1440.0);
}

void TRezervace::dayCalcFields(tk::Dataset&, tk::Field* jmenoPac, tk::Field* volno) {
    // The result is "O" for any non-blank name. A name made only of spaces trims to empty, so that
    // slot shows " " as free.
    volno->setAsString(jmenoPac->asString().trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral("O"));
}

void TRezervace::QReserveObjektChange(tk::Field& Sender) {
    // Padding happens only when the code still holds a space, for example a partly filled masked
    // entry. A code without spaces is left as typed.
    if (Sender.asString().contains(QLatin1Char(' ')))
        DoplnPoleNulami(Sender, 5);
}

void TRezervace::QReserveKodPracChange(tk::Field& Sender) {
    // This is the same rule as for Objekt, with the worker code's width of 2.
    if (Sender.asString().contains(QLatin1Char(' ')))
        DoplnPoleNulami(Sender, 2);
}

namespace {
// The record rules read the neighbours of a row in the writable workplace-day: that list is short and
// read whole; every other list is read-only and reads its rows as the grid shows them.
bool poBlocich(const Vyber& vyber) {
    return !vyber.zapisovatelny();
}
} // namespace

void TRezervace::SestavSeznam(const Vyber& vyber, int rezim, tk::TDateTime now) {
    tk::Dataset& q = *QReserve;
    // The fetch mode must be set before the reopen so that the new read uses it. Read-only lists
    // fetch rows as the grid needs them, while the writable list is read whole.
    q.setFetchOnDemand(poBlocich(vyber));
    // Told once: the detail panel would otherwise look its codes up for the empty list in between.
    q.reopen(sestavSeznamSql(vyber, rezim, sp_.SpojeniKL->dialect(), now));
}

// This returns an empty ReadAhead when the connection does not send reads together. The refresh
// then makes each read in its own round trip.
tk::ReadAhead TRezervace::CtiObnovuPredem(const ObnovaVyberu& o) {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    if (!spojeni.readsAhead())
        return {};
    // The reads are collected in this order: the code lists' reads of the refresh, the reservation
    // list, the first row's lookups, and finally the week statement.
    QList<tk::Read> cteni = cis_.CteniObnovy(o.pondeli, o.kodDne, o.den, o.hledanyObjekt);
    const QStringList seznam = sestavSeznamSql(o.vyber, o.rezim, spojeni.dialect(), o.now);
    // The flag tells readsOfReopen whether the list will be fetched on demand, matching how
    // SestavSeznam opens it.
    cteni << QReserve->readsOfReopen(seznam, {}, poBlocich(o.vyber));
    // The list read again as it stands (a day just founded, say): the reopened list shows its first row,
    // whose workplace and worker the detail panel then looks up.
    const tk::Dataset& q = *QReserve;
    // The list's current SQL is compared with the new statements joined by CRLF. Only when these
    // are identical, and the list is open, non-empty and not in edit, does the current first row
    // match what the reopened list will show. Only then are its workplace and worker codes worth
    // reading ahead.
    if (q.isActive() && !q.isEmpty() && !q.isEditing() && q.sqlText() == seznam.join(QStringLiteral("\r\n")))
        cteni << cis_.CteniRadku(q.rowDisplayText(1, *QReserveObjekt), q.rowDisplayText(1, *QReserveKodPrac));
    // The week statement is included only when dotazTydne returns one. Without it, each day query
    // makes its own read later.
    if (const std::optional<QString> tyden = dotazTydne(o.objektKalendare, o.pondeli))
        cteni << spojeni.readOf(*tyden, {});
    return tk::ReadAhead(spojeni, cteni);
}

// The caller's reads arrive by value and the course day's list is appended to them. The list is
// built in RezimZadny mode, which is the plain list for the day.
tk::ReadAhead TRezervace::ctiDenKurzuPredem(const Vyber& v, tk::TDateTime now, QList<tk::Read> cteni) {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    if (!spojeni.readsAhead())
        return {};
    cteni << QReserve->readsOfReopen(sestavSeznamSql(v, RezimZadny, spojeni.dialect(), now), {},
                                     poBlocich(v));
    return tk::ReadAhead(spojeni, cteni);
}

tk::ReadAhead TRezervace::CtiKalendarPredem(const QString& objekt, const QDate& pondeli) {
    tk::Connection& spojeni = *sp_.SpojeniKL;
    if (!spojeni.readsAhead())
        return {};
    // Only the week's holiday reads and the week statement are sent here. The reservation list is
    // not read again.
    QList<tk::Read> cteni = cis_.CteniTydne(pondeli);
    if (const std::optional<QString> tyden = dotazTydne(objekt, pondeli))
        cteni << spojeni.readOf(*tyden, {});
    return tk::ReadAhead(spojeni, cteni);
}

void TRezervace::OtevriPriStartu() {
    QBlokRes->close();
    // The blocked days are closed first so that opening re-reads them. They are read whole because
    // fetch on demand is switched off.
    QBlokRes->setFetchOnDemand(false);
    QBlokRes->open();
    // No rows until the first refresh: the list is hidden until then, and the whole table was read
    // only for its count.
    tk::Dataset& q = *QReserve;
    q.close();
    // The condition matches no row, yet the dataset still opens with its fields. The grid and the
    // controls can bind to it before the first refresh supplies a real statement.
    q.setSql(QStringLiteral("select * from Reserve where 1=0"));
    q.setFetchOnDemand(false);
    q.open();
}
