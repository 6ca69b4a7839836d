#pragma once
// Checks of the grid definitions a library carries (a definitions/ folder beside the code that loads
// them, built into the library): each loads by its name, and each holds what its callers read.

#include "platform/grid/DataGrid.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <initializer_list>

namespace grid::test {

// Each name loads through the definitions built into the program, in any letter case, and gives
// a grid with columns.
inline void expectEveryDefinitionLoads(const QStringList& names)
{
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        DataGrid g;
        EXPECT_EQ(g.setDataObject(name.toUpper()), 1) << name.toStdString();
        EXPECT_EQ(g.dataObject(), name);
        EXPECT_GT(g.columnCount(), 0) << name.toStdString();
    }
}

// A built-in definition, what Describe answers for it and how many rows it brings with it.
struct Described {
    const char* name;
    const char* describe;
    QString answer;
    int rows;
};

inline void expectDescribed(std::initializer_list<Described> cases)
{
    for (const Described& c : cases) {
        DataGrid g;
        ASSERT_EQ(g.setDataObject(QString::fromLatin1(c.name)), 1) << c.name;
        EXPECT_EQ(g.Describe(QString::fromLatin1(c.describe)), c.answer) << c.name;
        EXPECT_EQ(g.RowCount(), c.rows) << c.name;
    }
}

} // namespace grid::test
