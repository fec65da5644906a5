// The history row of each written reservation row, in the write's transaction.

#include "Rezervace.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"

#include "toolkit/core/Text.h"

#include <QStringList>

using tk::FieldType;

namespace {

// A value as the history shows it: texts without their padding, date-times to the minute.
QString text(const tk::Field& f, const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QString();
    switch (f.type()) {
    case FieldType::DateTime:
        return tk::toDateTime(v.toDouble()).toString(QStringLiteral("d.M.yyyy H:mm"));
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("A") : QStringLiteral("N");
    default:
        return v.toString().trimmed();
    }
}

bool maKlienta(const QString& rc, const QString& jmeno) {
    return !rc.isEmpty() || !jmeno.isEmpty();
}

} // namespace

void TRezervace::QReserveAfterWrite(tk::Dataset& ds, const tk::WrittenRow& r) {
    // A day being founded is recorded once, as the founding (NovyDen.cpp).
    if (GenerovaniDne)
        return;
    // The fields stand in the written values in the order of the dataset's fields.
    const auto hodnota = [&](const std::vector<QVariant>& radek, const tk::Field* f) -> QVariant {
        for (size_t i = 0; i < ds.fields().size() && i < radek.size(); ++i)
            if (ds.fields()[i].get() == f)
                return radek[i];
        return {};
    };
    const auto textPole = [&](const std::vector<QVariant>& radek, const tk::Field* f) {
        return text(*f, hodnota(radek, f));
    };
    // The worker's name from the code list as this station holds it: no round trip for a history row.
    const auto jmenoPracovnika = [this](const QString& kod) -> QString {
        if (kod.isEmpty() || !cis_.QPracov->isActive())
            return QString();
        for (int i = 1; i <= cis_.QPracov->recordCount(); ++i)
            if (cis_.QPracov->rowValue(i, *cis_.QPracovKod).toString().trimmed() == kod)
                return cis_.QPracov->rowValue(i, *cis_.QPracovVCeleJmeno).toString().trimmed();
        return QString();
    };
    // What a receptionist reads: the client as name and birth number, the worker with the name, the
    // length in minutes; a column name never shows.
    const auto popis = [&](const std::vector<QVariant>& radek, const tk::Field& f) -> QString {
        const QString v = textPole(radek, &f);
        if (&f == QReserveObjekt)
            return QStringLiteral("Pracoviště: ") + v;
        if (&f == QReserveDatumCas)
            return QStringLiteral("Termín: ") + v;
        if (&f == QReserveDoba)
            return QStringLiteral("Doba: ") + (v.isEmpty() ? QStringLiteral("0") : v) +
                   QStringLiteral(" min");
        if (&f == QReserveKodPrac) {
            const QString jmeno = jmenoPracovnika(v);
            return QStringLiteral("Pracovník: ") + (v.isEmpty() ? QStringLiteral("žádný") : v) +
                   (jmeno.isEmpty() ? QString() : QLatin1Char(' ') + jmeno);
        }
        if (&f == QReservePKZadanky)
            return QStringLiteral("Žádanka: ") + (v.isEmpty() ? QStringLiteral("0") : v);
        if (&f == QReserveHotovo)
            return QStringLiteral("Hotovo: ") +
                   (v == QLatin1String("A") ? QStringLiteral("ano") : QStringLiteral("ne"));
        return f.displayLabel() + QStringLiteral(": ") + v;
    };
    const auto klient = [&](const std::vector<QVariant>& radek) -> QString {
        const QString rc = textPole(radek, QReserveRCPacienta), jmeno = textPole(radek, QReserveJmenoPac);
        if (rc.isEmpty() && jmeno.isEmpty())
            return QStringLiteral("Klient: žádný");
        if (rc.isEmpty() || jmeno.isEmpty())
            return QStringLiteral("Klient: ") + jmeno + rc;
        return QStringLiteral("Klient: ") + jmeno + QStringLiteral(" (") + rc + QLatin1Char(')');
    };
    QStringList pred, po;
    bool klientZmenen = false;
    for (size_t i = 0; i < ds.fields().size(); ++i) {
        const tk::Field& f = *ds.fields()[i];
        if (!f.isData() || f.type() == FieldType::AutoInc)
            continue;
        const QString a = r.before.empty() ? QString() : text(f, r.before[i]);
        const QString b = r.after.empty() ? QString() : text(f, r.after[i]);
        if (a == b && !r.before.empty() && !r.after.empty())
            continue;
        if (&f == QReserveRCPacienta || &f == QReserveJmenoPac) {
            // The birth number and the name are one client: said once, in the place of the first.
            if (klientZmenen)
                continue;
            klientZmenen = true;
            if (!r.before.empty())
                pred << klient(r.before);
            if (!r.after.empty())
                po << klient(r.after);
            continue;
        }
        if (!r.before.empty())
            pred << popis(r.before, f);
        if (!r.after.empty())
            po << popis(r.after, f);
    }
    const std::vector<QVariant>& radek = r.after.empty() ? r.before : r.after;
    ZaznamHistorie z;
    z.objekt = textPole(radek, QReserveObjekt);
    if (const QVariant v = hodnota(radek, QReserveDatumCas); v.isValid() && !v.isNull())
        z.datumCas = v.toDouble();
    if (const QVariant v = hodnota(radek, QReserveIDRes); v.isValid() && !v.isNull())
        z.idRes = v.toInt();
    const QString rcPred = textPole(r.before, QReserveRCPacienta),
                  rcPo = textPole(r.after, QReserveRCPacienta);
    const bool predKlient = maKlienta(rcPred, textPole(r.before, QReserveJmenoPac));
    const bool poKlient = maKlienta(rcPo, textPole(r.after, QReserveJmenoPac));
    z.rcPacienta = rcPo.isEmpty() ? rcPred : rcPo;
    switch (r.kind) {
    case tk::WrittenRow::Kind::Insert:
        z.akce = akce::Vlozeni;
        break;
    case tk::WrittenRow::Kind::Delete:
        z.akce = akce::Smazani;
        break;
    case tk::WrittenRow::Kind::Update:
        z.akce = !predKlient && poKlient   ? (kurzBezi_ ? akce::Kurz : akce::Objednani)
                 : predKlient && !poKlient ? akce::Zruseni
                                           : akce::Zmena;
        break;
    }
    z.pred = pred.join(QStringLiteral("; "));
    z.po = po.join(QStringLiteral("; "));
    historie_.ZapisHistorii(z);
    // A booking from the waiting list takes its entry off in the same transaction.
    if (zapisCekatele_)
        zapisCekatele_(r);
}

std::optional<FiltrHistorie> TRezervace::FiltrHistorieRadku() const {
    if (!QReserve->isActive() || QReserve->isEmpty() || QReserveDatumCas->isNull())
        return std::nullopt;
    FiltrHistorie f;
    f.objekt = QReserveObjekt->asString().trimmed();
    f.den = tk::toDate(QReserveDatumCas->asDateTime());
    if (!QReserveIDRes->isNull())
        f.idRes = QReserveIDRes->asInteger();
    return f;
}
