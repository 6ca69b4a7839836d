// The Smart Find rules without the dialog: the field list, the preselection, what a chosen field
// makes of the find columns, and what closing saves.
#include "sorvane/SmartFindModel_p.h"

#include <QMap>
#include <gtest/gtest.h>

namespace {

// Tags as a grid answers them: "!" for a column it does not have.
QString tagOf(const QString& column)
{
    static const QMap<QString, QString> tags { { "code", "Code" }, { "name", "Name" }, { "ndc", "NDC" },
        { "batch", "Batch" } };
    return tags.value(column, QStringLiteral("!"));
}

SmartFindModel model(const QString& pairs)
{
    SmartFindModel m;
    // Three listed objects, of which the caller counted two; a stale third entry must not show.
    m.build({ "code", "name", "stale" }, { "Code", "Name", "Stale" }, 2, pairs, tagOf);
    return m;
}

} // namespace

TEST(SmartFindModel, FieldListFromObjectsAndPairs)
{
    struct Case {
        const char* pairs;
        QStringList keys;
        QStringList labels;
    };
    const Case cases[] = {
        { "", { "code", "name" }, { "Code", "Name" } },
        { "code/batch;name/ndc", { "code", "name", "code/batch", "name/ndc" },
            { "Code", "Name", "Code/Batch", "Name/NDC" } },
        // Read up to the first empty entry; a trailing ";" is harmless; entries are trimmed.
        { "name/ndc;;code/batch", { "code", "name", "name/ndc" }, { "Code", "Name", "Name/NDC" } },
        { " name / ndc ;", { "code", "name", "name / ndc" }, { "Code", "Name", "Name/NDC" } },
        // Not checked: an entry without "/" asks for the tag of an empty name, a third column is
        // kept in the key but not in the label.
        { "batch", { "code", "name", "batch" }, { "Code", "Name", "Batch/!" } },
        { "name/ndc/code", { "code", "name", "name/ndc/code" }, { "Code", "Name", "Name/NDC" } },
    };
    for (const Case& c : cases) {
        const SmartFindModel m = model(QString::fromUtf8(c.pairs));
        EXPECT_EQ(m.keys(), c.keys) << c.pairs;
        EXPECT_EQ(m.labels(), c.labels) << c.pairs;
    }
}

TEST(SmartFindModel, PreselectsTheGridsCurrentField)
{
    const SmartFindModel m = model("name/batch;name/ndc;ndc/name");
    struct Case {
        const char* column1;
        const char* column2;
        qsizetype index;
    };
    const Case cases[] = {
        { "name", "", 1 }, // the single field, never a pair
        { "name", "ndc", 2 }, // a pair: only its first column is compared, the first one wins
        { "ndc", "batch", 4 }, { "batch", "", -1 }, { "", "", -1 }, { "", "ndc", -1 },
        { "Name", "", -1 }, // exact comparison
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.preselected(QString::fromUtf8(c.column1), QString::fromUtf8(c.column2)), c.index)
            << c.column1 << "/" << c.column2;
}

TEST(SmartFindModel, ChosenLabelGivesTheFindColumns)
{
    SmartFindModel m;
    m.build({ "name", "alias" }, { "Name", "Name" }, 2, "name / ndc", tagOf);
    EXPECT_EQ(m.keyOfLabel("Name"), QStringLiteral("name")); // two fields, one label: the first
    EXPECT_EQ(m.keyOfLabel("name"), std::nullopt);
    const FindColumns pair = SmartFindModel::columnsOf(*m.keyOfLabel("Name/NDC"));
    EXPECT_EQ(pair.first, QStringLiteral("name"));
    EXPECT_EQ(pair.second, QStringLiteral("ndc"));
    const FindColumns single = SmartFindModel::columnsOf(QStringLiteral("batch"));
    EXPECT_EQ(single.first, QStringLiteral("batch"));
    EXPECT_EQ(single.second, QString());
}

TEST(SmartFindModel, ClosingDecidesQuestionAndValue)
{
    struct Case {
        const char* saved; // the registry value
        bool saveTicked;
        const char* chosen;
        bool asks;
        bool yes;
        bool autoBefore;
        bool autoAfter;
        std::optional<QString> written;
    };
    const Case cases[] = {
        { "", false, "name", false, false, false, false, std::nullopt },
        // Only the auto-open choice changed: the saved field is kept, the value ends with ";".
        { " name ;auto", false, "ndc", false, false, true, false, QStringLiteral("name;") },
        { "", true, "ndc", true, true, false, true, QStringLiteral("ndc;auto") },
        { "ndc;", true, "ndc", false, false, false, false, std::nullopt },
        { "code;", true, "name", true, false, false, false, std::nullopt },
        { "code;auto", true, "name", true, false, true, false, QStringLiteral("code;") },
        // Yes for a label that names no field keeps the saved field.
        { "code;", true, "", true, true, false, false, QStringLiteral("code;") },
    };
    for (const Case& c : cases) {
        const QString saved = SmartFindModel::savedField(QString::fromUtf8(c.saved));
        const QString chosen = QString::fromUtf8(c.chosen);
        const bool asks = SmartFindModel::asksToSave(c.saveTicked, chosen, saved);
        EXPECT_EQ(asks, c.asks) << c.saved;
        const std::optional<QString> confirmed = asks && c.yes ? std::optional(chosen) : std::nullopt;
        EXPECT_EQ(SmartFindModel::valueToWrite(saved, confirmed, c.autoBefore != c.autoAfter, c.autoAfter),
            c.written)
            << c.saved;
    }
}
