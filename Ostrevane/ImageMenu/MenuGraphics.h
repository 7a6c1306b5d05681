#pragma once
// Drawing helpers of the owner-drawn menus: the gradient fill, the colour-bitmap loader and
// the timer ids of menu-aware windows.

#include <windows.h>

class CDC;

// GradientFill as Msimg32 exports it.
using GradientFillFn = BOOL(WINAPI*)(HDC, PTRIVERTEX, ULONG, PVOID, ULONG, ULONG);

// Fills lpRect from crFrom to crTo, left to right when bHorizontal, else top to bottom. With
// GradientFill (pfnGradientFill not NULL) and no nearest-colour drawing, one gradient
// rectangle; otherwise the rectangle in crFrom, then 2-pixel bands of the colours between
// (through the device's nearest colours when bNearestColours). A device that reports
// NUMCOLORS -1 never draws through nearest colours.
void DrawGradient(CDC* pDC, const RECT* lpRect, COLORREF crFrom, COLORREF crTo, BOOL bHorizontal, BOOL bNearestColours,
                  GradientFillFn pfnGradientFill);
// The same with the GradientFill entry the menu library found at its start.
void DrawGradient(CDC* pDC, const RECT* lpRect, COLORREF crFrom, COLORREF crTo, BOOL bHorizontal, BOOL bNearestColours);

// Loads a bitmap resource (hInstance 0: the module that holds it). A 16-colour bitmap goes
// through the system-colour mapping (its light grey becomes the 3D face colour); the colour
// count read from its header (2, 16, 256, biClrUsed, or 0 for deeper bitmaps) goes to
// *pnColors when given. 0 when there is no such bitmap.
HBITMAP LoadColorBitmap(LPCTSTR lpszName, HINSTANCE hInstance, int* pnColors);

// The first of the menu library's timer ids (31..99) not yet handed out on hWnd, started with
// SetTimer; 0 when hWnd is no window or every id is taken. KillFreeTimer stops it and frees
// the id.
UINT_PTR SetFreeTimer(HWND hWnd, UINT nElapse);
BOOL KillFreeTimer(HWND hWnd, UINT_PTR nIDEvent);

constexpr UINT_PTR kFirstFreeTimer = 31;
constexpr UINT_PTR kLastFreeTimer = 99;
