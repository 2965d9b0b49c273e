// Game code reads the layer many times per frame, so reading must never touch the heap. This file
// replaces the global allocation functions of the test program to count allocations.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/input.h"

namespace {
std::atomic<long> allocationCount{0};
}

// AddressSanitizer brings its own allocator; the count is only taken in ordinary builds.
#ifndef __SANITIZE_ADDRESS__
void* operator new(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace eyrie {
namespace {

TEST(InputLayerReading, DoesNotAllocate) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "allocations are not counted under AddressSanitizer";
#endif
    InputLayer input;
    input.feedAxis("Horizontal", 0.5f, InputSource::Gamepad);
    input.feedButton("Sprint", true, InputSource::OnScreen);
    input.feedKey("Escape", true);
    input.beginFrame();

    const long before = allocationCount.load();
    float sum = 0;
    int held = 0;
    for (int i = 0; i < 100; ++i) {
        sum += input.getAxis("Horizontal") + input.getAxis("Vertical") + input.getAxis("Unknown axis name");
        held += input.getButton("Sprint") + input.getButtonDown("Sprint") +
                input.getButtonUp("Unknown button name");
        held += input.getKey("Escape") + input.getKeyDown("F12") + input.getKeyUp("Not a key");
        held += input.getPointer(0) + input.getPointerDown(1) + input.getPointerUp(7);
        sum += input.pointerX() + input.pointerY();
    }
    EXPECT_EQ(allocationCount.load() - before, 0);
    EXPECT_FLOAT_EQ(sum, 50.0f);
    EXPECT_EQ(held, 300);
}

}  // namespace
}  // namespace eyrie
