#include "platform/grid/PodBuffer.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace grid::pod {

namespace {

// Blocks from this size on get a mapping of their own. Below it the C library's heap serves
// them (and may copy them as they grow, which costs little at that size).
constexpr std::size_t kMapBytes = std::size_t(1) << 20;

#ifdef __linux__
std::size_t pageRounded(std::size_t bytes)
{
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
}
#endif

} // namespace

void* resize(void* block, std::size_t oldBytes, std::size_t* bytes)
{
    std::size_t want = *bytes;
#ifdef __linux__
    if (want >= kMapBytes) {
        want = pageRounded(want);
        void* p = MAP_FAILED;
        if (block && oldBytes >= kMapBytes) {
            p = mremap(block, oldBytes, want, MREMAP_MAYMOVE);
        } else {
            p = mmap(nullptr, want, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED && block) {
                std::memcpy(p, block, oldBytes < want ? oldBytes : want);
                std::free(block);
            }
        }
        if (p == MAP_FAILED)
            throw std::bad_alloc();
        // Large pages where the system offers them on request; a refusal changes nothing.
        madvise(p, want, MADV_HUGEPAGE);
        *bytes = want;
        return p;
    }
    if (block && oldBytes >= kMapBytes) {
        // A mapped block shrinking below the mapping size goes back to the heap.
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
