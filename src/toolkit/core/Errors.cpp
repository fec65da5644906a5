/*
 * Turns errors into the texts a user sees. readableDatabaseText compares an engine's message with
 * a fixed table of message fragments and, on a match, puts the Czech explanation of that group
 * ahead of the original text. messageOf rethrows a stored exception and picks a text by its type:
 * none for Abort, the readable form for DatabaseError and the types derived from it, and the
 * what() text for the rest.
 */
#include "Errors.h"

#include "Dialogs.h"

#include <QStringList>
#include <vector>

namespace tk {

// messageOf turns this exception into no message at all.
void abort() {
    throw Abort();
}

DatabaseError::DatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

namespace {

// One group of engine messages that share an explanation: a message that contains any of the
// fragments in vzory gets text put ahead of it.
struct Srozumitelne {
    QStringList vzory; // parts of the engines' texts, any case
    QString text;
};

// Built once, on the first call. The order of the groups matters: readableDatabaseText takes the
// first group whose fragment matches, so a message that matches two groups gets the earlier
// group's text.
const std::vector<Srozumitelne>& srozumitelne() {
    static const std::vector<Srozumitelne> tabulka{
        {{QStringLiteral("database or disk is full"), QStringLiteral("no space left on device"),
          QStringLiteral("could not extend file"), QStringLiteral("filegroup is full"),
          QStringLiteral("transaction log for database")},
         fullDiskText()},
        {{QStringLiteral("database is locked"), QStringLiteral("database table is locked"),
          QStringLiteral("could not obtain lock"), QStringLiteral("lock timeout"),
          QStringLiteral("deadlock detected"), QStringLiteral("was deadlocked")},
         QStringLiteral("Databázi právě používá jiná stanice. Akci za chvíli opakujte.")},
        {{QStringLiteral("readonly database"), QStringLiteral("read-only transaction"),
          QStringLiteral("read-only database"), QStringLiteral("database is read-only")},
         QStringLiteral("Do databáze nelze zapisovat, je přístupná jen pro čtení. Zkontrolujte práva "
                        "k souboru databáze nebo k serveru.")},
        {{QStringLiteral("unable to open database file"), QStringLiteral("cannot open database")},
         QStringLiteral("Soubor databáze nelze otevřít ani vytvořit. Zkontrolujte, zda jeho složka "
                        "existuje a program do ní smí zapisovat.")},
        {{QStringLiteral("disk i/o error"), QStringLiteral("could not write to file"),
          QStringLiteral("could not read block")},
         QStringLiteral("Při čtení nebo zápisu databáze selhal disk.")},
        {{QStringLiteral("password authentication failed"), QStringLiteral("login failed for user")},
         QStringLiteral("Databázový server odmítl přihlášení: zkontrolujte jméno a heslo v nastavení.")},
        {{QStringLiteral("permission denied for")},
         QStringLiteral("Přihlášení k databázi nemá pro tuto akci potřebná práva.")},
        {{QStringLiteral("too many clients"), QStringLiteral("too many connections"),
          QStringLiteral("remaining connection slots")},
         QStringLiteral("Databázový server už nepřijímá další připojení. Akci za chvíli opakujte.")},
        {{QStringLiteral("statement timeout")}, QStringLiteral("Databáze neodpověděla včas. Akci opakujte.")},
    };
    return tabulka;
}

} // namespace

// Always carries the fixed text of readOnlyServerText, whatever the server said.
ReadOnlyServerError::ReadOnlyServerError() : DatabaseError(readOnlyServerText()) {}

QString readOnlyServerText() {
    return QStringLiteral("Databázový server teď nepřijímá změny: hlavní server je nedostupný a odpovídá jen "
                          "záložní server. Rezervace si můžete prohlížet, ale nic nelze zapsat ani změnit. "
                          "Zkuste to znovu, až bude hlavní server opět v provozu nebo až správce převede "
                          "provoz na záložní server.");
}

QString fullDiskText() {
    return QStringLiteral("Na disku s databází došlo místo. Uvolněte místo na disku a akci opakujte.");
}

// The first loop leaves alone a text that already contains an explanation, so a message passed
// through twice is not prefixed twice. Otherwise the first fragment found, in any case, decides.
// For example "SQLITE_BUSY: Database is locked" becomes the busy-station explanation, a CRLF,
// "Podrobnosti: " and the trimmed original.
QString readableDatabaseText(const QString& text) {
    for (const Srozumitelne& s : srozumitelne()) {
        if (text.contains(s.text))
            return text; // told already
    }
    for (const Srozumitelne& s : srozumitelne()) {
        for (const QString& vzor : s.vzory) {
            if (text.contains(vzor, Qt::CaseInsensitive))
                return s.text + QStringLiteral("\r\nPodrobnosti: ") + text.trimmed();
        }
    }
    return text;
}

// The catch clauses go from the most derived type to the least. Abort and DatabaseError both
// derive from std::exception, so each must come before that clause. RowChangedError and the other
// DatabaseError subclasses fall into the DatabaseError branch.
std::optional<QString> messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return std::nullopt; // the silent abort: nothing to show
    } catch (const DatabaseError& e) {
        return readableDatabaseText(e.message());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()); // the program's own texts are UTF-8 on every platform
    } catch (...) {
        return QStringLiteral("Neznámá chyba.");
    }
}

} // namespace tk
