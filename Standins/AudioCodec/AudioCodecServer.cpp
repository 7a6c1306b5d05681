// The audio codec DLL: one class, AudioCodecClass, registered with regsvr32.
#include <windows.h>

#include "CAudioCodec.h"

namespace
{
const ComClassEntry kClasses[] = {
    {&CLSID_AudioCodecClass, &ComClassFactory<CAudioCodec>::Create,
     {"Audio codec (G.711 mu-law)", nullptr, nullptr, "Both"}},
};
} // namespace

COMKIT_SERVER_EXPORTS(kClasses)
