#pragma once

#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QKeyEvent;

// The help window: one fixed text, the same whichever window asks for it.
class TFoNapovedaP : public QWidget {
    Q_OBJECT
public:
    explicit TFoNapovedaP(QWidget* parent = nullptr);
    ~TFoNapovedaP() override;

    static QStringList helpLines();
    // Shows the window in front, the text with the focus.
    void ukaz();

Q_SIGNALS:
    // Closed by the user: it is destroyed soon, and a new request must not find it.
    void zavreno();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormClose();

    QPlainTextEdit* Memo;
};

// The help window of one run of the program, owned by the code lists (Ciselniky.h) of the main window
// `hlavni`: made hidden at the start, shown on request. Closing it destroys it; the next request creates
// it again beside the main window.
class TNapoveda {
public:
    explicit TNapoveda(const QWidget& hlavni);
    ~TNapoveda(); // destroys the window when it exists
    TNapoveda(const TNapoveda&) = delete;
    TNapoveda& operator=(const TNapoveda&) = delete;

    // The hidden window of the start, placed by the system; nothing when one exists.
    void vytvor();
    // Creates the window when it does not exist, placed at the main window's Left + DX, Top + DY; then
    // shows it and gives it the focus. An existing window keeps its place, size and scroll position.
    void otevri(int DX, int DY);
    void zrus();
    // F1 in a window: the help opens as otevri(10, 10) opens it. True when the key was F1.
    bool naF1(const QKeyEvent* key);
    // The window, or nullptr while none exists.
    TFoNapovedaP* okno() const { return okno_; }

private:
    void novy();

    const QWidget& hlavni_;
    QPointer<TFoNapovedaP> okno_;
};
