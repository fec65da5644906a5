// The waiting list: its entries, the count and the offer of a free slot, and the booking from it.

#include "Cekatele.h"

#include "CekateleSql.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Connection.h"
#include "toolkit/core/DataSource.h"
#include "toolkit/core/Dataset.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/Field.h"
#include "toolkit/core/SqlQuote.h"
#include "toolkit/core/Text.h"

#include <QRegularExpression>
#include <algorithm>

using tk::Bound;
using tk::FieldType;
using tk::kMinute;
using tk::TDateTime;

namespace {

// Thrown in the booking's write when its entry is no longer on the list (another station booked it): the
// booking is undone with it.
struct CekatelOdebran {};

// Codes and birth numbers are compared as typed without blanks.
QString bezMezer(const QString& text) {
    // Only the space character is removed, wherever it stands; other whitespace stays. For
    // example, "12 345" becomes "12345".
    return QString(text).remove(QLatin1Char(' '));
}

// The weekday columns, Monday first, as QDate::dayOfWeek counts from 1.
const std::array<const char*, 7> kDny{"Po", "Ut", "St", "Ct", "Pa", "So", "Ne"};

// Gives the slot's time of day as text for the SQL comparisons with CasOd and CasDo. predZapisem
// stores those as two-digit hh:mm, and a text comparison orders times correctly only while both
// sides share that shape, so "08:05" < "10:30".
QString casDne(TDateTime t) {
    return tk::formatDateTime(QStringLiteral("hh:nn"), t);
}

// The test of the entries that fit a slot; its values stand at the "?" in the order of `hodnoty`. The
// workplace is compared as the index IxCekateleTermin holds it.
QString podminka(const TerminCekatele& t, const tk::SqlDialect& sql) {
    // dayOfWeek counts 1 for Monday, so a Wednesday gives 3 and selects the column kDny[2], "St".
    // An empty Objekt matches any workplace. CasOd<=start and CasDo>=end keep the whole slot
    // inside the entry's window. Because the dates are stored at midnight, DatumOd<next day and
    // DatumDo>=day compare by day only.
    const QDate den = tk::toDate(t.zacatek);
    return QStringLiteral("%1 in (?,'') and %2=1 and CasOd<=? and CasDo>=? and (DatumOd is null or "
                          "DatumOd<?) and (DatumDo is null or DatumDo>=?)")
        .arg(sql.comparedText(QStringLiteral("Objekt")), QLatin1String(kDny.at(size_t(den.dayOfWeek() - 1))));
}

// The order must match the "?" placeholders in podminka: workplace, start time, end time, next
// day, day. The end is start plus doba minutes, so a slot at 9:30 lasting 45 minutes binds "09:30"
// and "10:15".
QList<Bound> hodnoty(const TerminCekatele& t) {
    const QDate den = tk::toDate(t.zacatek);
    return {Bound{t.objekt.trimmed(), FieldType::String}, Bound{casDne(t.zacatek), FieldType::String},
            Bound{casDne(t.zacatek + t.doba * kMinute), FieldType::String},
            Bound{tk::fromDate(den.addDays(1)), FieldType::DateTime},
            Bound{tk::fromDate(den), FieldType::DateTime}};
}

// "8:5", " 8:05" or "0805" as "08:05"; empty when it is no time of day.
QString normalizujCas(const QString& text) {
    // The static expression is compiled only once. The hour takes one or two digits and the colon
    // is optional, but the minutes need exactly two digits. So "805" backtracks to hour 8 and
    // minutes 05, giving "08:05".
    static const QRegularExpression vzor(QStringLiteral("^(\\d{1,2}):?(\\d{2})$"));
    const QRegularExpressionMatch m = vzor.match(bezMezer(text));
    if (!m.hasMatch())
        return QString();
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    // "2460" matches the pattern but gives hour 24, so it is refused with an empty result.
    if (h > 23 || min > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
}

// The default order: priority entries first, then the oldest Zadano. IDCek breaks ties, so rows
// that are otherwise equal keep a fixed order.
const QString kPoradi = QStringLiteral("order by Priorita desc, Zadano, IDCek");

// Values only the program writes (the name looked up, the date added, the station): the grid leaves them.
class ZapisProgramu {
public:
    // Lifts read-only from the listed fields for the life of the guard. The destructor sets each
    // of them read-only again on every exit from the scope, including an exception thrown by
    // odmitni.
    explicit ZapisProgramu(std::initializer_list<tk::Field*> pole) : pole_(pole) {
        for (tk::Field* f : pole_)
            f->setReadOnly(false);
    }
    ~ZapisProgramu() {
        for (tk::Field* f : pole_)
            f->setReadOnly(true);
    }
    // Not copyable, so that a copy cannot restore the same fields a second time.
    ZapisProgramu(const ZapisProgramu&) = delete;
    ZapisProgramu& operator=(const ZapisProgramu&) = delete;

private:
    std::vector<tk::Field*> pole_;
};

} // namespace

// Both datasets and their data sources are built here, but the constructor opens neither of them.
// The offer gets its SQL only in otevriNabidku.
TCekatele::TCekatele(tk::Connection& spojeni, TRezervaceCekatelu& rezervace, QObject* parent)
    : QObject(parent), spojeni_(spojeni), rezervace_(rezervace) {
    setObjectName(QStringLiteral("Cekatele"));
    vytvorSeznam();
    vytvorNabidku();
}

TCekatele::~TCekatele() {
    // The data sources before their datasets, the datasets closed before the connection goes.
    delete zdrojSeznamu_;
    delete zdrojNabidky_;
    for (tk::Dataset* d : {seznam_, nabidka_}) {
        d->close();
        delete d;
    }
}

void TCekatele::vytvorSeznam() {
    seznam_ = new tk::Dataset(QStringLiteral("QCekatele"), this);
    seznam_->setConnection(&spojeni_);
    seznam_->setSql(QStringLiteral("select * from Cekatele ") + kPoradi);
    zdrojSeznamu_ = new tk::DataSource(QStringLiteral("DSCekatele"), seznam_, this);
    auto& d = *seznam_;
    // The field pointers are kept so that poVlozeni and predZapisem can read and write the row
    // without looking fields up by name.
    idCek_ = &d.addField(QStringLiteral("IDCek"), FieldType::AutoInc);
    rcPacienta_ = &d.addField(QStringLiteral("RCPacienta"), FieldType::String, 10)
                       .setEditMask(QStringLiteral("9999999999;0; "))
                       .setDisplayLabel(QStringLiteral("Klient"));
    jmenoPac_ = &d.addField(QStringLiteral("JmenoPac"), FieldType::String, 30)
                     .setDisplayLabel(QStringLiteral("Jméno"));
    objekt_ = &d.addField(QStringLiteral("Objekt"), FieldType::String, 5)
                   .setEditMask(QStringLiteral("99999;0; "))
                   .setDisplayLabel(QStringLiteral("Pracoviště"));
    // dny_[i] is the column kDny[i], so index 0 is Monday in both arrays. poVlozeni and
    // predZapisem rely on this.
    for (size_t i = 0; i < kDny.size(); ++i)
        dny_.at(i) = &d.addField(QString::fromLatin1(kDny.at(i)), FieldType::Boolean)
                          .setDisplayValues(QStringLiteral("A;N"));
    casOd_ = &d.addField(QStringLiteral("CasOd"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Od"));
    casDo_ = &d.addField(QStringLiteral("CasDo"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Do"));
    datumOd_ = &d.addField(QStringLiteral("DatumOd"), FieldType::DateTime)
                    .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
                    .setDisplayLabel(QStringLiteral("Nejdříve"));
    datumDo_ = &d.addField(QStringLiteral("DatumDo"), FieldType::DateTime)
                    .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
                    .setDisplayLabel(QStringLiteral("Nejpozději"));
    priorita_ = &d.addField(QStringLiteral("Priorita"), FieldType::Boolean)
                     .setDisplayValues(QStringLiteral("A;N"))
                     .setDisplayLabel(QStringLiteral("Přednost"));
    poznamka_ = &d.addField(QStringLiteral("Poznamka"), FieldType::String, 60)
                     .setDisplayLabel(QStringLiteral("Poznámka"));
    zadano_ = &d.addField(QStringLiteral("Zadano"), FieldType::DateTime)
                   .setDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"))
                   .setDisplayLabel(QStringLiteral("Zadáno"));
    idPc_ =
        &d.addField(QStringLiteral("IdPc"), FieldType::String, 10).setDisplayLabel(QStringLiteral("Stanice"));
    // These three are filled only by the program, inside a ZapisProgramu scope that lifts
    // read-only for the moment of the write.
    for (tk::Field* f : {jmenoPac_, zadano_, idPc_})
        f->setReadOnly(true);
    d.afterInsert = [this](tk::Dataset&) { poVlozeni(); };
    d.beforePost = [this](tk::Dataset&) { predZapisem(); };
    // Emitting zmeneny after each post and each delete lets listeners read the counts again.
    d.afterPost = [this](tk::Dataset&) { Q_EMIT zmeneny(); };
    d.afterDelete = [this](tk::Dataset&) { Q_EMIT zmeneny(); };
}

void TCekatele::vytvorNabidku() {
    // The offer of one slot: only read.
    nabidka_ = new tk::Dataset(QStringLiteral("QNabidka"), this);
    nabidka_->setConnection(&spojeni_);
    zdrojNabidky_ = new tk::DataSource(QStringLiteral("DSNabidka"), nabidka_, this);
    auto& n = *nabidka_;
    // Only IDCek is kept as a pointer, because nabidnuty reads it from the current row. The other
    // columns are only shown.
    nabidkaIdCek_ = &n.addField(QStringLiteral("IDCek"), FieldType::AutoInc);
    n.addField(QStringLiteral("RCPacienta"), FieldType::String, 10).setDisplayLabel(QStringLiteral("Klient"));
    n.addField(QStringLiteral("JmenoPac"), FieldType::String, 30).setDisplayLabel(QStringLiteral("Jméno"));
    n.addField(QStringLiteral("Objekt"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Pracoviště"));
    n.addField(QStringLiteral("CasOd"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Od"));
    n.addField(QStringLiteral("CasDo"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Do"));
    n.addField(QStringLiteral("Priorita"), FieldType::Boolean)
        .setDisplayValues(QStringLiteral("A;N"))
        .setDisplayLabel(QStringLiteral("Přednost"));
    n.addField(QStringLiteral("Zadano"), FieldType::DateTime)
        .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
        .setDisplayLabel(QStringLiteral("Čeká od"));
    n.addField(QStringLiteral("Poznamka"), FieldType::String, 60).setDisplayLabel(QStringLiteral("Poznámka"));
    nabidkaObjednan_ = &n.addCalcField(QStringLiteral("VObjednan"), FieldType::String, 60)
                            .setDisplayLabel(QStringLiteral("Ten den objednán"));
    // The key is the birth number without blanks, the same key otevriNabidku uses when it fills
    // objednaniNabidky_. A client not booked that day gets the empty default from QHash::value.
    n.calcFields = [this](tk::Dataset& ds) {
        nabidkaObjednan_->setAsString(
            objednaniNabidky_.value(bezMezer(ds.fieldByName(QStringLiteral("RCPacienta")).asString())));
    };
}

// The dataset is closed before the SQL changes and reopened afterwards. Orders 0 and 1 add IDCek
// so that equal clients or names keep a fixed order.
void TCekatele::serad(int poradi) {
    seznam_->close();
    seznam_->setSql(QStringLiteral("select * from Cekatele ") +
                    (poradi == 0   ? QStringLiteral("order by RCPacienta, IDCek")
                     : poradi == 1 ? QStringLiteral("order by JmenoPac, IDCek")
                                   : kPoradi));
    seznam_->open();
}

// Declared noreturn, so the code after each check in predZapisem runs only when that check passed.
// For example, *jmeno at the name write is reached only when a name was found.
void TCekatele::odmitni(const QString& text) {
    rezervace_.ohlas(text, tk::MessageIcon::Warning);
    tk::abort();
}

void TCekatele::poVlozeni() {
    ZapisProgramu zapis{jmenoPac_, zadano_, idPc_};
    rcPacienta_->setAsString(QString());
    jmenoPac_->setAsString(QString());
    objekt_->setAsString(QString());
    // The first five days (Po to Pa) start checked and So and Ne start unchecked.
    for (size_t i = 0; i < kDny.size(); ++i)
        dny_.at(i)->setAsBoolean(i < 5);
    // The clinic's working hours, when they are known.
    const std::optional<std::pair<TDateTime, TDateTime>> hodiny = rezervace_.pracovniDoba();
    // Without known working hours, the window defaults to 00:00 to 23:59, which covers the whole
    // day.
    casOd_->setAsString(hodiny ? casDne(hodiny->first) : QStringLiteral("00:00"));
    casDo_->setAsString(hodiny ? casDne(hodiny->second) : QStringLiteral("23:59"));
    priorita_->setAsBoolean(false);
    poznamka_->setAsString(QString());
    zadano_->setAsDateTime(tk::clock().now());
    // Cut to 10 characters to match the IdPc field's size.
    idPc_->setAsString(tk::cutText(rezervace_.stanice(), 10));
}

// The checks run in order and the first failure ends the write, so the user sees one reason at a
// time. Nothing is written back to the row until every check has passed.
void TCekatele::predZapisem() {
    const QString rc = bezMezer(rcPacienta_->asString());
    if (rc.isEmpty())
        odmitni(QStringLiteral("Zadejte klienta: rodné číslo nebo identifikátor (F7 vybere ze seznamu)."));
    const std::optional<QString> jmeno = rezervace_.jmenoKlienta(rc);
    if (!jmeno)
        odmitni(QStringLiteral("Klient \"%1\" není v evidenci klientů.\r\nZadejte existujícího klienta (F7 "
                               "vybere ze seznamu).")
                    .arg(rc));
    QString objekt = bezMezer(objekt_->asString());
    if (!objekt.isEmpty()) {
        // A typed code is first normalised by kodPracoviste and only then checked for existence.
        // The refusal therefore shows the normalised code.
        objekt = rezervace_.kodPracoviste(objekt);
        if (!rezervace_.nazevPracoviste(objekt))
            odmitni(
                QStringLiteral("Pracoviště \"%1\" neexistuje.\r\nPrázdné pole znamená kterékoli pracoviště.")
                    .arg(objekt));
    }
    const QString od = normalizujCas(casOd_->asString());
    const QString doCasu = normalizujCas(casDo_->asString());
    // Both sides are normalised hh:mm, so the text comparison is a time comparison. Equal times
    // are refused, so a window from "08:00" to "08:00" fails.
    if (od.isEmpty() || doCasu.isEmpty() || !(od < doCasu))
        odmitni(QStringLiteral("Čas od a do zadejte jako hh:mm, od dříve než do."));
    // Only the days are compared, so two values on the same day with different times pass.
    if (!datumOd_->isNull() && !datumDo_->isNull() &&
        tk::toDate(datumOd_->asDateTime()) > tk::toDate(datumDo_->asDateTime()))
        odmitni(QStringLiteral("Datum nejdříve nesmí být po datu nejpozději."));
    if (std::none_of(dny_.begin(), dny_.end(), [](tk::Field* f) { return f->asBoolean(); }))
        odmitni(QStringLiteral("Vyberte alespoň jeden den v týdnu, kdy klient může přijít."));
    // Stored as they are compared: the client as typed without blanks, the dates at midnight.
    ZapisProgramu zapis{jmenoPac_};
    rcPacienta_->setAsString(rc);
    jmenoPac_->setAsString(*jmeno);
    objekt_->setAsString(objekt);
    casOd_->setAsString(od);
    casDo_->setAsString(doCasu);
    for (tk::Field* f : {datumOd_, datumDo_})
        if (!f->isNull())
            f->setAsDateTime(tk::fromDate(tk::toDate(f->asDateTime())));
}

std::optional<TerminCekatele> TCekatele::terminRadku() const {
    const std::optional<TRezervaceCekatelu::RadekSeznamu> r = rezervace_.radekSeznamu();
    // Markers and the pause carry a code instead of a client and last no time.
    if (!r || r->termin.doba <= 0 || !r->rcPacienta.trimmed().isEmpty() || !r->jmenoPac.trimmed().isEmpty())
        return std::nullopt;
    return r->termin;
}

int TCekatele::pocet(const TerminCekatele& t) const {
    const QList<QVariantList> r = spojeni_.select(QStringLiteral("select count(*) from Cekatele where ") +
                                                      podminka(t, spojeni_.dialect()),
                                                  hodnoty(t), {FieldType::Integer});
    // An empty result counts as 0.
    return r.isEmpty() ? 0 : r.front().value(0).toInt();
}

// Each pass replaces the first remaining "?" in the text. The values must therefore come in the
// same order as the placeholders in podminka. Date values become the dialect's date literal, and
// the rest become quoted text.
QString PodminkaCekatelu(const TerminCekatele& t, const tk::SqlDialect& sql) {
    QString text = podminka(t, sql);
    for (const Bound& b : hodnoty(t)) {
        const QString hodnota = b.type == FieldType::DateTime ? sql.dateValue(tk::toDate(b.value.toDouble()))
                                                              : tk::sqlText(b.value.toString());
        text.replace(text.indexOf(QLatin1Char('?')), 1, hodnota);
    }
    return text;
}

void TCekatele::otevriNabidku(const TerminCekatele& t) {
    // The offered clients who are booked that day already, so that nobody is booked twice unawares: the
    // time and workplace of each of their bookings, read before the offer so that its rows show them.
    objednaniNabidky_.clear();
    const QDate den = tk::toDate(t.zacatek);
    const tk::SqlDialect& sql = spojeni_.dialect();
    // A half-open range from this midnight to the next, so a booking at 00:00 on the next day is
    // excluded.
    QList<Bound> meze{Bound{tk::fromDate(den), FieldType::DateTime},
                      Bound{tk::fromDate(den.addDays(1)), FieldType::DateTime}};
    const QList<QVariantList> objednani = spojeni_.select(
        QStringLiteral("select RCPacienta,DatumCas,Objekt from Reserve where DatumCas>=? and DatumCas<? and "
                       "%1 in (select %1 from Cekatele where %2) order by DatumCas")
            .arg(sql.comparedText(QStringLiteral("RCPacienta")), podminka(t, sql)),
        meze + hodnoty(t), {FieldType::String, FieldType::DateTime, FieldType::String});
    for (const QVariantList& r : objednani) {
        const QString rc = bezMezer(r.value(0).toString());
        // Reservation rows without a client are skipped.
        if (rc.isEmpty())
            continue;
        QString& text = objednaniNabidky_[rc];
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // Rows come in DatumCas order, so a client's several bookings join in time order as
        // "<time> pracoviště <code>, <time> pracoviště <code>".
        text += tk::formatDateTime(QStringLiteral("h:nn"), r.value(1).toDouble()) +
                QStringLiteral(" pracoviště ") + r.value(2).toString().trimmed();
    }
    nabidka_->reopen(
        {QStringLiteral("select * from Cekatele"), QStringLiteral("where ") + podminka(t, sql), kPoradi},
        hodnoty(t));
}

void TCekatele::zavriNabidku() {
    nabidka_->close();
}

int TCekatele::pocetNabidnutych() const {
    // A closed offer counts 0 rather than asking the dataset.
    return nabidka_->isActive() ? nabidka_->recordCount() : 0;
}

std::optional<int> TCekatele::nabidnuty() const {
    if (!nabidka_->isActive() || nabidka_->isEmpty())
        return std::nullopt;
    return nabidkaIdCek_->asInteger();
}

QString TCekatele::nazevPracoviste(const QString& kod) const {
    return rezervace_.nazevPracoviste(kod).value_or(QString());
}

bool TCekatele::objednej(int idCek, const TerminCekatele& t) {
    // The booking reads the day into the list: a row being written there is finished or dropped first.
    if (rezervace_.rezervaceRozepsana()) {
        rezervace_.ohlas(QStringLiteral("Nejdříve dokončete nebo zrušte rozepsanou rezervaci.\r\nNic nebylo "
                                        "objednáno, čekatel zůstává v seznamu."),
                         tk::MessageIcon::Warning);
        return false;
    }
    const QString termin = tk::formatDateTime(QStringLiteral("ddd d.m.yyyy h:nn"), t.zacatek);
    // The entry is read again by its id, because the offer's row may be stale by now.
    const QList<QVariantList> zaznam =
        spojeni_.select(QStringLiteral("select RCPacienta,JmenoPac from Cekatele where IDCek=?"),
                        {Bound{idCek, FieldType::Integer}}, {FieldType::String, FieldType::String});
    // Tells the user the entry is gone and emits zmeneny, because the list changed at another
    // station and the counts are out of date. It always returns false.
    const auto odebran = [&] {
        rezervace_.ohlas(
            QStringLiteral("Čekatel už v seznamu není: mezitím jej objednala nebo smazala jiná stanice.\r\n"
                           "Na termín %1 nebylo nic objednáno.")
                .arg(termin),
            tk::MessageIcon::Warning);
        Q_EMIT zmeneny();
        return false;
    };
    if (zaznam.isEmpty())
        return odebran();
    const QString rc = zaznam.front().value(0).toString().trimmed();
    // The name comes from the client records. If the client is no longer on record, the name
    // stored with the entry is used instead.
    const QString jmeno = rezervace_.jmenoKlienta(rc).value_or(zaznam.front().value(1).toString().trimmed());
    // The booking's write takes the entry off the list in its own transaction; when another station took
    // it meanwhile, the booking is undone.
    const auto odeber = [this, idCek](const tk::WrittenRow& r) {
        if (r.kind != tk::WrittenRow::Kind::Update)
            return;
        const int pocet = spojeni_.execute(QStringLiteral("delete from Cekatele where IDCek=?"),
                                           {Bound{idCek, FieldType::Integer}});
        if (pocet == 0)
            throw CekatelOdebran{};
    };
    // The default state is Odmitnuto, so false is the result unless rezervace_.objednej says
    // otherwise.
    TRezervaceCekatelu::VysledekObjednani v;
    try {
        v = rezervace_.objednej(t, rc, jmeno, odeber);
    } catch (const CekatelOdebran&) {
        return odebran();
    }
    switch (v.stav) {
    case TRezervaceCekatelu::StavObjednani::Objednano:
        Q_EMIT zmeneny();
        return true;
    case TRezervaceCekatelu::StavObjednani::Obsazeno:
        rezervace_.ohlas(QStringLiteral("Termín %1 mezitím obsadila jiná stanice (%2).\r\nNic nebylo "
                                        "objednáno, čekatel zůstává v seznamu.")
                             .arg(termin, v.kym),
                         tk::MessageIcon::Warning);
        return false;
    case TRezervaceCekatelu::StavObjednani::Odmitnuto:
        // A rule refused (the day is locked, the row changed meanwhile) and has told the user why.
        return false;
    }
    // Reached only for a stav outside the three listed values.
    return false;
}
