#include "platform/grid/PodBuffer_p.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace grid::pod {

namespace {

// Blocks from this size on get a mapping of their own. Below it the C library's heap serves
// them (and may copy them as they grow, which costs little at that size). Around this size a
// large page (one fault, 2 MiB cleared) costs about what a fault per small page costs.
constexpr std::size_t kMapBytes = std::size_t(64) << 10;

#ifdef __linux__
// The large page size the system backs anonymous memory with, where it does.
constexpr std::size_t kLargePage = std::size_t(2) << 20;

std::size_t pageRounded(std::size_t bytes)
{
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}

std::size_t largeRounded(std::size_t bytes)
{
    return (bytes + kLargePage - 1) / kLargePage * kLargePage;
}

// A new mapping of `bytes` (a whole number of large pages) that starts on a large-page boundary
// and asks for large pages before anything touches it: every page of it can then be a large
// one, taken with one fault instead of 512 (on a virtual machine a small-page fault costs
// microseconds). MAP_FAILED when there is no memory.
void* mapLarge(std::size_t bytes)
{
    constexpr int prot = PROT_READ | PROT_WRITE;
    constexpr int flags = MAP_PRIVATE | MAP_ANONYMOUS;
    void* p = mmap(nullptr, bytes, prot, flags, -1, 0);
    if (p != MAP_FAILED && reinterpret_cast<std::uintptr_t>(p) % kLargePage != 0) {
        // Not on a boundary: map one large page more and cut the ends off.
        munmap(p, bytes);
        p = mmap(nullptr, bytes + kLargePage, prot, flags, -1, 0);
        if (p == MAP_FAILED)
            return p;
        const auto start = reinterpret_cast<std::uintptr_t>(p);
        const std::uintptr_t aligned = (start + kLargePage - 1) / kLargePage * kLargePage;
        if (aligned > start)
            munmap(p, aligned - start);
        if (const std::size_t tail = start + bytes + kLargePage - (aligned + bytes))
            munmap(reinterpret_cast<void*>(aligned + bytes), tail);
        p = reinterpret_cast<void*>(aligned);
    }
    if (p != MAP_FAILED)
        madvise(p, bytes, MADV_HUGEPAGE); // a refusal changes nothing
    return p;
}

// Grows the mapped `block` to `bytes`: in place where the addresses after it are free, else by
// moving its pages to a new aligned mapping (page tables move, values are not copied).
void* growMapped(void* block, std::size_t oldBytes, std::size_t bytes)
{
    void* p = mremap(block, oldBytes, bytes, 0);
    if (p != MAP_FAILED)
        return p;
    void* target = mapLarge(bytes);
    if (target == MAP_FAILED)
        throw std::bad_alloc();
    p = mremap(block, oldBytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED, target);
    if (p == MAP_FAILED) {
        munmap(target, bytes);
        throw std::bad_alloc();
    }
    return p;
}
#endif

} // namespace

std::size_t blockBytes(std::size_t bytes)
{
#ifdef __linux__
    if (bytes >= kMapBytes)
        return largeRounded(bytes);
#endif
    return bytes;
}

void* resize(void* block, std::size_t oldBytes, std::size_t* bytes)
{
    std::size_t want = *bytes;
#ifdef __linux__
    const bool mapped = block && oldBytes >= kMapBytes;
    if (mapped && want && want <= oldBytes && want >= kMapBytes / 2) {
        // Shrinking stays in the mapping (the pages are already there): in place, to no less
        // than the mapping size, so that a block just under it is not copied back to the heap.
        want = std::max(pageRounded(want), kMapBytes);
        if (want < oldBytes && mremap(block, oldBytes, want, 0) == MAP_FAILED)
            want = oldBytes;
        *bytes = want;
        return block;
    }
    if (want >= kMapBytes) {
        want = largeRounded(want);
        void* p = nullptr;
        if (mapped) {
            p = growMapped(block, oldBytes, want);
        } else {
            p = mapLarge(want);
            if (p == MAP_FAILED)
                throw std::bad_alloc();
            if (block) {
                std::memcpy(p, block, oldBytes < want ? oldBytes : want);
                std::free(block);
            }
        }
        *bytes = want;
        return p;
    }
    if (mapped) {
        // A mapped block shrinking well below the mapping size goes back to the heap.
        void* p = want ? std::malloc(want) : nullptr;
        if (want && !p)
            throw std::bad_alloc();
        if (p)
            std::memcpy(p, block, want);
        munmap(block, oldBytes);
        return p;
    }
#else
    (void)oldBytes;
#endif
    if (want == 0) {
        std::free(block);
        return nullptr;
    }
    void* p = std::realloc(block, want);
    if (!p)
        throw std::bad_alloc();
    return p;
}

void release(void* block, std::size_t bytes)
{
    if (!block)
        return;
#ifdef __linux__
    if (bytes >= kMapBytes) {
        munmap(block, bytes);
        return;
    }
#else
    (void)bytes;
#endif
    std::free(block);
}

} // namespace grid::pod
