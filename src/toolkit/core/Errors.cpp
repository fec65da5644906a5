#include "Errors.h"

#include "Dialogs.h"

namespace tk {

void abort() {
    throw Abort();
}

DatabaseError::DatabaseError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

std::optional<QString> messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Abort&) {
        return std::nullopt; // the silent abort: nothing to show
    } catch (const DatabaseError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Neznámá chyba.");
    }
}

void reportException(std::exception_ptr error) {
    if (const std::optional<QString> text = messageOf(error))
        dialogs().message(*text, MessageIcon::Error);
}

bool guard(const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

} // namespace tk
