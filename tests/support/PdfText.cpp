#include "PdfText.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtDebug>
#include <algorithm>
#include <cstdlib>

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

namespace {

QString run(const QString& program, QStringList arguments) {
    arguments.last() = cestaProNastroj(arguments.last());
    const VystupNastroje v = spustNastroj(program, arguments);
    if (!v.ok) {
        qWarning() << program << arguments << v.chyba;
        return {};
    }
    return QString::fromUtf8(v.vystup);
}

} // namespace

QString pdfText(const QString& path) {
    const VystupNastroje v = spustNastroj(
        QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                      QStringLiteral("UTF-8"), cestaProNastroj(path), QStringLiteral("-")});
    if (!v.ok)
        qWarning() << "pdftotext" << path << v.chyba;
    return QString::fromUtf8(v.vystup);
}

int pdfPages(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QImage pdfPage(const QString& path, int page, int dpi) {
    const VystupNastroje v = spustNastroj(
        QStringLiteral("pdftoppm"),
        {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
         QString::number(page), QStringLiteral("-l"), QString::number(page), cestaProNastroj(path)});
    if (!v.ok)
        return {};
    return QImage::fromData(v.vystup).convertToFormat(QImage::Format_Grayscale8);
}

int odlisneBloky(const QImage& a, const QImage& b, int blok, int prah) {
    if (a.isNull() || a.size() != b.size())
        return -1;
    // Block by block, each block of the second page moved by up to three pixels each way to where it
    // matches best: two renderers place a glyph's edge, or a whole line, a pixel or two apart, which says
    // nothing of what the page shows.
    constexpr int kPosun = 3;
    int odlisnych = 0;
    for (int y0 = 0; y0 < a.height(); y0 += blok) {
        for (int x0 = 0; x0 < a.width(); x0 += blok) {
            const int y1 = std::min(a.height(), y0 + blok), x1 = std::min(a.width(), x0 + blok);
            double nejlepsi = 255;
            for (int dy = -kPosun; dy <= kPosun; ++dy) {
                for (int dx = -kPosun; dx <= kPosun; ++dx) {
                    long soucet = 0;
                    for (int y = y0; y < y1; ++y) {
                        const uchar* ra = a.constScanLine(y);
                        const uchar* rb = b.constScanLine(std::clamp(y + dy, 0, a.height() - 1));
                        for (int x = x0; x < x1; ++x)
                            soucet += std::abs(int(ra[x]) - int(rb[std::clamp(x + dx, 0, a.width() - 1)]));
                    }
                    nejlepsi = std::min(nejlepsi, double(soucet) / double((y1 - y0) * (x1 - x0)));
                }
            }
            odlisnych += nejlepsi > prah ? 1 : 0;
        }
    }
    return odlisnych;
}

bool copyReportProject(const QString& slozkaProgramu) {
    const QString target = slozkaProgramu + QStringLiteral("Kalendo.rav");
    QFile::remove(target);
    return QFile::copy(QStringLiteral(KALENDO_RAV), target);
}

} // namespace kltest
