// The waiting list: its entries, the count and the offer of a free slot, and the booking from it.

#include "DmKL.h"

#include "CekateleSql.h"

#include "Kontroly.h"
#include "Kurz.h"

#include "toolkit/core/Clock.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/SqlQuote.h"
#include "toolkit/core/Text.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

using tk::Bound;
using tk::FieldType;
using tk::kMinute;
using tk::TDateTime;

namespace {

// The weekday columns, Monday first, as QDate::dayOfWeek counts from 1.
const std::array<const char*, 7> kDny{"Po", "Ut", "St", "Ct", "Pa", "So", "Ne"};

// CasOd and CasDo are compared with these texts as strings. That ordering is right only because
// both sides are zero-padded, as normalizujCas stores them.
QString casDne(TDateTime t) {
    return tk::formatDateTime(QStringLiteral("hh:nn"), t);
}

// The test of the entries that fit a slot; its values stand at the "?" in the order of `hodnoty`. The
// workplace is compared as the index IxCekateleTermin holds it.
QString podminka(const TerminCekatele& t, const tk::SqlDialect& sql) {
    const QDate den = tk::toDate(t.zacatek);
    // The day's weekday column goes into the text itself: a Wednesday (dayOfWeek 3) gives kDny[2],
    // "St=1". An entry fits when its workplace is the slot's or empty, when CasOd to CasDo covers
    // the slot from start to end, and when the day lies between DatumOd and DatumDo. Because dates
    // are stored at midnight, "DatumOd<next day" means on or before the day.
    return QStringLiteral("%1 in (?,'') and %2=1 and CasOd<=? and CasDo>=? and (DatumOd is null or "
                          "DatumOd<?) and (DatumDo is null or DatumDo>=?)")
        .arg(sql.comparedText(QStringLiteral("Objekt")), QLatin1String(kDny.at(size_t(den.dayOfWeek() - 1))));
}

QList<Bound> hodnoty(const TerminCekatele& t) {
    const QDate den = tk::toDate(t.zacatek);
    // The five values match the five '?' in order: the workplace, the start time, the end time
    // (start plus doba minutes), the next day's midnight for DatumOd, and the day's midnight for
    // DatumDo.
    return {Bound{t.objekt.trimmed(), FieldType::String}, Bound{casDne(t.zacatek), FieldType::String},
            Bound{casDne(t.zacatek + t.doba * kMinute), FieldType::String},
            Bound{tk::fromDate(den.addDays(1)), FieldType::DateTime},
            Bound{tk::fromDate(den), FieldType::DateTime}};
}

// "8:5", " 8:05" or "0805" as "08:05"; empty when it is no time of day.
QString normalizujCas(const QString& text) {
    // The pattern takes one or two hour digits, an optional colon and exactly two minute digits,
    // after BezMezer has been applied. For example, "0805" and "805" both give hour 8 and minute
    // 5.
    static const QRegularExpression vzor(QStringLiteral("^(\\d{1,2}):?(\\d{2})$"));
    const QRegularExpressionMatch m = vzor.match(BezMezer(text));
    if (!m.hasMatch())
        return QString();
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt();
    // An out-of-range time such as 24:00 or 12:60 gives an empty text, just as a non-matching one
    // does.
    if (h > 23 || min > 59)
        return QString();
    return QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(min, 2, 10, QLatin1Char('0'));
}

// Entries with priority come first, then the ones added earliest, with IDCek breaking ties.
const QString kPoradi = QStringLiteral("order by Priorita desc, Zadano, IDCek");

// Values only the program writes (the name looked up, the date added, the station): the grid leaves them.
class ZapisProgramu {
public:
    // The fields are unlocked for the guard's scope. The destructor locks them again on every
    // exit, including one by exception, and it locks them whatever their state was before.
    explicit ZapisProgramu(std::initializer_list<tk::Field*> pole) : pole_(pole) {
        for (tk::Field* f : pole_)
            f->setReadOnly(false);
    }
    ~ZapisProgramu() {
        for (tk::Field* f : pole_)
            f->setReadOnly(true);
    }
    ZapisProgramu(const ZapisProgramu&) = delete;
    ZapisProgramu& operator=(const ZapisProgramu&) = delete;

private:
    std::vector<tk::Field*> pole_;
};

} // namespace

// Creates both datasets on SpojeniKL. QCekatele gets its fields, its read-only fields and its
// hooks. QNabidka is left without SQL until OtevriNabidku opens it.
void TDmKL::vytvorCekatele() {
    QCekatele = new tk::Dataset(QStringLiteral("QCekatele"), this);
    QCekatele->setConnection(SpojeniKL);
    QCekatele->setSql(QStringLiteral("select * from Cekatele ") + kPoradi);
    DSCekatele = new tk::DataSource(QStringLiteral("DSCekatele"), QCekatele, this);
    auto& d = *QCekatele;
    QCekateleIDCek = &d.addField(QStringLiteral("IDCek"), FieldType::AutoInc);
    QCekateleRCPacienta = &d.addField(QStringLiteral("RCPacienta"), FieldType::String, 10)
                               .setEditMask(QStringLiteral("9999999999;0; "))
                               .setDisplayLabel(QStringLiteral("Klient"));
    QCekateleJmenoPac = &d.addField(QStringLiteral("JmenoPac"), FieldType::String, 30)
                             .setDisplayLabel(QStringLiteral("Jméno"));
    QCekateleObjekt = &d.addField(QStringLiteral("Objekt"), FieldType::String, 5)
                           .setEditMask(QStringLiteral("99999;0; "))
                           .setDisplayLabel(QStringLiteral("Pracoviště"));
    // One Boolean field is added per weekday in kDny order, so QCekateleDny[i] belongs to
    // dayOfWeek i+1.
    for (size_t i = 0; i < kDny.size(); ++i)
        QCekateleDny.at(i) = &d.addField(QString::fromLatin1(kDny.at(i)), FieldType::Boolean)
                                  .setDisplayValues(QStringLiteral("A;N"));
    QCekateleCasOd =
        &d.addField(QStringLiteral("CasOd"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Od"));
    QCekateleCasDo =
        &d.addField(QStringLiteral("CasDo"), FieldType::String, 5).setDisplayLabel(QStringLiteral("Do"));
    QCekateleDatumOd = &d.addField(QStringLiteral("DatumOd"), FieldType::DateTime)
                            .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
                            .setDisplayLabel(QStringLiteral("Nejdříve"));
    QCekateleDatumDo = &d.addField(QStringLiteral("DatumDo"), FieldType::DateTime)
                            .setDisplayFormat(QStringLiteral("dd.mm.yyyy"))
                            .setDisplayLabel(QStringLiteral("Nejpozději"));
    QCekatelePriorita = &d.addField(QStringLiteral("Priorita"), FieldType::Boolean)
                             .setDisplayValues(QStringLiteral("A;N"))
                             .setDisplayLabel(QStringLiteral("Přednost"));
    QCekatelePoznamka = &d.addField(QStringLiteral("Poznamka"), FieldType::String, 60)
                             .setDisplayLabel(QStringLiteral("Poznámka"));
    QCekateleZadano = &d.addField(QStringLiteral("Zadano"), FieldType::DateTime)
                           .setDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"))
                           .setDisplayLabel(QStringLiteral("Zadáno"));
    QCekateleIdPc =
        &d.addField(QStringLiteral("IdPc"), FieldType::String, 10).setDisplayLabel(QStringLiteral("Stanice"));
    // Unlocked only inside a ZapisProgramu scope: after insert and before post.
    for (tk::Field* f : {QCekateleJmenoPac, QCekateleZadano, QCekateleIdPc})
        f->setReadOnly(true);
    d.afterInsert = [this](tk::Dataset& ds) { QCekateleAfterInsert(ds); };
    d.beforePost = [this](tk::Dataset& ds) { QCekateleBeforePost(ds); };
    // Every post and every delete signals cekateleZmeneny.
    d.afterPost = [this](tk::Dataset&) { Q_EMIT cekateleZmeneny(); };
    d.afterDelete = [this](tk::Dataset&) { Q_EMIT cekateleZmeneny(); };

    // The offer of one slot: only read.
    QNabidka = new tk::Dataset(QStringLiteral("QNabidka"), this);
    QNabidka->setConnection(SpojeniKL);
    DSNabidka = new tk::DataSource(QStringLiteral("DSNabidka"), QNabidka, this);
    auto& n = *QNabidka;
    QNabidkaIDCek = &n.addField(QStringLiteral("IDCek"), FieldType::AutoInc);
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
    QNabidkaVObjednan = &n.addCalcField(QStringLiteral("VObjednan"), FieldType::String, 60)
                             .setDisplayLabel(QStringLiteral("Ten den objednán"));
    // Each offer row shows the bookings that OtevriNabidku collected for its client, looked up by
    // RC after BezMezer. A client with no booking that day gets an empty text.
    n.calcFields = [this](tk::Dataset& ds) {
        QNabidkaVObjednan->setAsString(
            objednaniNabidky_.value(BezMezer(ds.fieldByName(QStringLiteral("RCPacienta")).asString())));
    };
}

// Order 0 sorts by client and 1 by name; any other value restores kPoradi. IDCek keeps rows with
// equal keys in a fixed order.
void TDmKL::SeradCekatele(int poradi) {
    QCekatele->close();
    QCekatele->setSql(QStringLiteral("select * from Cekatele ") +
                      (poradi == 0   ? QStringLiteral("order by RCPacienta, IDCek")
                       : poradi == 1 ? QStringLiteral("order by JmenoPac, IDCek")
                                     : kPoradi));
    QCekatele->open();
}

void TDmKL::QCekateleAfterInsert(tk::Dataset&) {
    // The guard lets the defaults be written into the read-only name, date and station fields.
    ZapisProgramu zapis{QCekateleJmenoPac, QCekateleZadano, QCekateleIdPc};
    QCekateleRCPacienta->setAsString(QString());
    QCekateleJmenoPac->setAsString(QString());
    QCekateleObjekt->setAsString(QString());
    for (size_t i = 0; i < kDny.size(); ++i)
        QCekateleDny.at(i)->setAsBoolean(i < 5);
    // The clinic's working hours, when they are known.
    const bool hodiny = QParamP->isActive() && !QParamP->isEmpty();
    QCekateleCasOd->setAsString(hodiny ? casDne(QParamPVPrOd->asDateTime()) : QStringLiteral("00:00"));
    // Without clinic parameters the window covers the whole day, 00:00 to 23:59.
    QCekateleCasDo->setAsString(hodiny ? casDne(QParamPVPrDo->asDateTime()) : QStringLiteral("23:59"));
    QCekatelePriorita->setAsBoolean(false);
    QCekatelePoznamka->setAsString(QString());
    QCekateleZadano->setAsDateTime(tk::clock().now());
    // The station name is cut to the field's 10 characters.
    QCekateleIdPc->setAsString(tk::cutText(IdPc, 10));
}

void TDmKL::QCekateleBeforePost(tk::Dataset&) {
    const QString rc = BezMezer(QCekateleRCPacienta->asString());
    if (rc.isEmpty())
        Odmitni(QStringLiteral("Zadejte klienta: rodné číslo nebo identifikátor (F7 vybere ze seznamu)."),
                tk::MessageIcon::Warning);
    // The name found here is the one stored with the entry further down.
    const std::optional<QString> jmeno = JmenoKlienta(rc);
    if (!jmeno)
        Odmitni(QStringLiteral("Klient \"%1\" není v evidenci klientů.\r\nZadejte existujícího klienta (F7 "
                               "vybere ze seznamu).")
                    .arg(rc),
                tk::MessageIcon::Warning);
    // An empty workplace stays empty. Any other value is padded to 5 by DoplnNulami before the
    // lookup, and the padded form is what gets stored.
    QString objekt = BezMezer(QCekateleObjekt->asString());
    if (!objekt.isEmpty()) {
        objekt = DoplnNulami(objekt, 5);
        if (!NajdiPracoviste(objekt))
            Odmitni(
                QStringLiteral("Pracoviště \"%1\" neexistuje.\r\nPrázdné pole znamená kterékoli pracoviště.")
                    .arg(objekt),
                tk::MessageIcon::Warning);
    }
    const QString od = normalizujCas(QCekateleCasOd->asString());
    const QString doCasu = normalizujCas(QCekateleCasDo->asString());
    // The two times compare correctly as text because both are normalized hh:mm. Equal times such
    // as 08:00 and 08:00 are refused.
    if (od.isEmpty() || doCasu.isEmpty() || !(od < doCasu))
        Odmitni(QStringLiteral("Čas od a do zadejte jako hh:mm, od dříve než do."), tk::MessageIcon::Warning);
    // The dates are compared only when both are set; a missing bound leaves that side open.
    if (!QCekateleDatumOd->isNull() && !QCekateleDatumDo->isNull() &&
        tk::toDate(QCekateleDatumOd->asDateTime()) > tk::toDate(QCekateleDatumDo->asDateTime()))
        Odmitni(QStringLiteral("Datum nejdříve nesmí být po datu nejpozději."), tk::MessageIcon::Warning);
    if (std::none_of(QCekateleDny.begin(), QCekateleDny.end(), [](tk::Field* f) { return f->asBoolean(); }))
        Odmitni(QStringLiteral("Vyberte alespoň jeden den v týdnu, kdy klient může přijít."),
                tk::MessageIcon::Warning);
    // Stored as they are compared: the client as typed without blanks, the dates at midnight.
    ZapisProgramu zapis{QCekateleJmenoPac};
    QCekateleRCPacienta->setAsString(rc);
    // The name always comes from the client register and overwrites whatever the field held.
    QCekateleJmenoPac->setAsString(*jmeno);
    QCekateleObjekt->setAsString(objekt);
    QCekateleCasOd->setAsString(od);
    QCekateleCasDo->setAsString(doCasu);
    // The time of day is dropped from both dates, which podminka's "<next day" and ">=day" tests
    // rely on.
    for (tk::Field* f : {QCekateleDatumOd, QCekateleDatumDo})
        if (!f->isNull())
            f->setAsDateTime(tk::fromDate(tk::toDate(f->asDateTime())));
}

// A slot is offered only when the reservation list is open, not empty and not being edited, and
// when a selection exists that can be written.
std::optional<TerminCekatele> TDmKL::TerminRadku() const {
    const tk::Dataset& q = *QReserve;
    if (!q.isActive() || q.isEmpty() || q.isEditing() || !maVyber())
        return std::nullopt;
    if (!aktualniVyber().zapisovatelny())
        return std::nullopt;
    // Markers and the pause carry a code instead of a client and last no time.
    if (QReserveDoba->asInteger() <= 0 || !QReserveRCPacienta->asString().trimmed().isEmpty() ||
        !QReserveJmenoPac->asString().trimmed().isEmpty())
        return std::nullopt;
    TerminCekatele t;
    t.objekt = QReserveObjekt->asString().trimmed();
    t.zacatek = QReserveDatumCas->asDateTime();
    t.doba = QReserveDoba->asInteger();
    t.kodPrac = QReserveKodPrac->asString();
    t.idRes = QReserveIDRes->asInteger();
    return t;
}

int TDmKL::PocetCekatelu(const TerminCekatele& t) const {
    const QList<QVariantList> r = SpojeniKL->select(QStringLiteral("select count(*) from Cekatele where ") +
                                                        podminka(t, SpojeniKL->dialect()),
                                                    hodnoty(t), {FieldType::Integer});
    // A result without rows counts as 0.
    return r.isEmpty() ? 0 : r.front().value(0).toInt();
}

// Each '?' in turn is replaced by the next value, so the order has to match hodnoty. Dates are
// written through the dialect and texts quoted by tk::sqlText.
QString PodminkaCekatelu(const TerminCekatele& t, const tk::SqlDialect& sql) {
    QString text = podminka(t, sql);
    for (const Bound& b : hodnoty(t)) {
        const QString hodnota = b.type == FieldType::DateTime ? sql.dateValue(tk::toDate(b.value.toDouble()))
                                                              : tk::sqlText(b.value.toString());
        text.replace(text.indexOf(QLatin1Char('?')), 1, hodnota);
    }
    return text;
}

void TDmKL::OtevriNabidku(const TerminCekatele& t) {
    // The offered clients who are booked that day already, so that nobody is booked twice unawares: the
    // time and workplace of each of their bookings, read before the offer so that its rows show them.
    objednaniNabidky_.clear();
    const QDate den = tk::toDate(t.zacatek);
    const tk::SqlDialect& sql = SpojeniKL->dialect();
    // The day's bounds, midnight to the next midnight, come first in the value list because their
    // '?' come first in the query text.
    QList<Bound> meze{Bound{tk::fromDate(den), FieldType::DateTime},
                      Bound{tk::fromDate(den.addDays(1)), FieldType::DateTime}};
    // These are the bookings that day of every client who has an entry fitting the slot. They come
    // in time order, so each client's text lists them in order.
    const QList<QVariantList> objednani = SpojeniKL->select(
        QStringLiteral("select RCPacienta,DatumCas,Objekt from Reserve where DatumCas>=? and DatumCas<? and "
                       "%1 in (select %1 from Cekatele where %2) order by DatumCas")
            .arg(sql.comparedText(QStringLiteral("RCPacienta")), podminka(t, sql)),
        meze + hodnoty(t), {FieldType::String, FieldType::DateTime, FieldType::String});
    for (const QVariantList& r : objednani) {
        const QString rc = BezMezer(r.value(0).toString());
        if (rc.isEmpty())
            continue;
        QString& text = objednaniNabidky_[rc];
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        // Several bookings of one client are joined with commas, for example "8:30 pracoviště
        // 00012, 14:00 pracoviště 00003".
        text += tk::formatDateTime(QStringLiteral("h:nn"), r.value(1).toDouble()) +
                QStringLiteral(" pracoviště ") + r.value(2).toString().trimmed();
    }
    QNabidka->reopen(
        {QStringLiteral("select * from Cekatele"), QStringLiteral("where ") + podminka(t, sql), kPoradi},
        hodnoty(t));
}

// Books the waiting entry idCek into slot t through objednejDen and returns true only when the
// booking went through. While the call runs, cekatelKOdebrani_ holds idCek, so that OdeberCekatele
// deletes the entry as the booking is written.
bool TDmKL::ObjednejCekatele(int idCek, const TerminCekatele& t) {
    // The booking reads the day into the list: a row being written there is finished or dropped first.
    if (QReserve->isEditing()) {
        Ohlas(QStringLiteral("Nejdříve dokončete nebo zrušte rozepsanou rezervaci.\r\nNic nebylo objednáno, "
                             "čekatel zůstává v seznamu."),
              tk::MessageIcon::Warning);
        return false;
    }
    const QString termin = tk::formatDateTime(QStringLiteral("ddd d.m.yyyy h:nn"), t.zacatek);
    // The entry is read from the database, not from QCekatele, so an entry removed by another
    // station is noticed.
    const QList<QVariantList> zaznam =
        SpojeniKL->select(QStringLiteral("select RCPacienta,JmenoPac from Cekatele where IDCek=?"),
                          {Bound{idCek, FieldType::Integer}}, {FieldType::String, FieldType::String});
    const std::optional<Pracoviste> p = NajdiPracoviste(t.objekt);
    // A removed entry is reported, the list is signalled to refresh, and false is returned.
    const auto odebran = [&] {
        Ohlas(QStringLiteral("Čekatel už v seznamu není: mezitím jej objednala nebo smazala jiná stanice.\r\n"
                             "Na termín %1 nebylo nic objednáno.")
                  .arg(termin),
              tk::MessageIcon::Warning);
        Q_EMIT cekateleZmeneny();
        return false;
    };
    if (zaznam.isEmpty())
        return odebran();
    // An unknown workplace is thrown to the caller as an error rather than shown as a message.
    if (!p)
        throw tk::DatabaseError(QStringLiteral("Pracoviště \"%1\" neexistuje.").arg(t.objekt));
    Kurz k;
    k.objKod = p->kod;
    const QDate den = tk::toDate(t.zacatek);
    k.od = den;
    // The start is counted in minutes from midnight and rounded: 9:30 gives 570.
    k.minuta = int(std::lround((t.zacatek - tk::fromDate(den)) / kMinute));
    k.doba = t.doba;
    k.rc = zaznam.front().value(0).toString().trimmed();
    // The name comes from the client register when the client is found there; otherwise the name
    // stored with the entry is used.
    k.jmeno = JmenoKlienta(k.rc).value_or(zaznam.front().value(1).toString().trimmed());
    k.kodPrac = t.kodPrac;
    cekatelKOdebrani_ = idCek;
    // konec clears cekatelKOdebrani_ on every way out, including exceptions that are not caught
    // here.
    struct Konec {
        std::optional<int>& id;
        ~Konec() { id.reset(); }
    } konec{cekatelKOdebrani_};
    try {
        QString nezalozeno; // no day is founded here
        objednejDen(k, den, *p, false, nezalozeno);
    } catch (const TerminObsazen& o) {
        Ohlas(QStringLiteral("Termín %1 mezitím obsadila jiná stanice (%2).\r\nNic nebylo objednáno, "
                             "čekatel zůstává v seznamu.")
                  .arg(termin, o.jmeno),
              tk::MessageIcon::Warning);
        return false;
    } catch (const CekatelOdebran&) {
        return odebran();
    } catch (const tk::Abort&) {
        // A rule refused (the day is locked, the row changed meanwhile) and has told the user why.
        return false;
    }
    Q_EMIT cekateleZmeneny();
    return true;
}

void TDmKL::OdeberCekatele(const tk::WrittenRow& r) {
    // The entry is deleted only while ObjednejCekatele has set an id, and only for an updated row;
    // inserted and deleted rows leave the waiting list alone.
    if (!cekatelKOdebrani_ || r.kind != tk::WrittenRow::Kind::Update)
        return;
    const int pocet = SpojeniKL->execute(QStringLiteral("delete from Cekatele where IDCek=?"),
                                         {Bound{*cekatelKOdebrani_, FieldType::Integer}});
    // If nothing was deleted, another station removed the entry first. ObjednejCekatele turns this
    // exception into its removed-meanwhile message.
    if (pocet == 0)
        throw CekatelOdebran{};
}
