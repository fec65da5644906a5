#pragma once

#include <QColor>
#include <QString>

class TOknoUdrzby;
class TUdrzbaDat;

// The maintenance commands of the main window: backup and restore of the own database (menu
// "3 Servis"), the reduction of old reservations (menu "2 Rezervace") and the owner repair. It shows
// the main window's wait message meanwhile (OknoUdrzby.h) and leaves the database work to the data
// layer (data/UdrzbaDat.h).
class TUdrzba {
public:
    TUdrzba(TOknoUdrzby& okno, TUdrzbaDat& data) : okno_(okno), data_(data) {}

    void ZalohaDat();
    void ObnovaDat();
    void RedukceDat();
    void OpravaVlastnika();

private:
    TOknoUdrzby& okno_;
    TUdrzbaDat& data_;
};
