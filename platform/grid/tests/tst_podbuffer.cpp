// The column stores' array: values survive every way a buffer changes its memory (heap growth,
// the move to a mapping of its own, remapping in place or to a new place, the way back to the
// heap), copies and moves.
#include "platform/grid/PodBuffer_p.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif

using grid::PodBuffer;

namespace {

// Well past the size from which a block gets a mapping of its own (64 KiB).
constexpr std::size_t kMapped = 300000;

void fill(PodBuffer<std::int64_t>& b, std::size_t from, std::size_t to)
{
    for (std::size_t i = from; i < to; ++i)
        b.push_back(std::int64_t(i * 7 + 1));
}

// Index of the first value that is not i * 7 + 1, or size() when all are.
std::size_t firstWrong(const PodBuffer<std::int64_t>& b)
{
    for (std::size_t i = 0; i < b.size(); ++i)
        if (b[i] != std::int64_t(i * 7 + 1))
            return i;
    return b.size();
}

TEST(PodBufferTest, ValuesSurviveEveryResize)
{
    struct Step {
        const char* what;
        std::size_t pushTo; // push values up to this size (0: none)
        std::size_t resizeTo; // then resize to this size (0: keep)
        bool shrink; // then shrink_to_fit
    };
    const Step steps[] = {
        { "grow on the heap", 1000, 0, false },
        { "heap to a mapping", kMapped, 0, false },
        { "remap while growing", 4 * kMapped, 0, false },
        { "shrink within the mapping", 0, 2 * kMapped, true },
        { "shrink just under the mapping size", 0, 6000, true },
        { "mapping back to the heap", 0, 1000, true },
        { "heap to a mapping again", 3 * kMapped, 0, false },
    };
    PodBuffer<std::int64_t> b;
    for (const Step& s : steps) {
        if (s.pushTo)
            fill(b, b.size(), s.pushTo);
        if (s.resizeTo)
            b.resize(s.resizeTo);
        if (s.shrink)
            b.shrink_to_fit();
        const std::size_t expected = s.resizeTo ? s.resizeTo : s.pushTo;
        ASSERT_EQ(b.size(), expected) << s.what;
        EXPECT_GE(b.capacity(), b.size()) << s.what;
        EXPECT_EQ(firstWrong(b), b.size()) << s.what;
    }
    b.shrink_to_fit();
    b.clear();
    b.shrink_to_fit(); // empty: the memory goes back
    EXPECT_EQ(b.capacity(), 0u);
    EXPECT_EQ(b.data(), nullptr);
}

#ifdef __linux__
// A mapping that cannot grow where it is (another mapping right after it) moves to a new place:
// the values come along and the neighbour is left as it was.
TEST(PodBufferTest, BoxedInMappingMovesWithoutTouchingItsNeighbour)
{
    PodBuffer<std::int64_t> b;
    fill(b, 0, kMapped);
    std::int64_t* end = b.data() + b.capacity();
    const std::size_t page = 4096;
    void* neighbour
        = mmap(end, page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    ASSERT_EQ(neighbour, static_cast<void*>(end)) << "the addresses after the block are taken already";
    static_cast<unsigned char*>(neighbour)[0] = 0x5A;
    const std::int64_t* before = b.data();

    fill(b, kMapped, 4 * kMapped); // crosses the old end: cannot stay in place
    EXPECT_NE(b.data(), before);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.data()) % (std::uintptr_t(2) << 20), 0u)
        << "a moved mapping starts on a large-page boundary";
    EXPECT_EQ(firstWrong(b), b.size());
    EXPECT_EQ(static_cast<unsigned char*>(neighbour)[0], 0x5A);
    munmap(neighbour, page);
}

// A standard container on the same memory (the grid's row lists) gives back the whole mapping
// it was given, though it names the block by the size it asked for.
TEST(PodBufferTest, ContainerGivesBackItsWholeMapping)
{
    unsigned char* lastPage = nullptr;
    {
        std::vector<std::uint32_t, grid::PodAllocator<std::uint32_t>> rows;
        for (std::uint32_t i = 0; i < 300000; ++i) // 1.2 MB: a 2 MiB mapping
            rows.push_back(i * 3);
        auto copy = rows;
        copy.shrink_to_fit();
        ASSERT_EQ(copy.size(), rows.size());
        EXPECT_EQ(copy[299999], 299999u * 3);
        lastPage = reinterpret_cast<unsigned char*>(copy.data()) + (std::size_t(2) << 20) - 4096;
        unsigned char resident = 0;
        ASSERT_EQ(mincore(lastPage, 4096, &resident), 0) << "the end of the mapping is mapped while in use";
    }
    unsigned char resident = 0;
    EXPECT_EQ(mincore(lastPage, 4096, &resident), -1) << "the end of the mapping was left behind";
}
#endif

TEST(PodBufferTest, CopiesAndMovesOwnTheirValues)
{
    for (std::size_t n : { std::size_t(0), std::size_t(10), kMapped }) {
        PodBuffer<std::int64_t> a;
        fill(a, 0, n);
        PodBuffer<std::int64_t> copy(a);
        ASSERT_EQ(copy.size(), n);
        EXPECT_EQ(firstWrong(copy), n);
        if (n) {
            EXPECT_NE(copy.data(), a.data());
        }

        PodBuffer<std::int64_t> assigned;
        fill(assigned, 0, 2 * kMapped); // a larger mapped block is replaced, not kept in part
        assigned = a;
        ASSERT_EQ(assigned.size(), n);
        EXPECT_EQ(firstWrong(assigned), n);

        PodBuffer<std::int64_t> moved(std::move(a));
        EXPECT_EQ(moved.size(), n);
        EXPECT_EQ(firstWrong(moved), n);
        EXPECT_EQ(a.size(), 0u); // a moved-from buffer is empty
        EXPECT_EQ(a.data(), nullptr);

        PodBuffer<std::int64_t> target;
        fill(target, 0, kMapped);
        target = std::move(moved);
        EXPECT_EQ(target.size(), n);
        EXPECT_EQ(firstWrong(target), n);
        fill(a, 0, 3); // a moved-from buffer is usable again
        EXPECT_EQ(firstWrong(a), 3u);
    }
}

TEST(PodBufferTest, ClearKeepsTheMemoryForARefill)
{
    PodBuffer<std::int64_t> b;
    b.reserve(kMapped);
    const std::size_t capacity = b.capacity();
    const std::int64_t* data = b.data();
    ASSERT_GE(capacity, kMapped);
    fill(b, 0, kMapped);
    EXPECT_EQ(b.data(), data); // no growth within the reserve
    b.clear();
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(b.capacity(), capacity);
    fill(b, 0, kMapped);
    EXPECT_EQ(b.data(), data);
    EXPECT_EQ(firstWrong(b), kMapped);
}

} // namespace
