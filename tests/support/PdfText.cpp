/*
 * Reads PDFs through the pdftotext, pdfinfo and pdftoppm command-line tools, run by spustNastroj,
 * and parses their output. A failing tool gives an empty value (empty text, 0, an invalid size or
 * a null image) instead of throwing. odlisneBloky compares two rendered pages with some room for
 * small shifts, and copyReportProject puts the report project beside the program.
 */
#include "PdfText.h"
#include "Nastroje.h"

#include <QFile>
#include <QRegularExpression>
#include <QtDebug>
#include <algorithm>

namespace kltest {

namespace {

QString run(const QString& program, QStringList arguments) {
    // Only the last argument, the file, is turned into a path the tool can open.
    arguments.last() = cestaProNastroj(arguments.last());
    const VystupNastroje v = spustNastroj(program, arguments);
    if (!v.ok) {
        // On failure a warning is logged and empty text is returned, so the callers' patterns find
        // nothing.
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
    // Output such as "Pages: 3" gives 3; no match gives 0.
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QSizeF pdfPageSize(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    // "Page size: 595.28 x 841.89 pts" gives QSizeF(595.28, 841.89); no match gives an invalid
    // size.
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
    // Grayscale8 makes each pixel one byte, which odlisneBloky needs when it reads scan lines by
    // byte.
    return QImage::fromData(v.vystup).convertToFormat(QImage::Format_Grayscale8);
}

int odlisneBloky(const QImage& a, const QImage& b, int blok, int prah) {
    // A null second image with a non-null first one differs in size, so it also returns -1.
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
            // 255 is the largest possible mean difference between grey bytes, so any real offset
            // lowers it.
            double nejlepsi = 255;
            for (int dy = -kPosun; dy <= kPosun; ++dy) {
                for (int dx = -kPosun; dx <= kPosun; ++dx) {
                    long soucet = 0;
                    for (int y = y0; y < y1; ++y) {
                        const uchar* ra = a.constScanLine(y);
                        // Shifted reads are clamped to the page, so blocks on the edge compare
                        // against repeated border pixels.
                        const uchar* rb = b.constScanLine(std::clamp(y + dy, 0, a.height() - 1));
                        for (int x = x0; x < x1; ++x)
                            soucet += std::abs(int(ra[x]) - int(rb[std::clamp(x + dx, 0, a.width() - 1)]));
                    }
                    // With blok 16 on a 100-pixel page, the last column of blocks is 4 pixels
                    // wide, and the division uses the block's real area.
                    nejlepsi = std::min(nejlepsi, double(soucet) / double((y1 - y0) * (x1 - x0)));
                }
            }
            // A block counts only when even its best offset differs by more than prah on average:
            // a mean of 12 with prah 10 counts.
            odlisnych += nejlepsi > prah ? 1 : 0;
        }
    }
    return odlisnych;
}

bool copyReportProject(const QString& slozkaProgramu) {
    const QString target = slozkaProgramu + QStringLiteral("Kalendo.rav");
    // QFile::copy does not overwrite, so an earlier copy is removed first.
    QFile::remove(target);
    return QFile::copy(QStringLiteral(KALENDO_RAV), target);
}

} // namespace kltest
