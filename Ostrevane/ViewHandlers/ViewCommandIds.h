#pragma once
// Command identifiers the main view answers (menu items, buttons, sliders) and the
// messages its sites, panes and workers post to it.

#include "SiteMessages.h"
#include "ViewMessages.h"

#include <windows.h>

// ---- commands ------------------------------------------------------------------------------
const UINT ID_VIEW_SNAPSHOT = 1101;
const UINT ID_VIEW_PRINT = 1102;
const UINT ID_VIEW_ZOOM_MODE = 1103;
const UINT ID_VIEW_PANEL_PAN_TILT = 1104;
const UINT ID_VIEW_PANEL_AUX = 1105;
const UINT ID_VIEW_FILE_OPEN = 1106;
const UINT ID_VIEW_CLOSE_PANE_BUTTON = 1107;
const UINT ID_VIEW_CONFIGURE = 1108;
const UINT ID_VIEW_EXIT_BUTTON = 1109;
const UINT ID_VIEW_SITE_COMMAND_12 = 1118;
const UINT ID_VIEW_GROUP_PREVIOUS = 1139;
const UINT ID_VIEW_GROUP_NEXT = 1140;
const UINT ID_VIEW_POSITION_SLIDER = 1141;
const UINT ID_VIEW_SPEED_SLIDER = 1142;
const UINT ID_VIEW_ENTER_FULL_SCREEN = 1244;
const UINT ID_VIEW_OVERLAY_PANEL = 1273;
const UINT ID_VIEW_TWO_WAY_AUDIO = 1297;
const UINT ID_VIEW_VOLUME_SLIDER = 1299;
const UINT ID_VIEW_CHANNEL_BUTTON_FIRST = 1300;   // .. 1315
const UINT ID_VIEW_LAYOUT_FIRST = 1332;           // .. 1341
const UINT ID_VIEW_LAYOUT_LAST = 1341;
const UINT ID_VIEW_SHOW_EVENT_LIST = 1345;
const UINT ID_VIEW_CLOSE_ALL_BUTTON = 1346;
const UINT ID_VIEW_PANORAMA = 1349;
const UINT ID_VIEW_POPUP_MENU = 1350;
const UINT ID_VIEW_CHANNEL_ITEM_FIRST = 800;      // .. 815
const UINT ID_VIEW_CLOSE_PANE = 32780;
const UINT ID_VIEW_LEAVE_FULL_SCREEN = 32783;
const UINT ID_VIEW_TOGGLE_FULL_SCREEN = 32784;
const UINT ID_VIEW_CAPTION_SERVER = 32789;
const UINT ID_VIEW_CAPTION_TIME = 32790;
const UINT ID_VIEW_CAPTION_STATUS = 32791;
const UINT ID_VIEW_CAPTION_CHANNEL = 32792;
const UINT ID_VIEW_CAPTION_ALL = 32794;
const UINT ID_VIEW_PAUSE = 32795;
const UINT ID_VIEW_VIDEO_TO_TOP = 32798;
const UINT ID_VIEW_FULL_LAYOUT_FIRST = 32800;     // .. 32809
const UINT ID_VIEW_FULL_LAYOUT_LAST = 32809;
const UINT ID_VIEW_NEXT_FULL_PANE = 32810;
const UINT ID_VIEW_REAL_TIME = 32811;
const UINT ID_VIEW_CLOSE_ALL = 32812;
const UINT ID_VIEW_MENU_FIRST = 33000;            // .. 33011: the view's popup and menu items
const UINT ID_VIEW_MENU_CONFIGURE = 33001;
const UINT ID_VIEW_MENU_EXIT = 33007;
const UINT ID_VIEW_MENU_PRINT = 33010;
const UINT ID_VIEW_MENU_SNAPSHOT = 33011;
const UINT ID_VIEW_MENU_LAST = 33011;
const UINT ID_VIEW_FILE_OPEN_MENU = 57601;        // File > Open

// ---- messages to the view ------------------------------------------------------------------
// All of them, with one kind of constant, are in ViewMessages.h.

// Site commands (CClientSite::SendCommand codes) the view sends itself.
const int SITE_COMMAND_PAUSE = 10;
const int SITE_COMMAND_CHANNEL = 11;
const int SITE_COMMAND_SEEK = 12;
const int SITE_COMMAND_PAN_TILT = 30;
const int SITE_COMMAND_PRESET = 31;
const int SITE_COMMAND_LAST = 38;
