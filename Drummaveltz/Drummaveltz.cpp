// Drummaveltz.dll: the in-process server of the class Mpeg2VDecoder (interface
// IVideoDecoder), registered with its ProgIDs and its type library.
#include <windows.h>

#include "CMpeg2VDecoder.h"
#include "ComKit.h"
#include "Drummaveltz_h.h"

namespace {

const ComClassEntry kClasses[] = {
    {&CLSID_Mpeg2VDecoder, &ComClassFactory<CMpeg2VDecoder>::Create,
     {"Mpeg2Decode Class", "Quelm.D2ODizevur.1", "Quelm.D2ODizevur", "Apartment"}},
};

} // namespace

COMKIT_SERVER_EXPORTS(kClasses)
