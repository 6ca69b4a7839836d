/*
 * Reads and writes the registry store's text form, keeping bytes that are not UTF-8 intact from
 * read to write. ParseRegistryText splits the file into lines and decodes each with
 * decodeKeepingBytes. It checks the header, then builds keys from key lines through ParseKeyPath
 * and RegTree::create, and values from value lines through parseValueLine and readQuoted.
 * WriteRegistryText walks each non-empty hive depth-first with writeTree. writeKey and writeQuoted
 * escape text, then encodeKeepingBytes turns kept bytes back into their raw bytes.
 * IsRepresentableText and VisibleText keep callers' text apart from those kept bytes.
 */
#include "platform/registry/RegistryText_p.h"

#include "platform/core/Digits.h"
#include "platform/registry/RegistryPath_p.h"

namespace registry {

const char kStoreHeader[] = "QUORVANTA REGISTRY 1";

namespace {

// A byte b of the file that is not part of well-formed UTF-8 is held as the character U+DC00 + b.
constexpr char16_t kKeptByteBase = 0xDC00;

// sequenceLength accepts every byte below 0x80, so only bytes 0x80..0xFF are ever kept, which puts
// them in U+DC80..U+DCFF.
bool isKeptByte(QChar c)
{
    return c.unicode() >= kKeptByteBase + 0x80 && c.unicode() <= kKeptByteBase + 0xFF;
}

// Length of the well-formed UTF-8 sequence that starts at p, 0 when none does (Unicode's table of
// well-formed byte sequences: no overlong forms, no surrogates, nothing beyond U+10FFFF).
int sequenceLength(const uchar* p, const uchar* end)
{
    const uchar b = p[0];
    const auto follows = [&](int i, uchar low = 0x80, uchar high = 0xBF) {
        return p + i < end && p[i] >= low && p[i] <= high;
    };
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return follows(1) ? 2 : 0;
    // After E0 the second byte must be A0..BF, which rules out overlong forms of code points below
    // U+0800.
    if (b == 0xE0)
        return follows(1, 0xA0) && follows(2) ? 3 : 0;
    // After ED the second byte must be 80..9F, which keeps the surrogates U+D800..U+DFFF out of
    // decoded text.
    if (b == 0xED)
        return follows(1, 0x80, 0x9F) && follows(2) ? 3 : 0;
    if (b >= 0xE1 && b <= 0xEF)
        return follows(1) && follows(2) ? 3 : 0;
    // F0 needs 90..BF next to rule out overlong four-byte forms; F4 needs 80..8F so the result
    // stays at or below U+10FFFF.
    if (b == 0xF0)
        return follows(1, 0x90) && follows(2) && follows(3) ? 4 : 0;
    if (b >= 0xF1 && b <= 0xF3)
        return follows(1) && follows(2) && follows(3) ? 4 : 0;
    if (b == 0xF4)
        return follows(1, 0x80, 0x8F) && follows(2) && follows(3) ? 4 : 0;
    // C0, C1, F5..FF and stray continuation bytes start no sequence. A truncated sequence at the
    // end also gets 0, because follows checks end.
    return 0;
}

QString decodeKeepingBytes(const QByteArray& raw)
{
    QString text = QString::fromUtf8(raw);
    // A file that itself holds U+FFFD as EF BF BD takes the slow path too, but gives the same
    // text, since those bytes are well-formed.
    if (!text.contains(QChar::ReplacementCharacter))
        return text; // well-formed throughout (the usual case)
    text.clear();
    const auto* p = reinterpret_cast<const uchar*>(raw.constData());
    const uchar* const end = p + raw.size();
    const uchar* run = p;
    // Well-formed bytes build up in a run from run to p. Each bad byte flushes the run and adds
    // one kept character. For example, bytes 61 E9 62 give "a", U+DCE9, "b".
    while (p < end) {
        if (const int n = sequenceLength(p, end)) {
            p += n;
            continue;
        }
        text += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
        text += QChar(char16_t(kKeptByteBase + *p));
        run = ++p;
    }
    text += QString::fromUtf8(reinterpret_cast<const char*>(run), p - run);
    return text;
}

QByteArray encodeKeepingBytes(QStringView text)
{
    QByteArray out;
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Pairs are passed over first, so a pair whose low half lies in U+DC80..U+DCFF (U+10080 is
        // D800 DC80) stays one character and is not taken for a kept byte.
        if (!c.isSurrogate())
            continue;
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // The run before the lone surrogate is flushed as UTF-8, then one raw byte is written;
        // U+DCE9 becomes byte E9.
        out += text.mid(run, i - run).toUtf8();
        // Only kept bytes reach the writer alone (callers' text is checked); anything else is shown as
        // the replacement character rather than written as a byte it never was.
        out += isKeptByte(c) ? QByteArray(1, char(c.unicode() - kKeptByteBase)) : QByteArray("\xef\xbf\xbd");
        run = i + 1;
    }
    out += text.mid(run).toUtf8();
    return out;
}

// Cursor over one line of UTF-8 text.
struct Cursor {
    // View over the trimmed line and the index of the next character. take also checks atEnd
    // because peek returns a null QChar there.
    QStringView s;
    qsizetype i = 0;
    bool atEnd() const { return i >= s.size(); }
    QChar peek() const { return atEnd() ? QChar() : s[i]; }
    bool take(QChar c)
    {
        if (peek() != c || atEnd())
            return false;
        ++i;
        return true;
    }
    bool takeWord(QLatin1String word)
    {
        // Matching ignores case, so "DWORD:" and "Hex:" are accepted as well.
        if (s.mid(i).startsWith(word, Qt::CaseInsensitive)) {
            i += word.size();
            return true;
        }
        return false;
    }
    void skipBlanks()
    {
        while (!atEnd() && (s[i] == QLatin1Char(' ') || s[i] == QLatin1Char('\t')))
            ++i;
    }
};

// On success the cursor stands just past the closing quote. A backslash at the very end of the
// line leaves the loop and is reported as unterminated.
bool readQuoted(Cursor& c, QString& out, QString& why)
{
    if (!c.take(QLatin1Char('"'))) {
        why = QStringLiteral("expected '\"'");
        return false;
    }
    out.clear();
    while (!c.atEnd()) {
        const QChar ch = c.s[c.i++];
        if (ch == QLatin1Char('"'))
            return true;
        if (ch != QLatin1Char('\\')) {
            out += ch;
            continue;
        }
        if (c.atEnd())
            break;
        const QChar esc = c.s[c.i++];
        switch (esc.unicode()) {
        case '\\':
            out += QLatin1Char('\\');
            break;
        case '"':
            out += QLatin1Char('"');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'x': {
            // \x takes exactly two hex digits, so it can only give U+0000..U+00FF. For example
            // "\x0a" gives a line feed.
            const int hi = rt::HexDigitValue(c.peek().unicode());
            if (hi < 0) {
                why = QStringLiteral("bad \\x escape");
                return false;
            }
            ++c.i;
            const int lo = rt::HexDigitValue(c.peek().unicode());
            if (lo < 0) {
                why = QStringLiteral("bad \\x escape");
                return false;
            }
            ++c.i;
            out += QChar(hi * 16 + lo);
            break;
        }
        default:
            why = QStringLiteral("unknown escape");
            return false;
        }
    }
    why = QStringLiteral("unterminated string");
    return false;
}

// Characters below 0x20 and 0x7F become escapes (U+0001 becomes "\x01", in lowercase hex) and are
// never written raw; all other characters, kept bytes included, go through encodeKeepingBytes.
void writeQuoted(QByteArray& out, const QString& text)
{
    out += '"';
    QString escaped;
    escaped.reserve(text.size());
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        switch (u) {
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        case '"':
            escaped += QLatin1String("\\\"");
            break;
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        default:
            if (u < 0x20 || u == 0x7f)
                escaped += QStringLiteral("\\x%1").arg(int(u), 2, 16, QLatin1Char('0'));
            else
                escaped += ch;
        }
    }
    out += encodeKeepingBytes(escaped);
    out += '"';
}

bool parseValueLine(Cursor& c, RegValue& value, QString& why)
{
    // "@" names the default value. It is read as the empty name, which a quoted name "" also
    // gives.
    if (c.take(QLatin1Char('@'))) {
        value.name.clear();
    } else if (!readQuoted(c, value.name, why)) {
        return false;
    } else if (!IsValidValueName(value.name)) {
        why = QStringLiteral("bad value name");
        return false;
    }
    c.skipBlanks();
    if (!c.take(QLatin1Char('='))) {
        why = QStringLiteral("expected '='");
        return false;
    }
    c.skipBlanks();
    if (c.peek() == QLatin1Char('"')) {
        value.type = ValueType::String;
        if (!readQuoted(c, value.text, why))
            return false;
    } else if (c.takeWord(QLatin1String("expand:"))) {
        value.type = ValueType::ExpandString;
        if (!readQuoted(c, value.text, why))
            return false;
    } else if (c.takeWord(QLatin1String("dword:"))) {
        value.type = ValueType::Int32;
        // The digit count is checked before each digit is added, so at most 8 digits fit in
        // quint32 without overflow. "0000003c" gives 60, and "ffffffff" gives -1 after the cast.
        quint32 number = 0;
        int digits = 0;
        while (rt::HexDigitValue(c.peek().unicode()) >= 0) {
            if (++digits > 8) {
                why = QStringLiteral("dword longer than 8 digits");
                return false;
            }
            number = number * 16 + quint32(rt::HexDigitValue(c.peek().unicode()));
            ++c.i;
        }
        if (digits == 0) {
            why = QStringLiteral("dword without digits");
            return false;
        }
        value.number = static_cast<qint32>(number);
    } else if (c.takeWord(QLatin1String("hex:"))) {
        value.type = ValueType::Binary;
        value.bytes.clear();
        c.skipBlanks();
        // "hex:" with nothing after it gives an empty Binary value. Every byte needs exactly two
        // digits, so "hex:1,2" fails, and so does a trailing comma as in "hex:01,".
        if (rt::HexDigitValue(c.peek().unicode()) >= 0) {
            for (;;) {
                const int hi = rt::HexDigitValue(c.peek().unicode());
                const int lo
                    = hi < 0 ? -1 : rt::HexDigitValue(c.i + 1 < c.s.size() ? c.s[c.i + 1].unicode() : 0);
                if (hi < 0 || lo < 0) {
                    why = QStringLiteral("bad hex byte");
                    return false;
                }
                c.i += 2;
                value.bytes += char(hi * 16 + lo);
                c.skipBlanks();
                if (!c.take(QLatin1Char(',')))
                    break;
                c.skipBlanks();
            }
        }
    } else {
        why = QStringLiteral("unknown value type");
        return false;
    }
    c.skipBlanks();
    if (!c.atEnd()) {
        why = QStringLiteral("text after the value");
        return false;
    }
    return true;
}

// Returns false so that callers can report and return in one statement; error may be null.
bool fail(ParseError* error, int line, const QString& message)
{
    if (error) {
        error->line = line;
        error->message = message;
    }
    return false;
}

void writeKey(QByteArray& out, const RegKey& key, const QString& path)
{
    out += '[';
    // The path is written without quoting: names taken through ParseKeyPath hold neither control
    // characters nor backslashes, and backslashes here are only the separators.
    out += encodeKeepingBytes(path);
    out += "]\n";
    for (const RegValue& v : key.values) {
        if (v.name.isEmpty())
            out += '@';
        else
            writeQuoted(out, v.name);
        out += '=';
        switch (v.type) {
        case ValueType::String:
            writeQuoted(out, v.text);
            break;
        case ValueType::ExpandString:
            out += "expand:";
            writeQuoted(out, v.text);
            break;
        case ValueType::Int32:
            // Always 8 lowercase digits with leading zeros: 60 becomes "0000003c" and -1 becomes
            // "ffffffff".
            out += "dword:" + QByteArray::number(static_cast<quint32>(v.number), 16).rightJustified(8, '0');
            break;
        case ValueType::Binary:
        // Unknown values are written as hex:, so they read back as Binary.
        case ValueType::Unknown:
            out += "hex:" + v.bytes.toHex(',');
            break;
        }
        out += '\n';
    }
    out += '\n';
}

// Depth-first without recursion: the depth of a key comes from outside input.
void writeTree(QByteArray& out, const RegKey& hive)
{
    struct Item {
        const RegKey* key;
        QString path;
    };
    // Each entry carries its full path. Subkeys are pushed in reverse so they pop in creation
    // order. For a hive with subkeys A and B, A and all its subkeys are written before B.
    std::vector<Item> stack { { &hive, hive.name } };
    while (!stack.empty()) {
        Item item = std::move(stack.back());
        stack.pop_back();
        writeKey(out, *item.key, item.path);
        for (auto it = item.key->subkeys.rbegin(); it != item.key->subkeys.rend(); ++it)
            stack.push_back({ &*it, item.path + QLatin1Char('\\') + it->name });
    }
}

} // namespace

bool ParseRegistryText(const QByteArray& text, RegTree& tree, ParseError* error)
{
    // Size limits are checked on raw bytes before any decoding or allocation that depends on them.
    if (text.size() > kMaxStoreBytes)
        return fail(error, 0, QStringLiteral("store larger than %1 bytes").arg(kMaxStoreBytes));
    // Parsing fills a local tree and assigns it to tree only at the end, so any failure leaves the
    // caller's tree as it was.
    RegTree parsed;
    RegKey* current = nullptr;
    qsizetype keyCount = 0;
    bool headerSeen = false;
    int lineNo = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        ++lineNo;
        if (end - pos > kMaxLineBytes)
            return fail(error, lineNo, QStringLiteral("line longer than %1 bytes").arg(kMaxLineBytes));
        QByteArray raw = text.mid(pos, end - pos);
        pos = end + 1;
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = decodeKeepingBytes(raw);
        const QString trimmed = line.trimmed();
        // Blank and comment lines are skipped even before the header, so the header need not be
        // the first line.
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
            continue;
        if (!headerSeen) {
            // The header must match exactly and is case-sensitive, apart from surrounding blanks.
            if (trimmed != QLatin1String(kStoreHeader))
                return fail(error, lineNo, QStringLiteral("not a registry store (header missing)"));
            headerSeen = true;
            continue;
        }
        if (trimmed.startsWith(QLatin1Char('['))) {
            if (!trimmed.endsWith(QLatin1Char(']')) || trimmed.size() < 3)
                return fail(error, lineNo, QStringLiteral("key line without ']'"));
            KeyPath path;
            if (ParseKeyPath(trimmed.mid(1, trimmed.size() - 2), path) != PathStatus::Ok)
                return fail(error, lineNo, QStringLiteral("bad key path"));
            // Every name of every key line counts, even when the key already exists, so the limit
            // bounds work done on repeated lines as well as distinct keys.
            keyCount += path.names.size();
            if (keyCount > kMaxKeysInStore)
                return fail(error, lineNo, QStringLiteral("more than %1 keys").arg(kMaxKeysInStore));
            // Two paths that differ only in case, or by Software\Wow6432Node, lead to the same
            // key, whose existing values are kept.
            current = &parsed.create(path);
            continue;
        }
        if (!current)
            return fail(error, lineNo, QStringLiteral("value before the first key"));
        Cursor cursor { QStringView(trimmed) };
        RegValue value;
        QString why;
        if (!parseValueLine(cursor, value, why))
            return fail(error, lineNo, why);
        // A repeated value name replaces the earlier value, so only new names count toward
        // kMaxValuesPerKey.
        if (!current->findValue(value.name) && qsizetype(current->values.size()) >= kMaxValuesPerKey)
            return fail(error, lineNo, QStringLiteral("more than %1 values in a key").arg(kMaxValuesPerKey));
        current->setValue(value);
    }
    // Text that is empty or only whitespace gives an empty tree. Text holding only comments still
    // fails, because it is not blank.
    if (!headerSeen && !text.trimmed().isEmpty())
        return fail(error, 0, QStringLiteral("not a registry store (header missing)"));
    tree = std::move(parsed);
    return true;
}

QByteArray WriteRegistryText(const RegTree& tree)
{
    QByteArray out = QByteArray(kStoreHeader) + "\n\n";
    for (const RegKey& hive : tree.hives) {
        // A hive with subkeys but no values is still written as its own empty key line, and empty
        // subkeys get key lines too, so they survive a write and a read.
        if (hive.values.empty() && hive.subkeys.empty())
            continue;
        writeTree(out, hive);
    }
    return out;
}

bool IsRepresentableText(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!text[i].isSurrogate())
            continue;
        // A low surrogate without a high one before it, or a high one not followed by a low one,
        // makes the text unwritable.
        if (!text[i].isHighSurrogate() || i + 1 >= text.size() || !text[i + 1].isLowSurrogate())
            return false;
        ++i;
    }
    return true;
}

QString VisibleText(const QString& stored)
{
    QString text = stored;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Pairs are skipped first, so a pair's low half in U+DC80..U+DCFF is not replaced.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // a pair: one character beyond the BMP
        else if (isKeptByte(text[i]))
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace registry
