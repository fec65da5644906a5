#pragma once

#include "toolkit/core/Errors.h"

namespace tk {

// A window's handler as a slot that keeps its exceptions out of Qt's event loop (through guard):
// connect(button, &QPushButton::clicked, this, tk::guarded(this, &TWindow::ButtonClick)). The signal's
// arguments that the handler takes are passed on; a signal may carry more than the handler takes.
template <class Receiver, class... Args>
auto guarded(Receiver* receiver, void (Receiver::*handler)(Args...)) {
    return [receiver, handler](Args... args) { guard([&] { (receiver->*handler)(args...); }); };
}

} // namespace tk
