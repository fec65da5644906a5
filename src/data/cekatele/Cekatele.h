#pragma once

#include "toolkit/core/DateTime.h"
#include "toolkit/core/MessageIcon.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <utility>

namespace tk {
class Connection;
class DataSource;
class Dataset;
class Field;
struct WrittenRow;
} // namespace tk

// The waiting list: clients who want a workplace (or any) sooner than the schedule allows, on some days
// of the week between two times of day, from an earliest to a latest date. A free slot shows how many of
// them fit it, and one of them is booked into it from there.
//
// This header is the waiting list's only door: the windows get a TCekatele and nothing else of the data
// module; the data module hands it what it needs of the reservations through TRezervaceCekatelu.

// A free slot as the waiting list matches it: its workplace, start and length, and the worker the slot
// carries (kept by the booking).
struct TerminCekatele {
    QString objekt;
    tk::TDateTime zacatek = 0;
    int doba = 0;
    QString kodPrac;
    int idRes = 0; // the slot's row
    bool operator==(const TerminCekatele&) const = default;
};

// What the waiting list needs of the reservations and the code lists, given by the data module that owns
// them. Every call works on the connection and the selection that module holds.
class TRezervaceCekatelu {
public:
    // The reservation list's current row: its slot and the client booked in it (empty in a free slot).
    struct RadekSeznamu {
        TerminCekatele termin;
        QString rcPacienta, jmenoPac;
    };
    // How a booking into a slot ended.
    enum class StavObjednani { Objednano, Obsazeno, Odmitnuto };
    struct VysledekObjednani {
        StavObjednani stav = StavObjednani::Odmitnuto;
        QString kym; // who took the slot meanwhile (Obsazeno)
    };

    virtual ~TRezervaceCekatelu() = default;

    // The list's current row while it could be written now; none while the list is closed or empty, a row
    // is being written, or no selection (or only one that cannot be written) is in force.
    virtual std::optional<RadekSeznamu> radekSeznamu() const = 0;
    // A reservation row is being written.
    virtual bool rezervaceRozepsana() const = 0;
    // The client's name as a reservation stores it; none when nobody of that text is on record.
    virtual std::optional<QString> jmenoKlienta(const QString& text) const = 0;
    // A workplace code as it is stored (blanks removed, zero-filled), and the workplace's name when it
    // exists.
    virtual QString kodPracoviste(const QString& text) const = 0;
    virtual std::optional<QString> nazevPracoviste(const QString& kod) const = 0;
    // The clinic's working hours, when the parameters are read.
    virtual std::optional<std::pair<tk::TDateTime, tk::TDateTime>> pracovniDoba() const = 0;
    // This station's name as rows record it.
    virtual QString stanice() const = 0;
    // A notice for the user, at the moment it is reached.
    virtual void ohlas(const QString& text, tk::MessageIcon ikona) = 0;
    // Books the client into the slot under the rules of a booking by hand (the day's lock, the free window,
    // the overlap check), a refusal told to the user. `vZapisu` runs in the booking's write, in its
    // transaction; what it throws undoes the booking and goes on to the caller. A failure of the database
    // goes on too.
    virtual VysledekObjednani objednej(const TerminCekatele& termin, const QString& rcPacienta,
                                       const QString& jmenoPac,
                                       const std::function<void(const tk::WrittenRow&)>& vZapisu) = 0;

protected:
    TRezervaceCekatelu() = default;
    TRezervaceCekatelu(const TRezervaceCekatelu&) = default;
    TRezervaceCekatelu& operator=(const TRezervaceCekatelu&) = default;
};

// The waiting list's entries on the program's own database: the list a window edits in place, the count
// and the offer of a free slot, and the booking of an entry from it.
class TCekatele : public QObject {
    Q_OBJECT
public:
    TCekatele(tk::Connection& spojeni, TRezervaceCekatelu& rezervace, QObject* parent = nullptr);
    ~TCekatele() override;

    // Every entry, for the list window's grid (and its record navigator); by priority, then the longest
    // waiting, until sorted otherwise.
    tk::DataSource* seznam() const { return zdrojSeznamu_; }
    // Sorts the list again: 0 by client, 1 by name, any other priority first, then the longest waiting.
    void serad(int poradi);

    // The current row of the reservation list as a slot the waiting list can fill: a free slot (no client,
    // not a marker or pause row) of a writable workplace-day, not being written; none otherwise.
    std::optional<TerminCekatele> terminRadku() const;
    // How many entries fit the slot: the workplace is the slot's or any, the slot's weekday is one of the
    // entry's, the slot lies whole inside the entry's time window, its day between the earliest and the
    // latest date (an empty one is open). One indexed query.
    int pocet(const TerminCekatele& termin) const;

    // The offer of a slot: the entries that fit it, priority first, then the longest waiting, each with the
    // client's bookings on the slot's day. Read-only, for the offer window's grid.
    tk::DataSource* nabidka() const { return zdrojNabidky_; }
    void otevriNabidku(const TerminCekatele& termin);
    void zavriNabidku();
    int pocetNabidnutych() const;
    // The entry of the offer's current row; none when the offer is closed or empty.
    std::optional<int> nabidnuty() const;
    // The slot's workplace name, for the offer's title; empty when there is no such workplace.
    QString nazevPracoviste(const QString& kod) const;

    // Books the entry's client into the slot under the rules of a booking by hand (the day's lock, the
    // free window, the overlap check) and removes the entry in the same transaction. When the slot was
    // taken meanwhile, or the entry is gone, nothing is booked, the entry stays and the user is told why.
    // True when booked.
    bool objednej(int idCek, const TerminCekatele& termin);

Q_SIGNALS:
    // The waiting list changed here (an entry written, deleted or booked): the counts are read again.
    void zmeneny();

private:
    void vytvorSeznam();
    void vytvorNabidku();
    // Entries inserted by the window: the date added and the station.
    void poVlozeni();
    // The entry's checks: a client that is on record (its name stored with it), times hh:mm in order,
    // the dates in order, at least one weekday.
    void predZapisem();
    // Tells the user why the entry is refused, then ends the write with the silent abort.
    [[noreturn]] void odmitni(const QString& text);

    tk::Connection& spojeni_;
    TRezervaceCekatelu& rezervace_;

    tk::Dataset* seznam_ = nullptr;
    tk::DataSource* zdrojSeznamu_ = nullptr;
    tk::Field* idCek_ = nullptr;
    tk::Field* rcPacienta_ = nullptr;
    tk::Field* jmenoPac_ = nullptr;
    tk::Field* objekt_ = nullptr;
    std::array<tk::Field*, 7> dny_{}; // Po ... Ne
    tk::Field* casOd_ = nullptr;
    tk::Field* casDo_ = nullptr;
    tk::Field* datumOd_ = nullptr;
    tk::Field* datumDo_ = nullptr;
    tk::Field* priorita_ = nullptr;
    tk::Field* poznamka_ = nullptr;
    tk::Field* zadano_ = nullptr;
    tk::Field* idPc_ = nullptr;

    tk::Dataset* nabidka_ = nullptr;
    tk::DataSource* zdrojNabidky_ = nullptr;
    tk::Field* nabidkaIdCek_ = nullptr;
    tk::Field* nabidkaObjednan_ = nullptr; // the client's bookings on the slot's day, or empty
    // The offer's clients booked that day: birth number -> when, where.
    QHash<QString, QString> objednaniNabidky_;
};
