/*
 * Builds the data module: two named connections with their commands, a shared part holding them
 * and the program folder, and then the services, each given references to those made before it.
 * The destructor takes them down in reverse order and closes the connections last. The remaining
 * methods pass work on to the shared part, the code lists, the reservations or the start and
 * upgrade functions, or report the state of the connections and the schema version.
 */
#include "DmKL.h"

#include "data/KLDataUp.h"
#include "data/StartDat.h"

#include "toolkit/core/DataSource.h"
#include "toolkit/core/DateTime.h"
#include "toolkit/core/Errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

using tk::FieldType;

namespace {

// Adds the separator only when it is missing, so "/opt/app" gives "/opt/app/" and a path that
// already ends in "/" stays as it is.
QString programFolder() {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

// Members are initialised in declaration order: the raw pointers read the owning pointers declared
// above them, the shared part needs all four, and SlozkaProgramu and IdPc bind to the shared
// part's strings, so that part must exist first.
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

    // Each service takes references to the ones made before it, so this order cannot change.
    ciselniky_ = new TCiselnikyDat(*spolecne_, this);
    historie_ = new THistorie(*spolecne_, this);
    rezervace_ = new TRezervace(*spolecne_, *ciselniky_, *historie_, this);
    cekatele_ = new TCekatele(*SpojeniKL, rezervace_->proCekatele(), this);
    udrzba_ = std::make_unique<TUdrzbaDat>(*this);

    DataModuleCreate();
}

TDmKL::~TDmKL() {
    // The datasets go before the connections they use, the waiting list's with it.
    delete cekatele_;
    cekatele_ = nullptr;
    tk::deleteDatasetsOf(*this);
    // Then the reservations, history and code lists go, in the reverse order of their making.
    delete rezervace_;
    rezervace_ = nullptr;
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
    // This relies on SlozkaProgramu ending in the separator, e.g. "/opt/app/" gives
    // "/opt/app/Kalendo.rav".
    RvKalendoProjectFile = SlozkaProgramu + QStringLiteral("Kalendo.rav");
}

// --- derived fields ---

// --- code padding ---

// --- workplaces and holidays ---

// --- workers ---

// --- what the user is told ---

void TDmKL::Ohlas(const QString& text, tk::MessageIcon ikona) {
    spolecne_->Ohlas(text, ikona);
}

void TDmKL::OtevriPriStartu() {
    for (tk::Dataset* d :
         {ciselniky_->QPacienti, ciselniky_->QPracov, ciselniky_->QSvatek, ciselniky_->QObjekt}) {
        d->close();
        // Only the clients read their rows on demand; the dataset is closed first so the new
        // setting takes effect when it opens again.
        d->setFetchOnDemand(d == ciselniky_->QPacienti);
        d->open();
    }
    rezervace_->OtevriPriStartu();
}

StartDat TDmKL::PripojAOtevri(const tk::IniFile& IniSoubor, int& ChybyPripojeni, bool& VerzeOK,
                              const StartHooks& hooks) {
    return PripojAOtevriData(*this, IniSoubor, ChybyPripojeni, VerzeOK, hooks);
}

void TDmKL::Instaluj(const DataUpHooks& hooks) {
    InstalaceKL(*this, hooks);
}

bool TDmKL::MaStrojKL() const {
    // The engine is attached only when the program connects, so this is false until then.
    return SpojeniKL->engine() != nullptr;
}

QString TDmKL::VerzeDat() const {
    // Empty while the version query is closed, e.g. before connecting.
    return QVerDatP->isActive() ? QVerDatPVerDatP->asString() : QString();
}

void TDmKL::Odpoj() {
    SpojeniKN->close();
    SpojeniKL->close();
}

std::unique_ptr<TSluzbyDat> VytvorDataProgramu(const QString& slozkaProgramu) {
    return std::make_unique<TDmKL>(slozkaProgramu);
}
