#pragma once
// Keeps the frame buffers of the picture last handed to the caller alive while the decoder
// runs. libmpeg2 frees all its frame buffers when a sequence ends inside the stream (a
// recorder that restarts its encoder, a clip played in a loop) and goes on decoding into new
// ones; the caller may still read the planes it was handed last (a pane repaints by
// converting them again). A free of a held buffer is put off until the next picture has been
// handed over, or until the stream closes.
//
// libmpeg2 offers one free hook per process; the buffers held by all decoders are looked up
// in one table behind a lock. Each decoder object calls Hold, FreeEarlier and ReleaseAll from
// its own thread.

#include <cstdint>
#include <vector>

class CPictureBufferHold
{
public:
    CPictureBufferHold();
    ~CPictureBufferHold();
    CPictureBufferHold(const CPictureBufferHold&) = delete;
    CPictureBufferHold& operator=(const CPictureBufferHold&) = delete;

    // The three plane buffers of the picture about to be handed over: held from now on. The
    // buffers held for the picture before are held no more, but one libmpeg2 freed meanwhile
    // stays until FreeEarlier (the caller may be reading it until the hand-over returns).
    void Hold(uint8_t* const ppBuffers[3]);
    // After the hand-over: frees what libmpeg2 freed while it was held for an earlier picture.
    void FreeEarlier();
    // Holds nothing more and frees everything put off (the stream has closed).
    void ReleaseAll();

    // Which hold keeps which buffer, for all decoders of the process.
    struct HeldTable;

private:
    static int OnLibraryFree(void* pBuffer);
    // Under the table's lock: the buffers held so far are held no more.
    void HoldNothing(HeldTable& table);

    void* m_held[3] = {nullptr, nullptr, nullptr};
    std::vector<void*> m_putOff;      // freed by libmpeg2 while held for the current picture
    std::vector<void*> m_earlier;     // freed by libmpeg2 while held for the picture before
};
