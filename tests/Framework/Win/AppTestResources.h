#pragma once
// Resource ids of the application and thread tests (3000-3999).

#define IDI_APPTEST_ICON 3001
#define IDC_APPTEST_CURSOR 3002
#define IDS_APPTEST_REGISTRY_KEY 3010
// Document template strings (window title \n doc name \n file-new name \n filter \n extension ...).
#define IDR_APPTEST_RECORDING 3020
#define IDR_APPTEST_SETTINGS 3021
