#include "Okno.h"

#include <QCheckBox>
#include <QRadioButton>

namespace bench {

// Changes several controls of the selection with the refresh held back, then refreshes once: each control
// alone would refresh, some of them on a far wider selection than the one wanted.
void setSelection(TFoKL& w, const std::function<void()>& changes) {
    w.Prehled->PotlacitObnovu = true;
    changes();
    w.Prehled->PotlacitObnovu = false;
    w.ObnovVyber();
}

QRadioButton* periodButton(TPanelVyberu& v, Obdobi o) {
    switch (o) {
    case Obdobi::Den:
        return control<QRadioButton>(v, "RBVDen");
    case Obdobi::Tyden:
        return control<QRadioButton>(v, "RBVTyden");
    case Obdobi::Mesic:
        return control<QRadioButton>(v, "RBVMesic");
    case Obdobi::Rok:
        return control<QRadioButton>(v, "RBVRok");
    case Obdobi::Vse:
        break;
    }
    return control<QRadioButton>(v, "RBVVse");
}

// Period `o` of the workplace around `day`, everything shown.
void workplaceSelection(TFoKL& w, Obdobi o, const QDate& day, const QString& workplace) {
    TPanelVyberu& v = *w.GBObdobi;
    setSelection(w, [&] {
        control<QCheckBox>(v, "ChBVRCP")->setChecked(false);
        control<QCheckBox>(v, "ChBVKPr")->setChecked(false);
        if (control<QLineEdit>(v, "EdVObj")->text() != workplace)
            control<QLineEdit>(v, "EdVObj")->setText(workplace);
        control<QCheckBox>(v, "ChBVObj")->setChecked(true);
        control<QRadioButton>(*w.PSeznam, "RBZVse")->setChecked(true);
        v.NastavDatum(day);
        periodButton(v, o)->setChecked(true);
    });
}

QVariant scalar(TDmKL& dm, const QString& sql, const QList<tk::Bound>& binds,
                const QList<tk::FieldType>& types) {
    const QList<QVariantList> rows = dm.SpojeniKL->select(sql, binds, types, 1);
    return rows.isEmpty() || rows.front().isEmpty() ? QVariant() : rows.front().front();
}

} // namespace bench
