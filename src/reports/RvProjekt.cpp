/*
 * Loads a report project, which is a UTF-8 text of "[Report Name]" headings, each followed by "Key
 * = value" lines, into per-report Sestava layouts kept by name. nacti first screens the raw file
 * for existence, size, control bytes and encoding, then hands the text to zTextu. zTextu walks the
 * lines and passes each key through klic to small parsers; these check their value and throw Chyba
 * with the 1-based line number. Any such error leaves the Projekt with no reports and a message in
 * chyba_. That message surfaces only when sestava() is asked for a report and throws ReportError.
 */
#include "RvProjekt.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <map>

namespace rv {

namespace {

// A project is a few kilobytes of text written by hand (the shipped one under 3 kB). The limits keep a
// file that is something else, or has run wild, from holding the window: it is refused before it is
// read, and no layout from it can grow without bound.
constexpr qint64 kNejvetsiSoubor = 1024 * 1024;
constexpr qsizetype kNejdelsiRadek = 1000;
constexpr size_t kNejviceSestav = 100;
constexpr size_t kNejviceSloupcu = 40;
constexpr size_t kNejviceRadku = 20; // of each of Header, Total, Footer and Skip
constexpr int kNejviceRadkuNaZaznam = 5;

// Internal exception of the parsers: the 1-based line of the project and a Czech message. Only
// zTextu catches it and turns it into chyba_.
struct Chyba {
    int radek;
    QString text;
};

// The depth of braces after the character `c`.
int hloubkaZavorek(QChar c, int hloubka) {
    if (c == QLatin1Char('{'))
        return hloubka + 1;
    if (c == QLatin1Char('}'))
        return hloubka - 1;
    return hloubka;
}

// Splits at the separator where it stands outside braces: "{Pole|výchozí}" keeps its own.
QStringList rozdel(const QString& text, QChar oddelovac) {
    // Starts with one empty part, so an empty text gives one empty field and a trailing separator
    // gives an empty last field. For example, "Jméno | {Pole|x} | 30" splits into three parts, and
    // the pipe inside the braces stays in the second one.
    QStringList out{QString()};
    int hloubka = 0;
    for (QChar c : text) {
        hloubka = hloubkaZavorek(c, hloubka);
        if (c == oddelovac && hloubka == 0)
            out << QString();
        else
            out.last() += c;
    }
    return out;
}

double cislo(const QString& text, int radek, const char* co) {
    bool ok = false;
    // A decimal comma is accepted, so "2,5" reads as 2.5. Zero passes; a negative number or text
    // that is not a number throws, with `co` naming the value in the message.
    const double v = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < 0)
        throw Chyba{radek, QStringLiteral("%1 „%2“ není nezáporné číslo").arg(QString::fromUtf8(co), text)};
    return v;
}

void radkuNaZaznam(Sestava& s, const QString& hodnota, int radek) {
    bool ok = false;
    const int n = hodnota.trimmed().toInt(&ok);
    // Each record takes 1 to 5 printed lines; 0 or 6 is refused.
    if (!ok || n < 1 || n > kNejviceRadkuNaZaznam)
        throw Chyba{radek, QStringLiteral("počet řádků záznamu „%1“ není číslo od 1 do %2")
                               .arg(hodnota)
                               .arg(kNejviceRadkuNaZaznam)};
    s.radkuNaZaznam = n;
}

Qt::Alignment zarovnani(const QString& text, int radek) {
    // Matching ignores case, so "Right" or "STŘED" is accepted. An empty field means left.
    const QString t = text.toLower();
    if (t.isEmpty() || t == QLatin1String("left") || t == QLatin1String("vlevo"))
        return Qt::AlignLeft;
    if (t == QLatin1String("right") || t == QLatin1String("vpravo"))
        return Qt::AlignRight;
    if (t == QLatin1String("center") || t == QStringLiteral("střed"))
        return Qt::AlignHCenter;
    throw Chyba{radek, QStringLiteral("neznámé zarovnání „%1“ (left, center, right)").arg(text)};
}

void kontrolaZavorek(const QString& text, int radek) {
    int hloubka = 0;
    // Only a single level of braces is allowed. "{a{b}}" fails on reaching depth 2, "}{" fails
    // when the depth goes below zero, and "{a" fails after the loop because the depth ends at 1.
    for (QChar c : text) {
        hloubka = hloubkaZavorek(c, hloubka);
        if (hloubka < 0 || hloubka > 1)
            throw Chyba{radek, QStringLiteral("nepárové složené závorky v „%1“").arg(text)};
    }
    if (hloubka != 0)
        throw Chyba{radek, QStringLiteral("nepárové složené závorky v „%1“").arg(text)};
}

Sablona sablona(const QString& text, int radek) {
    kontrolaZavorek(text, radek);
    return Sablona{text, radek};
}

void strana(Sestava& s, const QString& hodnota, int radek) {
    // Words may come in any order, and a later word of the same kind overrides an earlier one. "A5
    // landscape" sets both the paper and the orientation. An empty value leaves the defaults.
    const QStringList casti = hodnota.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& c : casti) {
        const QString t = c.toLower();
        if (t == QLatin1String("a4"))
            s.papir = QPageSize::A4;
        else if (t == QLatin1String("a5"))
            s.papir = QPageSize::A5;
        else if (t == QLatin1String("letter"))
            s.papir = QPageSize::Letter;
        else if (t == QLatin1String("portrait") || t == QStringLiteral("na_výšku"))
            s.orientace = QPageLayout::Portrait;
        else if (t == QLatin1String("landscape") || t == QStringLiteral("na_šířku"))
            s.orientace = QPageLayout::Landscape;
        else
            throw Chyba{radek, QStringLiteral("neznámý formát stránky „%1“ (A4, A5, Letter, portrait, "
                                              "landscape)")
                                   .arg(c)};
    }
}

void pismo(Sestava& s, const QString& hodnota, int radek) {
    // The last space separates the size, so font names may contain spaces: "DejaVu Sans 10" gives
    // the name "DejaVu Sans" and size 10. The value arrives trimmed, so a value without any space
    // is refused.
    const int mezera = int(hodnota.lastIndexOf(QLatin1Char(' ')));
    if (mezera <= 0)
        throw Chyba{radek, QStringLiteral("písmo se zapisuje jako „název velikost“, např. „DejaVu Sans 10“")};
    s.pismo = hodnota.left(mezera).trimmed();
    s.velikostPisma = cislo(hodnota.mid(mezera + 1), radek, "velikost písma");
    if (s.velikostPisma < 4 || s.velikostPisma > 40)
        throw Chyba{radek, QStringLiteral("velikost písma musí být mezi 4 a 40 body")};
}

// A repeatable line of a report, up to its limit.
template <typename T>
void pridej(std::vector<T>& kam, T co, size_t nejvice, const Sestava& s, const char* klic, int radek) {
    // The count is checked before the push, so the limit is exact: with a limit of 40, the 40th
    // column is accepted and the 41st throws.
    if (kam.size() >= nejvice)
        throw Chyba{radek, QStringLiteral("sestava „%1“ má víc než %2 řádků %3")
                               .arg(s.nazev)
                               .arg(nejvice)
                               .arg(QString::fromLatin1(klic))};
    kam.push_back(std::move(co));
}

void sloupec(Sestava& s, const QString& hodnota, int radek) {
    const QStringList casti = rozdel(hodnota, QLatin1Char('|'));
    // Two to four parts: title and field are required, while width and alignment are optional. A
    // blank width keeps the Sloupec default.
    if (casti.size() < 2 || casti.size() > 4)
        throw Chyba{radek, QStringLiteral("sloupec se zapisuje jako „Titulek | {Pole} | šířka v mm | "
                                          "zarovnání“")};
    Sloupec c;
    c.titulek = casti.at(0).trimmed();
    c.obsah = sablona(casti.at(1).trimmed(), radek);
    if (casti.size() > 2 && !casti.at(2).trimmed().isEmpty())
        c.sirkaMm = cislo(casti.at(2).trimmed(), radek, "šířka sloupce");
    if (casti.size() > 3)
        c.zarovnani = zarovnani(casti.at(3).trimmed(), radek);
    pridej(s.sloupce, c, kNejviceSloupcu, s, "Column", radek);
}

void vynechat(Sestava& s, const QString& hodnota, int radek) {
    // "JmenoPac begins ==" or "JmenoPac začíná =="
    static const QRegularExpression re(QStringLiteral("^(\\w+)\\s+(begins|začíná)\\s+(.+)$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    const auto m = re.match(hodnota);
    if (!m.hasMatch())
        throw Chyba{radek, QStringLiteral("vynechání se zapisuje jako „Pole begins text“")};
    pridej(s.vynechat, Vynechat{m.captured(1), m.captured(3), radek}, kNejviceRadku, s, "Skip", radek);
}

void obrazek(Sestava& s, const QString& hodnota, int radek) {
    const QStringList casti = rozdel(hodnota, QLatin1Char('|'));
    // Exactly two parts, and the name must not be blank. The height is then limited to 10–250 mm.
    if (casti.size() != 2 || casti.at(0).trimmed().isEmpty())
        throw Chyba{radek, QStringLiteral("obrázek se zapisuje jako „Název | výška v mm“")};
    Obrazek o{casti.at(0).trimmed(), cislo(casti.at(1).trimmed(), radek, "výška obrázku"), radek};
    if (o.vyskaMm < 10 || o.vyskaMm > 250)
        throw Chyba{radek, QStringLiteral("výška obrázku musí být mezi 10 a 250 mm")};
    pridej(s.obrazky, o, kNejviceRadku, s, "Image", radek);
}

void klic(Sestava& s, const QString& nazev, const QString& hodnota, int radek) {
    // Key names ignore case. Title, page, margin, font, lines and empty overwrite an earlier
    // value. Header, total, footer, skip and image append up to 20 each, and column up to 40.
    const QString k = nazev.toLower();
    if (k == QLatin1String("title"))
        s.titulek = hodnota;
    else if (k == QLatin1String("page"))
        strana(s, hodnota, radek);
    else if (k == QLatin1String("margin"))
        s.okrajMm = cislo(hodnota, radek, "okraj");
    else if (k == QLatin1String("font"))
        pismo(s, hodnota, radek);
    else if (k == QLatin1String("lines"))
        radkuNaZaznam(s, hodnota, radek);
    else if (k == QLatin1String("header"))
        pridej(s.zahlavi, sablona(hodnota, radek), kNejviceRadku, s, "Header", radek);
    else if (k == QLatin1String("column"))
        sloupec(s, hodnota, radek);
    else if (k == QLatin1String("total"))
        pridej(s.souhrn, sablona(hodnota, radek), kNejviceRadku, s, "Total", radek);
    else if (k == QLatin1String("footer"))
        pridej(s.zapati, sablona(hodnota, radek), kNejviceRadku, s, "Footer", radek);
    else if (k == QLatin1String("empty"))
        s.prazdna = sablona(hodnota, radek);
    else if (k == QLatin1String("skip"))
        vynechat(s, hodnota, radek);
    else if (k == QLatin1String("image"))
        obrazek(s, hodnota, radek);
    else
        throw Chyba{radek, QStringLiteral("neznámý klíč „%1“").arg(nazev)};
}

// What the receptionist knows a report by when the project cannot tell its title: the reports the
// program prints, by the titles the shipped project gives them.
QString znamyTitulek(const QString& nazev) {
    // Used only in the message of sestava(), so the receptionist sees a readable title even when
    // the project failed to load or lacks the report. Unknown names are shown as they stand.
    static const std::map<QString, QString> tituly{
        {QStringLiteral("ResOD"), QStringLiteral("Rozvrh pracoviště na den")},
        {QStringLiteral("ResPD"), QStringLiteral("Rozvrh pracovníka na den")},
        {QStringLiteral("ResKV"), QStringLiteral("Přehled rezervací klienta")},
        {QStringLiteral("ResHist"), QStringLiteral("Historie změn rezervací")},
        {QStringLiteral("ResVY"), QStringLiteral("Vytížení pracovišť")}};
    const auto it = tituly.find(nazev);
    return it == tituly.end() ? nazev : it->second;
}

QString uvod(const QString& soubor) {
    return QStringLiteral("Soubor sestav „%1“").arg(soubor);
}

QString neplatny(const QString& soubor, const QString& proc) {
    return uvod(soubor) + QStringLiteral(" není platný projekt sestav: %1.").arg(proc);
}

// Control characters other than the line ends, tabs and page breaks occur in no text file.
bool jeBinarni(const QByteArray& data) {
    for (const char c : data) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes of 0x80 and above pass, so UTF-8 multibyte characters are left to the decoder.
        // Only C0 controls, apart from tab, LF, CR and FF, and DEL mark a file as binary.
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
            return true;
    }
    return false;
}

// A project is made of reports, each under its heading; a text without any heading is something else.
bool maZahlavi(const QString& text) {
    qsizetype zacatek = 0;
    // Any line whose first non-blank character is '[' counts, even a malformed heading. Its syntax
    // is checked later by zTextu with a line number, so this test only separates other files from
    // projects.
    while (zacatek < text.size()) {
        qsizetype konec = text.indexOf(QLatin1Char('\n'), zacatek);
        if (konec < 0)
            konec = text.size();
        if (QStringView(text).mid(zacatek, konec - zacatek).trimmed().startsWith(QLatin1Char('[')))
            return true;
        zacatek = konec + 1;
    }
    return false;
}

} // namespace

Projekt Projekt::nacti(const QString& soubor) {
    // The returned project holds only the file name and the message, so every report lookup later
    // throws that message.
    const auto chybny = [&](const QString& chyba) {
        Projekt p;
        p.soubor_ = soubor;
        p.chyba_ = chyba;
        return p;
    };
    QFile f(soubor);
    if (!f.exists())
        return chybny(uvod(soubor) + QStringLiteral(" nebyl nalezen."));
    if (!f.open(QIODevice::ReadOnly))
        return chybny(uvod(soubor) + QStringLiteral(" nelze otevřít: ") + f.errorString());
    // The size is checked before anything is read; a device that does not know its size is read only up
    // to the limit.
    const auto velky = [&](qint64 velikost) {
        return chybny(neplatny(
            soubor,
            QStringLiteral("je příliš velký (%1 bajtů, nejvýše %2)").arg(velikost).arg(kNejvetsiSoubor)));
    };
    if (f.size() > kNejvetsiSoubor)
        return velky(f.size());
    // Reading one byte past the limit tells a file of exactly 1 MiB, which passes, from a larger
    // one, which is refused. This matters even when size() was unknown or smaller.
    const QByteArray data = f.read(kNejvetsiSoubor + 1);
    if (data.size() > kNejvetsiSoubor)
        return velky(data.size());
    // A file of only whitespace counts as empty.
    if (data.trimmed().isEmpty())
        return chybny(neplatny(soubor, QStringLiteral("je prázdný")));
    if (jeBinarni(data))
        return chybny(neplatny(soubor, QStringLiteral("není to textový soubor")));
    // Stateless: a character cut off at the end of a truncated file is an error, not silently dropped.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(data);
    if (utf8.hasError())
        return chybny(uvod(soubor) + QStringLiteral(" je poškozen: není uložen v kódování UTF-8."));
    return zTextu(text, soubor);
}

Projekt Projekt::zTextu(const QString& text, const QString& soubor) {
    Projekt p;
    p.soubor_ = soubor;
    if (!maZahlavi(text)) {
        p.chyba_ = neplatny(soubor, QStringLiteral("neobsahuje žádnou sestavu „[Report Název]“"));
        return p;
    }
    try {
        Sestava* aktualni = nullptr;
        // The text is split at LF only; the CR of a CRLF line is chopped next, so both line ends
        // parse alike.
        const QStringList radky = text.split(QLatin1Char('\n'));
        for (int i = 0; i < radky.size(); ++i) {
            const int radek = i + 1;
            QString r = radky.at(i);
            if (r.endsWith(QLatin1Char('\r')))
                r.chop(1);
            // The length is checked on the raw line, indentation included, before the BOM is
            // removed or the line trimmed.
            if (r.size() > kNejdelsiRadek)
                throw Chyba{radek, QStringLiteral("řádek je delší než %1 znaků").arg(kNejdelsiRadek)};
            if (i == 0 && r.startsWith(QChar(0xFEFF)))
                r.remove(0, 1);
            const QString t = r.trimmed();
            if (t.isEmpty() || t.startsWith(QLatin1Char('#')))
                continue;
            if (t.startsWith(QLatin1Char('['))) {
                // "Report" must match in case, and spaces are allowed inside the brackets. Without
                // the Unicode option, \w here takes only ASCII word characters, so a name with
                // Czech letters is refused.
                static const QRegularExpression hlava(QStringLiteral("^\\[\\s*Report\\s+(\\w+)\\s*\\]$"));
                const auto m = hlava.match(t);
                if (!m.hasMatch())
                    throw Chyba{radek, QStringLiteral("záhlaví sestavy se zapisuje jako „[Report Název]“")};
                const QString nazev = m.captured(1);
                if (p.sestavy_.size() >= kNejviceSestav)
                    throw Chyba{radek, QStringLiteral("soubor má víc než %1 sestav").arg(kNejviceSestav)};
                // A second heading with the same name is an error rather than a merge into the
                // first report.
                if (p.sestavy_.count(nazev))
                    throw Chyba{radek, QStringLiteral("sestava „%1“ je v souboru dvakrát").arg(nazev)};
                // A new report's title defaults to its name until a Title key replaces it, and its
                // heading line is kept for the column check below.
                aktualni = &p.sestavy_[nazev];
                aktualni->nazev = nazev;
                aktualni->titulek = nazev;
                aktualni->radek = radek;
                continue;
            }
            // The first '=' splits the line, so a value may contain further '=' signs. A line with
            // no '=' or with an empty key before it is refused.
            const int rovno = int(t.indexOf(QLatin1Char('=')));
            if (rovno <= 0)
                throw Chyba{radek, QStringLiteral("očekáván řádek „Klíč = hodnota“")};
            if (!aktualni)
                throw Chyba{radek, QStringLiteral("řádek stojí před první sestavou „[Report Název]“")};
            klic(*aktualni, t.left(rovno).trimmed(), t.mid(rovno + 1).trimmed(), radek);
        }
        // The column check runs after all lines are read, because columns may come anywhere under
        // the heading. The error points at the report's heading line.
        for (const auto& [nazev, s] : p.sestavy_) {
            if (s.sloupce.empty())
                throw Chyba{s.radek, QStringLiteral("sestava „%1“ nemá žádný sloupec (Column)").arg(nazev)};
        }
    } catch (const Chyba& e) {
        // Any error discards every report, even those already parsed, so a project is usable whole
        // or not at all.
        p.sestavy_.clear();
        p.chyba_ = uvod(soubor) + QStringLiteral(" je poškozen, řádek %1: %2.").arg(e.radek).arg(e.text);
    }
    return p;
}

QStringList Projekt::nazvy() const {
    QStringList out;
    for (const auto& [nazev, s] : sestavy_)
        out << nazev;
    return out;
}

const Sestava& Projekt::sestava(const QString& nazev) const {
    // Built first because both failure paths use it. The CRLF puts the sentence on its own line
    // below the load error.
    const QString nelze = QStringLiteral("\r\nSestavu „%1“ nelze vytisknout.").arg(znamyTitulek(nazev));
    if (!chyba_.isEmpty())
        throw ReportError(chyba_ + nelze);
    const auto it = sestavy_.find(nazev);
    if (it == sestavy_.end())
        throw ReportError(uvod(soubor_) + QStringLiteral(" neobsahuje sestavu „%1“.").arg(nazev));
    return it->second;
}

} // namespace rv
