#pragma once

#include <QLineEdit>
#include <QWidget>

#include <optional>

namespace tk {

// A code typed into a field, the name it stands for beside it, and its picker: a double click into the
// field, or F7 in it, asks for a list window to pick the code from. The field is marked as waiting from
// then until a code is delivered to it or the marks are forgotten (its pick mark, Look.h).
//
// The edit and the name (a label, or a field of its own where the name is stored) are made by the owner,
// with their object names and fonts, as its own controls: they stay where the owner lays out its other
// controls, in its coordinates and its order of Tab. What a code means, and what else its change or
// leaving does, stays with the owner.
class CodeField : public QObject {
    Q_OBJECT
public:
    // Owned by `owner`, the widget that holds the edit and the name.
    CodeField(QLineEdit* edit, QWidget* name, QWidget* owner);

    QLineEdit* edit() const { return edit_; }
    QWidget* name() const { return name_; }

    // Shows the name the code stands for on a name label, or clears it when there is none; says whether
    // there is one.
    bool showName(const std::optional<QString>& name);
    // The name a label shows; empty while the code names nothing.
    QString shownName() const;

    // The field has asked for its picker and waits for the code.
    bool waitsForPick() const;
    // The pick mark dropped: a code delivered, or the main window active again.
    void forgetPick();

Q_SIGNALS:
    // The field asks for its picker; the pick mark is set already. `byDoubleClick` tells a double click
    // from F7.
    void pickRequested(bool byDoubleClick);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* edit_;
    QWidget* name_;
};

} // namespace tk
