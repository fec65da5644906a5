#pragma once

#include <QString>

// The program as its entry runs it, once the application object exists: Czech texts and real dialogs,
// the data module, the main window and the hidden help window, and the event loop. Returns the loop's
// exit code. `slozkaProgramu`: the program's folder; empty means the folder of the running executable.
int SpustKalendo(const QString& slozkaProgramu = QString());
