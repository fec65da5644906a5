#pragma once

#include <QColor>
#include <QDate>
#include <QString>

class QWidget;
namespace tk {
class IniFile;
}

// What the maintenance commands need of the main window, which implements it (app/FoKLUdrzba.cpp).
class TOknoUdrzby {
public:
    virtual ~TOknoUdrzby() = default;

    // The window whose input waits while a command works.
    virtual QWidget& okno() = 0;
    // The wait message on `barva` in place of the display group; hidden again, the group back as it was.
    virtual void ukazZpravu(const QString& text, const QColor& barva) = 0;
    virtual void skryjZpravu() = 0;
    // The selection box, disabled while a restore replaces the data.
    virtual QWidget& vyberObdobi() = 0;
    // The selected date: the reduction deletes the reservations before it.
    virtual QDate vybranyDen() const = 0;
    // The program's folder with a trailing separator (the backups lie in its subfolder Zaloha), and the
    // settings file.
    virtual QString slozkaProgramu() const = 0;
    virtual const tk::IniFile& nastaveni() const = 0;
    // A panel of the status bar: 2 the list's count, 3 the last backup.
    virtual void ukazStav(int panel, const QString& text) = 0;
    // The backup item checked; the restore item disabled again.
    virtual void zalohaProvedena() = 0;
    virtual void zakazObnovu() = 0;
    // Ends the program; takes effect once the command has returned.
    virtual void ukonciProgram() = 0;
};
