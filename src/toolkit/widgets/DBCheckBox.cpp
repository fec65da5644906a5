#include "DBCheckBox.h"
#include "toolkit/widgets/Guarded.h"

namespace tk {

DBCheckBox::DBCheckBox(QWidget* parent) : QCheckBox(parent), FieldControl(this) {}

bool DBCheckBox::canModify() const {
    Field* f = field();
    // Held back, it shows another row than the one being written: nothing of it goes into that row.
    return f && dataset()->isEditing() && !dataset()->controlsDisabled() && !f->readOnly();
}

void DBCheckBox::rebind() {
    link_.followRows(&DBCheckBox::showField);
    link_.listen(&Dataset::fieldChanged, [this](Field* changed) {
        Field* f = field();
        if (f && (!changed || changed == f || !f->isData()))
            showField();
    });
    showField();
}

void DBCheckBox::showField() {
    Field* f = field();
    const bool on = f && dataset()->isActive() && !f->isNull() && f->asBoolean();
    if (isChecked() != on)
        setChecked(on);
}

void DBCheckBox::nextCheckState() {
    // Outside edit state a click leaves the box and the field as they are.
    if (!canModify())
        return;
    Field* f = field();
    const bool wanted = !isChecked();
    guard([&] { f->setAsBoolean(wanted); });
    showField(); // also when a change handler refused or altered the value
}

} // namespace tk
