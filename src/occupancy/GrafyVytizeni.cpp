/*
 * Turns an occupancy result into Qt Charts and a table: a horizontal bar chart per workplace, a
 * time chart of each workplace's series by day or by week, and a weekday-by-hour grid of coloured
 * cells. All of them read percentages through CitacVytizeni::procento and, for plotting, round
 * them to one decimal. Each chart sizes its value axis from its largest point so that an
 * overbooked workplace stays in view. The picture helpers build a view or a table on the stack,
 * size it and grab it, so charts and the grid reach the report without being shown.
 */
#include "GrafyVytizeni.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QLocale>
#include <QScatterSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {

// Every chart starts here, with the same bold 12-point title and square corners; the caller owns
// the returned chart until it is added to a view.
QChart* novyGraf(const QString& titulek) {
    auto* g = new QChart;
    g->setTitle(titulek);
    QFont f = g->titleFont();
    f.setPointSize(12);
    f.setBold(true);
    g->setTitleFont(f);
    // Drawn at once: a picture taken for the report shows the finished chart.
    g->setAnimationOptions(QChart::NoAnimation);
    g->setBackgroundRoundness(0);
    return g;
}

// The occupancy axis: 0 to 100 %, or further when a workplace was booked beyond what was founded.
QValueAxis* osaProcent(double nejvic) {
    auto* osa = new QValueAxis;
    // The maximum is rounded up to the next ten and is never below 100: a peak of 123.4 gives
    // 0–130, while a peak of 80 keeps 0–100.
    osa->setRange(0, std::max(100.0, std::ceil(nejvic / 10.0) * 10.0));
    // Six ticks put a label every 20 % on the usual 0–100 range.
    osa->setTickCount(6);
    osa->setLabelFormat(QStringLiteral("%d %"));
    osa->setTitleText(QStringLiteral("Vytížení (%)"));
    return osa;
}

// The plotted value is the percentage rounded to one decimal, or 0 when nothing was available, so
// a day without slots sits on the axis instead of vanishing. For example, 66.666 gives
// round(666.66) / 10 = 66.7.
double procento(const CitacVytizeni& c) {
    return std::round(c.procento().value_or(0.0) * 10.0) / 10.0;
}

} // namespace

// QStringList::value returns an empty string for an index outside 0–6 instead of failing.
QString nazevDne(int den) {
    static const QStringList dny{QStringLiteral("Pondělí"), QStringLiteral("Úterý"), QStringLiteral("Středa"),
                                 QStringLiteral("Čtvrtek"), QStringLiteral("Pátek"), QStringLiteral("Sobota"),
                                 QStringLiteral("Neděle")};
    return dny.value(den);
}

// The unrounded value is formatted by the default QLocale with one decimal, so the decimal
// separator follows the user's locale.
QString textProcenta(const CitacVytizeni& c) {
    const std::optional<double> p = c.procento();
    if (!p)
        return QStringLiteral("–");
    return QLocale().toString(*p, 'f', 1) + QStringLiteral(" %");
}

QColor barvaVytizeni(const CitacVytizeni& c) {
    const std::optional<double> p = c.procento();
    if (!p)
        return QColor(235, 235, 235);
    // Above 100 % the scale stops and red marks overbooking; exactly 100 still gets the deepest
    // blue.
    if (*p > 100.0)
        return QColor(220, 60, 60);
    // From white (nothing booked) to a deep blue (all booked).
    const double t = std::clamp(*p / 100.0, 0.0, 1.0);
    // Each channel runs linearly from 255 toward the full colour: at 50 %, t = 0.5 gives (137,
    // 172, 212).
    return QColor(int(255 - t * (255 - 20)), int(255 - t * (255 - 90)), int(255 - t * (255 - 170)));
}

// One bar set holds every workplace, and its values and the category names are appended in the
// same reversed order, so each bar keeps its label.
QChart* grafPracovist(const Vytizeni& v) {
    QChart* g = novyGraf(QStringLiteral("Vytížení pracovišť"));
    auto* sada = new QBarSet(QStringLiteral("Obsazené minuty z minut k dispozici"));
    sada->setColor(QColor(40, 110, 190));
    sada->setLabelColor(QColor(0, 0, 0));
    QStringList nazvy;
    double nejvic = 0;
    // Bars are drawn from the bottom: the list is reversed so that the first workplace stands on top.
    for (auto it = v.pracoviste.rbegin(); it != v.pracoviste.rend(); ++it) {
        // The figure beside the name, in Czech numbers (the bars' own labels know no locale).
        nazvy << (it->nazev.isEmpty() ? it->kod : it->nazev) + QStringLiteral("  ") + textProcenta(it->c);
        *sada << procento(it->c);
        // The maximum is taken from the rounded values, the same ones that are drawn, so the axis
        // covers the longest bar.
        nejvic = std::max(nejvic, procento(it->c));
    }
    auto* rada = new QHorizontalBarSeries;
    rada->append(sada);
    rada->setBarWidth(0.7);
    g->addSeries(rada);
    auto* kategorie = new QBarCategoryAxis;
    kategorie->append(nazvy);
    // Each axis is added to the chart before the series is attached to it.
    g->addAxis(kategorie, Qt::AlignLeft);
    rada->attachAxis(kategorie);
    QValueAxis* osa = osaProcent(nejvic);
    g->addAxis(osa, Qt::AlignBottom);
    rada->attachAxis(osa);
    // With a single set, the legend would only repeat its name.
    g->legend()->setVisible(false);
    return g;
}

// Each workplace's points come from Vytizeni::rada as (milliseconds since epoch, rounded percent)
// on a date axis. The points are cut into runs of consecutive days or weeks, and in the daily view
// the holidays of all workplaces go to one shared scatter series.
QChart* grafPrubehu(const Vytizeni& v, bool poTydnech) {
    QChart* g =
        novyGraf(poTydnech ? QStringLiteral("Vytížení po týdnech") : QStringLiteral("Vytížení po dnech"));
    auto* osaCasu = new QDateTimeAxis;
    osaCasu->setFormat(QStringLiteral("d.M."));
    osaCasu->setTitleText(poTydnech ? QStringLiteral("Týden od pondělí") : QStringLiteral("Den"));
    QDate prvni = v.zadani.od, posledni = v.zadani.doDne;
    if (poTydnech)
        prvni = prvni.addDays(1 - prvni.dayOfWeek());
    osaCasu->setRange(QDateTime(prvni, QTime(0, 0)), QDateTime(posledni, QTime(0, 0)));
    // There is one tick per day for short periods, clamped to 2–9: a 4-day period gives 4 ticks,
    // and a month gives 9.
    osaCasu->setTickCount(std::clamp(int(prvni.daysTo(posledni)) + 1, 2, 9));
    g->addAxis(osaCasu, Qt::AlignBottom);
    double nejvic = 0;
    // The series are collected because the percent axis can only be built, and attached to them,
    // once every point is known.
    std::vector<QXYSeries*> rady;
    // Appends a point and raises nejvic, which is shared by all series so that one axis fits them
    // all.
    const auto bod = [&](QXYSeries* rada, const QDate& den, const CitacVytizeni& c) {
        rada->append(double(QDateTime(den, QTime(0, 0)).toMSecsSinceEpoch()), procento(c));
        nejvic = std::max(nejvic, procento(c));
    };
    // A holiday counts only its bookings, so it is marked apart instead of joining the line.
    QScatterSeries* svatky = nullptr;
    for (const RadekVytizeni& r : v.pracoviste) {
        const auto body = v.rada(r.kod, poTydnech);
        const auto sv = v.svatecniDny.find(r.kod);
        const auto svatek = [&](const QDate& den) {
            // Holidays are set apart only in the daily view; in the weekly view every point joins
            // the runs.
            return !poTydnech && sv != v.svatecniDny.end() && sv->second.count(den);
        };
        // A line joins only neighbouring days (weeks); a day (week) never founded leaves a gap, and a
        // lone point is drawn as a mark.
        std::vector<std::vector<std::pair<QDate, CitacVytizeni>>> useky;
        QDate predchozi;
        for (const auto& [den, c] : body) {
            if (svatek(den)) {
                if (!svatky) {
                    svatky = new QScatterSeries;
                    svatky->setName(QStringLiteral("Svátek: jen obsazené termíny"));
                    svatky->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
                    svatky->setColor(QColor(230, 140, 20));
                    svatky->setMarkerSize(11);
                }
                bod(svatky, den, c);
                // Clearing predchozi makes the day after a holiday start a new run, so the line
                // does not bridge the holiday.
                predchozi = QDate();
                continue;
            }
            // A new run starts at the first point, or wherever the step differs from 1 day (7 for
            // weeks): points on the 3rd and the 5th fall into separate runs.
            if (!predchozi.isValid() || predchozi.daysTo(den) != (poTydnech ? 7 : 1))
                useky.emplace_back();
            useky.back().emplace_back(den, c);
            predchozi = den;
        }
        QColor barva;
        for (const auto& usek : useky) {
            // The casts give both branches of the conditional one type, and each run is then
            // handled through QXYSeries.
            QXYSeries* rada = usek.size() == 1 ? static_cast<QXYSeries*>(new QScatterSeries)
                                               : static_cast<QXYSeries*>(new QLineSeries);
            rada->setName(r.nazev.isEmpty() ? r.kod : r.nazev);
            rada->setPointsVisible(true);
            for (const auto& [den, c] : usek)
                bod(rada, den, c);
            g->addSeries(rada);
            rada->attachAxis(osaCasu);
            rady.push_back(rada);
            // One workplace, one colour and one entry in the legend, however many pieces its line has.
            if (!barva.isValid()) {
                barva = rada->color();
            } else {
                rada->setColor(barva);
                for (QLegendMarker* m : g->legend()->markers(rada))
                    m->setVisible(false);
            }
        }
    }
    // The holiday series is added once, after every workplace, so it comes last.
    if (svatky) {
        g->addSeries(svatky);
        svatky->attachAxis(osaCasu);
        rady.push_back(svatky);
    }
    // The percent axis is built only now, from the largest point of all series, holidays included.
    QValueAxis* osa = osaProcent(nejvic);
    g->addAxis(osa, Qt::AlignLeft);
    for (QXYSeries* r : rady)
        r->attachAxis(osa);
    g->legend()->setAlignment(Qt::AlignRight);
    return g;
}

// Only the hours from the first to the last one that has slots on any weekday are shown: slots at
// 7:00 and at 15:00 give the columns 7:00 to 15:00, with the empty hours between them included.
void vyplnMrizku(QTableWidget& t, const Vytizeni& v) {
    int od = 24, po = -1;
    for (const auto& den : v.mrizka)
        for (int h = 0; h < 24; ++h)
            if (den[size_t(h)].sloty > 0) {
                od = std::min(od, h);
                po = std::max(po, h);
            }
    if (po < 0) { // nothing founded: the usual working hours, empty
        od = 8;
        po = 16;
    }
    // Clearing drops the old items and headers before the size changes, so a refill leaves no
    // cells of an earlier result.
    t.clear();
    t.setRowCount(7);
    t.setColumnCount(po - od + 1);
    QStringList hodiny, dny;
    for (int h = od; h <= po; ++h)
        hodiny << QStringLiteral("%1:00").arg(h);
    for (int d = 0; d < 7; ++d)
        dny << nazevDne(d);
    t.setHorizontalHeaderLabels(hodiny);
    t.setVerticalHeaderLabels(dny);
    for (int d = 0; d < 7; ++d)
        for (int h = od; h <= po; ++h) {
            const CitacVytizeni& c = v.mrizka[size_t(d)][size_t(h)];
            // An hour without slots stays blank but still takes the grey from barvaVytizeni.
            auto* b = new QTableWidgetItem(c.sloty > 0 ? textProcenta(c) : QString());
            b->setTextAlignment(Qt::AlignCenter);
            const QColor barva = barvaVytizeni(c);
            b->setBackground(barva);
            // The text turns white on dark cells so that it stays readable on deep blue and red.
            b->setForeground(barva.lightness() < 128 ? QColor(255, 255, 255) : QColor(0, 0, 0));
            b->setToolTip(c.sloty > 0 ? QStringLiteral("%1 %2:00–%3:00: obsazeno %4 z %5 termínů")
                                            .arg(nazevDne(d))
                                            .arg(h)
                                            .arg(h + 1)
                                            .arg(c.obsazene)
                                            .arg(c.sloty)
                                      : QStringLiteral("Žádné termíny"));
            b->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            // The column index is shifted by od, because the table starts at the first hour shown.
            t.setItem(d, h - od, b);
        }
    t.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t.verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
}

// The view lives on the stack and is destroyed together with the chart on return; grab renders it
// at velikost without the view being shown.
QImage obrazGrafu(QChart* graf, const QSize& velikost) {
    QChartView pohled(graf); // takes the chart over
    pohled.setRenderHint(QPainter::Antialiasing);
    pohled.resize(velikost);
    return pohled.grab().toImage();
}

QImage obrazMrizky(const Vytizeni& v) {
    QTableWidget t;
    vyplnMrizku(t, v);
    // With the scroll bars off, the stretched sections fill the whole picture.
    t.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The picture has a fixed width of 900, and its height holds a 30-pixel margin plus seven rows
    // of 34.
    t.resize(900, 30 + 7 * 34);
    return t.grab().toImage();
}
