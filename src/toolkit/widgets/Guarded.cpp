/*
 * Turns any exception of a handler body into a report. guard catches everything and passes it to
 * reportException, which shows a message only when messageOf yields a text.
 */
#include "Guarded.h"

#include "toolkit/core/Dialogs.h"

namespace tk {

void reportException(std::exception_ptr error) {
    // An empty optional shows nothing at all.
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
