#pragma once

#include "data/KLConect.h"
#include "data/KLDataUp.h"

#include "toolkit/core/IniFile.h"

#include <functional>

class TDmKL;

// How the program's start on its data ended.
enum class StartDat {
    Otevreno,    // the databases are connected and the datasets open
    BezDatabaze, // the own database did not connect or turned out damaged; reported, ChybyPripojeni 10
    ChybnaVerze, // the own database's data version is not the current one; SpojeniKL closed again
    BezKinema,   // the parameters ask for the sibling database and it did not connect; reported
};

// What the program shows during the start; any of them may be empty.
struct StartHooks {
    CekaniNaSpojeni cekani; // while a connection is being opened
    DataUpHooks upgrade;    // the upgrade notice
    // The clients and workers are read from the sibling database from now on.
    std::function<void()> klientiZKinema;
};

// The program's start on the data module, as the main window runs it and the tests open a database:
// ChybyPripojeni set to 0; the own database connected; its version checked and upgraded (UpGradeDat, which
// sets VerzeOK); the version and parameter rows opened; the sibling database connected when the
// parameters ask for it, the clients, workers and its scratch query moved there; Monday the first day of
// the week; the datasets opened as the start opens them, the list on its last row. A connection that
// fails is told as PripojKL and PripojKN tell it; any other failure of the database is passed on.
StartDat PripojAOtevriData(TDmKL& dm, const tk::IniFile& IniSoubor, int& ChybyPripojeni, bool& VerzeOK,
                           const StartHooks& hooks = {});
