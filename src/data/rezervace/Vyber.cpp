/*
 * Builds the reservation list's query from a selection and picks the universal button's mode. The
 * query starts with "where 1=1" so that each active filter adds one "and" clause. Date tests come
 * from tk::SqlDialect and texts are quoted by tk::sqlText. urciRezimTlacitka needs to know whether
 * the list is empty, so it runs after the list is built.
 */
#include "Vyber.h"

#include "toolkit/core/SqlQuote.h"

QStringList sestavSeznamSql(const Vyber& v, int rezim, const tk::SqlDialect& dialect, tk::TDateTime now) {
    const QString sloupec = QStringLiteral("DatumCas");
    QStringList lines{QStringLiteral("select * from Reserve"), QStringLiteral("where 1=1")};
    // Qt numbers the days 1 for Monday to 7 for Sunday, and the week bounds below are shifted from
    // this.
    const int denTydne = v.datum.dayOfWeek();
    switch (v.obdobi) {
    case Obdobi::Den:
        lines << QStringLiteral("and ") + dialect.dayEquals(sloupec, v.datum);
        break;
    case Obdobi::Tyden:
        // The open interval from Monday 00:00 to the next Monday 00:00 of the date's week.
        lines << QStringLiteral("and DatumCas>") + dialect.dateShifted(v.datum, 1, denTydne);
        lines << QStringLiteral("and DatumCas<") + dialect.dateShifted(v.datum, 8, denTydne);
        break;
    case Obdobi::Mesic:
        lines << QStringLiteral("and ") + dialect.monthEquals(sloupec, v.datum.month());
        lines << QStringLiteral("and ") + dialect.yearEquals(sloupec, v.datum.year());
        break;
    case Obdobi::Rok:
        lines << QStringLiteral("and ") + dialect.yearEquals(sloupec, v.datum.year());
        break;
    case Obdobi::Vse:
        break;
    }
    // Only in client-print mode with occupied rows shown is the list cut to today onwards.
    if (rezim == RezimTiskK && v.zobrazeni == Zobrazeni::Obsazene)
        lines << QStringLiteral("and ") + dialect.fromToday(sloupec, now);
    // Only a workplace-day's list keeps the day and pause marker rows.
    if (!v.denPracoviste())
        lines << QStringLiteral("and ") + BezZnacekDne(dialect);
    if (v.obj)
        lines << QStringLiteral("and Objekt=") + tk::sqlText(v.objKod);
    if (v.rcp)
        lines << QStringLiteral("and RCPacienta=") + tk::sqlText(v.rcpText);
    if (v.kpr)
        lines << QStringLiteral("and KodPrac=") + tk::sqlText(v.kprKod);
    // A free row has a single blank as JmenoPac, and Zobrazeni::Vse adds no test.
    if (v.zobrazeni == Zobrazeni::Volne)
        lines << QStringLiteral("and JmenoPac= ' '");
    else if (v.zobrazeni == Zobrazeni::Obsazene)
        lines << QStringLiteral("and JmenoPac<>' '");
    lines << QStringLiteral("order by DatumCas,Doba,Objekt");
    return lines;
}

QString BezZnacekDne(const tk::SqlDialect& dialect) {
    // Tested on the compared value itself: on PostgreSQL the blank-insensitive operator inside "not in" is
    // a function call for each row and value, which made a workplace's count over all time ten times
    // slower.
    return dialect.comparedText(QStringLiteral("RCPacienta")) + QStringLiteral(" not in('1','2','3','4')");
}

// The new-day rule comes last, so it overrides RezimTiskO. An empty Den list of a named workplace
// with everything shown therefore offers founding the day instead of printing it.
int urciRezimTlacitka(const Vyber& v, bool seznamPrazdny) {
    int rezim = RezimZadny;
    if (v.obdobi == Obdobi::Den && v.obj && !v.rcp && !v.kpr && v.objNazvano)
        rezim = RezimTiskO;
    if (v.obdobi == Obdobi::Den && !v.obj && !v.rcp && v.kpr && v.kprNazvano)
        rezim = RezimTiskP;
    if (v.obdobi == Obdobi::Vse && !v.obj && v.rcp && !v.kpr && v.rcpNazvano)
        rezim = RezimTiskK;
    if (v.obdobi == Obdobi::Den && v.zobrazeni == Zobrazeni::Vse && v.obj && !v.rcp && !v.kpr &&
        v.objNazvano && seznamPrazdny)
        rezim = RezimNovyDen;
    return rezim;
}
