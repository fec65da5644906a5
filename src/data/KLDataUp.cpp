#include "KLDataUp.h"

#include "data/DmKL.h"
#include "data/rezervace/Rezervace.h"
#include "data/vytizeni/Vytizeni.h"
#include "toolkit/core/Clock.h"
#include "toolkit/core/SqlQuote.h"

#include <QSqlDatabase>
#include <algorithm>

namespace {

tk::ColumnDef col(const char* name, const char* type) {
    return tk::ColumnDef{QString::fromLatin1(name), QString::fromLatin1(type), false, 0, QString()};
}

tk::ColumnDef bit0(const char* name) {
    return tk::ColumnDef{QString::fromLatin1(name), QStringLiteral("bit"), false, 0, QStringLiteral("'0'")};
}

// A text that is never NULL: free slots and cancelled bookings hold empty text, which the lists and the
// week calendar look for.
tk::ColumnDef text(const char* name, const char* type) {
    tk::ColumnDef c = col(name, type);
    c.notNullDefault = QStringLiteral("''");
    return c;
}

tk::ColumnDef key(const char* name, const char* type, int identitySeed = 0) {
    return tk::ColumnDef{QString::fromLatin1(name), QString::fromLatin1(type), true, identitySeed, QString()};
}

void vykonej(TDmKL& dm, const QString& prikaz) {
    dm.PrikazKL->setCommandText(prikaz);
    dm.PrikazKL->execute();
}

void vykonej(TDmKL& dm, const QStringList& prikazy) {
    for (const QString& p : prikazy)
        vykonej(dm, p);
}

int skalar(TDmKL& dm, const QString& dotaz) {
    tk::Dataset& q = *dm.QPom;
    q.close();
    q.setSql(dotaz);
    q.open();
    const int n = q.isEmpty() || q.fields().empty() ? 0 : q.fields().front()->asInteger();
    q.close();
    return n;
}

const QString kVlozeniParamP =
    QStringLiteral("insert into ParamP (PrOdH,PrOdM,PrDoH,PrDoM,PPOdH,PPOdM,PPDoH,PPDoM,So,Ne,Sv,Heslo,DbKN)"
                   " values (8,0,16,30,11,30,12,30,0,0,0,'',0)");

} // namespace

std::vector<TabulkaKL> TabulkyVerze1() {
    return {
        {QStringLiteral("ParamP"),
         {col("PrOdH", "int"), col("PrOdM", "int"), col("PrDoH", "int"), col("PrDoM", "int"),
          col("PPOdH", "int"), col("PPOdM", "int"), col("PPDoH", "int"), col("PPDoM", "int"), bit0("So"),
          bit0("Ne"), bit0("Sv"), col("Heslo", "varchar(10)"), bit0("DbKN"), col("Zaloha", "datetime")}},
        {QStringLiteral("Objekt"),
         {key("Kod", "char(5)"), col("Nazev", "varchar(50)"), col("Interval", "int"), col("KPr", "char(2)"),
          bit0("Gpp"), bit0("Gin"), bit0("So"), bit0("Ne"), bit0("Sv")}},
        {QStringLiteral("Svatek"), {key("Datum", "datetime"), col("Nazev", "varchar(50)")}},
        {QStringLiteral("Pracov"),
         {key("Kod", "char(2)"), col("Titul", "varchar(6)"), col("Prijmeni", "varchar(20)"),
          col("Jmeno", "varchar(15)")}},
        {QStringLiteral("Pacienti"),
         {key("IDPacienta", "int", 11), col("RC", "varchar(10)"), col("Titul", "varchar(6)"),
          col("Prijmeni", "varchar(20)"), col("Jmeno", "varchar(15)"), col("Ulice", "varchar(40)"),
          col("Misto", "varchar(40)"), col("PSC", "char(5)"), col("DatNar", "datetime"),
          col("KodZP", "char(3)"), col("Telefon", "varchar(30)"), col("Mail", "varchar(40)"),
          col("Poznamka", "text")}},
        {QStringLiteral("BlokRes"),
         {col("Objekt", "varchar(5)"), col("Datum", "datetime"), col("IdPC", "varchar(10)")}},
        {QStringLiteral("Reserve"),
         {key("IDRes", "int", 1), col("Objekt", "char(5)"), col("DatumCas", "datetime"), col("Doba", "int"),
          text("RCPacienta", "varchar(10)"), text("JmenoPac", "varchar(30)"), col("PKZadanky", "int"),
          col("KodPrac", "char(2)"), bit0("Hotovo")}},
    };
}

namespace {
QStringList tabulkyVerze1(const tk::SqlDialect& dialect, bool sParametry) {
    QStringList out;
    for (const TabulkaKL& t : TabulkyVerze1()) {
        out << dialect.createTable(t.nazev, t.sloupce);
        if (sParametry && t.nazev == QLatin1String("ParamP"))
            out << kVlozeniParamP;
        // At most one lock row per workplace-day, whatever the stations do.
        if (t.nazev == QLatin1String("BlokRes"))
            out << dialect.createIndex(QStringLiteral("IxBlokResDen"), t.nazev,
                                       {QStringLiteral("Objekt"), QStringLiteral("Datum")}, true);
    }
    return out << IndexyVyhledavani(dialect);
}

const TabulkaKL kVerDatP{QStringLiteral("VerDatP"), {col("VerDatP", "int")}};
} // namespace

QStringList PrikazyVerze1(const tk::SqlDialect& dialect) {
    return tabulkyVerze1(dialect, true);
}

std::vector<TabulkaKL> TabulkyObnovy() {
    std::vector<TabulkaKL> out{kVerDatP};
    for (const TabulkaKL& t : TabulkyVerze1())
        out.push_back(t);
    out.push_back(TabulkaHistorie());
    out.push_back(TabulkaCekatelu());
    return out;
}

QStringList PrikazyPrazdneDatabaze(const tk::SqlDialect& dialect) {
    return dialect.createTable(kVerDatP.nazev, kVerDatP.sloupce) + tabulkyVerze1(dialect, false) +
           PrikazyHistorie(dialect) + PrikazyCekatelu(dialect);
}

TabulkaKL TabulkaHistorie() {
    return {QStringLiteral("Historie"),
            {key("IDHist", "int", 1), col("Cas", "datetime"), text("IdPc", "varchar(10)"),
             text("Akce", "varchar(20)"), text("Objekt", "char(5)"), col("DatumCas", "datetime"),
             col("IDRes", "int"), text("RCPacienta", "varchar(10)"), text("Pred", "varchar(250)"),
             text("Po", "varchar(250)")}};
}

QStringList IndexyHistorie(const tk::SqlDialect& dialect) {
    // The window lists a workplace-day, a client, a station or the changes of some days, newest first.
    const std::vector<std::pair<QString, QStringList>> indexy{
        {QStringLiteral("IxHistorieDen"), {QStringLiteral("Objekt"), QStringLiteral("DatumCas")}},
        {QStringLiteral("IxHistorieRC"), {dialect.comparedText(QStringLiteral("RCPacienta"))}},
        {QStringLiteral("IxHistorieIdPc"), {dialect.comparedText(QStringLiteral("IdPc"))}},
        {QStringLiteral("IxHistorieCas"), {QStringLiteral("Cas")}},
    };
    QStringList out;
    // SQL Server gets no index of the layout it already has; this table is new there too.
    const bool mssql = dynamic_cast<const tk::MssqlDialect*>(&dialect) != nullptr;
    for (const auto& [nazev, sloupce] : indexy)
        out << (mssql ? QStringList{QStringLiteral("if not exists (select * from sys.indexes where name=%1) "
                                                   "create index %2 on Historie (%3)")
                                        .arg(tk::sqlText(nazev), nazev, sloupce.join(QLatin1Char(',')))}
                      : dialect.createIndex(nazev, QStringLiteral("Historie"), sloupce, false));
    return out;
}

QStringList PrikazyHistorie(const tk::SqlDialect& dialect) {
    const TabulkaKL t = TabulkaHistorie();
    return dialect.createTable(t.nazev, t.sloupce) + IndexyHistorie(dialect);
}

TabulkaKL TabulkaCekatelu() {
    return {QStringLiteral("Cekatele"),
            {key("IDCek", "int", 1), text("RCPacienta", "varchar(10)"), text("JmenoPac", "varchar(30)"),
             text("Objekt", "varchar(5)"), bit0("Po"), bit0("Ut"), bit0("St"), bit0("Ct"), bit0("Pa"),
             bit0("So"), bit0("Ne"), text("CasOd", "varchar(5)"), text("CasDo", "varchar(5)"),
             col("DatumOd", "datetime"), col("DatumDo", "datetime"), bit0("Priorita"),
             text("Poznamka", "varchar(60)"), col("Zadano", "datetime"), text("IdPc", "varchar(10)")}};
}

QStringList IndexyCekatelu(const tk::SqlDialect& dialect) {
    // The count of a slot tests the workplace (its own or any, stored empty) and the start of the time
    // window; the weekday and the dates are tested on the few rows left. The workplace as its equality
    // test compares it.
    const QString nazev = QStringLiteral("IxCekateleTermin");
    const QStringList sloupce{dialect.comparedText(QStringLiteral("Objekt")), QStringLiteral("CasOd")};
    if (dynamic_cast<const tk::MssqlDialect*>(&dialect) != nullptr)
        return {QStringLiteral("if not exists (select * from sys.indexes where name=%1) "
                               "create index %2 on Cekatele (%3)")
                    .arg(tk::sqlText(nazev), nazev, sloupce.join(QLatin1Char(',')))};
    return dialect.createIndex(nazev, QStringLiteral("Cekatele"), sloupce, false);
}

QStringList PrikazyCekatelu(const tk::SqlDialect& dialect) {
    const TabulkaKL t = TabulkaCekatelu();
    return dialect.createTable(t.nazev, t.sloupce) + IndexyCekatelu(dialect);
}

QStringList IndexyVyhledavani(const tk::SqlDialect& dialect) {
    QStringList out;
    // The list and the week calendar select by day, and by workplace and day; a client's reservations and
    // the client's name by birth number are looked up at every keystroke.
    out << dialect.createIndex(QStringLiteral("IxReserveDatumCas"), QStringLiteral("Reserve"),
                               {QStringLiteral("DatumCas")}, false);
    out << dialect.createIndex(QStringLiteral("IxReserveObjekt"), QStringLiteral("Reserve"),
                               {QStringLiteral("Objekt"), QStringLiteral("DatumCas")}, false);
    out << dialect.createIndex(QStringLiteral("IxReserveRCPacienta"), QStringLiteral("Reserve"),
                               {QStringLiteral("RCPacienta"), QStringLiteral("DatumCas")}, false);
    out << dialect.createIndex(QStringLiteral("IxPacientiRC"), QStringLiteral("Pacienti"),
                               {QStringLiteral("RC")}, false);
    // Where an equality test of a birth number compares a function of it, the look-ups need an index on
    // that value.
    const QString rcPacienta = dialect.comparedText(QStringLiteral("RCPacienta"));
    if (rcPacienta != QLatin1String("RCPacienta"))
        out << dialect.createIndex(QStringLiteral("IxReserveRCText"), QStringLiteral("Reserve"),
                                   {rcPacienta, QStringLiteral("DatumCas")}, false);
    const QString rc = dialect.comparedText(QStringLiteral("RC"));
    if (rc != QLatin1String("RC"))
        out << dialect.createIndex(QStringLiteral("IxPacientiRCText"), QStringLiteral("Pacienti"), {rc},
                                   false);
    // A workplace's reservations over all time are counted (the list's length) from this index alone, with
    // no birth number to test. It replaces an index on (Objekt, RCPacienta) made for the same count, which
    // both engines' planners would still prefer, though it tests every row's birth number. A list with no
    // workplace cannot use it ("Objekt is not null" follows only from a workplace's test): SQLite would
    // otherwise read such a list through it and sort it all.
    const QStringList bezZnacek = dialect.createPartialIndex(
        QStringLiteral("IxReserveObjektBezZnacek"), QStringLiteral("Reserve"), {QStringLiteral("Objekt")},
        QStringLiteral("Objekt is not null and ") + BezZnacekDne(dialect));
    if (!bezZnacek.isEmpty())
        out << QStringLiteral("drop index if exists IxReserveObjektRC") << bezZnacek;
    // The occupancy of a period (Vytizeni.h) reads every slot of it: this index alone holds all it reads,
    // without the markers it leaves out (on SQLite in the order of its groups).
    out << dialect.createPartialIndex(QStringLiteral("IxReserveVytizeni"), QStringLiteral("Reserve"),
                                      SloupceIndexuVytizeni(dialect), PodminkaIndexuVytizeni(dialect));
    return out;
}

QStringList IndexKlientuPodleJmena(tk::Connection& spojeni) {
    // The clients' list by name is read a block at a time in Czech order, and the search box asks how
    // many names come before the text typed: both through this index, in the collation the list orders
    // by. An engine without one keeps its order and reads the list whole.
    if (!spojeni.ordersCzech() || spojeni.dialect().limitOffset().isEmpty())
        return {};
    return spojeni.dialect().createIndex(QStringLiteral("IxPacientiJmeno"), QStringLiteral("Pacienti"),
                                         {spojeni.czechOrder(QStringLiteral("Prijmeni")),
                                          spojeni.czechOrder(QStringLiteral("Jmeno")),
                                          QStringLiteral("IDPacienta")},
                                         false);
}

QString SlozkaDatServeru(const QString& slozkaProgramu) {
    // The subfolder is joined with the separator the program's folder ends with.
    const QChar oddelovac = slozkaProgramu.endsWith(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\');
    return slozkaProgramu + QStringLiteral("data") + oddelovac;
}

QStringList PrikazyInstalace(const tk::SqlDialect& dialect) {
    return dialect.createTable(kVerDatP.nazev, kVerDatP.sloupce)
           << QStringLiteral("insert into VerDatP (VerDatP) values (0)");
}

QString RetezecMaster(const QString& retezecKL) {
    QStringList kusy = retezecKL.split(QLatin1Char(';'));
    for (QString& kus : kusy) {
        if (!kus.trimmed().startsWith(QLatin1String("Data Source"), Qt::CaseInsensitive))
            kus.replace(QLatin1String("Kalendo"), QLatin1String("master"));
    }
    return kusy.join(QLatin1Char(';'));
}

int VerzeDat(TDmKL& dm) {
    tk::Dataset& q = *dm.QPom;
    q.close();
    q.setSql(QStringLiteral("select VerDatP from VerDatP"));
    q.open();
    int verze = 0;
    if (!q.isEmpty() && !q.fields().empty())
        verze = q.fields().front()->asInteger();
    q.close();
    return verze;
}

void UpGradeDat(TDmKL& dm, bool& ok, const DataUpHooks& hooks) {
    const int verze = VerzeDat(dm);
    if (verze > kAktualniVerzeDat)
        dm.Ohlas(QStringLiteral("Data pochází z vyšší verze programu Kalendo."));

    // Only version 0 has a step; a negative version gets the notice and the report of the version it
    // still has, and is then refused by the caller like a higher one. Nothing is written to it.
    if (verze < kAktualniVerzeDat) {
        if (hooks.ukazUpgrade)
            hooks.ukazUpgrade();
        tk::waiter().processEvents();
        try {
            // All or nothing: a step that fails half-way would leave tables behind that make every later
            // attempt fail at its first statement.
            if (verze == 0)
                dm.SpojeniKL->inTransaction([&dm] {
                    vykonej(dm, PrikazyVerze1(dm.SpojeniKL->dialect()));
                    tk::Dataset& q = *dm.QPom;
                    q.close();
                    q.setSql(QStringLiteral("select VerDatP from VerDatP"));
                    q.open();
                    q.edit(); // a table without its row gets one
                    q.fields().front()->setAsInteger(1);
                    q.post();
                    q.close();
                });
        } catch (...) {
            dm.QPom->close();
            if (hooks.skryjUpgrade)
                hooks.skryjUpgrade();
            throw;
        }
        if (hooks.skryjUpgrade)
            hooks.skryjUpgrade();
        dm.Ohlas(QStringLiteral("Byl proveden UpGrade dat Kalendo na verzi ") +
                 QString::number(VerzeDat(dm)) + QLatin1Char('.'));
    }

    if (VerzeDat(dm) == kAktualniVerzeDat) {
        // A standby is a copy of a primary that made the repairs and the tables already, and takes no
        // changes.
        if (!dm.SpojeniKL->onReadOnlyServer())
            OpravaDat(dm);
        ok = true;
    }
}

void OpravaDat(TDmKL& dm) {
    // Free slots written with NULL instead of empty texts by an earlier build: no list found them free.
    // Only where the columns still accept NULL: a server reads every row for the test even where the
    // column refuses NULL, most of a second at each start among ten million reservations.
    const tk::SqlDialect& dialect = dm.SpojeniKL->dialect();
    const QString textySNull = dialect.nullableCount(
        QStringLiteral("Reserve"), {text("RCPacienta", "varchar(10)"), text("JmenoPac", "varchar(30)")});
    if (textySNull.isEmpty() || skalar(dm, textySNull) > 0) {
        vykonej(dm, QStringLiteral("update Reserve set RCPacienta='' where RCPacienta is null"));
        vykonej(dm, QStringLiteral("update Reserve set JmenoPac='' where JmenoPac is null"));
    }

    // Tables of an earlier layout whose keys or texts accepted NULL get the rules of the current one. A
    // table that already holds a row without a key is left as it is rather than lose that row.
    for (const TabulkaKL& t : TabulkyVerze1()) {
        const QString dotaz = dialect.nullableCount(t.nazev, t.sloupce);
        if (dotaz.isEmpty() || skalar(dm, dotaz) == 0)
            continue;
        QStringList klice;
        for (const tk::ColumnDef& c : t.sloupce)
            if (c.primaryKey)
                klice << c.name + QStringLiteral(" is null");
        if (!klice.isEmpty() &&
            skalar(dm, QStringLiteral("select count(*) from ") + t.nazev + QStringLiteral(" where ") +
                           klice.join(QStringLiteral(" or "))) > 0)
            continue;
        dm.SpojeniKL->inTransaction([&] { vykonej(dm, dialect.rebuildTable(t.nazev, t.sloupce)); });
    }

    // Databases made before an index was added get it now (each statement leaves an existing one alone,
    // and the one superseded goes); after the repairs, since a table made anew has none.
    vykonej(dm, IndexyVyhledavani(dm.SpojeniKL->dialect()));
    vykonej(dm, IndexKlientuPodleJmena(*dm.SpojeniKL));

    // Databases made before the history get its table; the data version stays.
    const QStringList tabulky = dm.SpojeniKL->database().tables();
    const auto ma = [&tabulky](const char* nazev) {
        return std::any_of(tabulky.begin(), tabulky.end(), [nazev](const QString& t) {
            return t.compare(QLatin1String(nazev), Qt::CaseInsensitive) == 0;
        });
    };
    vykonej(dm, ma("Historie") ? IndexyHistorie(dialect) : PrikazyHistorie(dialect));
    // Likewise the waiting list.
    vykonej(dm, ma("Cekatele") ? IndexyCekatelu(dialect) : PrikazyCekatelu(dialect));
}

void InstalaceKL(TDmKL& dm, const DataUpHooks& hooks) {
    tk::Connection& spojeni = *dm.SpojeniKL;
    const QString retezec = RetezecMaster(spojeni.connectionString());
    spojeni.close();
    spojeni.setConnectionString(retezec);
    spojeni.open();

    int citac = 0;
    if (spojeni.isOpen()) {
        const QString kalendo = QStringLiteral("Kalendo");
        spojeni.useCatalog(QStringLiteral("master"));
        citac = 1;
        spojeni.createCatalog(kalendo, SlozkaDatServeru(dm.SlozkaProgramu));
        citac = 2;
        spojeni.useCatalog(kalendo);
        vykonej(dm, PrikazyInstalace(spojeni.dialect()));
        // The owner is always the built-in login, whatever login the settings file names.
        spojeni.setOwner(QStringLiteral("resv"), kalendo);
        citac = 3;
    }
    if (citac < 3)
        dm.Ohlas(QStringLiteral("Instalace Kalendo NEPROBĚHLA dobře."));
    else
        dm.Ohlas(QStringLiteral("Databáze Kalendo byla vytvořena.\r\n       Spusťte znovu "
                                "program!\r\nNejdříve pak nastavte číselníky."));
    spojeni.close();
    if (hooks.ukonciProgram)
        hooks.ukonciProgram();
}
