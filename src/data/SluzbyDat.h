#pragma once

#include "data/KLDataUp.h"
#include "data/StartDat.h"

#include <QString>
#include <memory>

class TSpolecne;
class TCiselnikyDat;
class THistorie;
class TRezervace;
class TCekatele;
class TUdrzbaDat;
namespace tk {
class IniFile;
}

// What the main window is given of the data: the services it hands on, each to the panel or window that
// uses it, and the few things that concern the data as a whole (the start, the installation, the version
// shown, closing the connections). The data module implements it; no window sees the module itself.
class TSluzbyDat {
public:
    virtual ~TSluzbyDat() = default;

    virtual TSpolecne& spolecne() const = 0;
    virtual TCiselnikyDat& ciselniky() const = 0;
    virtual THistorie& historie() const = 0;
    virtual TRezervace& rezervace() const = 0;
    virtual TCekatele& cekatele() const = 0;
    virtual TUdrzbaDat& udrzba() const = 0;

    // The program's start on the data (PripojAOtevriData).
    virtual StartDat PripojAOtevri(const tk::IniFile& IniSoubor, int& ChybyPripojeni, bool& VerzeOK,
                                   const StartHooks& hooks) = 0;
    // Creates the own database (InstalaceKL).
    virtual void Instaluj(const DataUpHooks& hooks) = 0;
    // True once the own connection knows its engine (the settings file was read).
    virtual bool MaStrojKL() const = 0;
    // The data version read at the start; empty when it was not read.
    virtual QString VerzeDat() const = 0;
    // Closes both connections.
    virtual void Odpoj() = 0;
    // The report project file beside the program.
    virtual QString ProjektSestav() const = 0;
};

// The data of the running program, made by the program's entry, which owns it: it outlives every window.
std::unique_ptr<TSluzbyDat> VytvorDataProgramu(const QString& slozkaProgramu);
