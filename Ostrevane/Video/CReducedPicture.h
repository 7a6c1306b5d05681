#pragma once
// Area-averaging reduction of planar 4:2:0 pictures, for panes smaller than the picture:
// the planes are reduced first and the small picture is then converted, so the colour
// conversion runs at the size the pane shows instead of the picture's.
//
// Each plane is reduced on its own. Output column x of a plane w wide reduced to d columns
// averages source columns x*w/d up to (but not including) (x+1)*w/d (integer division,
// at least one column), rows likewise; the average is rounded to nearest. The chroma planes
// go from (width+1)/2 x (height+1)/2 to (outWidth+1)/2 x (outHeight+1)/2, so output pixel
// (x, y) takes its colour from (x / 2, y / 2) as a full-size picture's pixels do. At the
// picture's own size every plane comes out exactly as it went in.
//
// A reduced row is padded to a multiple of 4 pixels (RowPixels), each padding pixel
// repeating the row's last one, so that the converted picture's 24-bit rows are whole DIB
// rows (4-byte aligned); it is drawn from its first width columns.

#include "DitherKernels.h"
#include "FrameworkBase.h"

#include <cstdint>
#include <utility>
#include <vector>

// The reduced planes, rows RowPixels(width) apart (chroma rows half that). The buffers keep
// their capacity from one picture to the next.
class CReducedPicture
{
public:
    CReducedPicture();

    // Reduces picture to width x height. FALSE, and the planes left as they were, when a
    // size is not positive or larger than the picture's, or the buffers cannot be had.
    BOOL Reduce(const Yuv420Picture& picture, int width, int height);

    // The reduced picture with its padding: RowPixels(GetWidth()) wide (valid after a
    // successful Reduce, until the next one).
    Yuv420Picture View() const;
    // Pixels in a padded row of a picture width pixels wide: width rounded up to 4.
    static int RowPixels(int width) { return (width + 3) & ~3; }
    // Gives the planes' memory back (a stopped pane keeps none); the next Reduce takes it again.
    void Free();
    // The reduced size, without the padding.
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }

private:
    std::vector<BYTE> m_y;
    std::vector<BYTE> m_cb;
    std::vector<BYTE> m_cr;
    // Column sums of the source rows that make one output row, and each output column's
    // span of source columns (first, count).
    std::vector<std::uint32_t> m_columnSums;   // sums over spans of many rows
    std::vector<std::uint16_t> m_columnSums16; // sums over spans of up to 257 rows
    std::vector<std::pair<int, int>> m_spans;
    int m_width;
    int m_height;
};
