#pragma once

#include <QDateEdit>

namespace tk {

// A date picker into which a date is typed as text: d.m.yyyy, dd.mm.yyyy or with a two-digit year (the
// nearest such year, as in every date field: "1.3.27" is 2027 in 2026), with or without the day's
// name before it, over the selected text or any part of it. The date is taken when the typing ends
// (Enter, Tab, leaving the field); a text that is no whole date leaves the date as it was. The picker's own
// section editing keeps the day's name in step with the day, so digits typed over the day would change
// nothing: typing is therefore handled here as plain text.
class DateEdit : public QDateEdit {
public:
    explicit DateEdit(QWidget* parent = nullptr);

    // The date a typed text stands for; invalid when it is none.
    static QDate parseTyped(const QString& text);
    bool isTyping() const { return typing_; }

protected:
    bool event(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool typeKey(QKeyEvent* event); // true when the key was taken as typing
    void show(const QString& text, int cursor);
    void finishTyping();
    void cancelTyping();
    bool typing_ = false;
};

} // namespace tk
