#pragma once

#include "toolkit/core/MessageIcon.h"

#include <QObject>
#include <QString>
#include <functional>

namespace tk {
class Connection;
class Command;
} // namespace tk

// What the data services share, given to each by the data module that composes them: the two
// connections and their commands (owned by the data module), the station's name, the program's folder,
// and the one way a rule tells the user something (zprava), which the windows show.
class TSpolecne : public QObject {
    Q_OBJECT
public:
    TSpolecne(tk::Connection& spojeniKN, tk::Command& prikazKN, tk::Connection& spojeniKL,
              tk::Command& prikazKL, const QString& slozkaProgramu, QObject* parent = nullptr);

    tk::Connection* const SpojeniKN; // the sibling database Kinemo, read only
    tk::Command* const PrikazKN;
    tk::Connection* const SpojeniKL; // the program's own database Kalendo
    tk::Command* const PrikazKL;

    // The program's folder with a trailing separator.
    QString SlozkaProgramu;
    // The station identifier written into lock and history rows; read from the settings file when the own
    // database connects.
    QString IdPc = QStringLiteral("??");

    // A notice for the user (zprava).
    void Ohlas(const QString& text, tk::MessageIcon ikona = tk::MessageIcon::None);
    // Tells the user why the action is refused, then ends it with the silent abort.
    [[noreturn]] void Odmitni(const QString& text, tk::MessageIcon ikona = tk::MessageIcon::None);
    // Runs a clean-up whose failure must not stop the rule that runs it: the failure is told (zprava) as
    // the general error report would show it. False when the body failed.
    bool Hlidej(const std::function<void()>& body);

Q_SIGNALS:
    // A text for the user with its icon, at the moment the rule reaches it.
    void zprava(const QString& text, tk::MessageIcon ikona);
};
