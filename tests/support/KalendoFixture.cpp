/*
 * Builds throwaway installations for the tests: a temporary folder with the program folder, the
 * settings file and the report project, plus a database prefix from uniquePrefix that keeps the
 * folder's server databases apart from other tests. createKalendo and createKinemo build the two
 * databases, and createKalendo reads the settings, so any writeIni call has to come first.
 * openKalendo opens Kalendo through the program's own start and reloads clients and reservations
 * in full. execKL and scalarKL run SQL through the module's own objects PrikazKL and QPom, which
 * failOn and klientVEvidenci build on.
 */
#include "KalendoFixture.h"
#include "PdfText.h"

#include "app/ZpravyDat.h"
#include "data/KLConect.h"
#include "data/KLDataUp.h"
#include "data/StartDat.h"
#include "tk_TestEngine.h"
#include "tk_TestEnv.h"
#include "toolkit/core/Connection.h"
#include "toolkit/core/Engine.h"
#include "toolkit/core/Errors.h"
#include "toolkit/core/SqlQuote.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

namespace kltest {

// The cast gives null when the installed dialogs are not the recording test ones, and then nothing
// is cleared.
void clearDialogs() {
    if (auto* d = dynamic_cast<tktest::TestDialogs*>(&tk::dialogs()))
        d->clear();
}

// mkpath also creates the parent folder when one is given. On a server, writeIni with empty text
// writes just a Connect section with the server keys, so the program reaches the server even if a
// test never calls writeIni.
ProgramFolder::ProgramFolder(const QString& parent) : parent_(parent), prefix_(tktest::uniquePrefix()) {
    QDir(root()).mkpath(QStringLiteral("Kalend"));
    // The report project lies beside the program, as the build ships it.
    copyReportProject(slozkaProgramu());
    if (tktest::onServer())
        writeIni(QString());
}

// Only the server databases need dropping here; the temporary folder removes its own files when it
// is destroyed.
ProgramFolder::~ProgramFolder() {
    tktest::dropDatabases(prefix_);
}

QString ProgramFolder::serverKeys() const {
    if (!tktest::onServer())
        return {};
    // The keys use CRLF line ends, and the folder's prefix is carried by the IS key.
    return QStringLiteral("Engine=%1\r\nDataSource=%2\r\nUser=%3\r\nPsw=%4\r\nIS=Database Prefix=%5\r\n")
        .arg(tktest::testEngine(), tktest::pgDataSource(), tktest::pgUser(), tktest::pgPassword(), prefix_);
}

bool ProgramFolder::kalendoExists() const {
    if (!tktest::onServer())
        return QFileInfo(dataFolder() + QStringLiteral("/Kalendo.sqlite")).isFile();
    // The query runs against the master catalog, because the database looked for may not exist. A
    // prefix p is looked up as the database named p followed by kalendo.
    tk::Connection master(QStringLiteral("exists"));
    master.setEngine(tk::makeEngine(tktest::testEngine()));
    master.setConnectionString(tktest::testConnectionString(QString(), QString(), QStringLiteral("master")));
    master.open();
    QSqlQuery q(master.database());
    q.exec(QStringLiteral("select count(*) from pg_database where datname='%1kalendo'").arg(prefix_));
    // A failed query gives no row, so it reads as a missing database.
    return q.next() && q.value(0).toInt() == 1;
}

QString ProgramFolder::root() const {
    // The result always ends in a slash: with parent "a'b" it is the temporary path followed by
    // /a'b/.
    return dir_.path() + QLatin1Char('/') + (parent_.isEmpty() ? QString() : parent_ + QLatin1Char('/'));
}
QString ProgramFolder::slozkaProgramu() const {
    return root() + QStringLiteral("Kalend/");
}
QString ProgramFolder::dataFolder() const {
    return slozkaProgramu() + QStringLiteral("data");
}
QString ProgramFolder::iniPath() const {
    return root() + QStringLiteral("Kinemo.INI");
}

void ProgramFolder::writeIni(const QString& text) {
    QString content = text;
    static const QRegularExpression namesEngine(QStringLiteral(R"((^|\n)\s*Engine\s*=)"),
                                                QRegularExpression::CaseInsensitiveOption);
    // Engine= is matched only at the start of a line and in any case, so text that names its own
    // engine is written unchanged.
    if (tktest::onServer() && !namesEngine.match(text).hasMatch()) {
        static const QRegularExpression section(QStringLiteral(R"((^|\n)\[Connect\][^\n]*\n)"),
                                                QRegularExpression::CaseInsensitiveOption);
        // The header match takes in the rest of its line and the newline, so the keys go just
        // below "[Connect]". A header on the last line with no newline does not match, and a new
        // Connect section is then put at the top.
        const auto m = section.match(content);
        if (m.hasMatch())
            content.insert(m.capturedEnd(), serverKeys());
        else
            content = QStringLiteral("[Connect]\r\n") + serverKeys() + content;
    }
    writeRawIni(content);
}

void ProgramFolder::writeRawIni(const QString& text) {
    QFile f(iniPath());
    // Truncate replaces any earlier settings; a file that cannot be opened throws instead of
    // leaving the old text in place.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw tk::DatabaseError(QStringLiteral("cannot write ") + iniPath());
    f.write(text.toUtf8());
}

void ProgramFolder::removeIni() {
    QFile::remove(iniPath());
}

void ProgramFolder::createKalendo(int version) {
    TDmKL dm(slozkaProgramu());
    UkazujZpravy(dm);
    // The engine and connection string come from the settings just written. On a server these
    // point at the folder's prefix.
    const tk::IniFile settings = ini();
    const QString engine = KLEngine(settings);
    dm.SpojeniKL->setEngine(tk::makeEngine(engine));
    dm.SpojeniKL->setConnectionString(
        RetezecPripojeni(settings, QStringLiteral("Kalendo"), VychoziDataSource(engine, slozkaProgramu())));
    // The installation may show boxes, which are cleared so that a test sees only its own.
    InstalaceKL(dm);
    clearDialogs();
    // Version 0 leaves the database exactly as installed, without connecting again.
    if (version == 0)
        return;
    int chyby = 0;
    // PripojKL reports failures through chyby; any nonzero count means the new database did not
    // open.
    PripojKL(dm, chyby, settings);
    if (chyby != 0)
        throw tk::DatabaseError(QStringLiteral("the created database does not open"));
    if (version == 1) {
        bool ok = false;
        UpGradeDat(dm, ok);
    } else {
        // A plain int; the quoting function would refuse the negative versions some tests need.
        execKL(dm, QStringLiteral("update VerDatP set VerDatP=") + QString::number(version));
    }
    // The connection is closed so that openKalendo or the tests can open the database afresh.
    dm.SpojeniKL->close();
    clearDialogs();
}

void ProgramFolder::createKinemo() {
    createKinemoIn(dataFolder(), prefix_);
}

void createKinemoIn(const QString& dataFolder, const QString& prefix) {
    tk::Connection c(QStringLiteral("KinemoFixture"));
    c.setEngine(tk::makeEngine(tktest::testEngine()));
    // The connection starts on master because the Kinemo catalog does not exist yet; useCatalog
    // then moves into it.
    c.setConnectionString(tktest::testConnectionString(dataFolder, prefix, QStringLiteral("master")));
    c.open();
    c.createCatalog(QStringLiteral("Kinemo"));
    c.useCatalog(QStringLiteral("Kinemo"));
    // The fourth field marks a key and the fifth a seed. IDPacienta has seed 1, so the inserts
    // below leave it out, while Pracov.Kod has no seed and each row supplies it.
    auto column = [](const char* name, const char* type, bool key = false, int seed = 0) {
        return tk::ColumnDef{QString::fromLatin1(name), QString::fromLatin1(type), key, seed, QString()};
    };
    // The sibling program keeps more than these; the program relies only on the columns below.
    for (const QString& s : c.dialect().createTable(
             QStringLiteral("Pacienti"),
             {column("IDPacienta", "int", true, 1), column("RC", "varchar(10)"),
              column("Titul", "varchar(6)"), column("Prijmeni", "varchar(20)"),
              column("Jmeno", "varchar(15)"), column("Ulice", "varchar(40)"), column("PSC", "char(5)"),
              column("Misto", "varchar(40)"), column("DatNar", "datetime"), column("KodZP", "char(3)"),
              column("Telefon", "varchar(30)"), column("Mail", "varchar(40)"), column("Poznamka", "text"),
              column("Pojisteni", "varchar(20)")}))
        c.execute(s);
    for (const QString& s : c.dialect().createTable(
             QStringLiteral("Pracov"), {column("Kod", "char(2)", true), column("Titul", "varchar(6)"),
                                        column("Prijmeni", "varchar(20)"), column("Jmeno", "varchar(15)"),
                                        column("Odbornost", "varchar(20)")}))
        c.execute(s);
    // Two rows go into each table; these are the values the tests look for.
    c.execute(QStringLiteral("insert into Pacienti (RC,Titul,Prijmeni,Jmeno) values "
                             "('8551011234','Ing.','NOVÁKOVÁ','Jana'),('535228123','','DVOŘÁK','Petr')"));
    c.execute(QStringLiteral("insert into Pracov (Kod,Titul,Prijmeni,Jmeno) values "
                             "('01','MUDr.','Malá','Eva'),('02','','Velký','Adam')"));
    c.close();
}

std::unique_ptr<TDmKL> openKalendo(const ProgramFolder& folder) {
    auto dm = std::make_unique<TDmKL>(folder.slozkaProgramu());
    UkazujZpravy(*dm);
    int chyby = 0;
    bool ok = false;
    // Only Otevreno goes on. A wrong version gets its own message, apart from every other failure.
    switch (PripojAOtevriData(*dm, folder.ini(), chyby, ok)) {
    case StartDat::Otevreno:
        break;
    case StartDat::ChybnaVerze:
        throw tk::DatabaseError(QStringLiteral("Kalendo is not at the current version"));
    default:
        throw tk::DatabaseError(QStringLiteral("Kalendo does not open"));
    }
    // The start reads the clients page by page, read only, and no reservation until the first refresh;
    // the tests write their rows through the module, as a list window or the selection does after
    // reading them whole (the reservations: the whole table).
    dm->rezervace().QReserve->close();
    // The query is set while the dataset is closed. It replaces the start's query with the whole
    // table in IDRes order.
    dm->rezervace().QReserve->setSql(QStringLiteral("select * from Reserve order by IDRes"));
    for (tk::Dataset* d : {dm->ciselniky().QPacienti, dm->rezervace().QReserve}) {
        d->close();
        // Turning off fetch on demand makes open read every row at once, instead of page by page.
        d->setFetchOnDemand(false);
        d->open();
    }
    clearDialogs();
    return dm;
}

void execKL(TDmKL& dm, const QString& statement) {
    // The shared command keeps this text after it runs, and the next call overwrites it.
    dm.PrikazKL->setCommandText(statement);
    dm.PrikazKL->execute();
}

QVariant scalarKL(TDmKL& dm, const QString& query) {
    tk::Dataset& q = *dm.QPom;
    // Closing first drops whatever an earlier query left open on QPom, and QPom is closed again
    // before returning.
    q.close();
    q.setSql(query);
    q.open();
    // An empty result gives an invalid QVariant, so toInt() on it gives 0.
    const QVariant v = q.isEmpty() ? QVariant() : q.fields().front()->value();
    q.close();
    return v;
}

void failOn(TDmKL& dm, const QString& event, const QString& table, const QString& condition,
            const QString& message) {
    if (tktest::onServer()) {
        // PostgreSQL needs a trigger function, created here under the fixed name porucha, and the
        // trigger calls it. The condition and the message are spliced in as SQL text.
        execKL(dm, QStringLiteral("create function porucha() returns trigger language plpgsql as $$ begin "
                                  "if %1 then raise exception '%2'; end if; return new; end $$")
                       .arg(condition, message));
        execKL(dm, QStringLiteral(
                       "create trigger Porucha before %1 on %2 for each row execute function porucha()")
                       .arg(event, table));
    } else {
        // SQLite puts the condition in the trigger's WHEN clause, and raise(abort) cancels the
        // statement with the message.
        execKL(dm, QStringLiteral("create trigger Porucha before %1 on %2 when %3 "
                                  "begin select raise(abort,'%4'); end")
                       .arg(event, table, condition, message));
    }
}

void klientVEvidenci(TDmKL& dm, const QString& rc, const QString& prijmeni) {
    // A blank birth number adds nothing. The number is trimmed both for the lookup and for the
    // insert, so " 123 " finds a client stored as "123".
    if (rc.trimmed().isEmpty() ||
        scalarKL(dm,
                 QStringLiteral("select count(*) from Pacienti where RC=%1").arg(tk::sqlText(rc.trimmed())))
                .toInt() > 0)
        return;
    // An existing client is left as it is, surname included; a new one gets its surname cut to 20
    // characters.
    execKL(dm, QStringLiteral("insert into Pacienti (RC,Prijmeni) values (%1,%2)")
                   .arg(tk::sqlText(rc.trimmed()), tk::sqlText(prijmeni.left(20))));
}

} // namespace kltest
