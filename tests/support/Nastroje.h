#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kltest {

// A tool of the build machine (pdftotext, soffice, …) as a test runs it: found on the PATH, or under Wine
// the Linux program itself. A file handed to it is named by `cestaProNastroj`, as the tool opens it.
struct VystupNastroje {
    bool ok = false; // ended in time with exit code 0
    QByteArray vystup;
    QString chyba;
};
bool nastrojExistuje(const QString& nazev);
QString cestaProNastroj(const QString& cesta);
VystupNastroje spustNastroj(const QString& nazev, const QStringList& argumenty, int limitMs = 60000);

} // namespace kltest
