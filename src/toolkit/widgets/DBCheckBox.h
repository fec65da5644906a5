#pragma once

#include "toolkit/widgets/DataLink.h"

#include <QCheckBox>

namespace tk {

// A check box bound to a boolean field; it follows the current row and changes the field only while the
// dataset is in edit or insert state.
class DBCheckBox : public QCheckBox, public FieldControl {
    Q_OBJECT
public:
    explicit DBCheckBox(QWidget* parent = nullptr);
    bool canModify() const;

protected:
    void nextCheckState() override;

private:
    void rebind() override;
    void showField() override;
};

} // namespace tk
