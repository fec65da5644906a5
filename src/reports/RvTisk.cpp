/*
 * Turns a parsed report layout and its data into pages and PDF files. Templates are filled by
 * replacing each braced placeholder. The value is looked up among the named texts, the built-in
 * page and clock names, the Count and Sum totals, the prefixed datasets, and finally the list's or
 * computed table's current row. over runs every template once with no row and throws on the first
 * unknown name, so a broken layout fails before drawing starts. vykresli first works out the full
 * page count (picture pages, table pages and a possible page for totals) so that {Pages} is right
 * on every page. It then draws page by page, keeping one running index of printed rows across
 * pages.
 */
#include "RvTisk.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Dataset.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <optional>
#include <vector>

namespace rv {

namespace {

// One placeholder "{Name:format|default}".
struct Misto {
    QString nazev, format, vychozi;
};

// Splits at the first '|' and then at the first ':' of what is left, so a default may hold colons
// while a format may not hold '|'. Example: "Now:h:nn|-" gives name "Now", format "h:nn" and
// default "-".
Misto rozloz(const QString& vnitrek) {
    Misto m;
    QString s = vnitrek;
    const int svislice = int(s.indexOf(QLatin1Char('|')));
    if (svislice >= 0) {
        m.vychozi = s.mid(svislice + 1);
        s = s.left(svislice);
    }
    const int dvojtecka = int(s.indexOf(QLatin1Char(':')));
    if (dvojtecka >= 0) {
        m.format = s.mid(dvojtecka + 1);
        s = s.left(dvojtecka);
    }
    m.nazev = s.trimmed();
    return m;
}

// The printed rows: the list's rows in their order, less those the report leaves out.
std::vector<int> tisknute(const Sestava& s, const Data& d) {
    std::vector<int> out;
    // A computed table is printed whole: rows 1 to its size, with no rows left out.
    if (!d.seznam && d.tabulka) {
        for (size_t r = 1; r <= d.tabulka->radky.size(); ++r)
            out.push_back(int(r));
        return out;
    }
    // An inactive list prints no rows. Rows are numbered from 1, as rowValue expects.
    if (!d.seznam || !d.seznam->isActive())
        return out;
    std::vector<const tk::Field*> pole;
    for (const Vynechat& v : s.vynechat)
        pole.push_back(d.seznam->findField(v.pole));
    for (int r = 1; r <= d.seznam->recordCount(); ++r) {
        bool vynechat = false;
        for (size_t i = 0; i < s.vynechat.size() && !vynechat; ++i)
            vynechat =
                pole[i] && d.seznam->rowValue(r, *pole[i]).toString().startsWith(s.vynechat[i].zacatek);
        if (!vynechat)
            out.push_back(r);
    }
    return out;
}

QString formatovat(const tk::Field& f, const QVariant& v, const QString& format) {
    // A null or missing value prints as empty text, so the placeholder's default can take its
    // place.
    if (!v.isValid() || v.isNull())
        return QString();
    if (format.isEmpty())
        return f.displayTextOf(v);
    switch (f.type()) {
    case tk::FieldType::DateTime:
        return tk::formatDateTime(format, v.toDouble());
    case tk::FieldType::Integer:
    case tk::FieldType::AutoInc:
    case tk::FieldType::Float:
        return tk::formatNumber(format, v.toDouble());
    // The format holds the texts for true and false: "ano;ne" gives "ano" or "ne". With no ';',
    // false prints as empty.
    case tk::FieldType::Boolean: {
        const QStringList casti = format.split(QLatin1Char(';'));
        return v.toBool() ? casti.value(0) : casti.value(1);
    }
    default:
        return f.displayTextOf(v);
    }
}

struct Kontext {
    const Sestava& s;
    const Data& d;
    const std::vector<int>& radky;
    // Fields of the list are read from this row. Count and Sum ignore it and run over radky
    // instead.
    int radek = 0; // recNo of the list, 0 for none
    int strana = 1, stran = 1;
};

QString neznamy(const Sestava& s, const QString& soubor, int radek, const QString& co) {
    return QStringLiteral("Sestava „%1“ v souboru „%2“, řádek %3: neznámé pole „%4“.")
        .arg(s.nazev, soubor)
        .arg(radek)
        .arg(co);
}

// The value of one placeholder; nothing when its name is unknown.
// A column of the computed table: its text in the row (1-based), nothing for an unknown column.
std::optional<QString> bunka(const Tabulka* t, const QString& sloupec, int radek) {
    if (!t)
        return std::nullopt;
    const qsizetype i = t->sloupce.indexOf(sloupec);
    if (i < 0)
        return std::nullopt;
    if (radek <= 0 || size_t(radek) > t->radky.size())
        return QString();
    return t->radky[size_t(radek - 1)].value(i);
}

std::optional<QString> hodnota(const Misto& m, const Kontext& k) {
    const tk::Dataset* seznam = k.d.seznam;
    // Named texts are looked up first, so one named "Page" or "Title" replaces the built-in value.
    if (const auto it = k.d.hodnoty.find(m.nazev); it != k.d.hodnoty.end())
        return it->second;
    if (m.nazev == QLatin1String("Page"))
        return QString::number(k.strana);
    if (m.nazev == QLatin1String("Pages"))
        return QString::number(k.stran);
    if (m.nazev == QLatin1String("Title"))
        return k.s.titulek;
    if (m.nazev == QLatin1String("Now"))
        return tk::formatDateTime(m.format.isEmpty() ? QStringLiteral("d.m.yyyy h:nn") : m.format,
                                  tk::clock().now());
    // Over a computed table, the format names the column. Count counts non-blank cells, and Sum
    // adds their numbers, where a non-numeric text adds 0. With no column, Count and Sum both
    // count the printed rows.
    if ((m.nazev == QLatin1String("Count") || m.nazev == QLatin1String("Sum")) && !seznam && k.d.tabulka) {
        const QString sloupec = m.format.trimmed();
        if (!sloupec.isEmpty() && !k.d.tabulka->sloupce.contains(sloupec))
            return std::nullopt;
        double soucet = 0;
        for (int r : k.radky) {
            const QString t = sloupec.isEmpty() ? QStringLiteral("1") : *bunka(k.d.tabulka, sloupec, r);
            soucet += m.nazev == QLatin1String("Count") ? (t.trimmed().isEmpty() ? 0 : 1) : t.toDouble();
        }
        // Whole results print without decimals and others with two: 3 gives "3", and 2.5 gives
        // "2.50".
        return QString::number(soucet, 'f', soucet == std::floor(soucet) ? 0 : 2);
    }
    if (m.nazev == QLatin1String("Count") || m.nazev == QLatin1String("Sum")) {
        // Over a list the format names the field. An unknown field is reported. With no field,
        // each printed row adds 1 to either total.
        const tk::Field* f = m.format.isEmpty() || !seznam ? nullptr : seznam->findField(m.format.trimmed());
        if (!m.format.isEmpty() && !f)
            return std::nullopt;
        double soucet = 0;
        for (int r : k.radky) {
            if (!f)
                soucet += 1;
            else if (m.nazev == QLatin1String("Count"))
                soucet += seznam->rowValue(r, *f).toString().trimmed().isEmpty() ? 0 : 1;
            else
                soucet += seznam->rowValue(r, *f).toDouble();
        }
        return QString::number(soucet, 'f', soucet == std::floor(soucet) ? 0 : 2);
    }
    const int tecka = int(m.nazev.indexOf(QLatin1Char('.')));
    // A dot after at least one character names a dataset given by setRadek. For example,
    // "Pac.Jmeno" reads field Jmeno of the current record of the dataset registered under "Pac".
    // An inactive or empty dataset gives empty text.
    if (tecka > 0) {
        const auto it = k.d.radky.find(m.nazev.left(tecka));
        if (it == k.d.radky.end() || !it->second)
            return std::nullopt;
        const tk::Field* f = it->second->findField(m.nazev.mid(tecka + 1));
        if (!f)
            return std::nullopt;
        const bool radek = it->second->isActive() && !it->second->isEmpty();
        return radek ? formatovat(*f, f->value(), m.format) : QString();
    }
    // Without a list, a plain name is a column of the computed table, or unknown when there is no
    // table either.
    if (!seznam)
        return bunka(k.d.tabulka, m.nazev, k.radek);
    const tk::Field* f = seznam->findField(m.nazev);
    if (!f)
        return std::nullopt;
    // Row 0 means no current row, as in over; a known field then yields empty text.
    if (k.radek <= 0)
        return QString();
    return formatovat(*f, seznam->rowValue(k.radek, *f), m.format);
}

// Copies the text, replacing each {…} with its value. Only the first unknown name is stored in
// neznamePole; for Count and Sum, that is the field or column written as the format. A value that
// is blank after trimming, unknown ones included, prints the placeholder's default.
QString vyplnitText(const QString& text, const Kontext& k, QString* neznamePole = nullptr) {
    QString out;
    int i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('{')) {
            out += c;
            ++i;
            continue;
        }
        const int konec = int(text.indexOf(QLatin1Char('}'), i));
        const Misto m = rozloz(text.mid(i + 1, konec - i - 1));
        const std::optional<QString> h = hodnota(m, k);
        if (!h && neznamePole && neznamePole->isEmpty()) {
            const bool souhrn = m.nazev == QLatin1String("Count") || m.nazev == QLatin1String("Sum");
            *neznamePole = souhrn ? m.format.trimmed() : m.nazev;
        }
        QString v = h.value_or(QString());
        if (v.trimmed().isEmpty())
            v = m.vychozi;
        out += v;
        i = konec + 1;
    }
    return out;
}

// Sizes in device pixels.
struct Rozmery {
    QFont titul, hlava, text, tucny, pata;
    double radekTitul, radekHlava, radekText, radekPata;
    double sirka, vyska, mezera;
};

Rozmery rozmery(const Sestava& s, QPaintDevice& zarizeni) {
    Rozmery r;
    r.text = QFont(s.pismo);
    r.text.setPointSizeF(s.velikostPisma);
    // Without ligatures: "fi" drawn as one glyph reads back from the PDF as one odd character, and a name
    // searched for or copied out of the file would not match.
    r.text.setStyleStrategy(QFont::PreferNoShaping);
    r.tucny = r.text;
    r.tucny.setBold(true);
    r.titul = r.tucny;
    r.titul.setPointSizeF(s.velikostPisma * 1.5);
    r.hlava = r.tucny;
    r.hlava.setPointSizeF(s.velikostPisma * 1.15);
    r.pata = r.text;
    r.pata.setPointSizeF(s.velikostPisma * 0.8);
    r.radekTitul = QFontMetricsF(r.titul, &zarizeni).lineSpacing() * 1.3;
    r.radekHlava = QFontMetricsF(r.hlava, &zarizeni).lineSpacing() * 1.2;
    r.radekText = QFontMetricsF(r.text, &zarizeni).lineSpacing() * 1.35;
    r.radekPata = QFontMetricsF(r.pata, &zarizeni).lineSpacing() * 1.2;
    r.sirka = zarizeni.width();
    r.vyska = zarizeni.height();
    r.mezera = r.radekText * 0.5;
    return r;
}

// Fixed widths are converted from millimetres. When together they exceed the page, all are scaled
// down in proportion, and columns with width 0 get nothing. Otherwise the remainder is shared
// evenly among width-0 columns. Example on 180 mm: widths 40, 0 and 0 give 40, 70 and 70 mm;
// widths 100 and 100 give 90 and 90 mm.
std::vector<double> sirkySloupcu(const Sestava& s, double sirka, double pxNaMm) {
    std::vector<double> out;
    double pevne = 0;
    int volnych = 0;
    for (const Sloupec& c : s.sloupce) {
        pevne += c.sirkaMm * pxNaMm;
        volnych += c.sirkaMm <= 0 ? 1 : 0;
    }
    const double meritko = pevne > sirka ? sirka / pevne : 1.0;
    const double zbytek = volnych > 0 ? std::max(0.0, sirka - pevne * meritko) / volnych : 0.0;
    for (const Sloupec& c : s.sloupce)
        out.push_back(c.sirkaMm > 0 ? c.sirkaMm * pxNaMm * meritko : zbytek);
    return out;
}

// A cell's text in at most the given number of lines of the width: broken between words where it can be,
// within a word where one is wider than the line, and the last line cut with an ellipsis when text is left.
QString zalomit(const QString& text, const QFontMetricsF& fm, double sirka, int radku) {
    // A single allowed line, or a text that already fits, is cut with an ellipsis only when it is
    // too wide.
    if (radku <= 1 || fm.horizontalAdvance(text) <= sirka)
        return fm.elidedText(text, Qt::ElideRight, sirka);
    QStringList radky;
    QString zbytek = text.trimmed();
    while (!zbytek.isEmpty() && int(radky.size()) < radku - 1) {
        if (fm.horizontalAdvance(zbytek) <= sirka)
            break;
        // The longest start of the rest that fits, ended at a space when there is one.
        int vejde = 1;
        // At least one character is taken per line, so a single glyph wider than the column still
        // moves the loop forward.
        while (vejde < zbytek.size() && fm.horizontalAdvance(zbytek.left(vejde + 1)) <= sirka)
            ++vejde;
        // The search includes the character just past the fitting part, so a space right after it
        // still counts as a break point. A space at index 0, or none at all, cuts inside the word.
        const int mezera = int(zbytek.left(vejde + 1).lastIndexOf(QLatin1Char(' ')));
        const int konec = mezera > 0 ? mezera : vejde;
        radky << zbytek.left(konec).trimmed();
        zbytek = zbytek.mid(konec).trimmed();
    }
    // Lines are filled up to radku − 1, and whatever text is left becomes the last line, cut with
    // an ellipsis. Example: with 2 lines, a long diagnosis breaks at the last space that fits, and
    // the rest is elided on the second line.
    if (!zbytek.isEmpty())
        radky << fm.elidedText(zbytek, Qt::ElideRight, sirka);
    return radky.join(QLatin1Char('\n'));
}

} // namespace

void over(const Sestava& s, const Data& d, const QString& soubor) {
    const std::vector<int> zadne;
    // The check uses no printed rows, row 0 and page 1 of 1. Values come out empty, but every
    // placeholder name is still resolved.
    const Kontext k{s, d, zadne, 0, 1, 1};
    std::vector<const Sablona*> vse;
    for (const Sablona& t : s.zahlavi)
        vse.push_back(&t);
    for (const Sloupec& c : s.sloupce)
        vse.push_back(&c.obsah);
    for (const Sablona& t : s.souhrn)
        vse.push_back(&t);
    for (const Sablona& t : s.zapati)
        vse.push_back(&t);
    // The text for an empty list is checked too, even though only some runs print it.
    vse.push_back(&s.prazdna);
    for (const Sablona* t : vse) {
        QString nezname;
        vyplnitText(t->text, k, &nezname);
        if (!nezname.isEmpty())
            throw ReportError(neznamy(s, soubor, t->radek, nezname));
    }
    for (const Vynechat& v : s.vynechat) {
        // Fields of the left-out rows can only be checked against a list that is set.
        if (d.seznam && !d.seznam->findField(v.pole))
            throw ReportError(neznamy(s, soubor, v.radek, v.pole));
    }
    for (const Obrazek& o : s.obrazky)
        if (!d.obrazky.count(o.nazev))
            throw ReportError(QStringLiteral("Sestava „%1“ v souboru „%2“, řádek %3: neznámý obrázek „%4“.")
                                  .arg(s.nazev, soubor)
                                  .arg(o.radek)
                                  .arg(o.nazev));
}

QString vyplnit(const Sablona& sablona, const Sestava& sestava, const Data& data, int radek, int strana,
                int stran) {
    // The printed rows are worked out on each call, so Count and Sum see the same rows as in
    // vykresli.
    const std::vector<int> radky = tisknute(sestava, data);
    return vyplnitText(sablona.text, Kontext{sestava, data, radky, radek, strana, stran});
}

int vykresli(const Sestava& s, const Data& d, QPagedPaintDevice& zarizeni) {
    // The layout must be set before rozmery reads the device, so that its width and height are
    // those of the area inside the margins.
    zarizeni.setPageLayout(QPageLayout(QPageSize(s.papir), s.orientace,
                                       QMarginsF(s.okrajMm, s.okrajMm, s.okrajMm, s.okrajMm),
                                       QPageLayout::Millimeter));
    const std::vector<int> radky = tisknute(s, d);
    const Rozmery r = rozmery(s, zarizeni);
    const double pxNaMm = zarizeni.logicalDpiX() / 25.4;
    const std::vector<double> sirky = sirkySloupcu(s, r.sirka, pxNaMm);
    // Headers, totals and footers are filled with the first printed row as current, so a list
    // field there shows that row's value.
    const int prvni = radky.empty() ? 0 : radky.front();

    // Every page: title, header lines, a gap, the column titles; the footer at the foot.
    const double hlavaVyska =
        r.radekTitul + double(s.zahlavi.size()) * r.radekHlava + r.mezera + r.radekText + r.mezera * 0.5;
    const double pataVyska = s.zapati.empty() ? 0 : r.mezera + double(s.zapati.size()) * r.radekPata;
    const double telo = std::max(r.radekText, r.vyska - hlavaVyska - pataVyska);
    const double vyskaZaznamu = r.radekText * s.radkuNaZaznam;
    // The body holds at least one text line, and a page holds at least one row, even when the
    // headers leave no room.
    const int naStranu = std::max(1, int(std::floor(telo / vyskaZaznamu)));
    // With no rows, one line is counted for the empty-list text, so there is still one table page.
    const int radkuTela = radky.empty() ? 1 : int(radky.size());
    int stran = (radkuTela + naStranu - 1) / naStranu;
    const int naPosledni = radkuTela - (stran - 1) * naStranu;
    const double souhrnVyska = s.souhrn.empty() ? 0 : r.mezera + double(s.souhrn.size()) * r.radekText;
    // Totals go on a page of their own when they don't fit below the last rows. Example: 30 rows
    // per page and 60 rows give 2 pages with 30 rows on the last, so the totals make a third page
    // with only headers, column titles and totals.
    const bool souhrnDale = naPosledni * vyskaZaznamu + souhrnVyska > telo;
    if (souhrnDale)
        ++stran;

    // The pictures come first, on pages of their own: each as wide as it may be at up to its height,
    // keeping its shape; one that does not fit below the one before begins a new page.
    struct Umisteni {
        const QImage* obrazek;
        int strana;
        QRectF kde;
    };
    std::vector<Umisteni> umisteni;
    int obrStran = 0;
    {
        // Pictures start below the title and header lines, since picture pages have no column
        // titles.
        const double nahore = r.radekTitul + double(s.zahlavi.size()) * r.radekHlava + r.mezera;
        const double misto = std::max(r.radekText, r.vyska - nahore - pataVyska);
        double y = 0;
        for (const Obrazek& o : s.obrazky) {
            const auto it = d.obrazky.find(o.nazev);
            if (it == d.obrazky.end() || it->second.isNull())
                continue;
            const QImage& obr = it->second;
            // The height is limited by both the layout's millimetres and the free space. The width
            // follows the image's aspect ratio, and a picture wider than the page is shrunk to the
            // page width.
            double h = std::min(o.vyskaMm * pxNaMm, misto);
            double w = h * obr.width() / obr.height();
            if (w > r.sirka) {
                w = r.sirka;
                h = w * obr.height() / obr.width();
            }
            // A new picture page starts for the first picture and for any picture that does not
            // fit below the previous one plus a gap. Pictures are centred across the page.
            if (obrStran == 0 || y + h > misto) {
                ++obrStran;
                y = 0;
            }
            umisteni.push_back({&obr, obrStran, QRectF((r.sirka - w) / 2, nahore + y, w, h)});
            y += h + r.mezera;
        }
    }
    // Picture pages come first, so table pages are numbered after them, and {Pages} counts both.
    stran += obrStran;

    QPainter p;
    if (!p.begin(&zarizeni))
        throw ReportError(
            QStringLiteral("Sestavu „%1“ nelze vytisknout: výstupní zařízení nelze otevřít.").arg(s.nazev));
    // Lines are 0.2 mm and 0.1 mm thick, but never thinner than one device pixel.
    const QPen tenka(QColor(0, 0, 0), std::max(1.0, pxNaMm * 0.2));
    const QPen slaba(QColor(150, 150, 150), std::max(1.0, pxNaMm * 0.1));

    // Index into radky that runs across pages, so each page continues where the last one stopped.
    size_t dalsi = 0;
    for (int strana = 1; strana <= stran; ++strana) {
        if (strana > 1)
            zarizeni.newPage();
        const Kontext k{s, d, radky, prvni, strana, stran};
        double y = 0;
        p.setPen(QColor(0, 0, 0));
        p.setFont(r.titul);
        p.drawText(QRectF(0, y, r.sirka, r.radekTitul), Qt::AlignLeft | Qt::AlignVCenter, s.titulek);
        y += r.radekTitul;
        for (size_t i = 0; i < s.zahlavi.size(); ++i) {
            // Only the first header line uses the header font; the rest use the text font at the
            // header line height.
            p.setFont(i == 0 ? r.hlava : r.text);
            p.drawText(QRectF(0, y, r.sirka, r.radekHlava), Qt::AlignLeft | Qt::AlignVCenter,
                       vyplnitText(s.zahlavi[i].text, k));
            y += r.radekHlava;
        }
        y += r.mezera;

        if (strana <= obrStran) {
            for (const Umisteni& u : umisteni)
                if (u.strana == strana)
                    p.drawImage(u.kde, *u.obrazek);
        } else {
            // Column titles.
            p.setFont(r.tucny);
            const double pad = pxNaMm * 1.2;
            double x = 0;
            for (size_t c = 0; c < s.sloupce.size(); ++c) {
                p.drawText(QRectF(x + pad, y, sirky[c] - 2 * pad, r.radekText),
                           s.sloupce[c].zarovnani | Qt::AlignVCenter, s.sloupce[c].titulek);
                x += sirky[c];
            }
            y += r.radekText;
            p.setPen(tenka);
            p.drawLine(QPointF(0, y), QPointF(r.sirka, y));
            y += r.mezera * 0.5;

            // Rows.
            p.setFont(r.text);
            const QFontMetricsF fm(r.text, &zarizeni);
            int naTeto = 0;
            // The empty-list text appears once, on the first table page.
            if (radky.empty() && strana == obrStran + 1) {
                p.setPen(QColor(0, 0, 0));
                p.drawText(QRectF(pad, y, r.sirka - 2 * pad, r.radekText), Qt::AlignLeft | Qt::AlignVCenter,
                           vyplnitText(s.prazdna.text, k));
                y += r.radekText;
            }
            while (dalsi < radky.size() && naTeto < naStranu) {
                const Kontext kr{s, d, radky, radky[dalsi], strana, stran};
                // Every second printed row is shaded, counted over all printed rows, so the
                // stripes carry on across page breaks.
                if (dalsi % 2 == 1)
                    p.fillRect(QRectF(0, y, r.sirka, vyskaZaznamu), QColor(242, 242, 242));
                p.setPen(QColor(0, 0, 0));
                x = 0;
                // A row of one line keeps its text centred in it; longer rows start at the top.
                const Qt::Alignment svisle = s.radkuNaZaznam > 1 ? Qt::AlignTop : Qt::AlignVCenter;
                // Top-aligned text of multi-line rows is moved down by half the line's leading, to
                // line up with one-line rows, which are centred.
                const double odshora = s.radkuNaZaznam > 1 ? (r.radekText - fm.height()) / 2 : 0;
                for (size_t c = 0; c < s.sloupce.size(); ++c) {
                    const double w = sirky[c] - 2 * pad;
                    const QString t =
                        zalomit(vyplnitText(s.sloupce[c].obsah.text, kr), fm, w, s.radkuNaZaznam);
                    p.drawText(QRectF(x + pad, y + odshora, w, vyskaZaznamu - odshora),
                               s.sloupce[c].zarovnani | svisle, t);
                    x += sirky[c];
                }
                y += vyskaZaznamu;
                p.setPen(slaba);
                p.drawLine(QPointF(0, y), QPointF(r.sirka, y));
                ++dalsi;
                ++naTeto;
            }

            // Totals after the last row.
            if (strana == stran && !s.souhrn.empty()) {
                y += r.mezera;
                p.setPen(tenka);
                p.drawLine(QPointF(0, y - r.mezera * 0.5), QPointF(r.sirka, y - r.mezera * 0.5));
                p.setPen(QColor(0, 0, 0));
                p.setFont(r.tucny);
                for (const Sablona& t : s.souhrn) {
                    p.drawText(QRectF(pad, y, r.sirka - 2 * pad, r.radekText),
                               Qt::AlignLeft | Qt::AlignVCenter, vyplnitText(t.text, k));
                    y += r.radekText;
                }
            }
        }

        // Footer.
        if (!s.zapati.empty()) {
            // The footer is anchored to the foot of the page, whatever the height of the body.
            double yp = r.vyska - double(s.zapati.size()) * r.radekPata;
            p.setPen(slaba);
            p.drawLine(QPointF(0, yp - r.mezera * 0.5), QPointF(r.sirka, yp - r.mezera * 0.5));
            p.setPen(QColor(60, 60, 60));
            p.setFont(r.pata);
            for (const Sablona& t : s.zapati) {
                p.drawText(QRectF(0, yp, r.sirka, r.radekPata), Qt::AlignLeft | Qt::AlignVCenter,
                           vyplnitText(t.text, k));
                yp += r.radekPata;
            }
        }
    }
    p.end();
    // The page count includes picture pages and any page of totals alone.
    return stran;
}

int ulozPdf(const Sestava& s, const Data& d, const QString& cesta) {
    {
        // The writer does not say when it cannot create its file.
        QFile zkouska(cesta);
        // The probe creates or empties the file before drawing. It is closed when the block ends,
        // before the writer opens the same path.
        if (!zkouska.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw ReportError(QStringLiteral("Soubor „%1“ nelze zapsat (%2).\r\nSestava „%3“ nebyla uložena.")
                                  .arg(QFileInfo(cesta).absoluteFilePath(), zkouska.errorString(),
                                       s.titulek.isEmpty() ? s.nazev : s.titulek));
    }
    QPdfWriter pdf(cesta);
    // At 300 dots per inch, the widths in millimetres become pxNaMm of about 11.8 pixels per
    // millimetre.
    pdf.setResolution(300);
    pdf.setTitle(s.titulek);
    pdf.setCreator(QStringLiteral("Kalendo"));
    return vykresli(s, d, pdf);
}

} // namespace rv
