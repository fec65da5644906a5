#include "UdrzbaDat.h"

#include "data/DmKL.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"
#include "data/historie/Historie.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/Text.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

const QString kKatalog = QStringLiteral("Kalendo");

} // namespace

QString NavrhZalohy(tk::TDateTime cas) {
    return kKatalog + tk::toDateTime(cas).toString(QStringLiteral("_yyMMdd_HHmm"));
}

void ZalohujKL(TDmKL& dm, const QString& soubor, const tk::Progress& prubeh) {
    dm.SpojeniKL->backupDatabase(kKatalog, soubor, prubeh);
}

void ZapisDatumZalohy(TDmKL& dm, tk::TDateTime dnes) {
    // A backup read from a standby is complete; its date is not recorded there, which takes no changes.
    if (dm.SpojeniKL->onReadOnlyServer())
        return;
    tk::Dataset& p = *dm.ciselniky().QParamP;
    p.edit();
    dm.ciselniky().QParamPZaloha->setAsDateTime(tk::dateOf(dnes));
    try {
        p.post();
    } catch (...) {
        // A refused post leaves the parameter row as it was, not half edited.
        p.cancel();
        throw;
    }
}

void PripravSpojeniMaster(TDmKL& dm, const tk::IniFile& IniSoubor) {
    const QString engine = KLEngine(IniSoubor);
    std::shared_ptr<tk::Engine> stroj = tk::makeEngine(engine);
    if (!stroj)
        throw tk::DatabaseError(QStringLiteral("Neznámý databázový stroj: ") + engine);
    dm.SpojeniKL->setEngine(std::move(stroj));
    dm.SpojeniKL->setReadOnly(false);
    dm.SpojeniKL->setConnectionString(
        RetezecPripojeni(IniSoubor, QStringLiteral("master"), VychoziDataSource(engine, dm.SlozkaProgramu)));
}

tk::RestoreRequest PozadavekObnovy(const QString& slozkaProgramu, const QString& soubor,
                                   const tk::Progress& prubeh) {
    // The folder is joined with the separator the program's folder ends with.
    const QChar oddelovac = slozkaProgramu.endsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    const QString data = slozkaProgramu + QStringLiteral("Data") + oddelovac;
    tk::RestoreRequest r;
    r.catalog = kKatalog;
    r.file = soubor;
    r.dataName = kKatalog;
    r.dataFile = data + kKatalog + QStringLiteral(".mdf");
    r.logName = kKatalog + QStringLiteral("Log");
    r.logFile = data + kKatalog + QStringLiteral(".ldf");
    r.check = ZkontrolujZalohu;
    r.checkRows = ZkontrolujRadkyZalohy;
    r.progress = prubeh;
    return r;
}

void ZkontrolujZalohu(QSqlDatabase& db) {
    const QStringList tabulky = db.tables();
    // The table's name as the engine spells it (a server folds names to lower case), or empty.
    auto nazevV = [&tabulky](const QString& nazev) {
        for (const QString& t : tabulky)
            if (t.compare(nazev, Qt::CaseInsensitive) == 0)
                return t;
        return QString();
    };
    auto ma = [&nazevV](const QString& nazev) { return !nazevV(nazev).isEmpty(); };
    if (!ma(QStringLiteral("VerDatP")))
        throw tk::DatabaseError(QStringLiteral("Soubor není zálohou databáze Kalendo."));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("select VerDatP from VerDatP")))
        throw tk::DatabaseError(QStringLiteral("Soubor není zálohou databáze Kalendo."));
    // The version is a whole number: "1x" is no version, not version 1 nor 0.
    const QString text = q.next() ? q.value(0).toString().trimmed() : QString();
    bool cislo = false;
    const int verze = text.toInt(&cislo);
    if (cislo && verze > kAktualniVerzeDat)
        throw tk::DatabaseError(QStringLiteral("Záloha pochází z vyšší verze programu Kalendo."));
    if (!cislo || verze != kAktualniVerzeDat)
        throw tk::DatabaseError(
            QStringLiteral("Soubor není zálohou databáze Kalendo: verze dat \"%1\" není %2.")
                .arg(text)
                .arg(kAktualniVerzeDat));
    // The history and the waiting list are checked where the backup has them: one made before they
    // existed has none.
    std::vector<TabulkaKL> tabulkyZalohy = TabulkyVerze1();
    for (const TabulkaKL& t : {TabulkaHistorie(), TabulkaCekatelu()})
        if (ma(t.nazev))
            tabulkyZalohy.push_back(t);
    for (const TabulkaKL& t : tabulkyZalohy) {
        if (!ma(t.nazev))
            throw tk::DatabaseError(QStringLiteral("Záloze chybí tabulka %1.").arg(t.nazev));
        const QSqlRecord sloupce = db.record(nazevV(t.nazev));
        for (const tk::ColumnDef& c : t.sloupce)
            if (sloupce.indexOf(c.name) < 0 && sloupce.indexOf(c.name.toLower()) < 0)
                throw tk::DatabaseError(
                    QStringLiteral("Záloze chybí sloupec %1 tabulky %2.").arg(c.name, t.nazev));
    }
}

void ZkontrolujRadkyZalohy(QSqlDatabase& db) {
    const auto cislo = [&db](const QString& dotaz) {
        QSqlQuery q(db);
        if (!q.exec(dotaz) || !q.next())
            throw tk::DatabaseError(q.lastError().text());
        return q.value(0).toLongLong();
    };
    // The program reads and writes the one parameter row; without it the window stays locked for good.
    const qint64 parametru = cislo(QStringLiteral("select count(*) from ParamP"));
    if (parametru != 1)
        throw tk::DatabaseError(
            QStringLiteral("Záloha musí mít právě jeden řádek parametrů (tabulka ParamP), má jich %1.")
                .arg(parametru));
    for (const TabulkaKL& t : TabulkyObnovy())
        for (const tk::ColumnDef& c : t.sloupce) {
            if (c.identitySeed <= 0)
                continue;
            const qint64 mimo = cislo(QStringLiteral("select count(*) from %1 where %2<1 or %2>%3")
                                          .arg(t.nazev, c.name)
                                          .arg(kNejvyssiIdentita));
            if (mimo > 0)
                throw tk::DatabaseError(
                    QStringLiteral(
                        "Záloha: čísla řádků %1 tabulky %2 leží mimo rozsah 1 až %3, který program "
                        "používá.")
                        .arg(c.name, t.nazev)
                        .arg(kNejvyssiIdentita));
        }
}

namespace {

// Whether the database `katalog` is known not to exist: asked of the server's master catalogue (SQLite:
// its folder). Throws DatabaseError when that cannot be told.
bool ZnamoZeChybi(TDmKL& dm, const tk::IniFile& IniSoubor, const QString& engine) {
    tk::Connection master(QStringLiteral("KalendoHesloObnovyMaster"));
    master.setEngine(tk::makeEngine(engine));
    master.setReadOnly(true);
    master.setConnectionString(
        RetezecPripojeni(IniSoubor, QStringLiteral("master"), VychoziDataSource(engine, dm.SlozkaProgramu)));
    master.open();
    return !master.catalogExists(kKatalog);
}

// Whether the database open on `spojeni` is known to lack the table: its list of tables was read and
// the table is not in it.
bool ChybiTabulka(tk::Connection& spojeni, const QString& tabulka) {
    const QStringList tabulky = spojeni.database().tables();
    return !tabulky.isEmpty() && !tabulky.contains(tabulka, Qt::CaseInsensitive);
}

} // namespace

HesloObnovy HesloObnovovaneDatabaze(TDmKL& dm, const tk::IniFile& IniSoubor) {
    using Stav = HesloObnovy::Stav;
    const QString engine = KLEngine(IniSoubor);
    std::shared_ptr<tk::Engine> stroj = tk::makeEngine(engine);
    if (!stroj)
        return {Stav::Nelze, {}, QStringLiteral("Neznámý databázový stroj: ") + engine};
    tk::Connection spojeni(QStringLiteral("KalendoHesloObnovy"));
    spojeni.setEngine(std::move(stroj));
    spojeni.setReadOnly(true);
    spojeni.setConnectionString(
        RetezecPripojeni(IniSoubor, kKatalog, VychoziDataSource(engine, dm.SlozkaProgramu)));
    // A missing or damaged database has nothing to protect: a clinic must still be able to recover. Any
    // other failure (the server away, a login refused, a database busy) stops the restore, so that a
    // healthy database is never replaced without its password.
    try {
        spojeni.open();
    } catch (const tk::NotADatabaseError&) {
        return {};
    } catch (const tk::DatabaseError& e) {
        try {
            if (ZnamoZeChybi(dm, IniSoubor, engine))
                return {};
        } catch (const tk::DatabaseError&) {
        }
        return {Stav::Nelze, {}, e.message()};
    }
    const auto precti = [&](const QString& dotaz, const QString& tabulka,
                            tk::FieldType typ) -> std::optional<QList<QVariantList>> {
        try {
            return spojeni.select(dotaz, {}, {typ}, 1);
        } catch (const tk::NotADatabaseError&) {
            return std::nullopt; // damaged
        } catch (const tk::DatabaseError&) {
            if (ChybiTabulka(spojeni, tabulka))
                return std::nullopt; // not the program's database
            throw;
        }
    };
    try {
        const auto verze = precti(QStringLiteral("select VerDatP from VerDatP"), QStringLiteral("VerDatP"),
                                  tk::FieldType::Integer);
        if (!verze || verze->isEmpty() || verze->front().value(0).toInt() != kAktualniVerzeDat)
            return {};
        const auto heslo = precti(QStringLiteral("select Heslo from ParamP"), QStringLiteral("ParamP"),
                                  tk::FieldType::String);
        if (!heslo || heslo->isEmpty())
            return {};
        return {Stav::Heslo, heslo->front().value(0).toString(), {}};
    } catch (const tk::DatabaseError& e) {
        return {Stav::Nelze, {}, e.message()};
    }
}

void UklidPoObnove(TDmKL& dm) {
    try {
        dm.SpojeniKL->removeRestoreLeftovers(kKatalog);
    } catch (const tk::DatabaseError&) {
        // Left for the next start or restore.
    }
}

void ObnovKL(TDmKL& dm, const QString& slozkaProgramu, const QString& soubor, const tk::Progress& prubeh) {
    tk::RestoreRequest r = PozadavekObnovy(slozkaProgramu, soubor, prubeh);
    // The backup's rows alone, into the program's own tables: a file from elsewhere brings no trigger,
    // view, function or table of its own.
    if (dm.SpojeniKL->engine() && dm.SpojeniKL->engine()->name() == QLatin1String("pgsql"))
        r.schema = tk::PgsqlDialect::blankInsensitiveComparisons();
    r.schema << PrikazyPrazdneDatabaze(dm.SpojeniKL->dialect());
    for (const TabulkaKL& t : TabulkyObnovy())
        r.tables.emplace_back(t.nazev, t.sloupce);
    r.optionalTables << TabulkaHistorie().nazev << TabulkaCekatelu().nazev;
    // The history tells where its trail was replaced, whatever history the backup brought.
    const QString idPc = tk::cutText(dm.IdPc, 10);
    const QString cas = dm.SpojeniKL->dialect().serverNow();
    const QString nazev = QFileInfo(QDir::fromNativeSeparators(soubor)).fileName();
    r.finish = [idPc, cas, nazev](QSqlDatabase& db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("select count(*) from Reserve")) || !q.next())
            throw tk::DatabaseError(q.lastError().text());
        const qint64 radku = q.value(0).toLongLong();
        q.finish();
        q.prepare(QStringLiteral("insert into Historie (Cas,IdPc,Akce,Objekt,RCPacienta,Pred,Po) values "
                                 "(%1,?,?,?,?,?,?)")
                      .arg(cas));
        for (const QString& v :
             {idPc, akce::Obnova, QString(QLatin1String("")), QString(QLatin1String("")),
              QString(QLatin1String("")),
              tk::cutText(QStringLiteral("Soubor: %1; Řádků: %2").arg(nazev).arg(radku), 250)})
            q.addBindValue(v);
        if (!q.exec())
            throw tk::DatabaseError(q.lastError().text());
    };
    dm.SpojeniKL->restoreDatabase(r);
}

void SmazRezervacePred(TDmKL& dm, const QDate& den) {
    // The history stays: it is the record of who did what, which outlives the bookings it tells of.
    dm.SpojeniKL->inTransaction([&] {
        const QString podminka = dm.SpojeniKL->dialect().before(QStringLiteral("DatumCas"), den);
        const int pocet = dm.SpojeniKL->execute(QStringLiteral("delete from Reserve where ") + podminka, {});
        ZaznamHistorie z;
        z.akce = akce::Redukce;
        z.datumCas = tk::fromDate(den);
        z.pred = QStringLiteral("Řádků: %1; před dnem: %2")
                     .arg(pocet)
                     .arg(den.toString(QStringLiteral("d.M.yyyy")));
        dm.historie().ZapisHistorii(z);
    });
}

void UvolniMisto(TDmKL& dm, const tk::Progress& prubeh) {
    dm.SpojeniKL->reclaimSpace(kKatalog, prubeh);
}

void OpravVlastnika(TDmKL& dm) {
    dm.SpojeniKL->setOwner(QStringLiteral("resv"));
}

void TUdrzbaDat::Zalohuj(const QString& soubor, const tk::Progress& prubeh) {
    ZalohujKL(dm_, soubor, prubeh);
}

void TUdrzbaDat::ZapisDatumZalohy(tk::TDateTime dnes) {
    ::ZapisDatumZalohy(dm_, dnes);
}

tk::TDateTime TUdrzbaDat::DatumZalohy() const {
    return dm_.ciselniky().QParamPZaloha->asDateTime();
}

HesloObnovy TUdrzbaDat::HesloObnovovaneDatabaze(const tk::IniFile& IniSoubor) {
    return ::HesloObnovovaneDatabaze(dm_, IniSoubor);
}

void TUdrzbaDat::Odpoj() {
    dm_.SpojeniKL->close();
    dm_.SpojeniKN->close();
}

void TUdrzbaDat::PripravKatalog(const tk::IniFile& IniSoubor) {
    PripravSpojeniMaster(dm_, IniSoubor);
}

bool TUdrzbaDat::OtevriKatalog() {
    dm_.SpojeniKL->open();
    return dm_.SpojeniKL->isOpen();
}

void TUdrzbaDat::Obnov(const QString& slozkaProgramu, const QString& soubor, const tk::Progress& prubeh) {
    ObnovKL(dm_, slozkaProgramu, soubor, prubeh);
}

void TUdrzbaDat::ZavriKatalog() {
    dm_.SpojeniKL->close();
}

bool TUdrzbaDat::RezervaceSePise() const {
    return dm_.rezervace().QReserve->isEditing();
}

void TUdrzbaDat::Redukuj(const QDate& den, const tk::Progress& prubeh) {
    SmazRezervacePred(dm_, den);
    UvolniMisto(dm_, prubeh);
    dm_.rezervace().QReserve->requery();
}

void TUdrzbaDat::OpravVlastnika() {
    ::OpravVlastnika(dm_);
}
