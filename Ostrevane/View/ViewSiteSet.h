#pragma once
// The view's own sixteen sites behind IViewPanes (the program's view makes them; tests hand
// the view panes of their own instead).

#include "IViewPanes.h"

#include <memory>

// The sites (CViewSiteSet).
std::unique_ptr<IViewPanes> CreateViewSiteSet();
