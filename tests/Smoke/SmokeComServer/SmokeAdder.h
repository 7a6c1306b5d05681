/*
 * Gives a COM server and its callers the same class and interface identifiers and an adding
 * interface that returns its sum through a pointer.
 */
#pragma once
#include <objbase.h>

// {6C1F2B9E-4A57-4F0E-9B0B-2D7C5A11E001}
inline constexpr CLSID CLSID_SmokeAdder = {0x6c1f2b9e, 0x4a57, 0x4f0e, {0x9b, 0x0b, 0x2d, 0x7c, 0x5a, 0x11, 0xe0, 0x01}};
// {6C1F2B9E-4A57-4F0E-9B0B-2D7C5A11E002}
inline constexpr IID IID_ISmokeAdder = {0x6c1f2b9e, 0x4a57, 0x4f0e, {0x9b, 0x0b, 0x2d, 0x7c, 0x5a, 0x11, 0xe0, 0x02}};

struct ISmokeAdder : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE Add(LONG a, LONG b, LONG* sum) = 0;
};
