#pragma once

#include "data/vytizeni/Vytizeni.h"

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>

class QChart;
class QTableWidget;
class QWidget;

// The occupancy drawn for a reader: the charts (Qt Charts), the weekday-by-hour grid of coloured cells, and
// their pictures for the printed report.

// "33,3 %" in the user's locale; "–" when nothing was available.
QString textProcenta(const CitacVytizeni& c);
// The colour of a cell of that occupancy: white for an empty workplace, deepening to dark blue when full,
// red beyond; light grey when nothing was available.
QColor barvaVytizeni(const CitacVytizeni& c);

// Occupancy per workplace: horizontal bars, the first workplace on top.
QChart* grafPracovist(const Vytizeni& v);
// Occupancy over the period: a line per workplace that has slots, by day or by week.
QChart* grafPrubehu(const Vytizeni& v, bool poTydnech);
// Fills a table with the weekday-by-hour grid: the days as rows, the hours that have slots as columns.
void vyplnMrizku(QTableWidget& tabulka, const Vytizeni& v);

// The picture of a chart (taken over and freed) or of a widget, at the given size, for the report.
QImage obrazGrafu(QChart* graf, const QSize& velikost);
QImage obrazMrizky(const Vytizeni& v);

// Czech names of the weekdays, 0 = Monday.
QString nazevDne(int den);
