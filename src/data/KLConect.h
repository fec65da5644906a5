#pragma once

#include "toolkit/core/Errors.h"
#include "toolkit/core/IniFile.h"

#include <QString>
#include <functional>

class TDmKL;

// Connecting the data module to the program's own database Kalendo and to the sibling database Kinemo.
// Everything comes from the sibling program's settings file Kinemo.INI, section "Connect"; its key
// Engine chooses the database engine ("sqlite", the default, "mssql" or "pgsql").

// The station identifier (TDmKL::IdPc) is read from the settings file when the own database
// connects.

// The engine named by the settings file: "sqlite" when the key or the file is missing.
QString KLEngine(const tk::IniFile& IniSoubor);
// Why the settings file's Engine cannot be used (the file, the key, the value and the known values);
// empty when the engine is known.
QString NeznamyStroj(const tk::IniFile& IniSoubor);
// The folder a relative Data Source is taken from: the program's folder for SQLite's folder of database
// files; empty for SQL Server and PostgreSQL, whose Data Source names a server.
QString SlozkaRelativnichCest(const QString& engine, const QString& slozkaProgramu);
// The Data Source used when the settings file names none: for SQLite the folder of the database files
// (the subfolder data of the program's folder), for SQL Server a named instance on the local machine, for
// PostgreSQL the server on the local machine.
QString VychoziDataSource(const QString& engine, const QString& slozkaProgramu);
// The connection string of a catalogue, built piece by piece from the settings file. A relative Data
// Source is taken from `slozkaRelativnichCest` when that is given.
QString RetezecPripojeni(const tk::IniFile& IniSoubor, const QString& katalog,
                         const QString& vychoziDataSource, const QString& slozkaRelativnichCest = QString());

// What the program shows while a connection is being opened (the wait window, app/FoCekat.h): `ukaz`
// with the text to show, `skryj` when the attempt is over. Either may be empty.
struct CekaniNaSpojeni {
    std::function<void(const QString& text)> ukaz;
    std::function<void()> skryj;
};

// Open SpojeniKN (read only) or SpojeniKL, with the wait shown meanwhile. A failure is told to the user
// (TDmKL::zprava) and adds 1 (Kinemo) or 10 (Kalendo) to ChybyPripojeni; it is not passed on. A connection
// that is already open stays as it is.
void PripojKN(TDmKL& dm, int& ChybyPripojeni, const tk::IniFile& IniSoubor,
              const CekaniNaSpojeni& cekani = {});
void PripojKL(TDmKL& dm, int& ChybyPripojeni, const tk::IniFile& IniSoubor,
              const CekaniNaSpojeni& cekani = {});

// Whether a file found to be no database is the own database's (not the sibling's).
bool JeSouborKL(TDmKL& dm, const tk::NotADatabaseError& chyba);
// The own database turned out damaged after it had connected (a statement of the start could not read
// it): told as PripojKL tells a file that is no database; its datasets and SpojeniKL are closed and
// ChybyPripojeni gets 10.
void PoskozenaKL(TDmKL& dm, int& ChybyPripojeni, const tk::NotADatabaseError& chyba);
