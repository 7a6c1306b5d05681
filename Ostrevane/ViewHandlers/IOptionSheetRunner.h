#pragma once
// IOptionSheetRunner: runs the Option sheet modally for Configure. COptionSheetRunner runs
// the real sheet; tests script one.

#include "OptionSheetResult.h"

#include <windows.h>

class IOptionSheetRunner
{
public:
    virtual ~IOptionSheetRunner() = default;
    // TRUE on OK, with the sheet's values in rResult; FALSE on Cancel.
    virtual BOOL Run(OptionSheetResult& rResult) = 0;
};
