/*
 * Defines the three lists' run-time descriptors, each with CObject as direct base.
 */
#include "CNamedLists.h"

IMPLEMENT_DYNAMIC(CPtrList, CObject)
IMPLEMENT_DYNAMIC(CObList, CObject)
IMPLEMENT_DYNAMIC(CStringList, CObject)
