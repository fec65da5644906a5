#pragma once

#include "data/SluzbyDat.h"
#include "data/UdrzbaDat.h"
#include "data/cekatele/Cekatele.h"
#include "data/ciselniky/CiselnikyDat.h"
#include "data/historie/Historie.h"
#include "data/rezervace/Rezervace.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Field.h"
#include "toolkit/core/MessageIcon.h"

#include <QObject>
#include <QString>
#include <memory>

// The data module: both connections and the command objects for the whole run, and the services that
// hold every dataset of the program: the code lists, the history, the reservations and the waiting
// list, each given the shared part (the connections, the station, the message sink) and what it uses of
// the others. Windows are handed the services they need, never this module; only connecting, the start
// and the schema upgrade work on the whole of it.
//
// The connections get their engine and connection string when the program connects (KLConect.h); until
// then they are closed and empty.
class TDmKL : public QObject, public TSluzbyDat {
    Q_OBJECT
public:
    // `slozkaProgramu`: the program's folder with a trailing separator; empty means the folder of the
    // running executable.
    explicit TDmKL(const QString& slozkaProgramu = QString(), QObject* parent = nullptr);
    ~TDmKL() override;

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
    TRezervace* rezervace_ = nullptr;
    TCekatele* cekatele_ = nullptr;
    std::unique_ptr<TUdrzbaDat> udrzba_;

public:
    // The shared part of the services: the connections, the station and the message sink.
    TSpolecne& spolecne() const override { return *spolecne_; }
    // The code lists (data/ciselniky).
    TCiselnikyDat& ciselniky() const override { return *ciselniky_; }
    // The history of reservation rows (data/historie).
    THistorie& historie() const override { return *historie_; }
    // The reservations (data/rezervace).
    TRezervace& rezervace() const override { return *rezervace_; }
    // The waiting list (data/cekatele), on the own database, booking through the reservations' rules.
    TCekatele& cekatele() const override { return *cekatele_; }
    // Backup, restore and reduction (data/UdrzbaDat.h).
    TUdrzbaDat& udrzba() const override { return *udrzba_; }

    // What the main window does with the data as a whole (SluzbyDat.h).
    StartDat PripojAOtevri(const tk::IniFile& IniSoubor, int& ChybyPripojeni, bool& VerzeOK,
                           const StartHooks& hooks) override;
    void Instaluj(const DataUpHooks& hooks) override;
    bool MaStrojKL() const override;
    QString VerzeDat() const override;
    void Odpoj() override;
    QString ProjektSestav() const override { return RvKalendoProjectFile; }

    // The program's folder with a trailing separator.
    QString& SlozkaProgramu;
    // The station identifier written into lock and history rows; read from the settings file when the
    // own database connects.
    QString& IdPc;
    // The report project file: the program's folder + "Kalendo.rav".
    QString RvKalendoProjectFile;

    // Scratch queries of the schema upgrade and the tools; windows use the named look-ups instead.
    // QPomKN moves to SpojeniKN together with the client and worker datasets.
    tk::Dataset* QPom = nullptr;
    tk::Dataset* QPomKN = nullptr;
    // The schema version the upgrade reads.
    tk::Dataset* QVerDatP = nullptr;
    tk::Field* QVerDatPVerDatP = nullptr;

    // The start opens the code lists and the whole reservation table. The two long ones (clients and
    // reservations) are only counted and read as their rows are shown; the clients list reads its rows
    // whole when it opens, for editing.
    void OtevriPriStartu();

    // A notice for the user (zprava), as the services give theirs.
    void Ohlas(const QString& text, tk::MessageIcon ikona = tk::MessageIcon::None);

Q_SIGNALS:
    // A text for the user with its icon, at the moment the rule reaches it: the windows show it in a
    // message box before the rule goes on (connected directly, KLConect.h).
    void zprava(const QString& text, tk::MessageIcon ikona);

private:
    // The connections closed and without their strings, and the report project beside the program.
    void DataModuleCreate();
};
