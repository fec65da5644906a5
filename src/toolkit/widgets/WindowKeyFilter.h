#pragma once

#include <QObject>

#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace tk {

// A window's filter over the whole program's events, so that the window sees its controls' keys before
// the controls do. `keys` gets the window's own key presses with the control they go to (windowKeyPress);
// `events`, where given, gets every event first, of any object: a window that follows a control's focus
// or clicks, or holds the input back while it works. Each says whether it took the event, and what it
// throws stays out of Qt's event loop (guard).
//
// The filter is in place while the object lives. A window keeps it in a member, made where the window is
// ready for its first key; the member goes before the window's controls do, so that nothing the
// controls' end sends reaches a handler of a window that is half gone.
class WindowKeyFilter : public QObject {
public:
    using KeyHandler = std::function<bool(QWidget* control, QKeyEvent* key)>;
    using EventHandler = std::function<bool(QObject* watched, QEvent* event)>;

    WindowKeyFilter(const QWidget* window, KeyHandler keys, EventHandler events = {});
    ~WindowKeyFilter() override;
    WindowKeyFilter(const WindowKeyFilter&) = delete;
    WindowKeyFilter& operator=(const WindowKeyFilter&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QWidget* window_;
    KeyHandler keys_;
    EventHandler events_;
};

} // namespace tk
