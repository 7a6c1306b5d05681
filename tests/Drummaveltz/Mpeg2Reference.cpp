// mpeg2-reference: decodes an MPEG-1/MPEG-2 video elementary stream with the system's own
// libmpeg2 (Debian's libmpeg2-4-dev), CPU acceleration switched off, and writes what the
// decoder tests compare against:
//   SUMS    one line per picture in display order: index, width, height, picture type and
//           the checksum of its packed planes (PictureChecksum.h)
//   PLANES  the packed planes themselves, picture after picture (Y, Cb, Cr)
// The stream goes to libmpeg2 in small pieces that have nothing to do with picture
// boundaries; the pictures come out exactly as libmpeg2 shows them, and nothing is flushed
// at the end of the data.
//
//   mpeg2-reference CLIP SUMS PLANES
//
// A native Linux program, built by the Windows test tree with the host compiler.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" {
#include <mpeg2dec/mpeg2.h>
}

#include "PictureChecksum.h"

namespace {

constexpr std::size_t kPieceSize = 4096;

char PictureType(const mpeg2_picture_t* picture)
{
    if (picture == nullptr)
        return '?';
    switch (picture->flags & PIC_MASK_CODING_TYPE) {
    case PIC_FLAG_CODING_TYPE_I: return 'I';
    case PIC_FLAG_CODING_TYPE_P: return 'P';
    case PIC_FLAG_CODING_TYPE_B: return 'B';
    case PIC_FLAG_CODING_TYPE_D: return 'D';
    default: return '?';
    }
}

// Copies a plane of width x height out of rows stride bytes apart.
void AppendPlane(std::vector<unsigned char>& out, const std::uint8_t* plane, unsigned width, unsigned height,
                 unsigned stride)
{
    for (unsigned row = 0; row < height; ++row)
        out.insert(out.end(), plane + std::size_t(row) * stride, plane + std::size_t(row) * stride + width);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CLIP SUMS PLANES\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    if (stream.empty()) {
        std::fprintf(stderr, "%s is empty\n", argv[1]);
        return 1;
    }

    // Before the first mpeg2_init: libmpeg2 chooses its routines once per process.
    const std::uint32_t accel = mpeg2_accel(0);
    mpeg2dec_t* decoder = mpeg2_init();
    if (decoder == nullptr) {
        std::fprintf(stderr, "mpeg2_init failed\n");
        return 1;
    }
    const mpeg2_info_t* info = mpeg2_info(decoder);

    std::string sums;
    std::vector<unsigned char> planes;
    unsigned pictures = 0;
    std::size_t fed = 0;
    bool ended = false;
    while (!ended) {
        const mpeg2_state_t state = mpeg2_parse(decoder);
        switch (state) {
        case STATE_BUFFER:
            if (fed == stream.size()) {
                ended = true;
                break;
            }
            {
                const std::size_t piece = std::min(kPieceSize, stream.size() - fed);
                mpeg2_buffer(decoder, stream.data() + fed, stream.data() + fed + piece);
                fed += piece;
            }
            break;
        case STATE_SLICE:
        case STATE_END:
        case STATE_INVALID_END:
            if (info->display_fbuf != nullptr && info->sequence != nullptr) {
                const mpeg2_sequence_t& sequence = *info->sequence;
                if (sequence.chroma_width * 2 != sequence.width || sequence.chroma_height * 2 != sequence.height) {
                    std::fprintf(stderr, "%s: not a 4:2:0 stream\n", argv[1]);
                    return 1;
                }
                const unsigned width = sequence.picture_width;
                const unsigned height = sequence.picture_height;
                const std::size_t first = planes.size();
                AppendPlane(planes, info->display_fbuf->buf[0], width, height, sequence.width);
                AppendPlane(planes, info->display_fbuf->buf[1], width / 2, height / 2, sequence.chroma_width);
                AppendPlane(planes, info->display_fbuf->buf[2], width / 2, height / 2, sequence.chroma_width);
                const unsigned char* y = planes.data() + first;
                const unsigned char* cb = y + std::size_t(width) * height;
                const unsigned char* cr = cb + std::size_t(width / 2) * (height / 2);
                char line[96];
                std::snprintf(line, sizeof line, "%u %u %u %c %016" PRIx64 "\n", pictures, width, height,
                              PictureType(info->display_picture),
                              PictureChecksum::OfPackedPicture(y, cb, cr, width, height));
                sums += line;
                ++pictures;
            }
            break;
        default:
            break;
        }
    }
    mpeg2_close(decoder);

    std::FILE* sumsFile = std::fopen(argv[2], "w");
    std::FILE* planesFile = std::fopen(argv[3], "wb");
    if (sumsFile == nullptr || planesFile == nullptr) {
        std::fprintf(stderr, "cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    std::fprintf(sumsFile, "# %u pictures, libmpeg2 acceleration 0x%" PRIx32 "\n", pictures, accel);
    std::fputs(sums.c_str(), sumsFile);
    const bool written = std::fwrite(planes.data(), 1, planes.size(), planesFile) == planes.size();
    const bool closed = std::fclose(planesFile) == 0 && std::fclose(sumsFile) == 0;
    if (!written || !closed) {
        std::fprintf(stderr, "cannot write %s or %s\n", argv[2], argv[3]);
        return 1;
    }
    return 0;
}
