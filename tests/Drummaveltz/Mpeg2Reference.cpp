// mpeg2-reference: decodes an MPEG-1/MPEG-2 video elementary stream with the system's own
// libmpeg2 (Debian's libmpeg2-4-dev) and writes what the decoder tests compare against:
// one line per picture in display order (index, width, height, picture type and the
// checksum of its packed planes, PictureChecksum.h), after a comment line with the number of
// pictures and the acceleration libmpeg2 used.
// The stream goes to libmpeg2 in small pieces that have nothing to do with picture
// boundaries; the pictures come out exactly as libmpeg2 shows them. At the end of the data a
// sequence end code is fed once, so that the pictures held back for reordering come out too.
//
//   mpeg2-reference [--accel] [--cut-end] CLIP SUMS
//     --accel     let libmpeg2 use the processor's SIMD (default: its portable C only)
//     --cut-end   decode the clip without its closing sequence end code (which it must have)
//
// A native Linux program, built by the Windows test tree with the host compiler.
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
constexpr std::uint8_t kSequenceEnd[4] = {0x00, 0x00, 0x01, 0xB7};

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
    bool accelerate = false;
    bool cutEnd = false;
    int arg = 1;
    for (; arg < argc && argv[arg][0] == '-'; ++arg) {
        if (std::strcmp(argv[arg], "--accel") == 0)
            accelerate = true;
        else if (std::strcmp(argv[arg], "--cut-end") == 0)
            cutEnd = true;
        else
            break;
    }
    if (argc - arg != 2) {
        std::fprintf(stderr, "usage: %s [--accel] [--cut-end] CLIP SUMS\n", argv[0]);
        return 2;
    }
    const char* clipPath = argv[arg];
    const char* sumsPath = argv[arg + 1];
    std::ifstream in(clipPath, std::ios::binary);
    std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        std::fprintf(stderr, "cannot read %s\n", clipPath);
        return 1;
    }
    if (stream.empty()) {
        std::fprintf(stderr, "%s is empty\n", clipPath);
        return 1;
    }
    if (cutEnd) {
        if (stream.size() < sizeof kSequenceEnd ||
            std::memcmp(stream.data() + stream.size() - sizeof kSequenceEnd, kSequenceEnd, sizeof kSequenceEnd) != 0) {
            std::fprintf(stderr, "%s does not end with a sequence end code\n", clipPath);
            return 1;
        }
        stream.resize(stream.size() - sizeof kSequenceEnd);
    }

    // Before the first mpeg2_init: libmpeg2 chooses its routines once per process.
    const std::uint32_t accel = mpeg2_accel(accelerate ? MPEG2_ACCEL_DETECT : 0);
    mpeg2dec_t* decoder = mpeg2_init();
    if (decoder == nullptr) {
        std::fprintf(stderr, "mpeg2_init failed\n");
        return 1;
    }
    const mpeg2_info_t* info = mpeg2_info(decoder);

    std::string sums;
    unsigned pictures = 0;
    std::size_t fed = 0;
    bool flushed = false;
    bool ended = false;
    std::vector<unsigned char> packed;
    while (!ended) {
        const mpeg2_state_t state = mpeg2_parse(decoder);
        switch (state) {
        case STATE_BUFFER:
            if (fed == stream.size()) {
                if (flushed) {
                    ended = true;
                    break;
                }
                std::uint8_t* end = const_cast<std::uint8_t*>(kSequenceEnd);
                mpeg2_buffer(decoder, end, end + sizeof kSequenceEnd);
                flushed = true;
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
                    std::fprintf(stderr, "%s: not a 4:2:0 stream\n", clipPath);
                    return 1;
                }
                const unsigned width = sequence.picture_width;
                const unsigned height = sequence.picture_height;
                packed.clear();
                AppendPlane(packed, info->display_fbuf->buf[0], width, height, sequence.width);
                AppendPlane(packed, info->display_fbuf->buf[1], width / 2, height / 2, sequence.chroma_width);
                AppendPlane(packed, info->display_fbuf->buf[2], width / 2, height / 2, sequence.chroma_width);
                const unsigned char* y = packed.data();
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

    std::FILE* sumsFile = std::fopen(sumsPath, "w");
    if (sumsFile == nullptr) {
        std::fprintf(stderr, "cannot write %s\n", sumsPath);
        return 1;
    }
    std::fprintf(sumsFile, "# %u pictures, libmpeg2 acceleration 0x%" PRIx32 "\n", pictures, accel);
    std::fputs(sums.c_str(), sumsFile);
    if (std::fclose(sumsFile) != 0) {
        std::fprintf(stderr, "cannot write %s\n", sumsPath);
        return 1;
    }
    return 0;
}
