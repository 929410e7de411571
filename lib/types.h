// The system's basic value types: 4-byte reals, integers and logicals as the
// sounding files store them, blank-padded fixed-length texts, 1-based arrays,
// and 1-based views that carry a run of values and its count between routines.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qv {

// The 4-byte real and integer of the records and files.
using real = float;
using integer = int32_t;  // the 4-byte integer of the records and files

// A 4-byte logical: stored true is -1, and only the lowest bit is tested, so a
// value read from a file means what it meant to the program that wrote it.
struct logical {
    int32_t raw = 0;
    constexpr logical() = default;
    constexpr logical(bool b) : raw(b ? -1 : 0) {}
    // The logical whose four stored bytes are r (only its lowest bit counts), as a file holds it.
    static constexpr logical from_raw(int32_t r) { logical l; l.raw = r; return l; }
    constexpr operator bool() const { return (raw & 1) != 0; }
    constexpr logical operator!() const { return logical(!bool(*this)); }
};
static_assert(sizeof(logical) == 4);

// Reports an index outside an array's bounds on standard error and stops the
// program: what the bounds checks of the 1-based arrays call.
[[noreturn]] inline void index_fault(const char* what, long long i, long long lo, long long hi) {
    std::fprintf(stderr, "%s index %lld outside %lld..%lld\n", what, i, lo, hi);
    std::abort();
}

// A blank-padded text of N characters. Comparisons run over the full width, so
// "Wenner Array        " never equals a shorter or differently padded name.
template <std::size_t N>
struct fstr {
    char c[N];

    constexpr fstr() { std::fill(c, c + N, ' '); }
    constexpr fstr(const char* s) { assign(std::string_view(s)); }
    fstr(std::string_view s) { assign(s); }

    // Takes s, cut to N characters or padded with blanks to N.
    constexpr void assign(std::string_view s) {
        std::size_t n = std::min(N, s.size());
        for (std::size_t i = 0; i < n; ++i) c[i] = s[i];
        for (std::size_t i = n; i < N; ++i) c[i] = ' ';
    }
    fstr& operator=(std::string_view s) { assign(s); return *this; }
    fstr& operator=(const char* s) { assign(std::string_view(s)); return *this; }

    // The fixed width N.
    static constexpr std::size_t size() { return N; }
    // The N characters, not terminated.
    char* data() { return c; }
    const char* data() const { return c; }

    // 1-based character access, as the text routines count positions.
    char& operator()(integer i) {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > integer(N)) index_fault("text", i, 1, N);
#endif
        return c[i - 1];
    }
    char operator()(integer i) const { return const_cast<fstr&>(*this)(i); }

    // The N characters, trailing blanks included.
    std::string_view view() const { return std::string_view(c, N); }
    // The text without its trailing blanks.
    std::string trimmed() const {
        std::size_t n = N;
        while (n > 0 && c[n - 1] == ' ') --n;
        return std::string(c, n);
    }
    // True when every character is a blank.
    bool blank() const { return std::all_of(c, c + N, [](char ch) { return ch == ' '; }); }

    friend bool operator==(const fstr& a, const fstr& b) { return std::memcmp(a.c, b.c, N) == 0; }
    friend bool operator==(const fstr& a, const char* s) { return a == fstr(s); }
};

// A 1-based array of fixed extent, resized as a whole.
template <typename T>
class Array1 {
public:
    Array1() = default;
    explicit Array1(integer n, T fill = T()) { allocate(n, fill); }

    // Sizes the array to n values (none for n of 0 or less), each fill.
    void allocate(integer n, T fill = T()) { v_.assign(std::size_t(std::max<integer>(n, 0)), fill); }
    // Frees the values: size 0.
    void deallocate() { v_.clear(); v_.shrink_to_fit(); }
    // True when the array holds values.
    bool allocated() const { return !v_.empty(); }
    // The count of values.
    integer size() const { return integer(v_.size()); }

    T& operator()(integer i) {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > size()) index_fault("array", i, 1, size());
#endif
        return v_[std::size_t(i - 1)];
    }
    const T& operator()(integer i) const { return const_cast<Array1&>(*this)(i); }

    // The values in order, value 1 first.
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    // The first value, for range loops and algorithms.
    T* begin() { return v_.data(); }
    // Past the last value.
    T* end() { return v_.data() + v_.size(); }
    const T* begin() const { return v_.data(); }
    const T* end() const { return v_.data() + v_.size(); }
    // Sets every value to x.
    void fill(T x) { std::fill(v_.begin(), v_.end(), x); }
    friend bool operator==(const Array1& a, const Array1& b) { return a.v_ == b.v_; }

private:
    std::vector<T> v_;
};

// A 1-based two-dimensional array, column-major (first index fastest), which is
// the order in which the sounding file stores its arrays.
template <typename T>
class Array2 {
public:
    Array2() = default;
    Array2(integer n1, integer n2, T fill = T()) { allocate(n1, n2, fill); }

    // Sizes the array to n1 by n2 values (no extent below 0), each fill.
    void allocate(integer n1, integer n2, T fill = T()) {
        n1_ = std::max<integer>(n1, 0);
        n2_ = std::max<integer>(n2, 0);
        v_.assign(std::size_t(n1_) * std::size_t(n2_), fill);
    }
    // Frees the values: both extents 0.
    void deallocate() { n1_ = n2_ = 0; v_.clear(); v_.shrink_to_fit(); }
    // True when the array holds values.
    bool allocated() const { return !v_.empty(); }
    // The count of rows (the first index, the fastest).
    integer extent1() const { return n1_; }
    // The count of columns.
    integer extent2() const { return n2_; }
    // The count of values, extent1 times extent2.
    integer size() const { return integer(v_.size()); }

    T& operator()(integer i, integer j) {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > n1_) index_fault("array row", i, 1, n1_);
        if (j < 1 || j > n2_) index_fault("array column", j, 1, n2_);
#endif
        return v_[std::size_t(i - 1) + std::size_t(j - 1) * std::size_t(n1_)];
    }
    const T& operator()(integer i, integer j) const { return const_cast<Array2&>(*this)(i, j); }

    // Column j as a contiguous run of extent1() values.
    T* column(integer j) { return &(*this)(1, j); }
    const T* column(integer j) const { return &(*this)(1, j); }

    // The values column by column, (1, 1) first.
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    // Sets every value to x.
    void fill(T x) { std::fill(v_.begin(), v_.end(), x); }
    friend bool operator==(const Array2& a, const Array2& b) {
        return a.n1_ == b.n1_ && a.n2_ == b.n2_ && a.v_ == b.v_;
    }

private:
    integer n1_ = 0, n2_ = 0;
    std::vector<T> v_;
};

// A 1-based view of n contiguous values that something else owns (an Array1,
// a column of an Array2, a vector): what a routine takes where it once took a
// pointer and a count, so the count travels with the values and every index
// is checked against it in checked builds. View1<const T> reads, View1<T>
// writes; a writable view converts to a read-only one. It must not outlive
// the storage, nor an allocate() of it.
template <typename T>
class View1 {
    using V = std::remove_const_t<T>;
    using Referred = std::conditional_t<std::is_const_v<T>, const Array1<V>&, Array1<V>&>;

public:
    View1() = default;
    // The rare run that has no container: n values from p.
    View1(T* p, integer n) : p_(p), n_(std::max<integer>(n, 0)) {}

    View1(Array1<V>& a) : View1(a.data(), a.size()) {}
    View1(std::vector<V>& v) : View1(v.data(), integer(v.size())) {}
    template <std::size_t N>
    View1(std::array<V, N>& v) : View1(v.data(), integer(N)) {}
    template <typename U = T>
        requires std::is_const_v<U>
    View1(const Array1<V>& a) : View1(a.data(), a.size()) {}
    template <typename U = T>
        requires std::is_const_v<U>
    View1(const std::vector<V>& v) : View1(v.data(), integer(v.size())) {}
    template <std::size_t N, typename U = T>
        requires std::is_const_v<U>
    View1(const std::array<V, N>& v) : View1(v.data(), integer(N)) {}
    // By reference: a constructor of View1<V> that took its own class by
    // value would be an ill-formed copy constructor, even when constrained away.
    template <typename U = T>
        requires std::is_const_v<U>
    View1(const View1<V>& v) : View1(v.data(), v.size()) {}
    // Through a handle that refers to an Array1 (the shared arrays of a sounding).
    template <typename H>
        requires requires(H& h) {
            h.operator->();
            { *h } -> std::convertible_to<Referred>;
        }
    View1(H& h) : View1(*h) {}

    // The count of values viewed.
    integer size() const { return n_; }
    // True when the view holds no value.
    bool empty() const { return n_ == 0; }

    T& operator()(integer i) const {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > n_) index_fault("view", i, 1, n_);
#endif
        return p_[std::size_t(i - 1)];
    }

    // Values I..I+N-1 of this view as a view of their own.
    View1 part(integer I, integer N) const {
#ifdef QV_BOUNDS_CHECK
        if (N < 0 || I < 1 || I - 1 > n_ - N) index_fault("view part", I, 1, n_ - N + 1);
#endif
        return View1(p_ + (I - 1), N);
    }
    // The first N values.
    View1 first(integer N) const { return part(1, N); }

    // The first value viewed.
    T* data() const { return p_; }
    // The first value, for range loops and algorithms.
    T* begin() const { return p_; }
    // Past the last value viewed.
    T* end() const { return p_ + n_; }

private:
    T* p_ = nullptr;
    integer n_ = 0;
};

// A 1-based two-dimensional view, column-major like Array2, over storage that
// something else owns: an Array2, or a flat Array1 that a routine lays out as
// a matrix.
template <typename T>
class View2 {
    using V = std::remove_const_t<T>;

public:
    View2() = default;
    View2(T* p, integer n1, integer n2)
        : p_(p), n1_(std::max<integer>(n1, 0)), n2_(std::max<integer>(n2, 0)) {}
    // The first N1 * N2 values of a view, as N2 columns of N1.
    View2(View1<T> v, integer n1, integer n2)
        : View2(v.first(std::max<integer>(n1, 0) * std::max<integer>(n2, 0)).data(), n1, n2) {}
    View2(Array2<V>& a) : View2(a.data(), a.extent1(), a.extent2()) {}
    template <typename U = T>
        requires std::is_const_v<U>
    View2(const Array2<V>& a) : View2(a.data(), a.extent1(), a.extent2()) {}
    template <typename U = T>
        requires std::is_const_v<U>
    View2(const View2<V>& v) : View2(v.data(), v.extent1(), v.extent2()) {}

    // The count of rows viewed.
    integer extent1() const { return n1_; }
    // The count of columns viewed.
    integer extent2() const { return n2_; }

    T& operator()(integer i, integer j) const {
#ifdef QV_BOUNDS_CHECK
        if (i < 1 || i > n1_) index_fault("view row", i, 1, n1_);
        if (j < 1 || j > n2_) index_fault("view column", j, 1, n2_);
#endif
        return p_[std::size_t(i - 1) + std::size_t(j - 1) * std::size_t(n1_)];
    }

    // Column J as a view of extent1() values.
    View1<T> column(integer J) const {
#ifdef QV_BOUNDS_CHECK
        if (J < 1 || J > n2_) index_fault("view column", J, 1, n2_);
#endif
        return View1<T>(p_ + std::size_t(J - 1) * std::size_t(n1_), n1_);
    }

    // The values viewed, column by column, (1, 1) first.
    T* data() const { return p_; }

private:
    T* p_ = nullptr;
    integer n1_ = 0, n2_ = 0;
};

// Column J of an Array2 (or of a handle that refers to one) as a checked view
// of its extent1() values.
template <typename T>
View1<T> column_view(Array2<T>& a, integer J) {
    return View2<T>(a).column(J);
}
template <typename T>
View1<const T> column_view(const Array2<T>& a, integer J) {
    return View2<const T>(a).column(J);
}
template <typename H>
    requires requires(H& h) { h.operator->(); }
auto column_view(H& h, integer J) -> decltype(column_view(*h, J)) {
    return column_view(*h, J);
}

}  // namespace qv
