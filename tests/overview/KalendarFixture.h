#pragma once

// Steps shared by the tests of the calendar, the navigation and the universal button: founding a day and
// booking a slot as a user does.

#include "PrehledProgram.h"
#include "support/Ovladac.h"

#include "overview/PKalendar.h"

namespace kltest {

// Working day 8:00-9:00 without a pause: a workplace of 30-minute slots gets two of them.
inline void kratkyDen(TDmKL& dm) {
    execKL(dm, QStringLiteral(
                   "update ParamP set PrOdH=8,PrOdM=0,PrDoH=9,PrDoM=0,PPOdH=0,PPOdM=0,PPDoH=0,PPDoM=0"));
}

// Founds the workplace's day through the universal button, confirming a non-working day.
inline bool zaloz(Prehled& t, const QDate& d, const QString& obj = QStringLiteral("00001"),
                  const QString& nazev = QStringLiteral("Vana")) {
    t.pracovisteDen(obj, d, nazev);
    if (kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text() != QStringLiteral("Nový D"))
        return false;
    if (t.w().GBObdobi->NepracovniDen > 0)
        static_cast<tktest::TestDialogs&>(tk::dialogs()).answerNext(true);
    kltest::klikni(kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy"));
    return kltest::ovladac<QPushButton>(t.w(), "BbTiskNovy")->text() == QStringLiteral("Tisk O");
}

// Moves the list to its row at h:m; with `volny` only to a free slot.
inline bool naCas(Prehled& t, int h, int m, bool volny = false) {
    tk::Dataset& q = *t.dm().rezervace().QReserve;
    const QString cas =
        QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
    for (int r = 1; r <= q.recordCount(); ++r) {
        q.setRecNo(r);
        if (t.dm().rezervace().QReserveVDatCasOd->displayText() == cas &&
            !t.dm().rezervace().QReserveJmenoPac->asString().startsWith(QLatin1String("==")) &&
            (!volny || t.dm().rezervace().QReserveJmenoPac->asString().trimmed().isEmpty()))
            return true;
    }
    return false;
}

// Books the free slot at h:m of the list through the navigator's Edit and Post.
inline bool obsad(Prehled& t, int h, int m, const QString& jmeno,
                  const QString& rc = QStringLiteral("8501011234"), const QString& kpr = QString()) {
    if (!naCas(t, h, m, true))
        return false;
    klientVEvidenci(t.dm(), rc, jmeno);
    kltest::klikni(kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->button(tk::DBNavigator::Edit));
    if (!t.dm().rezervace().QReserve->isEditing())
        return false;
    t.dm().rezervace().QReserveRCPacienta->setAsString(rc);
    t.dm().rezervace().QReserveJmenoPac->setAsString(jmeno);
    if (!kpr.isEmpty())
        t.dm().rezervace().QReserveKodPrac->setAsString(kpr);
    kltest::klikni(kltest::ovladac<tk::DBNavigator>(t.w(), "Navigator")->button(tk::DBNavigator::Post));
    return !t.dm().rezervace().QReserve->isEditing();
}

} // namespace kltest
