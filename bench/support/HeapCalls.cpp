// Replaces the C allocator's entry points in every benchmark binary with
// counting forwards to glibc's own, which the dynamic linker lets a program do.
#include "support/HeapCalls.h"

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {
std::atomic<uint64_t> g_calls{0};
inline void count() { g_calls.fetch_add(1, std::memory_order_relaxed); }
} // namespace

namespace benchsupport {
uint64_t heapCalls() { return g_calls.load(std::memory_order_relaxed); }
} // namespace benchsupport

extern "C" {
void* malloc(size_t n)
{
    count();
    return __libc_malloc(n);
}
void* calloc(size_t n, size_t size)
{
    count();
    return __libc_calloc(n, size);
}
void* realloc(void* p, size_t n)
{
    if (n != 0) count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* memalign(size_t align, size_t n)
{
    count();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n)
{
    void* p = memalign(align, n);
    if (p == nullptr) return 12; // ENOMEM
    *out = p;
    return 0;
}
}
