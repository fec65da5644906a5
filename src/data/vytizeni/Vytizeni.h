#pragma once

#include "toolkit/core/SqlDialect.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace tk {
class Connection;
}
class TSpolecne;

// How well the workplaces are used: the slots founded and booked in a period, with their minutes, by
// workplace, by worker, by day and by weekday and hour. A slot is a row of a founded day that is no marker
// of the day or of the pause; it is booked when it names a client (the list's "Obsazené"). The free slots
// of a holiday are not available unless the workplace works on holidays; days not founded have no slots.

struct CitacVytizeni {
    int sloty = 0;             // slots founded (free and booked)
    int obsazene = 0;          // slots booked
    qint64 minuty = 0;         // minutes available
    qint64 minutyObsazene = 0; // minutes booked

    void pricti(const CitacVytizeni& c) {
        sloty += c.sloty;
        obsazene += c.obsazene;
        minuty += c.minuty;
        minutyObsazene += c.minutyObsazene;
    }
    void odecti(const CitacVytizeni& c) {
        sloty -= c.sloty;
        obsazene -= c.obsazene;
        minuty -= c.minuty;
        minutyObsazene -= c.minutyObsazene;
    }
    // Booked minutes of the minutes available, in per cent; none when nothing was available.
    std::optional<double> procento() const {
        if (minuty <= 0)
            return std::nullopt;
        return 100.0 * double(minutyObsazene) / double(minuty);
    }
    bool operator==(const CitacVytizeni&) const = default;
};

struct RadekVytizeni {
    QString kod;
    QString nazev; // the workplace's name; a worker's is filled in by whoever shows it
    CitacVytizeni c;
};

// What is asked: both days included; an empty workplace code means all of them.
struct ZadaniVytizeni {
    QDate od, doDne;
    QString objekt;
    bool operator==(const ZadaniVytizeni&) const = default;
};

struct Vytizeni {
    ZadaniVytizeni zadani;
    CitacVytizeni celkem;
    // Every workplace of the code list (one asked: that one), and codes met only in rows, by code.
    std::vector<RadekVytizeni> pracoviste;
    // By the booking row's worker ("00": none), by code.
    std::vector<RadekVytizeni> pracovnici;
    // Each workplace's founded days.
    std::map<QString, std::map<QDate, CitacVytizeni>> dny;
    // Weekday (0 = Monday) by the hour the slot starts in.
    std::array<std::array<CitacVytizeni, 24>, 7> mrizka{};
    int svatecniVynechane = 0; // free slots of holidays not counted as available
    // The founded days of each workplace that are holidays it does not work on: only their bookings count,
    // so one booking there reads as a full day.
    std::map<QString, std::set<QDate>> svatecniDny;

    // A workplace's days added up by day, or by week (keyed by the week's Monday).
    std::map<QDate, CitacVytizeni> rada(const QString& objekt, bool poTydnech) const;
};

// The grouped statement that reads the slots of a period: by hour (day and hour in one text), workplace,
// worker and booked, each group's count and minutes. Its values are bound: from, to (midnight after the
// last day) and, for one workplace, its code.
QString VytizeniSql(const tk::SqlDialect& dialect, bool jednoPracoviste);
// Where the engine groups by several sets at once, the same rows in three sets instead: by day, workplace
// and booked; by worker and booked; by hour and booked. A row's set is told by its columns: the day's text
// (set one), the hour's text (set three), neither (set two). Its values are bound as VytizeniSql's.
QString VytizeniSadySql(const tk::SqlDialect& dialect, bool jednoPracoviste);
// The columns of the index that serves it, and the rows it holds (the slots, without markers).
QStringList SloupceIndexuVytizeni(const tk::SqlDialect& dialect);
QString PodminkaIndexuVytizeni(const tk::SqlDialect& dialect);

// Reads and adds up the figures on `spojeni` (an open connection to the program's database).
// Throws DatabaseError.
Vytizeni SpoctiVytizeni(tk::Connection& spojeni, const ZadaniVytizeni& zadani);

// Computes the figures on a thread of its own with a connection of its own to the same database, so that
// the windows go on meanwhile. Only the latest request is delivered.
class TVypocetVytizeni : public QObject {
    Q_OBJECT
public:
    // On the own database of `data`, with connections of its own.
    explicit TVypocetVytizeni(const TSpolecne& data, QObject* parent = nullptr);
    ~TVypocetVytizeni() override;

    void spust(const ZadaniVytizeni& zadani);
    bool bezi() const { return bezi_; }
    // The last figures delivered (empty before the first).
    const std::shared_ptr<const Vytizeni>& vysledek() const { return vysledek_; }

Q_SIGNALS:
    void hotovo();
    void chyba(const QString& text);

private:
    void dokonceno(int poradi, std::shared_ptr<const Vytizeni> v, const QString& chyba);

    QString stroj_, retezec_;
    std::vector<std::thread> vlakna_;
    int poradi_ = 0;
    int aktivni_ = 0; // threads that have not delivered yet
    bool bezi_ = false;
    std::shared_ptr<const Vytizeni> vysledek_;
};
