/*
 * Holds a fixed table of pixel rectangles, one row per control id, and gives read-only access to
 * it in two ways. Places hands out the whole table with its length for a caller that walks every
 * row, while Find picks the row of a single id. Both return pointers into the same constant array,
 * so nothing is allocated, callers must not free the result, and no call has to come first.
 */
#include "ControlBarLayout.h"

#include "ResourceIds.h"

namespace ControlBarLayout
{
namespace
{
// Transport under the video area; the upright sliders left of the event list; layouts,
// channel buttons and three rows of commands in the right-hand column around the pan/tilt
// panel (682, 136)-(1019, 445).
const Place kPlaces[] = {
    {IDC_VIEW_GO_TO_START, 24, 538, 30, 24},
    {IDC_VIEW_FAST_REVERSE, 56, 538, 30, 24},
    {IDC_VIEW_REVERSE_PLAY, 88, 538, 30, 24},
    {IDC_VIEW_SLOW_PLAY, 120, 538, 30, 24},
    {IDC_VIEW_PAUSE, 152, 538, 30, 24},
    {IDC_VIEW_STEP, 184, 538, 30, 24},
    {IDC_VIEW_PLAY, 216, 538, 30, 24},
    {IDC_VIEW_FAST_FORWARD, 248, 538, 30, 24},
    {IDC_VIEW_GO_TO_END, 280, 538, 30, 24},
    {IDC_VIEW_POSITION_BACK, 316, 538, 22, 24},
    {IDC_VIEW_POSITION_SLIDER, 340, 538, 276, 24},
    {IDC_VIEW_POSITION_FORWARD, 618, 538, 22, 24},
    {IDC_VIEW_VOLUME_SLIDER, 8, 566, 22, 178},
    {IDC_VIEW_SPEED_SLIDER, 35, 566, 22, 178},
    {IDC_VIEW_LAYOUT_1, 680, 54, 31, 28},
    {IDC_VIEW_LAYOUT_3, 713, 54, 31, 28},
    {IDC_VIEW_LAYOUT_4, 746, 54, 31, 28},
    {IDC_VIEW_LAYOUT_6, 779, 54, 31, 28},
    {IDC_VIEW_LAYOUT_9, 812, 54, 31, 28},
    {IDC_VIEW_LAYOUT_12, 845, 54, 31, 28},
    {IDC_VIEW_LAYOUT_15, 878, 54, 31, 28},
    {IDC_VIEW_LAYOUT_16, 911, 54, 31, 28},
    {IDC_VIEW_LAYOUT_18, 944, 54, 31, 28},
    {IDC_VIEW_LAYOUT_24, 977, 54, 31, 28},
    {IDC_VIEW_CHANNELS_LOW, 680, 88, 18, 42},
    {IDC_VIEW_CHANNELS_HIGH, 997, 88, 18, 42},
    {IDC_VIEW_CHANNEL_1, 701, 88, 35, 20},
    {IDC_VIEW_CHANNEL_2, 738, 88, 35, 20},
    {IDC_VIEW_CHANNEL_3, 775, 88, 35, 20},
    {IDC_VIEW_CHANNEL_4, 812, 88, 35, 20},
    {IDC_VIEW_CHANNEL_5, 849, 88, 35, 20},
    {IDC_VIEW_CHANNEL_6, 886, 88, 35, 20},
    {IDC_VIEW_CHANNEL_7, 923, 88, 35, 20},
    {IDC_VIEW_CHANNEL_8, 960, 88, 35, 20},
    {IDC_VIEW_CHANNEL_9, 701, 110, 35, 20},
    {IDC_VIEW_CHANNEL_10, 738, 110, 35, 20},
    {IDC_VIEW_CHANNEL_11, 775, 110, 35, 20},
    {IDC_VIEW_CHANNEL_12, 812, 110, 35, 20},
    {IDC_VIEW_CHANNEL_13, 849, 110, 35, 20},
    {IDC_VIEW_CHANNEL_14, 886, 110, 35, 20},
    {IDC_VIEW_CHANNEL_15, 923, 110, 35, 20},
    {IDC_VIEW_CHANNEL_16, 960, 110, 35, 20},
    {IDC_VIEW_SHOW_PANTILT, 680, 452, 39, 30},
    {IDC_VIEW_HIDE_PANELS, 722, 452, 39, 30},
    {IDC_VIEW_OVERLAY_PANEL, 764, 452, 39, 30},
    {IDC_VIEW_PANORAMA, 806, 452, 39, 30},
    {IDC_VIEW_ZOOM, 848, 452, 39, 30},
    {IDC_VIEW_CAPTION_STYLE, 890, 452, 39, 30},
    {IDC_VIEW_FULL_SCREEN, 932, 452, 39, 30},
    {IDC_VIEW_NEXT_PAGE, 974, 452, 39, 30},
    {IDC_VIEW_SNAPSHOT, 680, 486, 39, 30},
    {IDC_VIEW_PRINT, 722, 486, 39, 30},
    {IDC_VIEW_STILL, 764, 486, 39, 30},
    {IDC_VIEW_TWO_WAY_AUDIO, 806, 486, 39, 30},
    {IDC_VIEW_CORROWENT, 848, 486, 39, 30},
    {IDC_VIEW_VINTOBRECK, 890, 486, 39, 30},
    {IDC_VIEW_EVENT_LIST, 932, 486, 39, 30},
    {IDC_VIEW_CLOSE_ALL, 974, 486, 39, 30},
    {IDC_VIEW_EXTRA_COMMAND, 932, 486, 39, 30},
    {IDC_VIEW_OPEN, 680, 520, 62, 30},
    {IDC_VIEW_CLOSE_PANE, 746, 520, 62, 30},
    {IDC_VIEW_MENU, 812, 520, 62, 30},
    {IDC_VIEW_CONFIGURE, 878, 520, 62, 30},
    {IDC_VIEW_EXIT, 944, 520, 62, 30},
};
// Taken from the array itself, so adding or removing a row needs no second edit: the bytes of all
// 64 rows divided by the bytes of one give 64.
constexpr int kPlaceCount = static_cast<int>(sizeof(kPlaces) / sizeof(kPlaces[0]));
} // namespace

// The count travels through nCount because the returned pointer carries no length; valid indexes
// run from 0 to nCount - 1. Whatever nCount held before is overwritten.
const Place* Places(int& nCount)
{
    nCount = kPlaceCount;
    return kPlaces;
}

// Linear search from the top, so the first row wins if an id is ever listed twice. IDC_VIEW_PAUSE,
// for example, passes four rows and returns the fifth: 152, 538, 30, 24.
const Place* Find(int nId)
{
    // Must stay a reference: with a copy, the address returned below would point to a loop
    // variable that is gone after the return.
    for (const Place& place : kPlaces)
    {
        if (place.nId == nId)
            return &place;
    }
    // An id without a row ends here, so callers have to test for null before reading a place.
    return nullptr;
}
} // namespace ControlBarLayout
