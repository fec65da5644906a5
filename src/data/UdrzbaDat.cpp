#include "UdrzbaDat.h"

#include "data/DmKL.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"

#include "toolkit/core/Connection.h"
#include "toolkit/core/Errors.h"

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
    tk::Dataset& p = *dm.QParamP;
    p.edit();
    dm.QParamPZaloha->setAsDateTime(tk::dateOf(dnes));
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

std::optional<QString> HesloObnovovaneDatabaze(TDmKL& dm, const tk::IniFile& IniSoubor) {
    const QString engine = KLEngine(IniSoubor);
    std::shared_ptr<tk::Engine> stroj = tk::makeEngine(engine);
    if (!stroj)
        return std::nullopt;
    tk::Connection spojeni(QStringLiteral("KalendoHesloObnovy"));
    spojeni.setEngine(std::move(stroj));
    spojeni.setReadOnly(true);
    spojeni.setConnectionString(
        RetezecPripojeni(IniSoubor, kKatalog, VychoziDataSource(engine, dm.SlozkaProgramu)));
    try {
        spojeni.open();
        const QList<QVariantList> verze =
            spojeni.select(QStringLiteral("select VerDatP from VerDatP"), {}, {tk::FieldType::Integer}, 1);
        if (verze.isEmpty() || verze.front().value(0).toInt() != kAktualniVerzeDat)
            return std::nullopt;
        const QList<QVariantList> heslo =
            spojeni.select(QStringLiteral("select Heslo from ParamP"), {}, {tk::FieldType::String}, 1);
        if (heslo.isEmpty())
            return std::nullopt;
        return heslo.front().value(0).toString();
    } catch (const tk::DatabaseError&) {
        return std::nullopt; // missing, damaged or away: nothing to protect, the clinic recovers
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
        dm.ZapisHistorii(z);
    });
}

void UvolniMisto(TDmKL& dm, const tk::Progress& prubeh) {
    dm.SpojeniKL->reclaimSpace(kKatalog, prubeh);
}

void OpravVlastnika(TDmKL& dm) {
    dm.SpojeniKL->setOwner(QStringLiteral("resv"));
}
