#include "StartDat.h"

#include "data/DmKL.h"
#include "data/UdrzbaDat.h"

#include "toolkit/core/Errors.h"

namespace {

StartDat otevri(TDmKL& dm, const tk::IniFile& IniSoubor, int& ChybyPripojeni, bool& VerzeOK,
                const StartHooks& hooks) {
    VerzeOK = false;
    UpGradeDat(dm, VerzeOK, hooks.upgrade);
    if (!VerzeOK) {
        dm.SpojeniKL->close();
        return StartDat::ChybnaVerze;
    }

    // A restore stopped by a crash or a kill left its work copies of the data behind.
    UklidPoObnove(dm);

    // A start tried again finds them open from the try before.
    dm.QVerDatP->close();
    dm.ciselniky().QParamP->close();
    dm.QVerDatP->open();
    dm.ciselniky().QParamP->open();

    if (dm.ciselniky().QParamPDbKN->asBoolean()) {
        PripojKN(dm, ChybyPripojeni, IniSoubor, hooks.cekani);
        if (ChybyPripojeni > 0)
            return StartDat::BezKinema;
        for (tk::Dataset* d : {dm.ciselniky().QPacienti, dm.ciselniky().QPracov, dm.QPomKN}) {
            d->close();
            d->setConnection(dm.SpojeniKN);
        }
        if (hooks.klientiZKinema)
            hooks.klientiZKinema();
    }

    dm.SpojeniKL->setFirstWeekday(1);

    dm.OtevriPriStartu();
    dm.rezervace().QReserve->last();

    dm.rezervace().PosledniIDRes = 0;
    dm.rezervace().GenerovaniDne = false;
    return StartDat::Otevreno;
}

} // namespace

StartDat PripojAOtevriData(TDmKL& dm, const tk::IniFile& IniSoubor, int& ChybyPripojeni, bool& VerzeOK,
                           const StartHooks& hooks) {
    ChybyPripojeni = 0;
    PripojKL(dm, ChybyPripojeni, IniSoubor, hooks.cekani);
    if (!dm.SpojeniKL->isOpen())
        return StartDat::BezDatabaze;
    // A damaged own database is left alone like one that does not connect.
    try {
        return otevri(dm, IniSoubor, ChybyPripojeni, VerzeOK, hooks);
    } catch (const tk::NotADatabaseError& e) {
        if (!JeSouborKL(dm, e))
            throw;
        PoskozenaKL(dm, ChybyPripojeni, e);
        return StartDat::BezDatabaze;
    }
}
