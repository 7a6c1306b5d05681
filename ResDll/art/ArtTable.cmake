# Every image of the resource library: one SVG source each, rendered at build time.
#   ostr_art(AREA ID SOURCE BITMAP WIDTH HEIGHT DEPTH)   a BMP of that size and bit depth
#   ostr_art(AREA ID SOURCE ICON SIZE[,SIZE...])         a multi-size icon
#   ostr_art(AREA ID SOURCE CURSOR SIZE HOTX HOTY)       a cursor with its hot spot
# AREA is the .rc the image joins (Shell, Sessions, Video, Panels: <AREA>.rc includes the
# generated <AREA>Art.rc); ID is a name from ResourceIds.h.

ostr_art(Sessions  IDB_SKIN_BACK      skin-back.svg       BITMAP 1024 768 24)
ostr_art(Sessions  IDB_VIEW_NO_PANEL  view-no-panel.svg   BITMAP 372 172 24)
ostr_art(Panels    IDB_PANTILT_BACK   pantilt-back.svg    BITMAP 337 309 24)
ostr_art(Video     IDB_CHANNEL_LOGO   channel-logo.svg    BITMAP 320 240 24)
ostr_art(Video     IDB_PRINT_HEADER   print-header.svg    BITMAP 640 80 24)
ostr_art(Video     IDB_PRINT_FOOTER   print-footer.svg    BITMAP 640 40 24)
ostr_art(Video     IDB_PRINT_STAMP    print-stamp.svg     BITMAP 640 24 24)
ostr_art(Panels    IDB_MENU_CONFIGURE menu-configure.svg  BITMAP 24 24 24)
ostr_art(Panels    IDB_MENU_PRINT     menu-print.svg      BITMAP 24 24 24)
ostr_art(Panels    IDB_MENU_BACKUP    menu-backup.svg     BITMAP 24 24 24)
ostr_art(Panels    IDB_MENU_EXIT      menu-exit.svg       BITMAP 24 24 24)
ostr_art(Panels    IDB_SLIDER_CHANNEL slider-channel.svg  BITMAP 160 20 24)
ostr_art(Panels    IDB_SLIDER_THUMB   slider-thumb.svg    BITMAP 11 20 24)
ostr_art(Panels    IDB_SLIDER_CHANNEL_VOLUME slider-volume-channel.svg BITMAP 100 20 24)
ostr_art(Panels    IDB_SLIDER_THUMB_VOLUME   slider-volume-thumb.svg   BITMAP 9 20 24)
ostr_art(Shell     IDB_SPLASH         splash.svg          BITMAP 480 300 24)
ostr_art(Shell     IDI_SITE_LAN       site-lan.svg        ICON 16,32)
ostr_art(Shell     IDI_SITE_DIALUP    site-dialup.svg     ICON 16,32)
ostr_art(Video     IDCUR_ZOOM         cursor-zoom.svg     CURSOR 32 12 12)
ostr_art(Video     IDCUR_NORMAL       cursor-normal.svg   CURSOR 32 1 1)
