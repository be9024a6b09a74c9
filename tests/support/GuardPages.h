// Guard pages behind the allocations a thread makes while a test::GuardPages lives on it: a read even one byte
// past such a block faults at once, also inside libraries built without sanitizers, whose reads AddressSanitizer
// cannot see. It replaces the global operator new and delete: include it in exactly one source file of an executable.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

namespace test {
namespace guardpages {

// Blocks are laid out one after another in one reserved span of address space, each as a header page (its size),
// its data pages (the data ending exactly at the last one's end) and an inaccessible page. A block is thus aligned
// to the largest power of two dividing its size, which is what operator new owes: alignment for any object of that
// size. Freed blocks become inaccessible too; the span starts over once every block in it is freed.
constexpr std::size_t kSpan = std::size_t(1) << 32;

struct Span {
    std::atomic<char*> base{nullptr};
    std::size_t used = 0;
    std::size_t live = 0;
    std::mutex lock;
};

inline Span& span() {
    static Span s;
    return s;
}

inline thread_local int depth = 0;

inline std::size_t pageSize() {
    static const std::size_t size = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    return size;
}

[[noreturn]] inline void fail(const char* what) {
    std::fputs(what, stderr);
    std::abort();
}

inline void* allocate(std::size_t n) {
    if (n == 0) n = 1;
    const std::size_t page = pageSize();
    const std::size_t dataPages = (n + page - 1) / page;
    const std::size_t total = (dataPages + 2) * page;
    Span& s = span();
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.base.load()) {
        void* reserved = mmap(nullptr, kSpan, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (reserved == MAP_FAILED) fail("GuardPages: cannot reserve address space\n");
        s.base.store(static_cast<char*>(reserved));
    }
    if (total > kSpan - s.used) fail("GuardPages: the span is full\n");
    char* header = s.base.load() + s.used;
    if (mprotect(header, (dataPages + 1) * page, PROT_READ | PROT_WRITE) != 0) fail("GuardPages: mprotect failed\n");
    s.used += total;
    ++s.live;
    *reinterpret_cast<std::size_t*>(header) = dataPages;
    return header + (dataPages + 1) * page - n;
}

inline bool owns(const void* p) {
    const char* base = span().base.load();
    return base && p >= base && p < base + kSpan;
}

inline void release(void* p) {
    const std::size_t page = pageSize();
    char* first = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(p) & ~(page - 1));
    char* header = first - page;
    Span& s = span();
    std::lock_guard<std::mutex> hold(s.lock);
    const std::size_t dataPages = *reinterpret_cast<std::size_t*>(header);
    if (mprotect(header, (dataPages + 1) * page, PROT_NONE) != 0) fail("GuardPages: mprotect failed\n");
    if (--s.live == 0) {
        // The pages go back to the system in one call, not one per block.
        madvise(s.base.load(), s.used, MADV_DONTNEED);
        s.used = 0;
    }
}

inline void* allocateOrThrow(std::size_t n) {
    if (depth > 0) return allocate(n);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

inline void* allocateOrNull(std::size_t n) noexcept {
    if (depth > 0) return allocate(n);
    return std::malloc(n ? n : 1);
}

inline void deallocate(void* p) noexcept {
    if (!p) return;
    if (owns(p)) release(p);
    else std::free(p);
}

}  // namespace guardpages

// While it lives, this thread's allocations through operator new end at an inaccessible page.
class GuardPages {
public:
    GuardPages() { ++guardpages::depth; }
    ~GuardPages() { --guardpages::depth; }
    GuardPages(const GuardPages&) = delete;
    GuardPages& operator=(const GuardPages&) = delete;
};

}  // namespace test

void* operator new(std::size_t n) { return test::guardpages::allocateOrThrow(n); }
void* operator new[](std::size_t n) { return test::guardpages::allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return test::guardpages::allocateOrNull(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return test::guardpages::allocateOrNull(n); }
void operator delete(void* p) noexcept { test::guardpages::deallocate(p); }
void operator delete[](void* p) noexcept { test::guardpages::deallocate(p); }
void operator delete(void* p, std::size_t) noexcept { test::guardpages::deallocate(p); }
void operator delete[](void* p, std::size_t) noexcept { test::guardpages::deallocate(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { test::guardpages::deallocate(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { test::guardpages::deallocate(p); }
