/*
 * Maps button ids to tests of the capability words through fixed switches, so an unlisted id comes
 * out disabled; only the presets depend on word 1.
 */
#include "PtzButtonEnabling.h"

bool PtzButtonEnabling::PanTiltEnabled(int nControlId) const
{
    switch (nControlId)
    {
        case 1002:
        case 1003:
            return Bit(0);
        case 1000:
        case 1001:
            return Bit(1);
        case 1004:
        case 1005:
        case 1006:
        case 1007:
            // A diagonal moves both axes and needs both bits: word 0 = 1 enables 1002 and 1003 but
            // leaves 1004 to 1007 off.
            return Bit(0) && Bit(1);
        case 1010:
        case 1011:
            return Bit(2);
        case 1008:
        case 1009:
            return Bit(3);
        case 1012:
        case 1013:
            return Bit(11);
        default:
            return nControlId >= 1014 && nControlId <= 1021 && PresetsEnabled();
    }
}

bool PtzButtonEnabling::OutputEnabled(int nControlId) const
{
    switch (nControlId)
    {
        case 1235:
            return Bit(8);
        case 1236:
            return Bit(12);
        case 1237:
            return Bit(4);
        case 1238:
            return Bit(5);
        case 1239:
        case 1240:
            return Bit(16);
        default:
            return false;
    }
}
