// The rules every change of a reservation obeys: the lock of the workplace-day against other stations,
// the free window between the neighbouring rows, the defaults of a new row and the re-read after posting.
// They work for the selection the main window handed over and report the changes of mode by signals.

#include "Rezervace.h"

#include "data/ciselniky/CiselnikyDat.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Connection.h"

#include "ZamekDne.h"

#include "toolkit/core/Errors.h"

using tk::kMinute;
using tk::kTolerance;
using tk::TDateTime;

namespace {

const QString kZamceno = ZpravaZamceno();

TDateTime konecRadku(tk::Dataset& ds, int recNo, tk::Field* datumCas, tk::Field* doba) {
    return ds.rowValue(recNo, *datumCas).toDouble() + ds.rowValue(recNo, *doba).toInt() * kMinute;
}

// The code of a marker row ("1" to "4" instead of a client: the day's and the pause's bounds), or empty
// for a free slot or a booking.
QString kodZnacky(const QVariant& rcPacienta) {
    const QString kod = BezMezer(rcPacienta.toString());
    return kod.size() == 1 && kod.at(0) >= QLatin1Char('1') && kod.at(0) <= QLatin1Char('4') ? kod
                                                                                             : QString();
}

QString textZnacky(const QString& kod) {
    static const QStringList texty{QStringLiteral("======ZPD======="), QStringLiteral("======ZPP======="),
                                   QStringLiteral("======KPP======="), QStringLiteral("======KPD=======")};
    return texty.value(kod.toInt() - 1);
}

QString coZnaci(const QString& kod) {
    static const QStringList co{QStringLiteral("začátek pracovního dne"), QStringLiteral("začátek přestávky"),
                                QStringLiteral("konec přestávky"), QStringLiteral("konec pracovního dne")};
    return co.value(kod.toInt() - 1);
}

} // namespace

void TRezervace::NastavVyber(const Vyber& vyber) {
    vyber_ = vyber;
}

void TRezervace::NastavZdrojVyberu(std::function<Vyber()> zdroj) {
    zdrojVyberu_ = std::move(zdroj);
}

const Vyber& TRezervace::aktualniVyber() const {
    if (zdrojVyberu_)
        vyber_ = zdrojVyberu_();
    // Without a selection the lock, the free window and the overlap check would have nothing to work
    // for; refusing is safer than writing a row that no rule has seen.
    if (!vyber_)
        throw tk::DatabaseError(QStringLiteral("Rezervaci nelze zapsat: není vybráno pracoviště a den."));
    return *vyber_;
}

void TRezervace::RezimUpravy() {
    Q_EMIT zacalaUprava();
    // The free window and the overlap check must see the rows as the server has them now.
    if (const std::shared_ptr<tk::Rows> cteni = std::exchange(cteniSeZamkem_, nullptr))
        QReserve->requeryFrom(*cteni);
    else
        QReserve->requery();
}

void TRezervace::RezimProhlizeni() {
    Q_EMIT skoncilaUprava();
}

void TRezervace::ZamkniDen() {
    if (GenerovaniDne)
        return;
    const Vyber& v = aktualniVyber();
    cteniSeZamkem_.reset();
    tk::Connection& spojeni = *sp_.SpojeniKL;
    std::shared_ptr<tk::Rows> blokovane;
    bool ziskan = false;
    if (spojeni.sendsTogether() && !spojeni.isInTransaction()) {
        // The lock and the re-reads made under it, in one round trip: a refused lock leaves the reads
        // unused.
        std::vector<tk::BatchStep> kroky{
            spojeni.step(ZamykaciPrikaz(spojeni.dialect(), v.objKod, v.datum, sp_.IdPc), {}),
            spojeni.step(QReserve->sqlText(), {}, true)};
        if (QBlokRes->isActive())
            kroky.push_back(spojeni.step(QBlokRes->sqlText(), {}, true));
        for (tk::BatchStep& k : kroky)
            k.endsGroup = true;
        std::vector<tk::BatchAnswer> odpovedi;
        try {
            odpovedi = spojeni.sendTogether(kroky);
            if (odpovedi[0].error)
                std::rethrow_exception(odpovedi[0].error);
        } catch (const tk::DatabaseError& e) {
            UvolniPoPreruseni(spojeni, e, v.objKod, v.datum, sp_.IdPc);
            throw;
        }
        ziskan = odpovedi[0].changed == 1;
        if (ziskan && !odpovedi[1].error)
            cteniSeZamkem_ = odpovedi[1].rows;
        if (ziskan && kroky.size() > 2 && !odpovedi[2].error)
            blokovane = odpovedi[2].rows;
    } else {
        ziskan = ZamkniDenPracoviste(spojeni, v.objKod, v.datum, sp_.IdPc);
    }
    if (!ziskan) {
        sp_.Odmitni(kZamceno,
                    tk::MessageIcon::Warning); // the rule that asked puts the list back into browsing
    }
    zamekDrzen_ = true;
    zamekObjekt_ = v.objKod;
    zamekDen_ = v.datum;
    zamekIdPc_ = sp_.IdPc;
    Q_EMIT denZamcen();
    if (QBlokRes->isActive()) {
        if (blokovane)
            QBlokRes->requeryFrom(*blokovane);
        else
            QBlokRes->requery();
    }
}

void TRezervace::spolecniciZapisu(std::vector<tk::BatchStep>& sCommitem, std::vector<tk::BatchStep>& potom) {
    // After the post the lock goes and the list and the blocked days are read again (QReserveAfterPost):
    // the release is stored with the row, so that a failed write keeps the lock as before.
    if (GenerovaniDne || !zamekDrzen_)
        return;
    tk::Connection& spojeni = *sp_.SpojeniKL;
    sCommitem.push_back(
        spojeni.step(OdemykaciPrikaz(spojeni.dialect(), zamekObjekt_, zamekDen_, zamekIdPc_), {}));
    potom.push_back(spojeni.step(QReserve->sqlText(), {}, true));
    if (QBlokRes->isActive())
        potom.push_back(spojeni.step(QBlokRes->sqlText(), {}, true));
}

void TRezervace::OdemkniDen() {
    if (GenerovaniDne)
        return;
    std::exception_ptr chyba;
    if (zamekDrzen_) {
        // Exactly this station's lock row of the edited workplace-day, whatever the blocked-days window
        // has done with its dataset meanwhile. A release that fails is owed by the connection.
        zamekDrzen_ = false;
        try {
            OdemkniDenPracoviste(*sp_.SpojeniKL, zamekObjekt_, zamekDen_, zamekIdPc_);
            if (QBlokRes->isActive())
                QBlokRes->requery();
        } catch (...) {
            chyba = std::current_exception();
        }
    }
    // The window gets its controls back whatever failed.
    Q_EMIT denOdemcen();
    if (chyba)
        std::rethrow_exception(chyba);
}

void TRezervace::QReserveBeforeEdit(tk::Dataset& ds) {
    // A rule that fails once the list is put into editing (a lost server link in the re-read or the lock)
    // puts it back into browsing and gives the lock back: the navigator would otherwise keep offering only
    // Post and Cancel, and the day would stay blocked for every station.
    if (!kurzObjednava_)
        cis_.ZapomenKlienty();
    try {
        const Vyber& v = aktualniVyber();
        // The lock first, the rows after it: what is shown for editing is what the database holds while
        // no other station may write the day.
        ZamkniDen();
        znovuNactiPodZamkem(ds);
        const int n = ds.recNo();
        const int N = ds.recordCount();
        const TDateTime den = tk::fromDate(v.datum);
        if (n != 1 && n != N) {
            KonecPredchozi = konecRadku(ds, n - 1, QReserveDatumCas, QReserveDoba);
            ZacatekNasledujici = ds.rowValue(n + 1, *QReserveDatumCas).toDouble();
        } else if (n == 1 && N > 1) {
            KonecPredchozi = den;
            ZacatekNasledujici = ds.rowValue(2, *QReserveDatumCas).toDouble();
        } else if (n == N && N > 1) {
            KonecPredchozi = konecRadku(ds, N - 1, QReserveDatumCas, QReserveDoba);
            ZacatekNasledujici = den + tk::encodeTime(23, 59);
        } else if (!GenerovaniDne) {
            // The only row of the day: the whole day is free around it (bounds left over from an earlier
            // edit, or none at all after the start, would make it impossible to post).
            KonecPredchozi = den;
            ZacatekNasledujici = den + tk::encodeTime(23, 59);
        }
        // A marker row bounds the day: its time may move (the day starting later, say), but it never
        // becomes a booking. Said before the user types a client into it.
        const QString znacka = kodZnacky(ds.rowValue(n, *QReserveRCPacienta));
        if (!znacka.isEmpty() && !GenerovaniDne) {
            sp_.Ohlas(QStringLiteral("Řádek \"%1\" je %2, ne rezervace.\r\nU něj lze změnit jen čas; klienta "
                                     "zapište do volného termínu.")
                          .arg(ds.rowValue(n, *QReserveJmenoPac).toString().trimmed(), coZnaci(znacka)),
                      tk::MessageIcon::Information);
        }
        // A day being founded is written without the detail panel.
        if (!GenerovaniDne)
            Q_EMIT fokusPole(QStringLiteral("DatumCas"));
    } catch (...) {
        vratProhlizeni();
        throw;
    }
}

void TRezervace::vratProhlizeni() {
    std::exception_ptr chyba;
    vratProhlizeni(chyba);
}

void TRezervace::vratProhlizeni(std::exception_ptr& chyba) {
    try {
        OdemkniDen();
    } catch (...) {
        if (!chyba)
            chyba = std::current_exception();
    }
    RezimProhlizeni();
}

void TRezervace::znovuNactiPodZamkem(tk::Dataset& ds) {
    if (GenerovaniDne) {
        // The day being founded was found empty under its lock and holds only what is being written.
        Q_EMIT zacalaUprava();
        return;
    }
    if (ds.isEmpty()) {
        RezimUpravy();
        return;
    }
    const int n = ds.recNo();
    const int id = ds.rowValue(n, *QReserveIDRes).toInt();
    const QString termin =
        tk::formatDateTime(QStringLiteral("ddd d.m.yyyy h:nn"), ds.rowValue(n, *QReserveDatumCas).toDouble());
    const std::vector<tk::Field*> pole{QReserveObjekt,     QReserveDatumCas, QReserveDoba,
                                       QReserveRCPacienta, QReserveJmenoPac, QReserveKodPrac};
    QVariantList ukazano;
    for (tk::Field* f : pole)
        ukazano << ds.rowValue(n, *f);
    RezimUpravy();
    bool stejny = ds.locate(QStringLiteral("IDRes"), id);
    for (int i = 0; stejny && i < int(pole.size()); ++i)
        stejny = ds.rowValue(ds.recNo(), *pole[size_t(i)]) == ukazano.at(i);
    if (!stejny)
        odmitniZmenenyRadek(ds, id, termin);
}

void TRezervace::odmitniZmenenyRadek(tk::Dataset& ds, int idRes, const QString& termin) {
    if (ds.isActive() && !ds.isEditing())
        ds.locate(QStringLiteral("IDRes"), idRes);
    sp_.Odmitni(QStringLiteral("Termín %1 mezitím změnila nebo smazala jiná stanice.\r\n"
                               "Seznam je znovu načten, nic nebylo přepsáno.")
                    .arg(termin),
                tk::MessageIcon::Warning);
}

tk::PostErrorAction TRezervace::QReserveZapisOdmitnut(tk::Dataset& ds, const tk::DatabaseError& e) {
    if (!dynamic_cast<const tk::RowChangedError*>(&e))
        return tk::PostErrorAction::Fail;
    const int id = QReserveIDRes->asInteger();
    const QString termin =
        tk::formatDateTime(QStringLiteral("ddd d.m.yyyy h:nn"),
                           ds.isEditing() ? QReserveDatumCas->asDateTime()
                                          : ds.rowValue(ds.recNo(), *QReserveDatumCas).toDouble());
    // Nothing was written: the edit ends, the lock goes and the list shows the other station's rows.
    sp_.Hlidej([&] {
        ds.cancel();
        ds.requery();
    });
    try {
        odmitniZmenenyRadek(ds, id, termin);
    } catch (const tk::Abort&) {
    }
    return tk::PostErrorAction::Abort;
}

void TRezervace::QReserveAfterEdit(tk::Dataset&) {
    // A day being founded steps over its rows without changing them (a worker put into one of them would
    // differ from the others, written as new rows).
    if (GenerovaniDne)
        return;
    const Vyber& v = aktualniVyber();
    // A marker row gets no worker and keeps the focus on its time, the one thing to change in it.
    if (!kodZnacky(QReserveRCPacienta->value()).isEmpty() && !GenerovaniDne)
        return;
    if (QReserveKodPrac->asString().trimmed() == QLatin1String("00"))
        QReserveKodPrac->setAsString(v.kprKod);
    if (!GenerovaniDne)
        Q_EMIT fokusPole(QStringLiteral("RCPacienta"));
}

void TRezervace::QReserveBeforeInsert(tk::Dataset& ds) {
    // As before an edit: the lock before the rows, and a failure gives both back.
    if (!kurzObjednava_)
        cis_.ZapomenKlienty();
    try {
        const Vyber& v = aktualniVyber();
        const auto nezalozeno = [this] {
            sp_.Odmitni(QStringLiteral("Před vložením nové rezervace je nutné\r\nzaložit nový pracovní den "
                                       "tlačítkem \"Nový\"."),
                        tk::MessageIcon::Warning);
        };
        if (!GenerovaniDne && ds.isEmpty()) {
            RezimUpravy(); // no lock for a day that has nothing to insert into
            if (ds.isEmpty())
                nezalozeno();
        }
        ZamkniDen();
        znovuNactiPodZamkem(ds);
        if (ds.isEmpty() && !GenerovaniDne)
            nezalozeno();
        if (ds.recNo() == 1 && ds.recordCount() > 1 && !GenerovaniDne) {
            sp_.Odmitni(
                QStringLiteral("Nová rezervace se vkládá vždy před vybranou.\r\nZačátek pracovního dne "
                               "můžete posunout ručně."),
                tk::MessageIcon::Warning);
        }
        if (!GenerovaniDne) {
            const int n = ds.recNo();
            if (ds.recordCount() > 1) {
                KonecPredchozi = konecRadku(ds, n - 1, QReserveDatumCas, QReserveDoba);
                ZacatekNasledujici = ds.rowValue(n, *QReserveDatumCas).toDouble();
            } else {
                // Before the only row: from midnight up to its start.
                KonecPredchozi = tk::fromDate(v.datum);
                ZacatekNasledujici = ds.rowValue(n, *QReserveDatumCas).toDouble();
            }
            Q_EMIT fokusPole(QStringLiteral("DatumCas"));
        }
    } catch (...) {
        vratProhlizeni();
        throw;
    }
}

void TRezervace::QReserveAfterInsert(tk::Dataset&) {
    const Vyber& v = aktualniVyber();
    QReserveDatumCas->setAsDateTime(KonecPredchozi);
    QReserveObjekt->setAsString(v.objKod);
    // Empty text, not NULL: the lists find free slots by comparing with blanks.
    QReserveJmenoPac->setAsString(QStringLiteral(""));
    QReserveRCPacienta->setAsString(v.rcpNazvano ? v.rcpText : QStringLiteral(""));
    QReservePKZadanky->setAsInteger(0);
    QReserveHotovo->setAsBoolean(false);
    if (v.kprNazvano)
        QReserveKodPrac->setAsString(v.kprKod);
    else if (v.stalyPracovnik != QLatin1String("00"))
        QReserveKodPrac->setAsString(v.stalyPracovnik);
    else
        QReserveKodPrac->setAsString(QStringLiteral("00"));
    // A day being founded gives each of its rows its own length.
    if (GenerovaniDne)
        return;
    const std::optional<Pracoviste> p = cis_.NajdiPracoviste(v.objKod);
    QReserveDoba->setAsInteger(p ? p->interval : 0);
}

void TRezervace::QReserveBeforePost(tk::Dataset& ds) {
    if (GenerovaniDne)
        return;
    // A marker row keeps its code and text whatever put a client into it (typing, a pick, the copied
    // selection's client): a booking over it would leave the day without its bound.
    const QString znacka = kodZnacky(ds.originalValue(*QReserveRCPacienta));
    const QString jmeno = QReserveJmenoPac->asString();
    if (!znacka.isEmpty() &&
        (kodZnacky(QReserveRCPacienta->value()) != znacka ||
         (jmeno != ds.originalValue(*QReserveJmenoPac).toString() && jmeno != textZnacky(znacka)))) {
        odmitniNaPoli(
            QStringLiteral("Řádek \"%1\" je %2, ne rezervace: klienta do něj nelze zapsat.\r\nZrušte "
                           "změny rezervace a klienta zapište do volného termínu.")
                .arg(ds.originalValue(*QReserveJmenoPac).toString().trimmed(), coZnaci(znacka)),
            QStringLiteral("RCPacienta"));
    }
    // A client reference that names nobody would make a booked slot look free in every list; the marker
    // rows carry the codes 1 to 4 instead of a client.
    const QString rc = QReserveRCPacienta->asString().trimmed();
    static const QStringList znacky{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                    QStringLiteral("4")};
    if (!rc.isEmpty() && !znacky.contains(BezMezer(rc)) && !cis_.JmenoKlientaZUpravy(rc)) {
        odmitniNaPoli(QStringLiteral("Klient \"%1\" není v evidenci klientů.\r\nZadejte existujícího "
                                     "klienta (F7 vybere ze seznamu), nebo pole Kdo vyprázdněte.")
                          .arg(rc),
                      QStringLiteral("RCPacienta"));
    }
    // The same for the worker, when the row's worker is new or changed: a row kept from a worker who has
    // since left the list may still be moved.
    const QString kpr = QReserveKodPrac->asString().trimmed();
    const bool zmenenPracovnik = ds.state() == tk::DatasetState::Insert ||
                                 BezMezer(kpr) != BezMezer(ds.originalValue(*QReserveKodPrac).toString());
    if (zmenenPracovnik && !kpr.isEmpty() && DoplnNulami(kpr, 2) != QLatin1String("00") &&
        !cis_.JmenoPracovnika(kpr)) {
        odmitniNaPoli(QStringLiteral("Pracovník \"%1\" není v evidenci pracovníků.\r\nZadejte existujícího "
                                     "pracovníka (F7 vybere ze seznamu), nebo 00 bez pracovníka.")
                          .arg(kpr),
                      QStringLiteral("KodPrac"));
    }
    if (QReserveDatumCas->asDateTime() < KonecPredchozi - kTolerance ||
        QReserveVDatCasDo->asDateTime() > ZacatekNasledujici + kTolerance) {
        sp_.Odmitni(QStringLiteral("Rezervace se časově překrývá s předchozí nebo následující. "),
                    tk::MessageIcon::Warning);
    }
}

void TRezervace::QReserveAfterPost(tk::Dataset& ds) {
    PosledniIDRes = QReserveIDRes->asInteger();
    if (GenerovaniDne) {
        // A day being founded is read again once, when all of it is written.
        RezimProhlizeni();
        Q_EMIT radekUlozen(PosledniIDRes);
        return;
    }
    // The row is stored: whatever fails from here on (the re-read, the release), the lock is given back
    // and the window returns to browsing before the failure is reported.
    std::exception_ptr chyba;
    const std::vector<tk::BatchAnswer> spolu = ds.takeCompanionAnswers();
    const auto precteno = [&](size_t i) {
        return i < spolu.size() && spolu[i].rows && !spolu[i].error ? spolu[i].rows : nullptr;
    };
    if (!spolu.empty()) {
        // The lock went with the row.
        zamekDrzen_ = false;
        if (QBlokRes->isActive())
            sp_.Hlidej([&] {
                if (const auto r = precteno(1))
                    QBlokRes->requeryFrom(*r);
                else
                    QBlokRes->requery();
            });
    }
    try {
        // The panels learn of the list once, when it is read again.
        tk::ControlsDisabled tiseji(ds);
        ds.close();
        if (const auto r = precteno(0))
            ds.openFrom(*r);
        else
            ds.open();
        ds.locate(QStringLiteral("IDRes"), PosledniIDRes);
    } catch (...) {
        chyba = std::current_exception();
    }
    vratProhlizeni(chyba);
    if (chyba)
        std::rethrow_exception(chyba);
    Q_EMIT radekUlozen(PosledniIDRes);
}

void TRezervace::QReserveAfterCancel(tk::Dataset&) {
    std::exception_ptr chyba;
    vratProhlizeni(chyba);
    if (chyba)
        std::rethrow_exception(chyba);
}

void TRezervace::QReserveBeforeDelete(tk::Dataset& ds) {
    // The row's own workplace-day: the list may show many days, and the delete is of this row.
    const QString objekt = ds.rowValue(ds.recNo(), *QReserveObjekt).toString();
    const QDate den = tk::toDate(ds.rowValue(ds.recNo(), *QReserveDatumCas).toDouble());
    if (!ZamkniDenPracoviste(*sp_.SpojeniKL, objekt, den, sp_.IdPc))
        sp_.Odmitni(kZamceno, tk::MessageIcon::Warning);
    zamekMazani_ = std::make_pair(objekt, den);
}

void TRezervace::QReserveAfterDelete(tk::Dataset&) {
    pustZamekMazani();
}

void TRezervace::pustZamekMazani() {
    if (!zamekMazani_)
        return;
    const auto [objekt, den] = *zamekMazani_;
    zamekMazani_.reset();
    OdemkniDenPracoviste(*sp_.SpojeniKL, objekt, den, sp_.IdPc);
}

void TRezervace::odmitniNaPoli(const QString& text, const QString& pole) {
    sp_.Ohlas(text, tk::MessageIcon::Warning);
    Q_EMIT fokusPole(pole);
    tk::abort();
}
