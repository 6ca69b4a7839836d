#pragma once
// threeWay: the order of two values as the run time's comparisons answer it, -1 when a is below b,
// 1 when above, 0 otherwise (equal, or unordered as a NaN is). Header only.

namespace rt {

template <class T> constexpr int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

} // namespace rt
