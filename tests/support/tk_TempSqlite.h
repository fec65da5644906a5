#pragma once

// The temporary catalogue lives on the engine the tests run on; the old name stays for the tests using it.
#include "tk_TempDatabase.h"

namespace tktest {
using TempSqlite = TempDatabase;
}
