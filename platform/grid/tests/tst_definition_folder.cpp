// One library's definitions folder (GRID_DEFINITIONS_DIR): every file in it is built into the
// library and loads by its name. Each library with such a folder runs this test of its own.
#include "platform/grid/tests/DefinitionChecks.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

TEST(DefinitionFolder, EveryFileLoadsByItsName)
{
    QStringList names;
    for (const QString& file :
        QDir(QStringLiteral(GRID_DEFINITIONS_DIR)).entryList({ QStringLiteral("*.json") }))
        names << file.chopped(5);
    grid::test::expectEveryDefinitionLoads(names);
}

} // namespace
