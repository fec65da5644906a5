#include "PdfText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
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

QString nastroj(const QString& nazev) {
    const QString naCeste = QStandardPaths::findExecutable(nazev);
    if (!naCeste.isEmpty() || !podWine())
        return naCeste.isEmpty() ? nazev : naCeste;
    return QStringLiteral("Z:/usr/bin/") + nazev;
}

QStringList cestyProNastroj(const QString& nastrojCesta, const QStringList& cesty) {
    if (!nastrojCesta.startsWith(QLatin1String("Z:")))
        return cesty;
    QStringList out;
    for (const QString& c : cesty)
        out << unixovaCesta(c);
    return out;
}

namespace {

QString run(const QString& program, QStringList arguments) {
    QProcess p;
    const QString path = nastroj(program);
    if (path.startsWith(QLatin1String("Z:")))
        for (QString& a : arguments)
            a = unixovaCesta(a);
    p.start(path, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning() << program << arguments << p.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

QString pdfText(const QString& path) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                             QStringLiteral("UTF-8"), path, QStringLiteral("-")});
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
    QProcess p;
    const QString program = nastroj(QStringLiteral("pdftoppm"));
    p.start(program,
            cestyProNastroj(program, {QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(dpi),
                                      QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                      QString::number(page), path}));
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    return QImage::fromData(p.readAllStandardOutput()).convertToFormat(QImage::Format_Grayscale8);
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
