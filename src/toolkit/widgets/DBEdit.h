#pragma once

#include "toolkit/widgets/DataLink.h"

#include <QLineEdit>

namespace tk {

// A one-line edit bound to one field of a data source. It shows the field's display text while the
// dataset browses and its edit text (through the field's edit mask) while it edits; it can be typed into
// only while the dataset is in edit or insert state and the field is writable. Typed text is written into
// the field as soon as it is a valid value, and at the latest when the dataset posts. textChanged fires
// whenever the shown text changes: typing, the program setting the field, the cursor moving.
// A click into a masked edit types as entering it by Tab does: in one that holds nothing yet from its
// start, in a short code (isShortCode) over its whole text. The characters typed after a click in the
// middle would otherwise land there, overwrite half a code ("01" typed into "00" from its middle gives
// "00"), or be refused at the mask's end.
void typeMaskAsOnEntry(QLineEdit* edit);
// A masked edit of a code typed whole every time: a workplace's five digits, a worker's two. A longer
// masked text (a birth number, a date) is put right where it is clicked.
bool isShortCode(const QLineEdit* edit);

// Gives the focus back to a field whose text was refused as the user left it, the text selected so that
// the next typing replaces it. Done once the leaving is over: the field's own handling of losing the
// focus would drop the selection.
void refocusSelected(QLineEdit* edit);

class DBEdit : public QLineEdit, public FieldControl {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);

    // The text as shown, with the blanks of unfilled mask positions.
    QString shownText() const;
    // The value the shown text stands for: literals dropped unless the mask stores them.
    QString editValue() const;
    // True while the edit shows the field's edit text and accepts typing.
    bool canModify() const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void rebind() override;
    void showField() override;
    void onFieldChanged(Field* changed);
    void onTextChanged();
    void writeToField();
    void updateReadOnly();
    bool showsEditText() const;
    bool refreshing_ = false;
    bool writing_ = false;
    bool pending_ = false; // shown text not yet stored in the field
};

} // namespace tk
