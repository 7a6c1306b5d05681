#include "TwoWayTestSupport.h"

namespace
{
// Every test of this program runs with WinSock started and the codec registered.
::testing::Environment* const g_pEnvironment = ::testing::AddGlobalTestEnvironment(new TwoWayTest::Environment);
} // namespace
