#pragma once
// A growable array of plain values (no constructors, no destructors) for the grid's column
// stores. Large arrays live in their own memory mapping, aligned to and sized in large pages,
// which grows by remapping its pages instead of copying them: a column of a million rows that
// grows by doubling neither copies its values again nor takes a page fault for every 4 KiB it
// fills (new memory is what makes a first retrieval slower than a refresh).
// Values added by resize are left unwritten for the caller to fill. Growth that fails throws
// std::bad_alloc like any failed allocation.

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>

namespace grid {

namespace pod {
// Moves a block of `oldBytes` (nullptr when none) to one of at least `*bytes`, keeping the
// first min(old, new) bytes; sets *bytes to the usable size. Throws std::bad_alloc.
void* resize(void* block, std::size_t oldBytes, std::size_t* bytes);
void release(void* block, std::size_t bytes);
// The usable size resize gives a new block of `bytes` (what release must be told of it).
std::size_t blockBytes(std::size_t bytes);
} // namespace pod

// The same memory for standard containers (the grid's row lists): large ones get mappings of
// their own with large pages.
template <typename T> struct PodAllocator {
    using value_type = T;
    PodAllocator() = default;
    template <typename U> PodAllocator(const PodAllocator<U>&) noexcept { }
    T* allocate(std::size_t n)
    {
        std::size_t bytes = n * sizeof(T);
        return static_cast<T*>(pod::resize(nullptr, 0, &bytes));
    }
    void deallocate(T* p, std::size_t n) { pod::release(p, pod::blockBytes(n * sizeof(T))); }
    template <typename U> bool operator==(const PodAllocator<U>&) const noexcept { return true; }
};

template <typename T> class PodBuffer {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    // A whole number of values fills a page, so the capacity names every byte held.
    static_assert(sizeof(T) <= 64 && (sizeof(T) & (sizeof(T) - 1)) == 0);

public:
    using value_type = T;

    PodBuffer() = default;
    PodBuffer(const PodBuffer& other) { assign(other); }
    PodBuffer& operator=(const PodBuffer& other)
    {
        if (this != &other) {
            m_size = 0;
            assign(other);
        }
        return *this;
    }
    PodBuffer(PodBuffer&& other) noexcept
        : m_data(other.m_data)
        , m_size(other.m_size)
        , m_capacity(other.m_capacity)
    {
        other.m_data = nullptr;
        other.m_size = other.m_capacity = 0;
    }
    PodBuffer& operator=(PodBuffer&& other) noexcept
    {
        if (this != &other) {
            pod::release(m_data, m_capacity * sizeof(T));
            m_data = other.m_data;
            m_size = other.m_size;
            m_capacity = other.m_capacity;
            other.m_data = nullptr;
            other.m_size = other.m_capacity = 0;
        }
        return *this;
    }
    ~PodBuffer() { pod::release(m_data, m_capacity * sizeof(T)); }

    std::size_t size() const { return m_size; }
    std::size_t capacity() const { return m_capacity; }
    bool empty() const { return m_size == 0; }
    T* data() { return m_data; }
    const T* data() const { return m_data; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void push_back(const T& v)
    {
        if (m_size == m_capacity)
            grow(m_size + 1);
        m_data[m_size++] = v;
    }
    // New elements are left unwritten.
    void resize(std::size_t n)
    {
        if (n > m_capacity)
            grow(n);
        m_size = n;
    }
    void reserve(std::size_t n)
    {
        if (n > m_capacity)
            setCapacity(n);
    }
    void clear() { m_size = 0; } // keeps the memory
    void release()
    {
        pod::release(m_data, m_capacity * sizeof(T));
        m_data = nullptr;
        m_size = m_capacity = 0;
    }
    void shrink_to_fit()
    {
        if (m_size == 0)
            release();
        else if (m_capacity > m_size)
            setCapacity(m_size);
    }

private:
    void grow(std::size_t needed)
    {
        std::size_t n = m_capacity < 16 ? 16 : m_capacity * 2;
        setCapacity(n < needed ? needed : n);
    }
    void setCapacity(std::size_t n)
    {
        std::size_t bytes = n * sizeof(T);
        m_data = static_cast<T*>(pod::resize(m_data, m_capacity * sizeof(T), &bytes));
        m_capacity = bytes / sizeof(T);
    }
    void assign(const PodBuffer& other)
    {
        reserve(other.m_size);
        if (other.m_size)
            std::memcpy(m_data, other.m_data, other.m_size * sizeof(T));
        m_size = other.m_size;
    }

    T* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_capacity = 0;
};

} // namespace grid
