#pragma once

#include "toolkit/core/DateTime.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <optional>

namespace tk {
class DataSource;
class Dataset;
class Field;
} // namespace tk

class TSpolecne;

// The history of the reservation rows: who changed which slot, when, from which station, and what the
// row held before and after. Written by the reservations in one transaction with each change (and by
// maintenance for what it does to the whole table); read by the history window through QHistorie.
//
// This header is the history's only door.

// The actions a history row names.
namespace akce {
inline const QString Objednani = QStringLiteral("Objednání");     // a client booked into a slot
inline const QString Zmena = QStringLiteral("Změna");             // a row changed otherwise
inline const QString Zruseni = QStringLiteral("Zrušení");         // the client taken out of a slot
inline const QString Vlozeni = QStringLiteral("Vložení");         // a row inserted
inline const QString Smazani = QStringLiteral("Smazání");         // a row deleted
inline const QString NovyDen = QStringLiteral("Nový den");        // a workplace-day founded
inline const QString Kurz = QStringLiteral("Kurz");               // a visit of a course booked
inline const QString ZruseniDne = QStringLiteral("Zrušení dne");  // a day founded for a course, taken back
inline const QString Redukce = QStringLiteral("Redukce dat");     // rows before a day removed
inline const QString Obnova = QStringLiteral("Obnova ze zálohy"); // the database replaced by a backup
} // namespace akce

// One row of the history as the data module writes it; the time is the server's.
struct ZaznamHistorie {
    QString akce;
    QString objekt;
    std::optional<tk::TDateTime> datumCas; // the slot's start (a founded day: its midnight)
    std::optional<int> idRes;
    QString rcPacienta; // the client after the change, or before it when the change took the client out
    QString pred, po;   // the changed values, "Pole: hodnota" joined by "; "
};

// What the history window lists, newest first. A workplace-day, a client, a station and a date range
// narrow it together; an empty part does not.
struct FiltrHistorie {
    QString objekt;
    std::optional<QDate> den; // the slot's day
    QString rcPacienta;
    QString idPc;
    std::optional<QDate> od, doDne; // the day the change was made, both ends included
    std::optional<int> idRes;       // one reservation row
    bool operator==(const FiltrHistorie&) const = default;
};

// The history table: the rows written, and the list the history window reads.
class THistorie : public QObject {
    Q_OBJECT
public:
    explicit THistorie(TSpolecne& spolecne, QObject* parent = nullptr);
    ~THistorie() override;

    // The list of the history window, opened by OtevriHistorii; never written from a window.
    tk::Dataset* QHistorie = nullptr;
    tk::DataSource* DSHistorie = nullptr;
    tk::Field* QHistorieIDHist = nullptr;
    tk::Field* QHistorieCas = nullptr;
    tk::Field* QHistorieIdPc = nullptr;
    tk::Field* QHistorieAkce = nullptr;
    tk::Field* QHistorieObjekt = nullptr;
    tk::Field* QHistorieDatumCas = nullptr;
    tk::Field* QHistorieIDRes = nullptr;
    tk::Field* QHistorieRCPacienta = nullptr;
    tk::Field* QHistoriePred = nullptr;
    tk::Field* QHistoriePo = nullptr;

    // Writes one history row with this station's IdPc and the server's time, in the transaction the
    // caller has open (or alone).
    void ZapisHistorii(const ZaznamHistorie& zaznam);
    // Opens QHistorie on the rows the filter passes, newest first.
    void OtevriHistorii(const FiltrHistorie& filtr);

private:
    void vytvorHistorie();

    TSpolecne& sp_;
};
