#pragma once
// Every resource id of the language resource library, for the programs and the library's
// own scripts alike. One header per area, so that work on one area does not touch another.
//
// Prefixes say the resource type, and the library's tests rely on them:
//   IDD_  dialog template        IDS_   string            IDB_  bitmap
//   IDI_  icon                   IDCUR_ cursor            IDR_  menu
//   IDC_  control in a dialog    ID_    command of a menu (neither is a resource itself)

#include "ShellIds.h"
#include "SessionsIds.h"
#include "VideoIds.h"
#include "PanelsIds.h"
