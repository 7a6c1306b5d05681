#pragma once
// The view's own sixteen sites behind IViewPanes (the program's view makes them; tests hand
// the view panes of their own instead).

#include "IViewPanes.h"

#include <memory>

// Null when the program is built without sites.
std::unique_ptr<IViewPanes> CreateViewSiteSet();
