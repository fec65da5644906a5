#include "DmKL.h"

#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

using tk::FieldType;

namespace {

QString programFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Writes back the zero-filled code when the handler's condition holds; the write runs the change
// handler once more, which then finds nothing to do.
void padCode(tk::Field& field, int width) {
    const QString value = field.asString();
    if (value != DoplnNulami(value, width))
        field.setAsString(DoplnNulami(value, width));
}

} // namespace

TDmKL::TDmKL(const QString& slozkaProgramu, QObject* parent)
    : QObject(parent), spojeniKN_(std::make_unique<tk::Connection>(QStringLiteral("SpojeniKN"))),
      spojeniKL_(std::make_unique<tk::Connection>(QStringLiteral("SpojeniKL"))),
      prikazKN_(std::make_unique<tk::Command>(spojeniKN_.get())),
      prikazKL_(std::make_unique<tk::Command>(spojeniKL_.get())), SpojeniKN(spojeniKN_.get()),
      PrikazKN(prikazKN_.get()), SpojeniKL(spojeniKL_.get()), PrikazKL(prikazKL_.get()),
      spolecne_(new TSpolecne(*SpojeniKN, *PrikazKN, *SpojeniKL, *PrikazKL,
                              slozkaProgramu.isEmpty() ? programFolder() : slozkaProgramu, this)),
      SlozkaProgramu(spolecne_->SlozkaProgramu), IdPc(spolecne_->IdPc) {
    setObjectName(QStringLiteral("DmKL"));
    // Each service tells the user through the shared sink; the windows listen here.
    connect(spolecne_, &TSpolecne::zprava, this, &TDmKL::zprava, Qt::DirectConnection);

    QPom = new tk::Dataset(QStringLiteral("QPom"), this);
    QPom->setConnection(SpojeniKL);
    QPomKN = new tk::Dataset(QStringLiteral("QPomKN"), this);
    QPomKN->setConnection(SpojeniKL);

    QVerDatP = new tk::Dataset(QStringLiteral("QVerDatP"), this);
    QVerDatP->setConnection(SpojeniKL);
    QVerDatP->setSql(QStringLiteral("select * from VerDatP"));
    QVerDatPVerDatP = &QVerDatP->addField(QStringLiteral("VerDatP"), FieldType::Integer);

    ciselniky_ = new TCiselnikyDat(*spolecne_, this);
    vytvorReserve();
    vytvorBlokRes();
    historie_ = new THistorie(*spolecne_, this);
    cekatele_ = new TCekatele(*SpojeniKL, *this, this);
    vytvorDen(QStringLiteral("Po"), QPo, DSPo, QPoIDRes, QPoDatumCas, QPoJmenoPac, QPoVVolno);
    vytvorDen(QStringLiteral("Ut"), QUt, DSUt, QUtIDRes, QUtDatumCas, QUtJmenoPac, QUtVVolno);
    vytvorDen(QStringLiteral("St"), QSt, DSSt, QStIDRes, QStDatumCas, QStJmenoPac, QStVVolno);
    vytvorDen(QStringLiteral("Ct"), QCt, DSCt, QCtIDRes, QCtDatumCas, QCtJmenoPac, QCtVVolno);
    vytvorDen(QStringLiteral("Pa"), QPa, DSPa, QPaIDRes, QPaDatumCas, QPaJmenoPac, QPaVVolno);
    vytvorDen(QStringLiteral("So"), QSo, DSSo, QSoIDRes, QSoDatumCas, QSoJmenoPac, QSoVVolno);
    vytvorDen(QStringLiteral("Ne"), QNe, DSNe, QNeIDRes, QNeDatumCas, QNeJmenoPac, QNeVVolno);

    DataModuleCreate();
}

TDmKL::~TDmKL() {
    // The datasets go before the connections they use, the waiting list's with it.
    delete cekatele_;
    cekatele_ = nullptr;
    const auto sources = findChildren<tk::DataSource*>(Qt::FindDirectChildrenOnly);
    qDeleteAll(sources);
    const auto datasets = findChildren<tk::Dataset*>(Qt::FindDirectChildrenOnly);
    for (tk::Dataset* d : datasets)
        d->close();
    qDeleteAll(datasets);
    delete historie_;
    historie_ = nullptr;
    delete ciselniky_;
    ciselniky_ = nullptr;
    SpojeniKL->close();
    SpojeniKN->close();
}

void TDmKL::DataModuleCreate() {
    // No connection string survives from an earlier run; connecting builds them from the settings file.
    SpojeniKN->close();
    SpojeniKN->setConnectionString(QString());
    SpojeniKL->close();
    SpojeniKL->setConnectionString(QString());
    RvKalendoProjectFile = SlozkaProgramu + QStringLiteral("Kalendo.rav");
}

void TDmKL::vytvorReserve() {
    QReserve = new tk::Dataset(QStringLiteral("QReserve"), this);
    QReserve->setConnection(SpojeniKL);
    QReserve->setSql(QStringLiteral("select * from Reserve order by IDRes"));
    DSReserve = new tk::DataSource(QStringLiteral("DSReserve"), QReserve, this);
    auto& d = *QReserve;
    QReserveIDRes = &d.addField(QStringLiteral("IDRes"), FieldType::AutoInc);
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
    QReserveVDen = &d.addCalcField(QStringLiteral("VDen"), FieldType::DateTime)
                        .setDisplayFormat(QStringLiteral("ddd dd.mm.yyyy"));
    QReserveVDatCasOd = &d.addCalcField(QStringLiteral("VDatCasOd"), FieldType::DateTime)
                             .setDisplayFormat(QStringLiteral("hh:nn"));
    QReserveVDatCasDo = &d.addCalcField(QStringLiteral("VDatCasDo"), FieldType::DateTime)
                             .setDisplayFormat(QStringLiteral("hh:nn"));
    QReserveVNazObj =
        &d.addLookupField(QStringLiteral("VNazObj"), FieldType::String, 50, ciselniky_->QObjekt,
                          QStringLiteral("Objekt"), QStringLiteral("Kod"), QStringLiteral("Nazev"));
    QReserveVJmPr =
        &d.addLookupField(QStringLiteral("VJmPr"), FieldType::String, 40, ciselniky_->QPracov,
                          QStringLiteral("KodPrac"), QStringLiteral("Kod"), QStringLiteral("VCeleJmeno"));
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
    d.postError = [this](tk::Dataset& ds, const tk::DatabaseError& e) {
        return QReserveZapisOdmitnut(ds, e);
    };
    d.beforeDelete = [this](tk::Dataset& ds) { QReserveBeforeDelete(ds); };
    d.afterDelete = [this](tk::Dataset& ds) { QReserveAfterDelete(ds); };
    d.deleteError = [this](tk::Dataset& ds, const tk::DatabaseError& e) {
        // The lock of the delete goes first, whatever becomes of the failure.
        Hlidej([this] { pustZamekMazani(); });
        return QReserveZapisOdmitnut(ds, e);
    };
}

void TDmKL::vytvorBlokRes() {
    QBlokRes = new tk::Dataset(QStringLiteral("QBlokRes"), this);
    QBlokRes->setConnection(SpojeniKL);
    QBlokRes->setSql(QStringLiteral("select * from BlokRes order by Objekt,Datum"));
    DSBlokRes = new tk::DataSource(QStringLiteral("DSBlokRes"), QBlokRes, this);
    QBlokResObjekt = &QBlokRes->addField(QStringLiteral("Objekt"), FieldType::String, 5).setFixedChar(true);
    QBlokResDatum = &QBlokRes->addField(QStringLiteral("Datum"), FieldType::DateTime);
    QBlokResIdPC = &QBlokRes->addField(QStringLiteral("IdPC"), FieldType::String, 10);
}

void TDmKL::vytvorDen(const QString& jmeno, tk::Dataset*& dataset, tk::DataSource*& zdroj, tk::Field*& idRes,
                      tk::Field*& datumCas, tk::Field*& jmenoPac, tk::Field*& volno) {
    dataset = new tk::Dataset(QStringLiteral("Q") + jmeno, this);
    dataset->setConnection(SpojeniKL);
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

// --- derived fields ---

void TDmKL::QReserveCalcFields(tk::Dataset&) {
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
    QReserveVDatCasDo->setAsDateTime(start + QReserveDoba->asInteger() / 1440.0);
}

void TDmKL::dayCalcFields(tk::Dataset&, tk::Field* jmenoPac, tk::Field* volno) {
    volno->setAsString(jmenoPac->asString().trimmed().isEmpty() ? QStringLiteral(" ") : QStringLiteral("O"));
}

// --- code padding ---

void TDmKL::QReserveObjektChange(tk::Field& Sender) {
    if (Sender.asString().contains(QLatin1Char(' ')))
        padCode(Sender, 5);
}

void TDmKL::QReserveKodPracChange(tk::Field& Sender) {
    if (Sender.asString().contains(QLatin1Char(' ')))
        padCode(Sender, 2);
}

// --- workplaces and holidays ---

// --- workers ---

// --- what the user is told ---

void TDmKL::Ohlas(const QString& text, tk::MessageIcon ikona) {
    spolecne_->Ohlas(text, ikona);
}

void TDmKL::Odmitni(const QString& text, tk::MessageIcon ikona) {
    spolecne_->Odmitni(text, ikona);
}

bool TDmKL::Hlidej(const std::function<void()>& body) {
    return spolecne_->Hlidej(body);
}

void TDmKL::SestavSeznam(const Vyber& vyber, int rezim, tk::TDateTime now) {
    tk::Dataset& q = *QReserve;
    // The record rules read the neighbours of a row in the writable workplace-day: that list is short and
    // read whole; every other list is read-only and reads its rows as the grid shows them.
    q.setFetchOnDemand(!vyber.zapisovatelny());
    // Told once: the detail panel would otherwise look its codes up for the empty list in between.
    q.reopen(sestavSeznamSql(vyber, rezim, SpojeniKL->dialect(), now));
}

void TDmKL::OtevriPriStartu() {
    for (tk::Dataset* d :
         {ciselniky_->QPacienti, ciselniky_->QPracov, ciselniky_->QSvatek, ciselniky_->QObjekt, QBlokRes}) {
        d->close();
        d->setFetchOnDemand(d == ciselniky_->QPacienti);
        d->open();
    }
    tk::Dataset& q = *QReserve;
    q.close();
    q.setSql(QStringLiteral("select * from Reserve order by IDRes"));
    q.setFetchOnDemand(true);
    q.open();
}
