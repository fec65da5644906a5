#pragma once

#include "toolkit/core/Errors.h"

#include <exception>
#include <functional>

namespace tk {

// The one place where errors that nobody caught end up: the silent abort shows nothing, everything else
// shows its text (messageOf) in an error message box (through Dialogs).
void reportException(std::exception_ptr error);

// Runs a handler body so that no exception leaves it; used by every slot that Qt's event loop calls.
// Returns false when the body ended with an exception (abort or error).
bool guard(const std::function<void()>& body);

// A window's handler as a slot that keeps its exceptions out of Qt's event loop (through guard):
// connect(button, &QPushButton::clicked, this, tk::guarded(this, &TWindow::ButtonClick)). The signal's
// arguments that the handler takes are passed on; a signal may carry more than the handler takes.
template <class Receiver, class... Args>
auto guarded(Receiver* receiver, void (Receiver::*handler)(Args...)) {
    return [receiver, handler](Args... args) { guard([&] { (receiver->*handler)(args...); }); };
}

} // namespace tk
