#include "ViewSiteSet.h"

std::unique_ptr<IViewPanes> CreateViewSiteSet()
{
    // The client site joins this tree later; until then the view runs only on given panes.
    return nullptr;
}
