// Fennowrithe.dll on the system's RAS. The application object is made at the first export
// call and destroyed when the library is unloaded.

#include "CFennowritheApp.h"
#include "CRasSystemApi.h"

CFennowritheApp& FennowritheApp()
{
    static CFennowritheApp theApp(CRasSystemApi::Instance());
    return theApp;
}
