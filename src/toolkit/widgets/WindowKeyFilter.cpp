/*
 * Watches every event of the application through a filter installed on the application in the
 * constructor and removed in the destructor. eventFilter first offers each event to the general
 * handler, if one is given. Only when that handler does not take the event are the window's own
 * key presses passed on, with their control, to the key handler.
 */
#include "WindowKeyFilter.h"

#include "Keys.h"

#include <QCoreApplication>

namespace tk {

WindowKeyFilter::WindowKeyFilter(const QWidget* window, KeyHandler keys, EventHandler events)
    : window_(window), keys_(std::move(keys)), events_(std::move(events)) {
    QCoreApplication::instance()->installEventFilter(this);
}

WindowKeyFilter::~WindowKeyFilter() {
    // The application may already be gone when the filter is destroyed.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool WindowKeyFilter::eventFilter(QObject* watched, QEvent* event) {
    if (events_) {
        bool taken = false;
        // Inside guard, an exception leaves taken false, and the event goes on to the key handler.
        guard([&] { taken = events_(watched, event); });
        if (taken)
            return true;
    }
    if (!keys_)
        return false;
    return handleWindowKey(window_, watched, event,
                           [&](QKeyEvent* key) { return keys_(static_cast<QWidget*>(watched), key); });
}

} // namespace tk
