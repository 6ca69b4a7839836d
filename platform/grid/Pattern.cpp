/*
 * Compiles a pattern text into a flat list of atoms, each a slice of code-point ranges with an
 * optional quantifier. Matching simulates a nondeterministic automaton whose states are atom
 * indexes, plus one accepting state past the last atom. The state sets are bit vectors sized once
 * by the constructor and reused by every matches() call, which is why matches() is const yet
 * writes them.
 */
#include "platform/grid/Pattern_p.h"

#include <algorithm>

namespace grid {

namespace {

inline char32_t foldChar(char32_t c, Pattern::Fold fold)
{
    // Only ASCII letters are folded; 32 is the distance between 'a' and 'A'.
    if (fold == Pattern::Fold::Upper && c >= U'a' && c <= U'z')
        return c - 32;
    if (fold == Pattern::Fold::Lower && c >= U'A' && c <= U'Z')
        return c + 32;
    return c;
}

// The code point at s[i], moving i past it.
inline char32_t nextCodePoint(QStringView s, qsizetype& i)
{
    const char16_t c = s[i++].unicode();
    // A high surrogate followed by a low one gives one code point and moves i by two; a lone
    // surrogate is returned as itself.
    if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(c, s[i++].unicode());
    return c;
}

inline void setBit(std::vector<std::uint64_t>& s, std::size_t i)
{
    // Bit i lives in word i/64 at position i%64.
    s[i >> 6] |= std::uint64_t(1) << (i & 63);
}
inline bool testBit(const std::vector<std::uint64_t>& s, std::size_t i)
{
    return (s[i >> 6] >> (i & 63)) & 1u;
}

} // namespace

Pattern::Pattern(QStringView text)
{
    m_valid = compile(text);
    if (!m_valid) {
        // An invalid pattern keeps no atoms, and matches() answers false for it.
        m_atoms.clear();
        m_ranges.clear();
        return;
    }
    // One bit per atom plus one for the accepting state: 64 atoms need 65 bits, so two words.
    const std::size_t words = (m_atoms.size() + 1 + 63) / 64;
    m_cur.assign(words, 0);
    m_next.assign(words, 0);
}

bool Pattern::compile(QStringView pattern)
{
    std::vector<char32_t> text;
    text.reserve(std::size_t(pattern.size()));
    for (qsizetype k = 0; k < pattern.size();)
        text.push_back(nextCodePoint(pattern, k));
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && text[i] == U'^') {
        m_anchorStart = true;
        ++i;
    }
    auto fail = [this](const char* why) {
        m_error = QString::fromLatin1(why);
        return false;
    };
    while (i < n) {
        const char32_t c = text[i];
        // $ is an anchor only as the very last character; anywhere else it fails below.
        if (c == U'$' && i == n - 1) {
            m_anchorEnd = true;
            ++i;
            break;
        }
        Atom atom;
        // Each atom records its slice of m_ranges; a single literal or escaped character is a
        // one-element range.
        atom.firstRange = std::uint32_t(m_ranges.size());
        if (c == U'*' || c == U'+' || c == U'?')
            return fail("quantifier without a character before it");
        if (c == U'^' || c == U'$')
            return fail("anchor inside the pattern");
        if (c == U'(' || c == U')' || c == U'|')
            return fail("groups and alternation are not supported");
        if (c == U'.') {
            atom.any = true;
            ++i;
        } else if (c == U'\\') {
            if (i + 1 >= n)
                return fail("backslash at the end of the pattern");
            m_ranges.push_back({ text[i + 1], text[i + 1] });
            i += 2;
        } else if (c == U'[') {
            ++i;
            if (i < n && text[i] == U'^') {
                atom.negated = true;
                ++i;
            }
            bool first = true;
            bool closed = false;
            while (i < n) {
                char32_t lo = text[i];
                // A ] right after [ or [^ is taken literally, so []a] is the set of ] and a.
                if (lo == U']' && !first) {
                    closed = true;
                    ++i;
                    break;
                }
                first = false;
                if (lo == U'\\') {
                    if (i + 1 >= n)
                        return fail("backslash at the end of the pattern");
                    lo = text[++i];
                }
                ++i;
                char32_t hi = lo;
                // A - before ] is a literal: [a-] holds a and -.
                if (i + 1 < n && text[i] == U'-' && text[i + 1] != U']') {
                    hi = text[i + 1];
                    i += 2;
                    if (hi == U'\\') {
                        if (i >= n)
                            return fail("backslash at the end of the pattern");
                        hi = text[i++];
                    }
                    if (hi < lo)
                        return fail("range out of order in a set");
                }
                m_ranges.push_back({ lo, hi });
            }
            if (!closed)
                return fail("set without a closing bracket");
        } else {
            m_ranges.push_back({ c, c });
            ++i;
        }
        atom.rangeCount = std::uint32_t(m_ranges.size()) - atom.firstRange;
        if (i < n && (text[i] == U'*' || text[i] == U'+' || text[i] == U'?')) {
            const char32_t q = text[i];
            ++i;
            if (i < n && (text[i] == U'*' || text[i] == U'+' || text[i] == U'?'))
                return fail("two quantifiers in a row");
            // b+ becomes b followed by b*, two atoms, so kMaxAtoms counts the expansion.
            if (q == U'+') { // x+ is x followed by x*
                m_atoms.push_back(atom);
                atom.quant = Quant::Star;
            } else {
                atom.quant = q == U'*' ? Quant::Star : Quant::Opt;
            }
        }
        m_atoms.push_back(atom);
        if (m_atoms.size() > std::size_t(kMaxAtoms))
            return fail("pattern too long");
    }
    return true;
}

bool Pattern::atomMatches(const Atom& a, char32_t c) const
{
    if (a.any)
        return true;
    bool in = false;
    for (std::uint32_t k = 0; k < a.rangeCount && !in; ++k) {
        const Range& r = m_ranges[a.firstRange + k];
        in = c >= r.lo && c <= r.hi;
    }
    // A negated set flips the range test; a dot ignores ranges.
    return in != a.negated;
}

// Adds `state` and every state reachable from it by skipping optional atoms.
void Pattern::addClosure(std::vector<std::uint64_t>& set, std::size_t state) const
{
    while (true) {
        if (testBit(set, state))
            return;
        setBit(set, state);
        // Only Star and Opt atoms can be skipped, so the walk stops at the first One atom or at
        // the accepting state.
        if (state >= m_atoms.size() || m_atoms[state].quant == Quant::One)
            return;
        ++state;
    }
}

bool Pattern::matches(QStringView text, Fold fold) const
{
    if (!m_valid)
        return false;
    const std::size_t accept = m_atoms.size();
    std::fill(m_cur.begin(), m_cur.end(), 0);
    addClosure(m_cur, 0);
    for (qsizetype i = 0;;) {
        // Acceptance is checked before each character is read, so without $ the first match found
        // anywhere wins: "b" succeeds in "abc" after the second character.
        if (testBit(m_cur, accept) && (!m_anchorEnd || i == text.size()))
            return true;
        if (i == text.size())
            return false;
        const char32_t c = foldChar(nextCodePoint(text, i), fold);
        std::fill(m_next.begin(), m_next.end(), 0);
        bool any = false;
        for (std::size_t w = 0; w < m_cur.size(); ++w) {
            std::uint64_t bits = m_cur[w];
            while (bits) {
                const std::size_t s = w * 64 + std::size_t(__builtin_ctzll(bits));
                bits &= bits - 1;
                if (s >= accept)
                    continue;
                const Atom& a = m_atoms[s];
                if (!atomMatches(a, c))
                    continue;
                any = true;
                // A Star atom that matched stays in its own state for more repeats; other atoms
                // advance to the next one.
                if (a.quant == Quant::Star)
                    addClosure(m_next, s);
                else
                    addClosure(m_next, s + 1);
            }
        }
        // Unanchored patterns restart at every position, which lets a match begin anywhere; this
        // also keeps the run going when no state matched.
        if (!m_anchorStart) {
            addClosure(m_next, 0);
            any = true;
        }
        // With ^, an empty next set means no match can follow, so matching stops early.
        if (!any)
            return false;
        m_cur.swap(m_next);
    }
}

} // namespace grid
