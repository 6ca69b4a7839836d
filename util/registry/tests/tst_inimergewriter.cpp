/*
 * Tests IniMergeWriter::write on a store that has been loaded and given the install lines but
 * never purged, so every application row reaches the output. FileLines checks the text lines of
 * the rebuilt INI file. SettingsToCarryOver checks the subkey, name and value triples that go to
 * the registry.
 */
#include "util/registry/IniMergeWriter.h"

#include <gtest/gtest.h>

namespace {

// The store holds the application INI file as loaded: every row, nothing purged.
IniMergeWriter::Output writeLoaded(const QStringList& applicationIni, const QStringList& installIni = {})
{
    IniMerge merge;
    merge.loadApplicationIni(applicationIni);
    // Here the install lines are only overwrite entries, which filter the carried settings but add
    // no rows.
    merge.readInstallIni(installIni);
    return IniMergeWriter::write(merge);
}

QStringList settings(const IniMergeWriter::Output& out)
{
    QStringList list;
    for (const auto& s : out.settings)
        list << s.subkey + u'|' + s.name + u'|' + s.value;
    return list;
}

} // namespace

TEST(IniMergeWriter, FileLines)
{
    // The writer treats any row with an empty key as a section row. So "=lost", loaded with key ""
    // under [a], is written as a second "[a]" line after the empty separator, and its value is
    // dropped.
    const struct {
        const char* name;
        QStringList rows;
        QStringList lines;
    } cases[] = {
        { "sections lower case, one empty line before each but the first",
            { "[System]", "Timeout=30", "[Reports]", "State=1" },
            { "[system]", "timeout=30", "", "[reports]", "state=1" } },
        { "keys lower case, values keep case, blanks around = go", { "[A]", "Key = Value X ", "Path=/Opt/Q" },
            { "[a]", "key=Value X", "path=/Opt/Q" } },
        { "a key row first: the section after an empty line", { "top=1", "[a]" }, { "top=1", "", "[a]" } },
        { "a line without = gets one", { "[a]", "; note" }, { "[a]", "; note=" } },
        { "a line that began with = is a section line and loses its value", { "[a]", "=lost" },
            { "[a]", "", "[a]" } },
        { "empty store, empty file", {}, {} },
        { "text after the bracket stays", { " [Sys] ; Old " }, { "[sys] ; old" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(writeLoaded(c.rows).lines, c.lines) << c.name;
}

TEST(IniMergeWriter, SettingsToCarryOver)
{
    // Subkeys are the section lines with every "[" and "]" removed, then lower-cased. For example,
    // "[a[b]]" becomes "ab", and "[sys] ; old" keeps its trailing text as "sys ; old".
    const struct {
        const char* name;
        QStringList rows;
        QStringList install;
        QStringList settings;
    } cases[] = {
        { "every key row, named in lower case under the bare section",
            { "[System]", "Path=/opt/q", "[Reports]", "State = 1" }, {},
            { "system|path|/opt/q", "reports|state|1" } },
        { "an overwrite entry for section and key stops it", { "[System]", "Path=/opt/q", "Node=ws1" },
            { "overwrite;;[system];;path" }, { "system|node|ws1" } },
        { "an entry naming only the section or only the key does not",
            { "[System]", "Path=/opt/q", "[Fax]", "Node=1" },
            { "overwrite;;[system];;node", "overwrite;;[fax];;path" },
            { "system|path|/opt/q", "fax|node|1" } },
        { "comment-like key rows are settings too", { "[a]", "; note" }, {}, { "a|; note|" } },
        { "brackets anywhere go", { "[sys] ; old", "k=1", "[a[b]]", "j=2" }, {},
            { "sys ; old|k|1", "ab|j|2" } },
        { "a key above every section: the version key itself", { "top=1" }, {}, { "|top|1" } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(settings(writeLoaded(c.rows, c.install)), c.settings) << c.name;
}
