/*
 * Implements Dialogs with Qt's modal boxes and file dialogs, each parented to the active window.
 * The file also holds an application whose notify keeps exceptions out of event delivery, a
 * one-time install of Qt's Czech texts, and the conversion of "|"-separated filters to Qt's form.
 * openFile and saveFile pass their filter through qtFileFilter before the dialog is built.
 */
#include "WidgetDialogs.h"

#include "toolkit/core/Errors.h"
#include "toolkit/widgets/Guarded.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QTranslator>
#include <memory>

namespace tk {

namespace {

// An empty caption falls back to the display name. When that is empty too, it falls back to the
// application name.
QString captionOr(const QString& caption) {
    if (!caption.isEmpty())
        return caption;
    const QString name = QGuiApplication::applicationDisplayName();
    return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

// Texts carry the system's "\r\n" line breaks; Qt's boxes break at "\n" only.
QString boxText(const QString& text) {
    QString out = text;
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
}

// Maps the program's icon kinds onto Qt's. Error becomes Critical, and any other value gets no
// icon.
QMessageBox::Icon boxIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    case MessageIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

// Modal box with a single OK, which is also the default for Enter.
void WidgetDialogs::message(const QString& text, MessageIcon icon, const QString& caption) {
    QMessageBox box(boxIcon(icon), captionOr(caption), boxText(text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

// Enter picks No when defaultNo is set, and Yes otherwise.
bool WidgetDialogs::question(const QString& text, bool defaultNo, const QString& caption, MessageIcon icon) {
    QMessageBox box(boxIcon(icon), captionOr(caption), boxText(text), QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(defaultNo ? QMessageBox::No : QMessageBox::Yes);
    // Escape and closing the box answer No, so only an explicit Yes returns true.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// text is overwritten whether or not the dialog is accepted. Only the returned ok tells the caller
// whether to use it.
bool WidgetDialogs::password(const QString& prompt, const QString& caption, QString& text) {
    bool ok = false;
    text = QInputDialog::getText(QApplication::activeWindow(), captionOr(caption), boxText(prompt),
                                 QLineEdit::Password, QString(), &ok);
    return ok;
}

QString WidgetDialogs::openFile(const QString& title, const QString& filter, const QString& folder) {
    // A typed name that names no file comes back too: the caller says in its own words that the file is
    // not there, instead of the dialog refusing it.
    QFileDialog dialog(QApplication::activeWindow(), title, folder, qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a typed name of a file that does not exist come back.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Cancel, or an accepted dialog with no selection, gives an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetDialogs::saveFile(const QString& title, const QString& filter, const QString& folder,
                                const QString& proposedName, const QString& defaultSuffix) {
    QFileDialog dialog(QApplication::activeWindow(), title, folder, qtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (!proposedName.isEmpty())
        dialog.selectFile(folder.isEmpty() ? proposedName : QDir(folder).filePath(proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

// Wraps every event delivery of the application.
bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

bool installCzechQtTexts() {
    // The QPointer becomes null if the translator is destroyed, and a later call then loads the
    // translator again.
    static QPointer<QTranslator> installed;
    if (installed)
        return true;
    // The translator's parent is the application, so it goes with the application. The unique_ptr
    // deletes it when loading or installing fails.
    auto translator = std::make_unique<QTranslator>(qApp);
    // Shipped beside the program where it is installed on its own (Windows), else Qt's installation's.
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    const auto load = [&](const QString& folder) {
        return translator->load(czech, QStringLiteral("qtbase"), QStringLiteral("_"), folder);
    };
    // The folder beside the program is tried first, then Qt's translations path. If neither loads,
    // or installing fails, the result is false.
    if ((!load(QCoreApplication::applicationDirPath() + QStringLiteral("/translations")) &&
         !load(QLibraryInfo::path(QLibraryInfo::TranslationsPath))) ||
        !QCoreApplication::installTranslator(translator.get()))
        return false;
    // Ownership passes to the application as parent. The pointer marks the translator as installed
    // for the next call.
    installed = translator.release(); // the application's child
    return true;
}

// A filter with no "|" is already in Qt's form and returned unchanged.
QString qtFileFilter(const QString& filter) {
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    // Walks the parts in pairs of description and patterns. For example, "Data|*.dat; *.bak|All"
    // splits into three parts. The first pair gives "Data (*.dat *.bak)". The loop then stops
    // because 3 < 3 is false, and the odd last part adds "All". The result is "Data (*.dat
    // *.bak);;All".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        entries << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    // A description without patterns names its own pattern.
    if (parts.size() % 2 == 1 && !parts.last().trimmed().isEmpty())
        entries << parts.last().trimmed();
    return entries.join(QStringLiteral(";;"));
}

} // namespace tk
