#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

namespace kltest {

// The text of a PDF file as pdftotext reads it (its layout kept); empty with a warning when it cannot.
QString pdfText(const QString& path);
// The number of pages, as pdfinfo gives it; 0 when it cannot.
int pdfPages(const QString& path);

// The first page's size in points as pdfinfo gives it (width x height); invalid when it cannot.
QSizeF pdfPageSize(const QString& path);
// The page rendered in grey at the resolution, as pdftoppm draws it; null when it cannot.
QImage pdfPage(const QString& path, int page, int dpi);
// How many squares of `blok` pixels differ between two renderings of a page by more than `prah` (the mean
// of their pixels' differences, 0–255), each square of the second matched within a few pixels; -1 for
// renderings of different sizes.
int odlisneBloky(const QImage& a, const QImage& b, int blok, int prah);

// Copies the report project the build ships into a program folder.
bool copyReportProject(const QString& slozkaProgramu);

} // namespace kltest
