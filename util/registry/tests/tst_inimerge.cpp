/*
 * Tests IniMerge in three steps: loading the application INI file into the store, the install-file
 * pass that confirms, adds and overwrites rows, and the purge of unconfirmed rows. Each test turns
 * the store into "section|key|value|source" strings and compares the whole list, so a failure
 * shows the entire store. Table tests print their case name or input.
 */
#include "util/registry/IniMerge.h"

#include <gtest/gtest.h>

namespace {

// The store as "section|key|value|source" lines, "o" for "orig ini" and "n" for "new ini".
QStringList rows(const IniMerge& merge)
{
    QStringList out;
    merge.store().forEachRow([&](const dtb_x_ini_file::Row& r) {
        // Any source other than the two known ones is shown with a "?" prefix, so a wrong source
        // tag fails visibly instead of matching either letter.
        const QString source = r.source == dtb_x_ini_file::kOrigIni ? QStringLiteral("o")
            : r.source == dtb_x_ini_file::kNewIni                   ? QStringLiteral("n")
                                                                    : QStringLiteral("?") + r.source;
        out << r.section_name + u'|' + r.key_name + u'|' + r.value + u'|' + source;
    });
    return out;
}

// Runs the first pass only, so every row is still tagged "orig ini".
QStringList loaded(const QStringList& applicationIni)
{
    IniMerge merge;
    merge.loadApplicationIni(applicationIni);
    return rows(merge);
}

// Both passes and the purge.
QStringList merged(const QStringList& applicationIni, const QStringList& installIni)
{
    IniMerge merge;
    merge.loadApplicationIni(applicationIni);
    merge.readInstallIni(installIni);
    // The purge removes rows that no install line confirmed, such as a stored key or section
    // missing from the install file.
    merge.purge();
    return rows(merge);
}

} // namespace

TEST(IniMerge, LoadsOneRowPerNonBlankLine)
{
    // Lines are trimmed at both ends but split at the first "=" with inner blanks kept. So "Path =
    // /opt/q " gives key "Path " and value " /opt/q", "a=b=c" gives value "b=c", and a line with
    // no "=" becomes a key with an empty value.
    const struct {
        QStringList ini;
        QStringList rows;
    } cases[] = {
        { {}, {} }, { { "", "   " }, {} }, // blank lines and lines of blanks give nothing
        { { "  [System] ; main  ", "Path = /opt/q ", "a=b=c", "x=", "=v", ";note", "#k=1" },
            { "[System] ; main|||o", "[System] ; main|Path | /opt/q|o", "[System] ; main|a|b=c|o",
                "[System] ; main|x||o", "[System] ; main||v|o", "[System] ; main|;note||o",
                "[System] ; main|#k|1|o" } },
        { { "top=1", "[a", "k=1", "[A]", "k=2", "k=2" }, // a key before any section, no "]",
            { "|top|1|o", "[a|||o", "[a|k|1|o", "[A]|||o", "[A]|k|2|o", "[A]|k|2|o" } }, // duplicates kept
    };
    for (const auto& c : cases)
        EXPECT_EQ(loaded(c.ini), c.rows) << c.ini.join(u'/').toStdString();
}

TEST(IniMerge, KeepsStoredValuesAndTakesTheInstalledShape)
{
    // Install names match stored ones regardless of letter case. A matched row keeps its stored
    // name and value and only turns to "new ini", so Timeout stays 30. An unmatched key such as
    // New is inserted carrying the install file's own section line "[SYSTEM]".
    const QStringList app { "[System]", "Path=/opt/q", "Timeout=30", "Old=1", "[Gone]", "k=1", "[Fax]",
        "Port=2" };
    const QStringList install { "[SYSTEM]", "PATH=/new", "Timeout=60", "New=5", "[fax]", "Port=9",
        "Speed=1" };
    EXPECT_EQ(merged(app, install),
        (QStringList { "[System]|||n", "[System]|Path|/opt/q|n", "[System]|Timeout|30|n",
            "[SYSTEM]|New|5|n", // inserted after the section's last row, before the next section
            "[Fax]|||n", "[Fax]|Port|2|n", "[fax]|Speed|1|n" })); // [Gone] and Old are purged
}

TEST(IniMerge, PlacesNewKeys)
{
    // Traced for "after the first run": the stored rows are [a], x, [b], q, [a], y. The first run
    // of [a] ends at x, so the new z goes between x and [b]. The second [a] section row is never
    // found by the look-up, which answers the first one, and is purged, while y is confirmed where
    // it stands.
    const struct {
        const char* name;
        QStringList app;
        QStringList install;
        QStringList rows;
    } cases[] = {
        { "section absent from the store: at the end, after its new section row", { "[a]", "x=1" },
            { "[a]", "x=1", "[b]", "y=2", "z=3" },
            { "[a]|||n", "[a]|x|1|n", "[b]|||n", "[b]|y|2|n", "[b]|z|3|n" } },
        { "several new keys keep their order", { "[a]", "x=1", "[b]", "q=1" },
            { "[a]", "x=1", "n1=1", "n2=2", "n3=3", "[b]", "q=1" },
            { "[a]|||n", "[a]|x|1|n", "[a]|n1|1|n", "[a]|n2|2|n", "[a]|n3|3|n", "[b]|||n", "[b]|q|1|n" } },
        { "after the first run of the section only", { "[a]", "x=1", "[b]", "q=1", "[a]", "y=1" },
            { "[b]", "q=1", "[a]", "x=1", "y=1", "z=1" },
            { "[a]|||n", "[a]|x|1|n", "[a]|z|1|n", "[b]|||n", "[b]|q|1|n", "[a]|y|1|n" } },
        { "section's first row is the last row: appended", { "[b]", "q=1", "[a]" },
            { "[b]", "q=1", "[a]", "k=1" }, { "[b]|||n", "[b]|q|1|n", "[a]|||n", "[a]|k|1|n" } },
        { "key lines above the first section belong to the application file's last section",
            { "[a]", "x=1", "[b]", "q=1" }, { "k=1", "[a]", "x=1" },
            { "[a]|||n", "[a]|x|1|n", "[b]|k|1|n" } },
        { "no section anywhere: the empty section", {}, { "k=1", "j=2" }, { "|k|1|n", "|j|2|n" } },
        { "a key listed twice: added once", { "[a]" }, { "[a]", "k=1", "k=2" }, { "[a]|||n", "[a]|k|1|n" } },
        { "a section line twice: one row", {}, { "[a]", "[a]", "[A]" }, { "[a]|||n" } },
        { "a blank inside the brackets is another section", { "[a]" }, { "[a]", "[ a]" },
            { "[a]|||n", "[ a]|||n" } },
        { "duplicate stored key: the first is confirmed, the second purged", { "[a]", "k=1", "k=2" },
            { "[a]", "k=9" }, { "[a]|||n", "[a]|k|1|n" } },
        { "blanks around = are part of key and value", { "[a]", "k=1" }, { "[a]", "k = 2" },
            { "[a]|||n", "[a]|k | 2|n" } },
        { "apostrophes are plain characters", { "[o'brien]", "it's=1" }, { "[O'Brien]", "IT'S=2", "new'=3" },
            { "[o'brien]|||n", "[o'brien]|it's|1|n", "[O'Brien]|new'|3|n" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(merged(c.app, c.install), c.rows) << c.name;
}

TEST(IniMerge, OverwriteEntries)
{
    // Every case merges against this same stored block. Only Path is named by entries, so Mode
    // keeps its stored "Fast" and shows the ordinary rule beside the overwrite.
    const QStringList app { "[System]", "Path=/old", "Mode=Fast" };
    // An entry is split on ";;", each field is trimmed and lower-cased, and only the second and
    // third fields are kept as section line and key. For example, "  OverWrite ;; [SYSTEM] ;; Path
    // ;; x" gives [system] and path, and the fourth field is ignored.
    const struct {
        const char* name;
        QStringList install;
        QStringList rows;
    } cases[] = {
        { "an entry replaces a differing value",
            { "overwrite;;[system];;path", "[System]", "Path=/new", "Mode=Slow" },
            { "[System]|||n", "[System]|Path|/new|n", "[System]|Mode|Fast|n" } },
        { "upper case, blanks around the separators, extra fields",
            { "  OverWrite ;; [SYSTEM] ;; Path ;; x", "[system]", "path=/new", "Mode=Slow" },
            { "[System]|||n", "[System]|Path|/new|n", "[System]|Mode|Fast|n" } },
        { "a value differing only in case is kept", { "overwrite;;[system];;mode", "[System]", "Mode=FAST" },
            { "[System]|||n", "[System]|Mode|Fast|n" } },
        { "an entry acts only on the lines after it",
            { "[System]", "Path=/new", "overwrite;;[system];;path" },
            { "[System]|||n", "[System]|Path|/old|n" } },
        { "an entry naming only the section or the key does nothing",
            { "overwrite;;[system]", "overwrite;;;;path", "[System]", "Path=/new" },
            { "[System]|||n", "[System]|Path|/old|n" } },
        { "an entry names the section by its line, brackets included",
            { "overwrite;;system;;path", "[System]", "Path=/new" },
            { "[System]|||n", "[System]|Path|/old|n" } },
        // Any line starting with the nine letters is an overwrite line, so a key called like that
        // never reaches the merge, and the stored one is purged.
        { "overwritefoo=1 is an overwrite line", { "[System]", "Path=/old", "overwritefoo=1" },
            { "[System]|||n", "[System]|Path|/old|n" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(merged(app, c.install), c.rows) << c.name;

    // A fresh merge with no application rows: readInstallIni records the entries even when no
    // stored row exists for them to overwrite.
    IniMerge merge;
    merge.readInstallIni({ "OVERWRITE ;; [System] ;; Path ;; ignored", "overwrite", "overwritefoo=1" });
    EXPECT_TRUE(merge.isOverwrite(QStringLiteral("[system]"), QStringLiteral("path")));
    EXPECT_TRUE(merge.isOverwrite(QString(), QString())); // a keyword alone: an entry of empty fields
    EXPECT_FALSE(
        merge.isOverwrite(QStringLiteral("[System]"), QStringLiteral("Path"))); // entries are lower case
}

TEST(IniMerge, LineStartingWithEqualsConfirmsTheSectionRow)
{
    // "=x" has an empty key, so it finds the section row itself, like the original's search did.
    EXPECT_EQ(merged({ "[a]", "k=1" }, { "[a]", "k=1", "=x" }), (QStringList { "[a]|||n", "[a]|k|1|n" }));
    // With an entry for section "[a]" and the empty key, the "=x" line overwrites the section
    // row's empty value, so the section row itself carries "x".
    EXPECT_EQ(merged({ "[a]" }, { "overwrite;;[a];;", "[a]", "=x" }), (QStringList { "[a]||x|n" }));
}
