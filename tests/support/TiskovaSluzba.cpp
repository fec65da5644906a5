/*
 * Runs a private CUPS daemon for tests and drives it with the CUPS command-line tools. The
 * constructor checks the packages, the privilege and namespace support, writes three configuration
 * files into a temporary folder, starts the daemon through unshare with the PDF printer's settings
 * bound over the system's, points CUPS_SERVER and the CUPS library at its socket, and waits until
 * lpstat reports it running. Any failure ends the constructor with chyba_ set, and nelze_ marks
 * only the cases a test should skip. The other methods run lpadmin, cupsenable/cupsdisable,
 * cupsaccept/cupsreject and lpstat through spust, and list the out and spool folders the printer
 * and daemon fill; the destructor stops the daemon and restores the environment.
 */
#include "TiskovaSluzba.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cups/cups.h>
#include <unistd.h>

namespace kltest {

namespace {

// The daemon, the PDF backend and its PPD must all exist; a missing one sets chyba_ without
// nelze_, so the test fails rather than skips.
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPpd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// The PDF printer reads its settings from here alone; the daemon's namespace sees the test's file there.
const QString kPdfNastaveni = QStringLiteral("/etc/cups/cups-pdf.conf");

// Replaces the file's whole content; true only when it opened and the write did not fail. The
// constructor ignores the result, so a failed write shows up later as a daemon that does not come
// up.
bool zapis(const QString& cesta, const QString& text) {
    QFile f(cesta);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) >= 0;
}

} // namespace

TiskovaSluzba::TiskovaSluzba() {
    // Missing packages are reported first, before any check of privileges, so the message names
    // the file to install.
    for (const QString& f : {kCupsd, kBackend, kPpd, kPdfNastaveni}) {
        if (!QFileInfo::exists(f)) {
            chyba_ = QStringLiteral("%1 chybí: tools/deps.sh instaluje cups-daemon, cups-client a "
                                    "printer-driver-cups-pdf")
                         .arg(f);
            return;
        }
    }
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    // Binding a file over /etc needs root and unshare; without either the machine cannot host the
    // service, so nelze_ is set and the test skips.
    if (geteuid() != 0 || unshare.isEmpty()) {
        nelze_ = true;
        chyba_ = QStringLiteral("vlastní tisková služba potřebuje práva správce (mount namespace)");
        return;
    }
    // A container or chroot may deny the namespace even to root: that is the machine, not a fault.
    {
        // A dry run of unshare with `true` in a private mount namespace; if it fails or takes over
        // 10 s, its merged output is appended to the reason.
        QProcess zkouska;
        zkouska.setProcessChannelMode(QProcess::MergedChannels);
        zkouska.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                QStringLiteral("private"), QStringLiteral("true")});
        if (!zkouska.waitForFinished(10000) || zkouska.exitStatus() != QProcess::NormalExit ||
            zkouska.exitCode() != 0) {
            nelze_ = true;
            chyba_ =
                QStringLiteral("mount namespace pro vlastní tiskovou službu nelze vytvořit (kontejner nebo "
                               "chroot?): ") +
                QString::fromLocal8Bit(zkouska.readAll()).trimmed();
            return;
        }
    }
    if (!dir_.isValid()) {
        chyba_ = QStringLiteral("dočasnou složku nelze založit");
        return;
    }
    // The daemon's filters run as lp: they must reach the folder and write its temporary files.
    const QString d = dir_.path();
    // In Qt's permission flags 0x7755 gives the owner every right and group and others read and
    // enter, and 0x7777 gives everyone every right, so lp can write the subfolders.
    QFile::setPermissions(d, QFileDevice::Permissions(0x7755));
    for (const char* s : {"out", "spool", "cache", "state", "log", "tmp", "ppd"}) {
        QDir(d).mkpath(QString::fromLatin1(s));
        QFile::setPermissions(d + QLatin1Char('/') + QString::fromLatin1(s),
                              QFileDevice::Permissions(0x7777));
    }
    // Listen with a path makes the daemon take connections on this local socket only, never on a
    // network port.
    socket_ = d + QStringLiteral("/cups.sock");
    // Every operation is allowed without authentication; PreserveJobFiles keeps each job's
    // document in the spool folder after printing, which dokumentyUloh reads.
    zapis(d + QStringLiteral("/cupsd.conf"), QStringLiteral("Listen %1\n"
                                                            "LogLevel info\n"
                                                            "WebInterface No\n"
                                                            "Browsing No\n"
                                                            "DefaultAuthType None\n"
                                                            "PreserveJobFiles Yes\n"
                                                            "<Policy default>\n"
                                                            "  <Limit All>\n"
                                                            "    Order allow,deny\n"
                                                            "    Allow all\n"
                                                            "  </Limit>\n"
                                                            "</Policy>\n")
                                                 .arg(socket_));
    // Every directory, log and the printcap point into the temporary folder, so the daemon's state
    // never touches the system's.
    zapis(d + QStringLiteral("/cups-files.conf"), QStringLiteral("ServerRoot %1\n"
                                                                 "CacheDir %1/cache\n"
                                                                 "StateDir %1/state\n"
                                                                 "RequestRoot %1/spool\n"
                                                                 "TempDir %1/tmp\n"
                                                                 "ErrorLog %1/log/error_log\n"
                                                                 "AccessLog %1/log/access_log\n"
                                                                 "PageLog %1/log/page_log\n"
                                                                 "Printcap %1/printcap\n"
                                                                 "User lp\n"
                                                                 "Group lp\n"
                                                                 "SystemGroup root\n")
                                                      .arg(d));
    // The printer writes its PDFs into the out folder that vytisteno lists, and uses tmp for its
    // spool.
    zapis(d + QStringLiteral("/cups-pdf.conf"), QStringLiteral("Out %1/out\n"
                                                               "AnonDirName %1/out\n"
                                                               "Spool %1/tmp\n"
                                                               "Grp root\n"
                                                               "Log %1/log\n")
                                                    .arg(d));
    cupsd_.setProcessChannelMode(QProcess::MergedChannels);
    cupsd_.setStandardOutputFile(d + QStringLiteral("/log/cupsd.out"));
    // Inside sh the arguments arrive as $0 "sh", $1 the test's cups-pdf.conf, $2 the system path
    // it is bound over, $3 cupsd, $4 cupsd.conf and $5 cups-files.conf. The bind stays inside the
    // private namespace; exec makes cupsd take the shell's place, and -f keeps it in the
    // foreground so cupsd_ tracks the daemon itself.
    cupsd_.start(unshare, {QStringLiteral("--mount"), QStringLiteral("--propagation"),
                           QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("mount --bind \"$1\" \"$2\" && exec \"$3\" -f -c \"$4\" -s \"$5\""),
                           QStringLiteral("sh"), d + QStringLiteral("/cups-pdf.conf"), kPdfNastaveni, kCupsd,
                           d + QStringLiteral("/cupsd.conf"), d + QStringLiteral("/cups-files.conf")});
    if (!cupsd_.waitForStarted(10000)) {
        chyba_ = QStringLiteral("unshare nelze spustit: ") + cupsd_.errorString();
        return;
    }
    // Saved for the destructor; a null value there makes it remove the variable instead of
    // restoring it.
    puvodniServer_ = qgetenv("CUPS_SERVER");
    meniServer_ = true;
    // Child processes, lpstat among them and the program under test, inherit this and reach the
    // test's daemon.
    qputenv("CUPS_SERVER", socket_.toLocal8Bit());
    // The library keeps the server it first used; the program under test is to use this one.
    cupsSetServer(socket_.toLocal8Bit().constData());
    // Polls every 50 ms for up to 15 s; the service is ready once the socket exists and lpstat -r
    // says it is running. A daemon that has already exited ends the wait at once.
    QDeadlineTimer limit(15000);
    while (!limit.hasExpired()) {
        if (cupsd_.state() == QProcess::NotRunning)
            break;
        QString vystup;
        if (QFileInfo::exists(socket_) && spust(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &vystup) &&
            vystup.contains(QLatin1String("is running")))
            return;
        QThread::msleep(50);
    }
    // Whatever the daemon wrote to its output becomes the reason.
    QFile log(d + QStringLiteral("/log/cupsd.out"));
    log.open(QIODevice::ReadOnly);
    chyba_ = QStringLiteral("tisková služba nenaběhla: ") + QString::fromLocal8Bit(log.readAll());
}

TiskovaSluzba::~TiskovaSluzba() {
    // A polite stop first, waiting up to 10 s, then a kill with 5 s more.
    if (cupsd_.state() != QProcess::NotRunning) {
        cupsd_.terminate();
        if (!cupsd_.waitForFinished(10000)) {
            cupsd_.kill();
            cupsd_.waitForFinished(5000);
        }
    }
    if (meniServer_) {
        if (puvodniServer_.isNull())
            qunsetenv("CUPS_SERVER");
        else
            qputenv("CUPS_SERVER", puvodniServer_);
        // A null server sends the library back to its default, so later CUPS calls do not keep the
        // removed socket.
        cupsSetServer(nullptr);
    }
}

bool TiskovaSluzba::spust(const QString& program, const QStringList& argumenty, QString* vystup) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The admin tools (lpadmin, cupsenable and others) often sit only in sbin, which a user's PATH
    // may lack, hence the second search.
    QString cesta = QStandardPaths::findExecutable(program);
    if (cesta.isEmpty())
        cesta =
            QStandardPaths::findExecutable(program, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    // An empty path fails to start, and waitForFinished then returns false like a timeout.
    p.start(cesta, argumenty);
    if (!p.waitForFinished(30000))
        return false;
    if (vystup)
        *vystup = QString::fromLocal8Bit(p.readAll());
    // Success needs a normal exit with code 0; the output is filled in even when the tool failed,
    // so callers can report it.
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// -E after -p enables the queue and makes it accept jobs; each option gets its own -o, so
// {"job-k-limit=1"} adds "-o job-k-limit=1".
bool TiskovaSluzba::pridejFrontu(const QString& nazev, const QStringList& volby) {
    QStringList argumenty{
        QStringLiteral("-p"), nazev, QStringLiteral("-E"), QStringLiteral("-v"), QStringLiteral("cups-pdf:/"),
        QStringLiteral("-P"), kPpd};
    for (const QString& v : volby)
        argumenty << QStringLiteral("-o") << v;
    return spust(QStringLiteral("lpadmin"), argumenty);
}

bool TiskovaSluzba::zastav(const QString& fronta, bool zastavit) {
    return spust(zastavit ? QStringLiteral("cupsdisable") : QStringLiteral("cupsenable"), {fronta});
}

bool TiskovaSluzba::odmitej(const QString& fronta, bool odmitat) {
    return spust(odmitat ? QStringLiteral("cupsreject") : QStringLiteral("cupsaccept"), {fronta});
}

QStringList TiskovaSluzba::vytisteno() const {
    QStringList out;
    // QDir::Time sorts newest first; Reversed makes the list oldest first.
    for (const QFileInfo& f :
         QDir(dir_.path() + QStringLiteral("/out"))
             .entryInfoList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time | QDir::Reversed))
        out << f.absoluteFilePath();
    return out;
}

QStringList TiskovaSluzba::dokumentyUloh() const {
    QStringList out;
    // CUPS names a job's document files d<job>-<number>; the pattern takes the first document of
    // each job.
    for (const QFileInfo& f :
         QDir(dir_.path() + QStringLiteral("/spool"))
             .entryInfoList({QStringLiteral("d*-001")}, QDir::Files, QDir::Time | QDir::Reversed))
        out << f.absoluteFilePath();
    return out;
}

int TiskovaSluzba::nedokoncenychUloh() const {
    QString vystup;
    // lpstat -o prints one line per job not yet completed; -1 when lpstat itself fails.
    if (!spust(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &vystup))
        return -1;
    return int(vystup.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size());
}

bool TiskovaSluzba::pockejNa(int pocet, int limitMs) const {
    QDeadlineTimer limit(limitMs);
    while (!limit.hasExpired()) {
        // A failed lpstat yields -1, which is not 0, so the wait goes on rather than succeeding.
        if (vytisteno().size() >= pocet && nedokoncenychUloh() == 0)
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace kltest
