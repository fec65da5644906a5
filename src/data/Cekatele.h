#pragma once

#include "toolkit/core/DateTime.h"

#include <QString>

// The waiting list: clients who want a workplace (or any) sooner than the schedule allows, on some days
// of the week between two times of day, from an earliest to a latest date. A free slot shows how many of
// them fit it, and one of them is booked into it from there.

// A free slot as the waiting list matches it: its workplace, start and length, and the worker the slot
// carries (kept by the booking).
struct TerminCekatele {
    QString objekt;
    tk::TDateTime zacatek = 0;
    int doba = 0;
    QString kodPrac;
    int idRes = 0; // the slot's row
    bool operator==(const TerminCekatele&) const = default;
};

// Thrown in the booking's write when its entry is no longer on the list (another station booked it): the
// booking is undone with it.
struct CekatelOdebran {};
