#include "Nastroje.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

namespace kltest {

namespace {

// Under Wine the build machine's own tools are reached by their path on Wine's drive Z: (Wine starts a
// Linux program as it would a Windows one), and they take the files' Linux paths.
bool podWine() {
    return QFileInfo::exists(QStringLiteral("Z:/usr/bin"));
}

QString unixovaCesta(const QString& cesta) {
    const QString c = QDir::fromNativeSeparators(cesta);
    if (c.startsWith(QLatin1String("Z:/"), Qt::CaseInsensitive))
        return c.mid(2);
    if (c.size() > 2 && c.at(1) == QLatin1Char(':') && !qEnvironmentVariableIsEmpty("WINEPREFIX"))
        return qEnvironmentVariable("WINEPREFIX") + QStringLiteral("/dosdevices/") + c.left(2).toLower() +
               c.mid(2);
    return cesta;
}

} // namespace

bool nastrojExistuje(const QString& nazev) {
    return podWine() ? QFileInfo::exists(QStringLiteral("Z:/usr/bin/") + nazev)
                     : !QStandardPaths::findExecutable(nazev).isEmpty();
}

QString cestaProNastroj(const QString& cesta) {
    return podWine() ? unixovaCesta(cesta) : cesta;
}

VystupNastroje spustNastroj(const QString& nazev, const QStringList& argumenty, int limitMs) {
    VystupNastroje v;
    if (!podWine()) {
        QProcess p;
        p.start(nazev, argumenty);
        if (!p.waitForFinished(limitMs)) {
            p.kill();
            p.waitForFinished();
            v.chyba = QStringLiteral("%1 neskončil včas").arg(nazev);
            return v;
        }
        v.vystup = p.readAllStandardOutput();
        v.chyba = QString::fromLocal8Bit(p.readAllStandardError());
        v.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        return v;
    }
    // Wine starts a Linux program but cannot wait for it: the process it hands back ends at once. The
    // program runs under a shell that leaves its output in files and its exit code last, which is
    // waited for.
    QTemporaryDir soubory;
    const QString u = unixovaCesta(soubory.path());
    if (!QProcess::startDetached(
            QStringLiteral("Z:/bin/sh"),
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("\"$0\" \"$@\" >'%1/out' 2>'%1/err'; echo $? >'%1/rc.tmp'; "
                                       "mv '%1/rc.tmp' '%1/rc'")
                            .arg(u),
                        QStringLiteral("/usr/bin/") + nazev} +
                argumenty)) {
        v.chyba = QStringLiteral("%1 nelze spustit").arg(nazev);
        return v;
    }
    QFile rc(soubory.filePath(QStringLiteral("rc")));
    QDeadlineTimer konec(limitMs);
    while (!rc.exists() && !konec.hasExpired())
        QThread::msleep(20);
    if (!rc.open(QIODevice::ReadOnly)) {
        v.chyba = QStringLiteral("%1 neskončil včas").arg(nazev);
        return v;
    }
    v.ok = rc.readAll().trimmed() == "0";
    QFile out(soubory.filePath(QStringLiteral("out"))), err(soubory.filePath(QStringLiteral("err")));
    if (out.open(QIODevice::ReadOnly))
        v.vystup = out.readAll();
    if (err.open(QIODevice::ReadOnly))
        v.chyba = QString::fromLocal8Bit(err.readAll());
    return v;
}

} // namespace kltest
