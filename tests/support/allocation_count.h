#pragma once
// Heap allocations made through operator new while a piece of code runs, on this thread.
// A test program that calls it gets the counting operator new of allocation_count.cpp.
#include <functional>

namespace support {

long AllocationsIn(const std::function<void()>& f);

}  // namespace support
