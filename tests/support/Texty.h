#pragma once

// Texts a window shows cut: a label, button, check box, group box title, tab, column title or grid cell
// whose text is wider than the room it has, measured with the font it is painted in. Labels made to cut a
// long name with an ellipsis (and show it whole as their tooltip) are left out.

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringList>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextDocument>
#include <QWidget>

namespace kltest {

namespace detail {

inline QString bezZkratky(QString text) {
    // "&1 Pracoviště" shows without its ampersand; "&&" shows one.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

inline int sirka(const QFontMetrics& fm, const QString& text) {
    int nejsirsi = 0;
    for (const QString& radek : text.split(QLatin1Char('\n')))
        nejsirsi = std::max(nejsirsi, fm.horizontalAdvance(radek));
    return nejsirsi;
}

inline QString kdo(const QWidget* w) {
    QString cesta =
        w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    for (const QWidget* p = w->parentWidget(); p; p = p->isWindow() ? nullptr : p->parentWidget())
        if (!p->objectName().isEmpty()) {
            cesta = p->objectName() + QLatin1Char('/') + cesta;
            break;
        }
    return cesta;
}

inline void hlas(QStringList& out, const QWidget* w, const QString& text, int potreba, int ma) {
    if (potreba > ma)
        out << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(kdo(w), text).arg(potreba).arg(ma);
}

inline void sloupce(QStringList& out, const QTableView* v) {
    const QAbstractItemModel* m = v->model();
    if (!m)
        return;
    const QHeaderView* h = v->horizontalHeader();
    const int okraj = h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
    const int bunka = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
    const int prvni = v->rowAt(0), posledni = v->rowAt(v->viewport()->height() - 1);
    for (int c = 0; c < m->columnCount(); ++c) {
        if (v->isColumnHidden(c) || v->columnWidth(c) <= 0)
            continue;
        const int sirkaSloupce = v->columnWidth(c);
        if (h->isVisible()) {
            const QString titul = m->headerData(c, Qt::Horizontal).toString().trimmed();
            hlas(out, v, QStringLiteral("column title ") + titul, sirka(h->fontMetrics(), titul) + 2 * okraj,
                 sirkaSloupce);
        }
        if (prvni < 0)
            continue;
        for (int r = prvni; r <= (posledni < 0 ? m->rowCount() - 1 : posledni); ++r) {
            // Codes, numbers, dates and times have a fixed form and must show whole; a name of any
            // length may end in an ellipsis.
            const QString text = m->index(r, c).data(Qt::DisplayRole).toString();
            static const QRegularExpression pevny(QStringLiteral("^[0-9 .,:%/-]+$"));
            if (text.isEmpty() || !pevny.match(text).hasMatch())
                continue;
            const QVariant pismo = m->index(r, c).data(Qt::FontRole);
            const QFontMetrics fm(pismo.isValid() ? pismo.value<QFont>() : v->font());
            hlas(out, v, QStringLiteral("cell ") + text, sirka(fm, text) + 2 * bunka, sirkaSloupce);
        }
    }
}

} // namespace detail

// Every cut text of the visible controls of `okno` (and of the window itself: a dialog's title), one line
// each naming the control, the text and the widths.
inline QStringList oriznuteTexty(const QWidget* okno) {
    using namespace detail;
    QStringList out;
    QList<const QWidget*> vse{okno};
    for (const QWidget* w : okno->findChildren<QWidget*>())
        vse << w;
    for (const QWidget* w : vse) {
        if (!w->isVisible() || (w != okno && w->window() != okno))
            continue;
        const QFontMetrics fm = w->fontMetrics();
        const QStyle* st = w->style();
        if (const auto* l = qobject_cast<const QLabel*>(w)) {
            if (l->text().isEmpty() || l->wordWrap() || l->inherits("tk::ElidedLabel") ||
                Qt::mightBeRichText(l->text()))
                continue;
            const QString text = l->textFormat() == Qt::PlainText ? l->text() : bezZkratky(l->text());
            hlas(out, l, text, sirka(fm, text) + 2 * l->margin() + std::max(0, l->indent()),
                 l->contentsRect().width());
        } else if (const auto* b = qobject_cast<const QPushButton*>(w)) {
            const QString text = bezZkratky(b->text());
            if (text.isEmpty())
                continue;
            const int ikona = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
            hlas(out, b, text, sirka(fm, text) + ikona + 4, b->width());
        } else if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            const auto* b = static_cast<const QAbstractButton*>(w);
            const QString text = bezZkratky(b->text());
            if (text.isEmpty())
                continue;
            const bool check = qobject_cast<const QCheckBox*>(w);
            const int znacka =
                st->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth,
                                nullptr, w) +
                st->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                nullptr, w);
            hlas(out, b, text, znacka + sirka(fm, text), b->width());
        } else if (const auto* g = qobject_cast<const QGroupBox*>(w)) {
            const QString text = bezZkratky(g->title());
            if (!text.isEmpty())
                hlas(out, g, QStringLiteral("title ") + text, sirka(fm, text) + 12, g->width());
        } else if (const auto* t = qobject_cast<const QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                const QString text = bezZkratky(t->tabText(i));
                hlas(out, t, QStringLiteral("tab ") + text, sirka(fm, text) + 8, t->tabRect(i).width());
            }
        } else if (const auto* v = qobject_cast<const QTableView*>(w)) {
            sloupce(out, v);
        }
    }
    // A dialog's title beside the title bar's buttons (about 100 px of them).
    if (qobject_cast<const QDialog*>(okno) && !okno->windowTitle().isEmpty()) {
        QFont titulek = okno->font();
        titulek.setBold(true);
        hlas(out, okno, QStringLiteral("window title ") + okno->windowTitle(),
             sirka(QFontMetrics(titulek), okno->windowTitle()) + 100, okno->width());
    }
    return out;
}

} // namespace kltest
