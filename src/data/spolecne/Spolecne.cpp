/*
 * Holds the shared connections and commands as pointers to objects the caller passes in, and sends
 * every notice to the user through the zprava signal. Odmitni sends a notice and then does the
 * silent abort. Hlidej sends a notice when it catches a failure.
 */
#include "Spolecne.h"

#include "toolkit/core/Errors.h"

TSpolecne::TSpolecne(tk::Connection& spojeniKN, tk::Command& prikazKN, tk::Connection& spojeniKL,
                     tk::Command& prikazKL, const QString& slozkaProgramu, QObject* parent)
    : QObject(parent), SpojeniKN(&spojeniKN), PrikazKN(&prikazKN), SpojeniKL(&spojeniKL), PrikazKL(&prikazKL),
      SlozkaProgramu(slozkaProgramu) {
    setObjectName(QStringLiteral("Spolecne"));
}

void TSpolecne::Ohlas(const QString& text, tk::MessageIcon ikona) {
    Q_EMIT zprava(text, ikona);
}

void TSpolecne::Odmitni(const QString& text, tk::MessageIcon ikona) {
    Ohlas(text, ikona);
    tk::abort();
}

bool TSpolecne::Hlidej(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (...) {
        // A failure is told only when a text can be read from it; if none can, the failure is
        // still swallowed and false is returned.
        if (const std::optional<QString> text = tk::messageOf(std::current_exception()))
            Ohlas(*text, tk::MessageIcon::Error);
        return false;
    }
}
