#include "platform/registry/RegistryPath_p.h"
#include "platform/registry/RegistryText_p.h"

#include <gtest/gtest.h>

using namespace registry;

namespace {

QByteArray store(const QByteArray& body)
{
    return QByteArray(kStoreHeader) + "\n" + body;
}

TEST(RegistryText, ReadsEveryValueForm)
{
    RegTree tree;
    ParseError error;
    ASSERT_TRUE(ParseRegistryText(store("; comment\r\n"
                                        "[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\A\\B]\r\n"
                                        "\"s\" = \"a\\\\b\\\"c\\x01\"\r\n"
                                        "\"e\"=EXPAND:\"%X%\"\n"
                                        "\"n\"=dword:FFFFFFFF\n"
                                        "\"h\"=hex:00, 0a,ff\n"
                                        "\"z\"=hex:\n"
                                        "@=\"default\"\n"),
        tree, &error))
        << error.message.toStdString();
    KeyPath path;
    ASSERT_EQ(ParseKeyPath("HKEY_LOCAL_MACHINE\\Software\\A\\B", path), PathStatus::Ok);
    const RegKey* key = tree.find(path);
    ASSERT_NE(key, nullptr);
    ASSERT_EQ(key->values.size(), 6u);
    EXPECT_EQ(key->findValue("s")->text, QString("a\\b\"c") + QChar(1));
    EXPECT_EQ(key->findValue("E")->type, ValueType::ExpandString);
    EXPECT_EQ(key->findValue("n")->number, -1);
    EXPECT_EQ(key->findValue("h")->bytes, QByteArray("\x00\x0a\xff", 3));
    EXPECT_TRUE(key->findValue("z")->bytes.isEmpty());
    EXPECT_EQ(key->findValue("")->text, "default");
    // Parent keys exist although the file names only the leaf.
    ASSERT_EQ(ParseKeyPath("HKEY_LOCAL_MACHINE\\Software\\A", path), PathStatus::Ok);
    EXPECT_NE(tree.find(path), nullptr);

    // Writing and reading again gives the same tree.
    RegTree again;
    ASSERT_TRUE(ParseRegistryText(WriteRegistryText(tree), again));
    EXPECT_TRUE(again == tree);
}

TEST(RegistryText, RejectsMalformedInputWithItsLine)
{
    const struct {
        QByteArray text;
        int line;
    } cases[] = {
        { "[HKEY_LOCAL_MACHINE\\x]\n", 1 }, // no header
        { store("\"a\"=\"b\"\n"), 2 }, // value before any key
        { store("[HKEY_LOCAL_MACHINE\\x\n"), 2 }, // key without ']'
        { store("[Software\\x]\n"), 2 }, // no hive
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=\"unterminated\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=\"bad \\q escape\"\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=\"\\x4\"\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=dword:123456789\n"), 3 }, // more than 32 bits
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=dword:\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=hex:0g\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=hex:01,\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=qword:1\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\"=\"b\" trailing\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\" \"b\"\n"), 3 },
        { store("[HKEY_LOCAL_MACHINE\\x]\n\"a\\x01\"=\"b\"\n"), 3 }, // control character in a name
        { store("[HKEY_LOCAL_MACHINE\\" + QByteArray(256, 'k') + "]\n"), 2 }, // key name too long
        { store("[HKEY_LOCAL_MACHINE" + QByteArray("\\k").repeated(kMaxKeyDepth + 1) + "]\n"), 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.left(80).toStdString());
        RegTree tree;
        tree.root(Hive::CurrentUser).subkey("kept");
        ParseError error;
        EXPECT_FALSE(ParseRegistryText(c.text, tree, &error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_NE(tree.root(Hive::CurrentUser).findSubkey("kept"), nullptr); // untouched on failure
    }
}

// Every byte sequence that is not UTF-8 is written back as it was read, in names and in values.
TEST(RegistryText, BytesThatAreNotUtf8AreWrittenBackAsRead)
{
    const QByteArray cases[] = {
        "\x80", // continuation byte alone
        "\xc3", // lead byte without its continuation
        "\xc0\xaf", // overlong
        "\xed\xa0\x80", // an encoded surrogate
        "\xf4\x90\x80\x80", // beyond U+10FFFF
        "\xf0\x9f\x98", // four-byte sequence cut short
        "\xfe\xff",
        "a\xe9\xc3\xa4\xef\xbf\xbd", // mixed with valid text and a real U+FFFD
        "\xf0\x9f\x92\x80\x80", // U+1F480 (its low half looks like a kept byte) and a stray byte
    };
    for (const QByteArray& bad : cases) {
        SCOPED_TRACE(bad.toHex(' ').toStdString());
        const QByteArray text = store("[HKEY_LOCAL_MACHINE\\k" + bad + "]\n\"n" + bad + "\"=\"v" + bad
            + "\"\n\"e\"=expand:\"" + bad + "\"\n");
        RegTree tree;
        ParseError error;
        ASSERT_TRUE(ParseRegistryText(text, tree, &error)) << error.message.toStdString();
        const QByteArray written = WriteRegistryText(tree);
        EXPECT_TRUE(written.contains("\n[HKEY_LOCAL_MACHINE\\k" + bad + "]\n\"n" + bad + "\"=\"v" + bad
            + "\"\n\"e\"=expand:\"" + bad + "\"\n"))
            << written.toStdString();
    }
}

TEST(RegistryText, EmptyTextIsAnEmptyStore)
{
    RegTree tree;
    EXPECT_TRUE(ParseRegistryText(QByteArray(), tree));
    EXPECT_TRUE(ParseRegistryText("\n\n", tree));
    EXPECT_TRUE(tree == RegTree());
}

} // namespace
