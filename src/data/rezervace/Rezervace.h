#pragma once

#include "Kurz.h"
#include "Vyber.h"

#include "data/cekatele/Cekatele.h"
#include "data/historie/Historie.h"

#include "toolkit/core/DataSource.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Field.h"
#include "toolkit/core/MessageIcon.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

class TSpolecne;
class TCiselnikyDat;
struct Pracoviste;

// The starts of the slots of `Interval` minutes that fit whole between Od and Do.
QList<tk::TDateTime> ZacatkyIntervalu(tk::TDateTime Od, tk::TDateTime Do, int Interval);

// The reservations: the list of a selection (QReserve) with the rules every change of a row obeys (the
// lock of the workplace-day, the free window, the overlap check, the history row in the same
// transaction), the week calendar's day queries, the blocked days, founding a day and a course of
// treatments. The rules work for the selection the main window hands over and report what changed by
// signals; what the user is to read goes out through the shared sink. The waiting list books through
// TRezervaceCekatelu, which this class gives it.
//
// This header is the reservations' only door; the selection (Vyber.h) and the course (Kurz.h) come with it.
class TRezervace : public QObject, private TRezervaceCekatelu {
    Q_OBJECT
public:
    TRezervace(TSpolecne& spolecne, TCiselnikyDat& ciselniky, THistorie& historie, QObject* parent = nullptr);
    ~TRezervace() override;

    // What the waiting list reaches of the reservations, for the data module to hand it.
    TRezervaceCekatelu& proCekatele() { return *this; }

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
    // This station's name as its lock and history rows record it.
    QString stanice() const override;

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
    // rows, by start time (Kalendar.cpp).
    void OtevriDenKalendare(int den, const QString& objekt, const QDate& datum);
    // The seven day queries of the week from Monday `pondeli` on, opened together (closed before): on the
    // engines that test dates as ranges by one statement, the rows shared out by day.
    void OtevriKalendar(const QString& objekt, const QDate& pondeli);
    // The one statement OtevriKalendar reads the week by; none where each day reads its own.
    std::optional<QString> dotazTydne(const QString& objekt, const QDate& pondeli) const;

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
    // The reads of a refresh (the list, the week calendar, the week's holidays, the day's kind and the
    // workplace looked up) sent to the server together before the refresh makes them, one round trip
    // for all: held for the refresh, each read of it then takes its result (see tk::ReadAhead). Nothing
    // is sent where the reads do not travel together.
    tk::ReadAhead CtiObnovuPredem(const ObnovaVyberu& obnova);
    // The same for the week calendar alone (its rows and holidays), rebuilt after a row was written.
    tk::ReadAhead CtiKalendarPredem(const QString& objekt, const QDate& pondeli);
    // The blocked days, and the list with no rows until the first refresh: the start opens them after the
    // code lists. The number of all reservations is counted apart (SpoctiVsechnyNaPozadi).
    void OtevriPriStartu();
    // Counts all rows of the reservation table (free slots and markers too) on a thread of its own with a
    // connection of its own, so that the start does not wait for it: on a server ten million rows take
    // most of a second. Delivered by vsechnyRezervace; a count that fails there is made again on this
    // station's connection when it is delivered, its failure told as the general error report tells it.
    void SpoctiVsechnyNaPozadi();
    // The number delivered last; none before the first count arrives.
    std::optional<qint64> VsechnyRezervace() const { return vsechny_; }

    // Founding a new working day of the selection's workplace-day: the marker rows of the day and of the
    // pause and the free slots, in one transaction. Refused with a message and the silent abort when the
    // selection is not writable or its list is not empty.
    void ZalozNovyDen();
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

    // The free window of the row being written: the earliest start and the latest end.
    tk::TDateTime KonecPredchozi = 0;
    tk::TDateTime ZacatekNasledujici = 0;
    // The IDRes of the row posted last.
    int PosledniIDRes = 0;

    // --- The history of reservation rows (data/historie) ---

    // The filter of the current row of the reservation list: its workplace, its slot's day and the row;
    // none when the list has no row.
    std::optional<FiltrHistorie> FiltrHistorieRadku() const;

Q_SIGNALS:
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
    // The number of all reservations counted by SpoctiVsechnyNaPozadi has arrived.
    void vsechnyRezervace(qint64 pocet);

private:
    // Tells why the row cannot be written (a warning), puts the focus on its field and ends the action.
    [[noreturn]] void odmitniNaPoli(const QString& text, const QString& pole);
    TSpolecne& sp_;
    TCiselnikyDat& cis_;
    THistorie& historie_;

    // The count of all reservations (PocetRezervaci.cpp): the threads that count, the latest request's
    // number and its result.
    void vsechnySpocteny(int poradi, std::optional<qint64> pocet);
    std::vector<std::thread> pocitani_;
    int pocitaniPoradi_ = 0;
    int pocitaniBezi_ = 0;
    std::optional<qint64> vsechny_;

    // Derived fields.
    void QReserveCalcFields(tk::Dataset& DataSet);

    // Code padding on change.
    void QReserveObjektChange(tk::Field& Sender);
    void QReserveKodPracChange(tk::Field& Sender);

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

    void GenerujIntervaly(tk::TDateTime Od, tk::TDateTime Do, int Interval);
    // QReserve's rows as they are written: one history row each, in the write's transaction.
    void QReserveAfterWrite(tk::Dataset& DataSet, const tk::WrittenRow& radek);

    TerminKurzu posoudTermin(const Kurz& kurz, const QDate& den, const Pracoviste& pracoviste) const;
    // What judging a day of a course reads and the day's list `v` as the course reads it, sent ahead
    // together (nothing where reads do not travel together).
    tk::ReadAhead ctiDenKurzuPredem(const Vyber& v, tk::TDateTime now, QList<tk::Read> cteni);
    // `denZustal`: why a day founded for the visit stays after the booking failed (empty when it went).
    // `now`: the time the day's list is read for.
    void objednejDen(const Kurz& kurz, const QDate& den, const Pracoviste& pracoviste, tk::TDateTime now,
                     bool zalozit, QString& denZustal);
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
    // Writes the day's rows and its history row (founding, inside its transaction).
    void zapisDen(const Vyber& v, const Pracoviste& p);
    // The rows a day is founded with, in their order: each marker row (its time, code and text), then each
    // span that slots fill (its start and end).
    void projdiNovyDen(const Vyber& v, const Pracoviste& p,
                       const std::function<void(tk::TDateTime, const QString&, const QString&)>& znacka,
                       const std::function<void(tk::TDateTime, tk::TDateTime)>& usek) const;
    void zapisHistoriiDne(const Vyber& v, int radku);
    // Founding on a server that takes statements together: the lock and the re-read in one round trip,
    // the rows, the history row, the release and the re-read in another.
    void zalozNovyDenSpolu(const Vyber& v, const std::function<void()>& zalozeniNelze);
    void zalozNovyDenJednimZapisem(const Vyber& v, const std::function<void()>& zalozeniNelze);
    // The rows zapisDen writes, in one statement; returns their number.
    int zapisDenNaraz(const Vyber& v, const Pracoviste& p);
    // The workplace-day whose lock row this station holds, if any.
    bool zamekDrzen_ = false;
    QString zamekObjekt_;
    QDate zamekDen_;
    QString zamekIdPc_; // the station's name written into the lock row
    // The list read with the lock where both went together, for the re-read that follows the lock.
    std::shared_ptr<tk::Rows> cteniSeZamkem_;
    // What goes with the write of a posted row: the lock's release and the re-reads.
    void spolecniciZapisu(std::vector<tk::BatchStep>& sCommitem, std::vector<tk::BatchStep>& potom);
    // The workplace-day locked for a delete in progress, if any.
    std::optional<std::pair<QString, QDate>> zamekMazani_;
    void pustZamekMazani();

    void vytvorReserve();
    void vytvorBlokRes();
    // What the waiting list reaches of the reservations (RezervaceCekatelu.cpp).
    std::optional<RadekSeznamu> radekSeznamu() const override;
    bool rezervaceRozepsana() const override;
    std::optional<QString> jmenoKlienta(const QString& text) const override;
    QString kodPracoviste(const QString& text) const override;
    std::optional<QString> nazevPracoviste(const QString& kod) const override;
    std::optional<std::pair<tk::TDateTime, tk::TDateTime>> pracovniDoba() const override;
    void ohlas(const QString& text, tk::MessageIcon ikona) override;
    VysledekObjednani objednej(const TerminCekatele& termin, const QString& rcPacienta,
                               const QString& jmenoPac,
                               const std::function<void(const tk::WrittenRow&)>& vZapisu) override;
    // While the waiting list books a client: what it does in the booking's write.
    std::function<void(const tk::WrittenRow&)> zapisCekatele_;
    // While a course books its visits, the bookings are recorded as its own action.
    bool kurzBezi_ = false;
    // While a course books its days (ObjednejKurz): the client found for one visit holds for the next.
    bool kurzObjednava_ = false;
    void vytvorDen(const QString& jmeno, tk::Dataset*& dataset, tk::DataSource*& zdroj, tk::Field*& idRes,
                   tk::Field*& datumCas, tk::Field*& jmenoPac, tk::Field*& volno);
    void dayCalcFields(tk::Dataset& DataSet, tk::Field* jmenoPac, tk::Field* volno);
};
