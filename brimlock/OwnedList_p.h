#pragma once
// The registration script's lists own their keys and values; callers get the plain pointers, in
// list order, to look at while the owner keeps them.

#include <QList>

#include <memory>
#include <vector>

template <typename T> QList<T*> PointersOf(const std::vector<std::unique_ptr<T>>& owned)
{
    QList<T*> pointers;
    pointers.reserve(qsizetype(owned.size()));
    for (const std::unique_ptr<T>& item : owned)
        pointers.append(item.get());
    return pointers;
}
