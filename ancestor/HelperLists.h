#pragma once
// The helper objects keep parallel lists that the sort and filter dialogs also write, so two lists
// of one helper may differ in length. The helpers address them 1-based, as their arrays were: a
// write beyond the end fills the gap with "", a read beyond it answers "".

#include <QString>
#include <QStringList>

namespace helperlists {

inline void setAt(QStringList& list, qsizetype index, const QString& value)
{
    while (list.size() < index)
        list.append(QString());
    list[index - 1] = value;
}

inline QString at(const QStringList& list, qsizetype index)
{
    return index >= 1 && index <= list.size() ? list[index - 1] : QString();
}

} // namespace helperlists
