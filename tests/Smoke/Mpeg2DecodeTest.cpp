/*
 * Hands a whole clip to libmpeg2 in one buffer and steps its parser from state to state, checking
 * the picture size and counting the frames offered for display. The first request for more input
 * is answered with a sequence end code, and the second ends the loop.
 */
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

extern "C" {
#include <inttypes.h>
#include <mpeg2.h>
}

#include "TestData.h"

TEST(SmokeMpeg2, TinyClipDecodesToSixPicturesOfItsSize)
{
    const std::string clip = TestSupport::ReadDataFile("smoke/tiny.m1v");
    ASSERT_FALSE(clip.empty());

    mpeg2dec_t* decoder = mpeg2_init();
    ASSERT_NE(decoder, nullptr);
    const mpeg2_info_t* info = mpeg2_info(decoder);

    auto* begin = reinterpret_cast<uint8_t*>(const_cast<char*>(clip.data()));
    // The decoder reads straight from the string's memory, so clip must stay alive and unchanged
    // while parsing goes on.
    mpeg2_buffer(decoder, begin, begin + clip.size());
    int pictures = 0;
    bool sawSequence = false;
    bool fed_end = false;
    // The bound keeps a parser that stops asking for input from hanging the test.
    for (int guard = 0; guard < 1000; ++guard) {
        const mpeg2_state_t state = mpeg2_parse(decoder);
        if (state == STATE_BUFFER) {
            if (fed_end)
                break;
            // A sequence end code flushes the last picture out of the decoder.
            static uint8_t end_code[] = {0x00, 0x00, 0x01, 0xB7};
            mpeg2_buffer(decoder, end_code, end_code + sizeof end_code);
            fed_end = true;
        } else if (state == STATE_SEQUENCE) {
            sawSequence = true;
            EXPECT_EQ(info->sequence->width, 64u);
            EXPECT_EQ(info->sequence->height, 48u);
            // 4:2:0 chroma halves both dimensions: 64 by 48 becomes 32 by 24.
            EXPECT_EQ(info->sequence->chroma_width, 32u);
            EXPECT_EQ(info->sequence->chroma_height, 24u);
        } else if (state == STATE_SLICE || state == STATE_END) {
            // Decoding order differs from display order, so a finished picture may have no frame
            // to show yet.
            if (info->display_fbuf) {
                ++pictures;
                EXPECT_NE(info->display_fbuf->buf[0], nullptr);
                EXPECT_NE(info->display_fbuf->buf[1], nullptr);
                EXPECT_NE(info->display_fbuf->buf[2], nullptr);
            }
        }
    }
    mpeg2_close(decoder);
    EXPECT_TRUE(sawSequence);
    EXPECT_EQ(pictures, 6);
}
