// Included by one source file of a test program: replaces the program's operator new (plain and
// nothrow) and its deletes, so that the test can watch or refuse allocations. That file defines
// OnOperatorNew, asked before each allocation with its size and the address operator new returns
// to; false makes the allocation fail (std::bad_alloc, or null for the nothrow form).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

bool OnOperatorNew(size_t size, const void* caller);

[[gnu::noinline]] void* operator new(size_t size) {
    if (!OnOperatorNew(size, __builtin_return_address(0))) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
    if (!OnOperatorNew(size, __builtin_return_address(0))) return nullptr;
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept {
    std::free(p);
}
