#pragma once

#include "data/Kurz.h"
#include "data/Vyber.h"
#include "data/cekatele/Cekatele.h"
#include "data/ciselniky/CiselnikyDat.h"
#include "data/historie/Historie.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/DataSource.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Field.h"
#include "toolkit/core/MessageIcon.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QVariant>
#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

// The starts of the slots of `Interval` minutes that fit whole between Od and Do.
QList<tk::TDateTime> ZacatkyIntervalu(tk::TDateTime Od, tk::TDateTime Do, int Interval);

// The data module: both connections, the command objects and every dataset of the program with its
// fields, for the whole run. Windows keep no data of their own; they read and write through these.
// It never touches a window: the record rules work for the selection handed to them (NastavVyber) and
// report what changed by signals, which the main window turns into its layout; what the user is to read
// (a refusal, a notice) goes out by the signal zprava, which the windows show.
//
// The connections get their engine and connection string when the program connects (KLConect.h); until
// then they are closed and empty.
class TDmKL : public QObject, private TRezervaceCekatelu {
    Q_OBJECT
public:
    // `slozkaProgramu`: the program's folder with a trailing separator; empty means the folder of the
    // running executable.
    explicit TDmKL(const QString& slozkaProgramu = QString(), QObject* parent = nullptr);
    ~TDmKL() override;

    void DataModuleCreate();

    // Connections and commands, owned here; declared first so that they outlive the services.
private:
    std::unique_ptr<tk::Connection> spojeniKN_, spojeniKL_;
    std::unique_ptr<tk::Command> prikazKN_, prikazKL_;

public:
    tk::Connection* const SpojeniKN; // the sibling database Kinemo, read only
    tk::Command* const PrikazKN;
    tk::Connection* const SpojeniKL; // the program's own database Kalendo
    tk::Command* const PrikazKL;

private:
    TSpolecne* const spolecne_;
    TCiselnikyDat* ciselniky_ = nullptr;
    THistorie* historie_ = nullptr;

public:
    // The shared part of the services: the connections, the station and the message sink.
    TSpolecne& spolecne() const { return *spolecne_; }
    // The code lists (data/ciselniky).
    TCiselnikyDat& ciselniky() const { return *ciselniky_; }
    // The history of reservation rows (data/historie).
    THistorie& historie() const { return *historie_; }

    // The program's folder with a trailing separator.
    QString& SlozkaProgramu;
    // The station identifier written into lock rows; read from the settings file when the own database
    // connects.
    QString& IdPc;
    // The report project file: the program's folder + "Kalendo.rav".
    QString RvKalendoProjectFile;

    // Scratch queries of the schema upgrade and the tools; windows use the named look-ups below instead.
    // QPomKN moves to SpojeniKN together with the client and worker datasets.
    tk::Dataset* QPom = nullptr;
    tk::Dataset* QPomKN = nullptr;

    tk::Dataset* QVerDatP = nullptr;
    tk::Field* QVerDatPVerDatP = nullptr;

    tk::Dataset* QReserve = nullptr;
    tk::DataSource* DSReserve = nullptr;
    tk::Field* QReserveIDRes = nullptr;
    tk::Field* QReserveObjekt = nullptr;
    tk::Field* QReserveDatumCas = nullptr;
    tk::Field* QReserveDoba = nullptr;
    tk::Field* QReserveRCPacienta = nullptr;
    tk::Field* QReserveJmenoPac = nullptr;
    tk::Field* QReservePKZadanky = nullptr;
    tk::Field* QReserveKodPrac = nullptr;
    tk::Field* QReserveHotovo = nullptr;
    tk::Field* QReserveVDen = nullptr;
    tk::Field* QReserveVDatCasOd = nullptr;
    tk::Field* QReserveVDatCasDo = nullptr;
    tk::Field* QReserveVNazObj = nullptr;
    tk::Field* QReserveVJmPr = nullptr;

    tk::Dataset* QBlokRes = nullptr;
    tk::DataSource* DSBlokRes = nullptr;
    tk::Field* QBlokResObjekt = nullptr;
    tk::Field* QBlokResDatum = nullptr;
    tk::Field* QBlokResIdPC = nullptr;

    // The day queries of the week calendar, Monday to Sunday.
    tk::Dataset *QPo = nullptr, *QUt = nullptr, *QSt = nullptr, *QCt = nullptr, *QPa = nullptr,
                *QSo = nullptr, *QNe = nullptr;
    tk::DataSource *DSPo = nullptr, *DSUt = nullptr, *DSSt = nullptr, *DSCt = nullptr, *DSPa = nullptr,
                   *DSSo = nullptr, *DSNe = nullptr;
    tk::Field *QPoIDRes = nullptr, *QPoDatumCas = nullptr, *QPoJmenoPac = nullptr, *QPoVVolno = nullptr;
    tk::Field *QUtIDRes = nullptr, *QUtDatumCas = nullptr, *QUtJmenoPac = nullptr, *QUtVVolno = nullptr;
    tk::Field *QStIDRes = nullptr, *QStDatumCas = nullptr, *QStJmenoPac = nullptr, *QStVVolno = nullptr;
    tk::Field *QCtIDRes = nullptr, *QCtDatumCas = nullptr, *QCtJmenoPac = nullptr, *QCtVVolno = nullptr;
    tk::Field *QPaIDRes = nullptr, *QPaDatumCas = nullptr, *QPaJmenoPac = nullptr, *QPaVVolno = nullptr;
    tk::Field *QSoIDRes = nullptr, *QSoDatumCas = nullptr, *QSoJmenoPac = nullptr, *QSoVVolno = nullptr;
    tk::Field *QNeIDRes = nullptr, *QNeDatumCas = nullptr, *QNeJmenoPac = nullptr, *QNeVVolno = nullptr;

    // The day queries and their data sources by weekday, 0 = Monday ... 6 = Sunday.
    std::array<tk::Dataset*, 7> dnyTydne() const { return {QPo, QUt, QSt, QCt, QPa, QSo, QNe}; }
    std::array<tk::DataSource*, 7> zdrojeDnu() const { return {DSPo, DSUt, DSSt, DSCt, DSPa, DSSo, DSNe}; }
    // The day query of a weekday (0 = Monday) opened on a workplace's rows of one day without its marker
    // rows, by start time (DmKLKalendar.cpp).
    void OtevriDenKalendare(int den, const QString& objekt, const QDate& datum);
    // The seven day queries of the week from Monday `pondeli` on, opened together (closed before): on the
    // engines that test dates as ranges by one statement, the rows shared out by day.
    void OtevriKalendar(const QString& objekt, const QDate& pondeli);

    // Derived fields.
    void QReserveCalcFields(tk::Dataset& DataSet);

    // Code padding on change.
    void QReserveObjektChange(tk::Field& Sender);
    void QReserveKodPracChange(tk::Field& Sender);

    // --- The selection the record rules work for ---

    // The main window hands its selection over on every refresh; the rules read the workplace, the day,
    // the client and worker filters and the permanent worker from it. A rule that runs before any
    // selection was handed over fails with an error rather than skip its checks.
    void NastavVyber(const Vyber& vyber);
    // The main window instead names where its live selection is read, at each rule that needs it.
    void NastavZdrojVyberu(std::function<Vyber()> zdroj);
    bool maVyber() const { return vyber_.has_value() || bool(zdrojVyberu_); }
    const Vyber& aktualniVyber() const;

    // The reservation list of a selection (QReserve), built in the universal button's mode `rezim`.
    void SestavSeznam(const Vyber& vyber, int rezim, tk::TDateTime now);
    // The start opens the code lists and the whole reservation table. The two long ones (clients and
    // reservations) are only counted and read as their rows are shown; the clients list reads its rows
    // whole when it opens, for editing.
    void OtevriPriStartu();

    // Founding a new working day of the selection's workplace-day: the marker rows of the day and of the
    // pause and the free slots, in one transaction. Refused with a message and the silent abort when the
    // selection is not writable or its list is not empty.
    void ZalozNovyDen();
    void GenerujIntervaly(tk::TDateTime Od, tk::TDateTime Do, int Interval);
    // --- A course of treatments from a booked row ---

    // The course the current row of the list gives; none when the row is no booking or is being written.
    std::optional<Kurz> KurzRadku() const;
    // What booking each day would take, read now; nothing is written.
    QList<TerminKurzu> NahledKurzu(const Kurz& kurz, const QList<QDate>& dny) const;
    // Books each day that can be booked, one after another, each whole or not at all, under the rules of
    // a booking by hand (the day's lock, the free window, the overlap check). A database failure stops the
    // course there; the days before it stay booked. Returns what became of each day.
    QList<TerminKurzu> ObjednejKurz(const Kurz& kurz, const QList<QDate>& dny);
    // True while a day is being founded: the lock, the refusals and the overlap check stand aside.
    bool GenerovaniDne = false;

    // Record rules of reservations and the workplace-day lock.
    void QReserveBeforeEdit(tk::Dataset& DataSet);
    void QReserveAfterEdit(tk::Dataset& DataSet);
    void QReserveBeforeInsert(tk::Dataset& DataSet);
    void QReserveAfterInsert(tk::Dataset& DataSet);
    void QReserveBeforePost(tk::Dataset& DataSet);
    void QReserveAfterPost(tk::Dataset& DataSet);
    void QReserveAfterCancel(tk::Dataset& DataSet);
    // A row is deleted under the lock of its own workplace-day, like every other change: refused (message,
    // silent abort) while another station holds that day; the lock goes once the delete is over.
    void QReserveBeforeDelete(tk::Dataset& DataSet);
    void QReserveAfterDelete(tk::Dataset& DataSet);
    tk::PostErrorAction QReserveZapisOdmitnut(tk::Dataset& DataSet, const tk::DatabaseError& E);
    void RezimUpravy();
    void RezimProhlizeni();
    void ZamkniDen();
    void OdemkniDen();

    // The free window of the row being written: the earliest start and the latest end.
    tk::TDateTime KonecPredchozi = 0;
    tk::TDateTime ZacatekNasledujici = 0;
    // The IDRes of the row posted last.
    int PosledniIDRes = 0;

    // --- The history of reservation rows (Historie.cpp) ---

    // QReserve's rows as they are written: one history row each, in the write's transaction.
    void QReserveAfterWrite(tk::Dataset& DataSet, const tk::WrittenRow& radek);
    // The filter of the current row of the reservation list: its workplace, its slot's day and the row;
    // none when the list has no row.
    std::optional<FiltrHistorie> FiltrHistorieRadku() const;

    // --- The waiting list (data/cekatele), on the own database, booking through the reservations' rules ---

    TCekatele& cekatele() const { return *cekatele_; }

    // --- What the user is told ---

    // A notice for the user (zprava).
    void Ohlas(const QString& text, tk::MessageIcon ikona = tk::MessageIcon::None);
    // Tells the user why the action is refused, then ends it with the silent abort.
    [[noreturn]] void Odmitni(const QString& text, tk::MessageIcon ikona = tk::MessageIcon::None);
    // Runs a clean-up whose failure must not stop the rule that runs it: the failure is told (zprava) as
    // the general error report would show it. False when the body failed.
    bool Hlidej(const std::function<void()>& body);

Q_SIGNALS:
    // A text for the user with its icon, at the moment the rule reaches it: the windows show it in a
    // message box before the rule goes on (connected directly, KLConect.h).
    void zprava(const QString& text, tk::MessageIcon ikona);
    // A row is about to be written (edit layout) or browsing is back (browse layout).
    void zacalaUprava();
    void skoncilaUprava();
    // This station took, or released, the lock of the selection's workplace-day.
    void denZamcen();
    void denOdemcen();
    // A row was posted and the list re-read with it current.
    void radekUlozen(int idRes);
    // The control of this field of QReserve should take the focus.
    void fokusPole(const QString& pole);

private:
    TerminKurzu posoudTermin(const Kurz& kurz, const QDate& den, const Pracoviste& pracoviste) const;
    // `denZustal`: why a day founded for the visit stays after the booking failed (empty when it went).
    void objednejDen(const Kurz& kurz, const QDate& den, const Pracoviste& pracoviste, bool zalozit,
                     QString& denZustal);
    // Takes back a day founded by a course, under the day's lock and only while it holds no booking;
    // returns why it stays, or empty when it went.
    QString zrusZalozenyDen(const QString& objekt, const QDate& den);
    // Re-reads the list under the day's lock; refuses (message, silent abort) when the row the user chose
    // is gone or no longer holds what the list showed.
    void znovuNactiPodZamkem(tk::Dataset& ds);
    [[noreturn]] void odmitniZmenenyRadek(tk::Dataset& ds, int idRes, const QString& termin);
    // Back to browsing after a rule failed: the lock this station took for it goes first. The second form
    // keeps the release's failure (unless one is kept already) for the caller to report afterwards.
    void vratProhlizeni();
    void vratProhlizeni(std::exception_ptr& chyba);

    mutable std::optional<Vyber> vyber_;
    std::function<Vyber()> zdrojVyberu_;

    void VlozZnacku(tk::TDateTime cas, const QString& kod, const QString& text);
    // The workplace-day whose lock row this station holds, if any.
    bool zamekDrzen_ = false;
    QString zamekObjekt_;
    QDate zamekDen_;
    QString zamekIdPc_; // the station's name written into the lock row
    // The workplace-day locked for a delete in progress, if any.
    std::optional<std::pair<QString, QDate>> zamekMazani_;
    void pustZamekMazani();

    void vytvorReserve();
    void vytvorBlokRes();
    // The waiting list, and what it reaches of the reservations (DmKLCekatele.cpp).
    TCekatele* cekatele_ = nullptr;
    std::optional<RadekSeznamu> radekSeznamu() const override;
    bool rezervaceRozepsana() const override;
    std::optional<QString> jmenoKlienta(const QString& text) const override;
    QString kodPracoviste(const QString& text) const override;
    std::optional<QString> nazevPracoviste(const QString& kod) const override;
    std::optional<std::pair<tk::TDateTime, tk::TDateTime>> pracovniDoba() const override;
    QString stanice() const override;
    void ohlas(const QString& text, tk::MessageIcon ikona) override;
    VysledekObjednani objednej(const TerminCekatele& termin, const QString& rcPacienta,
                               const QString& jmenoPac,
                               const std::function<void(const tk::WrittenRow&)>& vZapisu) override;
    // While the waiting list books a client: what it does in the booking's write.
    std::function<void(const tk::WrittenRow&)> zapisCekatele_;
    // While a course books its visits, the bookings are recorded as its own action.
    bool kurzBezi_ = false;
    void vytvorDen(const QString& jmeno, tk::Dataset*& dataset, tk::DataSource*& zdroj, tk::Field*& idRes,
                   tk::Field*& datumCas, tk::Field*& jmenoPac, tk::Field*& volno);
    void dayCalcFields(tk::Dataset& DataSet, tk::Field* jmenoPac, tk::Field* volno);
};
