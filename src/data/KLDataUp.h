#pragma once

#include "toolkit/core/Connection.h"
#include "toolkit/core/SqlDialect.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class TDmKL;

// The data version of the Kalendo database, the one upgrade step the program knows (0 -> 1: every table
// and the default parameter row) and the creation of an empty database.

constexpr int kAktualniVerzeDat = 1;

// What the main window does around the upgrade and the creation; any of them may be empty.
struct DataUpHooks {
    // Shows the notice: LbZprava "Probíhá UpGrade databáze" on aqua, GBZobraz hidden, LbZprava shown.
    std::function<void()> ukazUpgrade;
    // Hides LbZprava again.
    std::function<void()> skryjUpgrade;
    // Ends the program after the database has been created.
    std::function<void()> ukonciProgram;
};

struct TabulkaKL {
    QString nazev;
    std::vector<tk::ColumnDef> sloupce;
};

// The tables of data version 1 in their creation order: ParamP, Objekt, Svatek, Pracov, Pacienti,
// BlokRes, Reserve.
std::vector<TabulkaKL> TabulkyVerze1();
// The statements of the step 0 -> 1, each executed alone: ParamP, its default row, then the other tables.
QStringList PrikazyVerze1(const tk::SqlDialect& dialect);
// The tables a restore brings back, each with the columns it takes: the version table, the tables of
// version 1, the history and the waiting list (which a backup made before them lacks).
std::vector<TabulkaKL> TabulkyObnovy();
// The statements that make an empty database of the current version as the program makes it: the
// version table, the tables with their keys, the lock index, the look-up indexes, the history and the waiting
// list; no rows.
QStringList PrikazyPrazdneDatabaze(const tk::SqlDialect& dialect);
// The indexes the look-ups rely on for speed; created with the tables, and again where they are missing.
QStringList IndexyVyhledavani(const tk::SqlDialect& dialect);
// The index of the clients in the order of their list by name, where the engine orders in Czech.
QStringList IndexKlientuPodleJmena(tk::Connection& spojeni);
// The history of reservation rows (data/historie/Historie.h): a table beside those of version 1, which leaves
// the data version as it is; created at the start where it is missing, and by an empty database.
TabulkaKL TabulkaHistorie();
// Its table and its indexes (the window's filters: workplace-day, client, station, date of the change).
QStringList PrikazyHistorie(const tk::SqlDialect& dialect);
// Its indexes alone, each statement leaving an existing one alone (SQL Server's too).
QStringList IndexyHistorie(const tk::SqlDialect& dialect);
// The waiting list (data/cekatele/Cekatele.h): a table beside those of version 1 like the history, created at
// the start where it is missing, and by an empty database.
TabulkaKL TabulkaCekatelu();
// Its table and the index the count of a slot reads.
QStringList PrikazyCekatelu(const tk::SqlDialect& dialect);
// The index alone, leaving an existing one alone (SQL Server's too).
QStringList IndexyCekatelu(const tk::SqlDialect& dialect);
// The statements of the installation in the database it has created: the version table and its row.
QStringList PrikazyInstalace(const tk::SqlDialect& dialect);
// Where a server that is told so keeps the database's data and log files: the subfolder data of the
// program's folder, with the separator the program's folder ends with.
QString SlozkaDatServeru(const QString& slozkaProgramu);
// The connection string for the creation: the catalogue and the login pieces name master instead of
// Kalendo; the Data Source piece (a server, or SQLite's folder) is kept.
QString RetezecMaster(const QString& retezecKL);

// The data version, read afresh: the first column of VerDatP's first row, 0 for NULL or no row.
int VerzeDat(TDmKL& dm);
// The version check and upgrade, right after SpojeniKL has opened. Sets ok true only when the version is
// the current one at its end; leaves it untouched otherwise.
void UpGradeDat(TDmKL& dm, bool& ok, const DataUpHooks& hooks = {});
// Brings a database of the current version to the rules of this build without losing a row: empty texts
// for the client and name of free slots written as NULL, keys that refuse NULL. Run by UpGradeDat.
void OpravaDat(TDmKL& dm);
// Creates the database on the server SpojeniKL names (menu "Instalace databáze"), then ends the program;
// the tables are created by UpGradeDat at the next start. Errors are passed on. On the server: master,
// the database with its files in SlozkaDatServeru, the version table, the owner resv.
void InstalaceKL(TDmKL& dm, const DataUpHooks& hooks = {});
