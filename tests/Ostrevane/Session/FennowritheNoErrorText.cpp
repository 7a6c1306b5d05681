// A dial-up library that lacks GetLastErrorString: the site must refuse it and unload it.
// Its two functions answer as a link that is up, so only the missing one can fail a dial.

extern "C" __declspec(dllexport) int __cdecl OpenPPP(const char*, const char*, const char*, const char*, const char*,
                                                     const char*, void (*)(const char*, int, void*), void*)
{
    return 1;
}

extern "C" __declspec(dllexport) int __cdecl ClosePPP(void)
{
    return 1;
}
