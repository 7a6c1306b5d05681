#pragma once
// Resource ids of the owner-drawn menu tests (5600-5699).

#define IDB_IMT_GREY16 5600
#define IDB_IMT_COLOURS24 5601
#define IDB_IMT_BLUE24 5602
#define IDB_IMT_SMALL16 5603
#define IDB_IMT_TOOLBAR 5604
#define IDB_IMT_CHECK0 5605
#define IDB_IMT_CHECK1 5606
#define IDB_IMT_MISSING 5699

// A bar with two popups, the first holding a nested popup.
#define IDR_IMT_MENU 5610

// Commands.
#define ID_IMT_OPEN 5620
#define ID_IMT_SAVE 5621
#define ID_IMT_NESTED_A 5622
#define ID_IMT_NESTED_B 5623
#define ID_IMT_ABOUT 5624
#define ID_IMT_RED 5630
#define ID_IMT_GREEN 5631
#define ID_IMT_BLUE 5632
