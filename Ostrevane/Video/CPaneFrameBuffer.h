#pragma once
// CPaneFrameBuffer: where a DrawDib pane puts a picture and its captions together before both
// reach the window in one copy, so that no picture is ever on screen without its captions
// (the window system may show a window's drawing between any two calls). A memory DC with a
// 32-bit bitmap of the picture area, made when first needed and again when the area changes;
// it goes with the pane or Free. No lock of its own: the pane uses it under its picture lock.

#include <windows.h>

#include <cstddef>

class CPaneFrameBuffer
{
public:
    CPaneFrameBuffer();
    ~CPaneFrameBuffer();

    CPaneFrameBuffer(const CPaneFrameBuffer&) = delete;
    CPaneFrameBuffer& operator=(const CPaneFrameBuffer&) = delete;

    // The DC to draw a nWidth x nHeight picture area into (window coordinates), or NULL
    // when the area is empty or the buffer cannot be made.
    HDC Begin(int nWidth, int nHeight);
    // Copies the area drawn since Begin to (0, 0) of hTarget.
    BOOL Present(HDC hTarget);
    void Free();

    std::size_t GetBytes() const { return static_cast<std::size_t>(m_nWidth) * m_nHeight * 4; }
    HDC GetDC() const { return m_hDC; }
    HBITMAP GetBitmap() const { return m_hBitmap; }

private:
    HDC m_hDC;
    HBITMAP m_hBitmap;
    HGDIOBJ m_hInitialBitmap;
    int m_nWidth;
    int m_nHeight;
};
