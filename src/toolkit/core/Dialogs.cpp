#include "Dialogs.h"

#include "Seam.h"

#include <QDebug>

namespace tk {

namespace {

// Until a window layer installs real dialogs, texts go to the log and questions are answered No.
class LogDialogs : public Dialogs {
public:
    void message(const QString& text, MessageIcon, const QString&) override { qWarning().noquote() << text; }
    bool question(const QString& text, bool, const QString&, MessageIcon) override {
        qWarning().noquote() << text;
        return false;
    }
    bool password(const QString& prompt, const QString&, QString&) override {
        qWarning().noquote() << prompt;
        return false;
    }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&, const QString&,
                     const QString&) override {
        return {};
    }
};

using DialogsSeam = Seam<Dialogs, LogDialogs>;

} // namespace

Dialogs& dialogs() {
    return DialogsSeam::get();
}

void setDialogs(std::unique_ptr<Dialogs> dialogs) {
    DialogsSeam::set(std::move(dialogs));
}

} // namespace tk
