// Counts every heap allocation made through operator new in the program that includes it, for the
// benchmarks that report allocations per frame. Include it in exactly one file of a benchmark program:
// it replaces the global operator new and delete. Allocations a C library makes with malloc itself
// (a GL driver's) are not seen.
//
//   const std::size_t before = heapAllocations();  ...  heapAllocations() - before
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace bench_detail {
inline std::atomic<std::size_t> allocationCount{0};

inline void* countedAllocate(std::size_t size) {
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
}  // namespace bench_detail

// Heap allocations made so far in this program.
inline std::size_t heapAllocations() {
    return bench_detail::allocationCount.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
    return bench_detail::countedAllocate(size);
}
void* operator new[](std::size_t size) {
    return bench_detail::countedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    bench_detail::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    bench_detail::allocationCount.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
