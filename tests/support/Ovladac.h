#pragma once

// Tests find a window's controls as a user does, by what they are: their design name (objectName).

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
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

// Clicks `cil` as a pointer does: at `bod` in its coordinates (its middle when not given), delivered to
// its window at that point, so that whatever is drawn on top there takes the click. A control covered by
// another cannot be clicked by a user either, so that ends the test with a message naming what is on top.
inline void klikni(QWidget* cil, QPoint bod = QPoint(-1, -1), Qt::MouseButton tlacitko = Qt::LeftButton,
                   Qt::KeyboardModifiers modifikatory = Qt::NoModifier, bool dvakrat = false,
                   std::source_location kde = std::source_location::current()) {
    if (bod == QPoint(-1, -1))
        bod = cil->rect().center();
    QWidget* okno = cil->window();
    const QPoint vOkne = cil->mapTo(okno, bod);
    QWidget* nahore = okno->childAt(vOkne);
    if (!nahore)
        nahore = okno;
    if (!cil->isVisible() || (nahore != cil && !cil->isAncestorOf(nahore))) {
        qFatal("%s:%u: click on %s \"%s\" at (%d,%d) of its window reaches %s \"%s\"%s", kde.file_name(),
               unsigned(kde.line()), cil->metaObject()->className(), qPrintable(cil->objectName()), vOkne.x(),
               vOkne.y(), nahore->metaObject()->className(), qPrintable(nahore->objectName()),
               cil->isVisible() ? "" : " (the control is hidden)");
    }
    QWindow* handle = okno->windowHandle();
    if (!handle)
        qFatal("%s:%u: the window of \"%s\" is not shown", kde.file_name(), unsigned(kde.line()),
               qPrintable(cil->objectName()));
    if (dvakrat)
        QTest::mouseDClick(handle, tlacitko, modifikatory, vOkne);
    else
        QTest::mouseClick(handle, tlacitko, modifikatory, vOkne);
}

// A double click where klikni() would click.
inline void dvojklik(QWidget* cil, QPoint bod = QPoint(-1, -1),
                     std::source_location kde = std::source_location::current()) {
    klikni(cil, bod, Qt::LeftButton, Qt::NoModifier, true, kde);
}

// Brings a check box or radio button to `zapnout` with a mouse click on its mark, as a user does (a
// control already showing it is not clicked); false when the control does not then show it (disabled,
// say). The mark is at the left: a control wider than its caption takes no click right of the caption.
inline bool zaskrtni(QAbstractButton* volba, bool zapnout = true) {
    if (volba->isChecked() != zapnout)
        klikni(volba, QPoint(8, volba->height() / 2));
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
