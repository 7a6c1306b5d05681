// The image-save DLL: one class, ImageSaveClass, registered with regsvr32.
#include <windows.h>

#include "CImageSave.h"

namespace
{
const ComClassEntry kClasses[] = {
    {&CLSID_ImageSaveClass, &ComClassFactory<CImageSave>::Create,
     {"Image save (BMP, JPEG, PNG)", nullptr, nullptr, "Both"}},
};
} // namespace

COMKIT_SERVER_EXPORTS(kClasses)
