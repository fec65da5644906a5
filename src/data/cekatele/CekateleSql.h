#pragma once

#include "Cekatele.h"
#include "toolkit/core/SqlDialect.h"

#include <QString>

// The test of the waiting-list entries that fit a slot, with the slot's values quoted into it, for reading
// its plan (the count and the offer bind the same values). The workplace is compared as IxCekateleTermin
// holds it.
QString PodminkaCekatelu(const TerminCekatele& termin, const tk::SqlDialect& sql);
