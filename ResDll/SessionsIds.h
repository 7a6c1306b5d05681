#pragma once
// Sessions and monitoring: the main view and its helpers.

// The main view's control surface (the first of the application's panel skins).
#define IDB_SKIN_BACK 137
