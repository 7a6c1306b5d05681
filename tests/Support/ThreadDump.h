#pragma once
// What every other thread of this process is doing now: its id and the return addresses of
// its stack, each as module+offset (addr2line turns them into lines). For a test that found
// a thread stuck: the stacks of the threads that wait on each other show who holds what.
//
// Every thread is suspended only while its registers are copied; the stacks are walked
// afterwards, so a suspended thread that holds the heap or the loader lock cannot stop the
// dump. A thread that runs on meanwhile may show a torn stack; a stuck one does not.

#include <string>

namespace ThreadDump {
// One line per thread of this process other than the caller: "thread <id>: a <- b <- c".
std::string DescribeOtherThreads();
} // namespace ThreadDump
