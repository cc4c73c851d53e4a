// Checked 1-based arrays. Every index is tested against the array's extent, so
// an index beyond a fixed capacity or an extent set during the run ends the run
// with error 408 instead of touching memory outside the array. Extents below 1
// give an empty array; an array of more than 2 GiB is never allocated (error 41).
// The accessors are always inlined: the run driver inlines the whole run into
// one routine, where an accessor left as a call costs more than its check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

#include "core/runtime/failure.h"

namespace rt {

// The largest single array the system allocates, in bytes.
inline constexpr int64_t MAX_ARRAY_BYTES = int64_t{1} << 31;

// Number of elements for the given extents (each at least 0), or ends the run
// with error 41 when an extent does not fit an int32 index, the size arithmetic
// overflows or the array would exceed MAX_ARRAY_BYTES.
int64_t checked_element_count(const char* name, std::size_t element_size, int64_t n1, int64_t n2 = 1,
                              int64_t n3 = 1);

template <class T>
std::unique_ptr<T[]> allocate_elements(const char* name, int64_t count) {
    if (count <= 0) return nullptr;
    if (count > MAX_ARRAY_BYTES) fail_memory(name, "the array would need more than 2 GiB");
    // The new-handler names the array when the allocation cannot be made.
    ARRAY_BEING_ALLOCATED = name;
    T* p = new (std::nothrow) T[static_cast<std::size_t>(count)]();
    ARRAY_BEING_ALLOCATED = nullptr;
    if (p == nullptr) fail_memory(name, "the allocation failed");
    return std::unique_ptr<T[]>(p);
}

// Extent counted from a requested size: below 1 gives 0. Larger than an int32
// is refused by checked_element_count before any extent is narrowed.
inline int64_t extent_of(int64_t n) { return n < 1 ? 0 : n; }

template <class T>
struct Array1 {
    std::unique_ptr<T[]> data;
    int32_t n = 0;
    bool allocated = false;
    const char* name = "array";

    [[gnu::always_inline]] T& operator()(int64_t i) {
        if (__builtin_expect(i < 1 || i > n, 0)) fail_index(name, i, 1, n);
        return data[i - 1];
    }
    [[gnu::always_inline]] const T& operator()(int64_t i) const {
        if (__builtin_expect(i < 1 || i > n, 0)) fail_index(name, i, 1, n);
        return data[i - 1];
    }
    int32_t size() const { return n; }
};

// Column-major like the documents' tables: the first index runs fastest.
template <class T>
struct Array2 {
    std::unique_ptr<T[]> data;
    int32_t n1 = 0, n2 = 0;
    bool allocated = false;
    const char* name = "array";

    [[gnu::always_inline]] T& operator()(int64_t i, int64_t j) {
        if (__builtin_expect(i < 1 || i > n1, 0)) fail_index(name, i, 1, n1);
        if (__builtin_expect(j < 1 || j > n2, 0)) fail_index(name, j, 1, n2);
        return data[(i - 1) + (j - 1) * static_cast<int64_t>(n1)];
    }
    [[gnu::always_inline]] const T& operator()(int64_t i, int64_t j) const {
        if (__builtin_expect(i < 1 || i > n1, 0)) fail_index(name, i, 1, n1);
        if (__builtin_expect(j < 1 || j > n2, 0)) fail_index(name, j, 1, n2);
        return data[(i - 1) + (j - 1) * static_cast<int64_t>(n1)];
    }
};

template <class T>
struct Array3 {
    std::unique_ptr<T[]> data;
    int32_t n1 = 0, n2 = 0, n3 = 0;
    bool allocated = false;
    const char* name = "array";

    [[gnu::always_inline]] T& operator()(int64_t i, int64_t j, int64_t k) {
        if (__builtin_expect(i < 1 || i > n1, 0)) fail_index(name, i, 1, n1);
        if (__builtin_expect(j < 1 || j > n2, 0)) fail_index(name, j, 1, n2);
        if (__builtin_expect(k < 1 || k > n3, 0)) fail_index(name, k, 1, n3);
        return data[(i - 1) + static_cast<int64_t>(n1) * ((j - 1) + static_cast<int64_t>(n2) * (k - 1))];
    }
    [[gnu::always_inline]] const T& operator()(int64_t i, int64_t j, int64_t k) const {
        return const_cast<Array3*>(this)->operator()(i, j, k);
    }
};

// A fixed-capacity array, zero at creation, indexed 1..N.
template <class T, int32_t N>
struct Fixed1 {
    T data[N] = {};
    const char* name = "array";

    [[gnu::always_inline]] T& operator()(int64_t i) {
        if (__builtin_expect(i < 1 || i > N, 0)) fail_index(name, i, 1, N);
        return data[i - 1];
    }
    [[gnu::always_inline]] const T& operator()(int64_t i) const {
        if (__builtin_expect(i < 1 || i > N, 0)) fail_index(name, i, 1, N);
        return data[i - 1];
    }
    static constexpr int32_t size() { return N; }
};

// Creation and release. A negative extent counts as 0. Values start at zero.
template <class T>
void allocate(Array1<T>& a, const char* name, int64_t n) {
    a.name = name;
    int64_t e = extent_of(n);
    a.data = allocate_elements<T>(name, checked_element_count(name, sizeof(T), e));
    a.n = static_cast<int32_t>(e);
    a.allocated = true;
}

template <class T>
void allocate(Array2<T>& a, const char* name, int64_t n1, int64_t n2) {
    a.name = name;
    int64_t e1 = extent_of(n1), e2 = extent_of(n2);
    a.data = allocate_elements<T>(name, checked_element_count(name, sizeof(T), e1, e2));
    a.n1 = static_cast<int32_t>(e1);
    a.n2 = static_cast<int32_t>(e2);
    a.allocated = true;
}

template <class T>
void allocate(Array3<T>& a, const char* name, int64_t n1, int64_t n2, int64_t n3) {
    a.name = name;
    int64_t e1 = extent_of(n1), e2 = extent_of(n2), e3 = extent_of(n3);
    a.data = allocate_elements<T>(name, checked_element_count(name, sizeof(T), e1, e2, e3));
    a.n1 = static_cast<int32_t>(e1);
    a.n2 = static_cast<int32_t>(e2);
    a.n3 = static_cast<int32_t>(e3);
    a.allocated = true;
}

template <class A>
void release(A& a) {
    const char* name = a.name;
    a = A{};
    a.name = name;
}

}  // namespace rt
