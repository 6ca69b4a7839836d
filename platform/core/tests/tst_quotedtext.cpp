// A sentence that quotes a text is laid out as a screen shows it (Qt's text layout, which follows
// Unicode's bidirectional algorithm), and its words around the quote must read as written: in
// their places and in their order, whatever the quoted text holds.
#include "platform/core/QuotedText.h"

#include <QFont>
#include <QTextLayout>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The cursor positions of one line of text from its left edge to its right, as the cursor moves
// over what is shown: a part shown in the order it is written gives positions that count up.
std::vector<int> positionsLeftToRight(const QString& line)
{
    QTextLayout layout(line, QFont(QStringLiteral("DejaVu Sans"), 12));
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.setCursorMoveStyle(Qt::VisualMoveStyle);
    layout.beginLayout();
    layout.createLine().setLineWidth(1e6);
    layout.endLayout();
    std::vector<int> positions { 0 };
    for (int right = layout.rightCursorPosition(0); right != positions.back();
         right = layout.rightCursorPosition(right))
        positions.push_back(right);
    return positions;
}

// The line reads as written before `from` and after `to`: its first positions are 0 .. from,
// its last ones to .. the end, in that order.
bool readsAsWrittenAround(const QString& line, int from, int to)
{
    const std::vector<int> shown = positionsLeftToRight(line);
    const int around = from + 1 + int(line.size()) - to + 1;
    if (int(shown.size()) < around)
        return false;
    for (int i = 0; i <= from; ++i)
        if (shown[std::size_t(i)] != i)
            return false;
    for (int i = 0; to + i <= line.size(); ++i)
        if (shown[shown.size() - std::size_t(line.size() - to + 1) + std::size_t(i)] != to + i)
            return false;
    return true;
}

// The line of the message that ends with the sentence's tail, and where its quote ends there.
bool tailReadsAsWritten(const QString& head, const QString& quote, const QString& tail)
{
    const QString message = head + quote + tail;
    const qsizetype lineStart = message.lastIndexOf(u'\n', message.size() - tail.size() - 1) + 1;
    const QString line = message.sliced(lineStart);
    const int quoteEnd = int(line.size() - tail.size());
    const int headEnd = lineStart == 0 ? int(head.size()) : 0;
    return readsAsWrittenAround(line, headEnd, quoteEnd);
}

TEST(QuotedText, AQuotedTextCannotTurnTheSentenceAroundIt)
{
    const QString head = QStringLiteral("Supply 4 (");
    const QString tail = QStringLiteral(") was changed by another user after this window read it.");
    const struct {
        const char* what;
        QString quote;
        bool escapesAPlainIsolate; // a text that gets out of a bare FSI ... PDI around it
    } cases[] = {
        { "an override", QStringLiteral("Heparin 10 \u202ELm/stinu 0005"), false },
        { "an embedding", QStringLiteral("Heparin \u202B10 mL"), false },
        { "Hebrew", QStringLiteral("\u05D4\u05E4\u05E8\u05D9\u05DF 10"), false },
        { "an isolate left open", QStringLiteral("\u05D4\u05E4 \u2067units 10"), true },
        { "a pop first", QStringLiteral("Heparin\u2069\u202E 10 units"), true },
        { "two lines", QStringLiteral("Heparin 10\n\u202Eunits/mL"), true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(tailReadsAsWritten(head, c.quote, tail)) << "quoted as it is";
        const QString bare = QChar(u'\u2068') + c.quote + QChar(u'\u2069');
        EXPECT_EQ(tailReadsAsWritten(head, bare, tail), !c.escapesAPlainIsolate);
        EXPECT_TRUE(tailReadsAsWritten(head, rt::isolated(c.quote), tail)) << "isolated";
    }
    // A sentence of our own reads as written.
    EXPECT_TRUE(tailReadsAsWritten(head, QStringLiteral("Heparin 5000 units/mL"), tail));
    EXPECT_EQ(rt::isolated(u""), QString());
}

TEST(QuotedText, AQuoteShowsWhatIsStored)
{
    // The override shows by its name, and the letters after it in the order they are stored: the
    // quote cannot show a dose that is not the one stored.
    const QString quote = rt::isolated(u"Heparin 10 \u202ELm/stinu 0005");
    EXPECT_EQ(quote, QStringLiteral("\u2068Heparin 10 <RLO>Lm/stinu 0005\u2069"));
    const QString line = QStringLiteral("Supply 4 (") + quote + QStringLiteral(") was refused.");
    const std::vector<int> shown = positionsLeftToRight(line);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the whole line in the order it is stored";
    const std::vector<int> raw
        = positionsLeftToRight(QStringLiteral("Supply 4 (\u2068Heparin 10 \u202ELm/stinu "
                                              "0005\u2069) was refused."));
    EXPECT_FALSE(std::is_sorted(raw.begin(), raw.end())) << "an override left in the quote";
    EXPECT_EQ(rt::isolated(u"a\r\nb"), QStringLiteral("\u2068a\u2069\r\n\u2068b\u2069"));
    // The line breaks that a screen draws as a box show by name, inside the one isolate.
    EXPECT_EQ(rt::isolated(u"a\u000Bb\u0085c"), QStringLiteral("\u2068a<VT>b<NEL>c\u2069"));
}

} // namespace
