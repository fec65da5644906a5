#pragma once

// Tests find a window's controls as a user does, by what they are: their design name (objectName).

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QtGlobal>
#include <functional>
#include <source_location>

namespace kltest {

// The one control of type T named `jmeno` inside `okno`. A name that is missing, or given to more than
// one control, ends the test with a message naming the control, its type and the line that asked: a test
// that went on would only crash on a null pointer or drive the wrong control.
template <class T>
T* ovladac(const QWidget* okno, const char* jmeno,
           std::source_location kde = std::source_location::current()) {
    const char* kdo = okno ? okno->metaObject()->className() : "(null)";
    const QList<T*> nalezene = okno ? okno->findChildren<T*>(QString::fromLatin1(jmeno)) : QList<T*>();
    if (nalezene.size() != 1) {
        qFatal("%s:%u: %s control \"%s\" of type %s in %s", kde.file_name(), unsigned(kde.line()),
               nalezene.isEmpty() ? "no" : "more than one", jmeno, T::staticMetaObject.className(), kdo);
    }
    return nalezene.first();
}

template <class T>
T* ovladac(const QWidget& okno, const char* jmeno,
           std::source_location kde = std::source_location::current()) {
    return ovladac<T>(&okno, jmeno, kde);
}

// Brings a check box or radio button to `zapnout` with a mouse click on its mark, as a user does (a
// control already showing it is not clicked); false when the control does not then show it (disabled,
// say). The mark is at the left: a control wider than its caption takes no click right of the caption.
inline bool zaskrtni(QAbstractButton* volba, bool zapnout = true) {
    if (volba->isChecked() != zapnout)
        QTest::mouseClick(volba, Qt::LeftButton, Qt::NoModifier, QPoint(8, volba->height() / 2));
    return volba->isChecked() == zapnout;
}

// Runs `body` on the next modal window of type T once it is shown (a modal dialog runs its own loop, so
// the test answers it from a timer, as the user would once it appears).
template <typename T> void kdyzOtevre(const std::function<void(T*)>& body) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, body] {
        auto* w = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!w || !w->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        body(w);
    });
    timer->start();
}

} // namespace kltest
