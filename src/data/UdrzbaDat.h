#pragma once

#include "toolkit/core/DateTime.h"
#include "toolkit/core/Engine.h"
#include "toolkit/core/IniFile.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

class TDmKL;

// The database side of backup, restore, data reduction and the owner repair: what the maintenance
// commands of the main window do with the data module's connections. No windows here.

// The proposed name of a backup made at `cas`: "Kalendo_YYMMDD_hhmm".
QString NavrhZalohy(tk::TDateTime cas);

// A full backup of the own database into `soubor` (replaced when it exists).
void ZalohujKL(TDmKL& dm, const QString& soubor, const tk::Progress& prubeh);
// Records the day of the last backup in the parameter row; the parameters' check may refuse the post.
void ZapisDatumZalohy(TDmKL& dm, tk::TDateTime dnes);

// Gives SpojeniKL the connection string of the server's master catalogue, built from the settings file
// as the own connection's string is; the connection is left closed.
void PripravSpojeniMaster(TDmKL& dm, const tk::IniFile& IniSoubor);
// What the restore of the own database from `soubor` needs: the files placed into the subfolder Data of
// the program's folder, and the checks of a backup read by the program itself.
tk::RestoreRequest PozadavekObnovy(const QString& slozkaProgramu, const QString& soubor,
                                   const tk::Progress& prubeh);
// Refuses a file that is not a backup of a Kalendo database this program can use: the version table,
// a data version not newer than the program's, and the tables of that version.
void ZkontrolujZalohu(QSqlDatabase& db);
// Refuses rows the program itself would never have written, once they are in the program's own tables:
// exactly one parameter row, and identities the program's counters can go on from.
void ZkontrolujRadkyZalohy(QSqlDatabase& db);
// The highest identity a backup may hold: the counters must have room to go on for good.
constexpr qint64 kNejvyssiIdentita = 2000000000;

// The access password of the database a restore would replace, read on a connection of its own.
struct HesloObnovy {
    enum class Stav {
        Zadne, // the database is known to be missing, damaged or of another version: none to protect
        Heslo, // the stored password (possibly empty)
        Nelze, // it could not be read (the server away, the database busy): the restore must not go on
    } stav = Stav::Zadne;
    QString heslo;
    QString duvod; // why it could not be read
};
HesloObnovy HesloObnovovaneDatabaze(TDmKL& dm, const tk::IniFile& IniSoubor);
// The work copies that a restore stopped by a crash or a kill left beside the own database, removed at
// the start once the database has opened whole; a failure is left for the next time.
void UklidPoObnove(TDmKL& dm);
// Restores the own database; SpojeniKL is open on the master catalogue.
void ObnovKL(TDmKL& dm, const QString& slozkaProgramu, const QString& soubor, const tk::Progress& prubeh);

// Deletes every row of Reserve before midnight of `den`, whatever its workplace or kind.
void SmazRezervacePred(TDmKL& dm, const QDate& den);
// Gives back what the delete freed.
void UvolniMisto(TDmKL& dm, const tk::Progress& prubeh);
// Makes the built-in login the owner of the own database.
void OpravVlastnika(TDmKL& dm);

// What the maintenance commands do with the data, as one service the maintenance window is given: the
// functions above on the data module's connections and services.
class TUdrzbaDat {
public:
    explicit TUdrzbaDat(TDmKL& dm) : dm_(dm) {}

    // A full backup into `soubor`, and its day recorded in the parameter row.
    void Zalohuj(const QString& soubor, const tk::Progress& prubeh);
    void ZapisDatumZalohy(tk::TDateTime dnes);
    // The day of the last backup as the parameter row holds it.
    tk::TDateTime DatumZalohy() const;

    HesloObnovy HesloObnovovaneDatabaze(const tk::IniFile& IniSoubor);
    // Closes both connections before a restore.
    void Odpoj();
    // The own connection made ready for the server's master catalogue (closed), then opened; true when
    // open. A failure to connect goes on to the caller.
    void PripravKatalog(const tk::IniFile& IniSoubor);
    bool OtevriKatalog();
    void Obnov(const QString& slozkaProgramu, const QString& soubor, const tk::Progress& prubeh);
    void ZavriKatalog();

    // True while a reservation is being written (a re-read would post or lose it).
    bool RezervaceSePise() const;
    // Deletes the reservations before `den`, gives the space back and re-reads the list.
    void Redukuj(const QDate& den, const tk::Progress& prubeh);
    void OpravVlastnika();

private:
    TDmKL& dm_;
};
