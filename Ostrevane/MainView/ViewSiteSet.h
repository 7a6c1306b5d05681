#pragma once
// The view's own sixteen sites behind IViewSiteControl (the program's view makes them; tests hand
// the view panes of their own instead).

#include "IViewSiteControl.h"

#include <memory>

// The sites (CViewSiteSet).
std::unique_ptr<IViewSiteControl> CreateViewSiteSet();
