#pragma once

#include "data/DmKL.h"
#include "toolkit/core/IniFile.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace kltest {

// A temporary installation: a program folder with a six-character name ("Kalend/") whose parent holds
// Kinemo.INI, and the SQLite database files in its subfolder data; the report project lies beside the
// program. On a test server (tk_TestEngine.h) the settings file always points at the server with a database
// prefix of this folder's own, and the folder's databases are removed from the server with it.
class ProgramFolder {
public:
    // `parent`: the installation lies in a folder of this name inside the temporary one (a name with an
    // apostrophe, say); by default in the temporary folder itself.
    explicit ProgramFolder(const QString& parent = QString());
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    bool isValid() const { return dir_.isValid(); }
    QString root() const;           // holds Kinemo.INI
    QString slozkaProgramu() const; // ".../Kalend/"
    QString dataFolder() const;     // ".../Kalend/data"
    QString iniPath() const;
    // Writes Kinemo.INI (UTF-8); without a call there is no settings file (on SQLite). On a server the
    // keys that reach it are added to the section Connect unless the text names an engine itself.
    void writeIni(const QString& text);
    // Writes the text as it stands, or removes the file: for tests of reading the settings themselves.
    void writeRawIni(const QString& text);
    void removeIni();
    // The settings lines that point the program at the test server ("" on SQLite).
    QString serverKeys() const;
    QString databasePrefix() const { return prefix_; }
    // Whether the folder's Kalendo database exists (a file, or a database on the server).
    bool kalendoExists() const;
    tk::IniFile ini() const { return tk::IniFile(iniPath()); }

    // Creates Kalendo.sqlite as the menu command does (version 0); with version 1 it is upgraded too.
    // Other versions are written into VerDatP of the created database.
    void createKalendo(int version = 1);
    // Creates a small Kinemo.sqlite with the tables Pacienti and Pracov and two rows each.
    void createKinemo();

private:
    QTemporaryDir dir_;
    QString parent_;
    QString prefix_;
};

// The small Kinemo database of ProgramFolder::createKinemo, in a given folder of database files (on a
// server: under the given database prefix).
void createKinemoIn(const QString& dataFolder, const QString& prefix = QString());

// A data module connected to the folder's Kalendo database (which must exist at version 1) and opened by
// the program's own start (data/StartDat.h). The dialogs of the connection are cleared.
std::unique_ptr<TDmKL> openKalendo(const ProgramFolder& folder);

// Forgets the boxes the recording dialogs have shown so far (when they are installed).
void clearDialogs();

// Executes one statement on the module's own connection.
void execKL(TDmKL& dm, const QString& statement);
// The first column of the first row of a query on the own connection (through QPom).
QVariant scalarKL(TDmKL& dm, const QString& query);
// The client with this birth number in the program's own register (added when missing): only a client in
// the register can be booked.
void klientVEvidenci(TDmKL& dm, const QString& rc, const QString& prijmeni);

// Makes the server refuse every `event` ("insert" or "update") on `table` whose new row meets `condition`
// (an SQL condition on the columns of the new row, "1=1" for all), with `message`: a disk failure part way.
void failOn(TDmKL& dm, const QString& event, const QString& table, const QString& condition,
            const QString& message = QStringLiteral("disk full"));

} // namespace kltest
