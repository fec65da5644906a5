/*
 * Asks the CUPS service whether a named printer can take jobs, and reads CUPS's last error to tell
 * whether the job just sent was refused. Both functions return an empty string when nothing stands
 * in the way, so callers only need to test it for emptiness.
 */
#include "reports/RvTiskarna.h"

#include <cups/cups.h>

#include <cstring>

namespace rv {

namespace {

// The printer-state values of the print protocol.
constexpr int kZastavena = 5;

// cupsGetOption searches the destination's option list; a missing option gives a null QString,
// which toInt turns into 0 and which never equals "false", so a missing option counts as no
// obstacle.
QString volba(const cups_dest_t* d, const char* nazev) {
    const char* v = cupsGetOption(nazev, d->num_options, d->options);
    return v ? QString::fromUtf8(v) : QString();
}

} // namespace

QString prekazkaTiskarny(const QString& tiskarna) {
    const QByteArray jmeno = tiskarna.toUtf8();
    cups_dest_t* d = cupsGetNamedDest(CUPS_HTTP_DEFAULT, jmeno.constData(), nullptr);
    if (!d) {
        // No answer at all (no service) is not the printer's fault; a service that answers without the
        // printer means it is gone.
        if (cupsLastError() == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || cupsLastError() == IPP_STATUS_OK)
            return QString();
        return QStringLiteral("Tiskárna „%1“ není k dispozici.").arg(tiskarna);
    }
    const QString prijima = volba(d, "printer-is-accepting-jobs");
    const int stav = volba(d, "printer-state").toInt();
    const QString zprava = volba(d, "printer-state-message").trimmed();
    // The three options are copied into QStrings first, because d and its option strings are freed
    // here.
    cupsFreeDests(1, d);
    const QString duvod = zprava.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(zprava);
    // Refusal is tested before the stopped state, so a printer that is both stopped and refusing
    // is reported as refusing.
    if (prijima.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Tiskárna „%1“ nepřijímá tiskové úlohy%2.").arg(tiskarna, duvod);
    if (stav == kZastavena)
        return QStringLiteral("Tiskárna „%1“ je zastavena%2.").arg(tiskarna, duvod);
    return QString();
}

QString odmitnutiUlohy(const QString& tiskarna) {
    const ipp_status_t s = cupsLastError();
    // The successful IPP status codes sort at or below this value, so only a higher status counts
    // as a refusal.
    if (s <= IPP_STATUS_OK_EVENTS_COMPLETE)
        return QString();
    // When CUPS gives no text, the message falls back to the numeric status.
    const char* text = cupsLastErrorString();
    return QStringLiteral("Tiskárna „%1“ úlohu nepřijala (%2).")
        .arg(tiskarna, text && *text ? QString::fromUtf8(text) : QString::number(int(s)));
}

} // namespace rv
