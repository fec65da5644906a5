#include "ZpravyDat.h"

#include "data/SluzbyDat.h"
#include "data/spolecne/Spolecne.h"

#include "toolkit/core/Dialogs.h"

#include <QObject>

namespace {

// Shows the data module's texts in message boxes.
class ZpravyDat : public QObject {
public:
    void ukaz(const QString& text, tk::MessageIcon ikona) { tk::dialogs().message(text, ikona); }
};

} // namespace

void UkazujZpravy(TSluzbyDat& data) {
    static ZpravyDat okna;
    // Direct: the box is shown and closed before the data module goes on, as its rule reads.
    QObject::connect(&data.spolecne(), &TSpolecne::zprava, &okna, &ZpravyDat::ukaz,
                     Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}
