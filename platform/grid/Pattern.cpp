#include "platform/grid/Pattern.h"

#include <algorithm>

namespace grid {

namespace {

inline char16_t foldChar(char16_t c, Pattern::Fold fold)
{
    if (fold == Pattern::Fold::Upper && c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if (fold == Pattern::Fold::Lower && c >= u'A' && c <= u'Z')
        return char16_t(c + 32);
    return c;
}

inline void setBit(std::vector<std::uint64_t>& s, std::size_t i)
{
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
        m_atoms.clear();
        m_ranges.clear();
        return;
    }
    const std::size_t words = (m_atoms.size() + 1 + 63) / 64;
    m_cur.assign(words, 0);
    m_next.assign(words, 0);
}

bool Pattern::compile(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text[i] == u'^') {
        m_anchorStart = true;
        ++i;
    }
    auto fail = [this](const char* why) {
        m_error = QString::fromLatin1(why);
        return false;
    };
    while (i < n) {
        const char16_t c = text[i].unicode();
        if (c == u'$' && i == n - 1) {
            m_anchorEnd = true;
            ++i;
            break;
        }
        Atom atom;
        atom.firstRange = std::uint32_t(m_ranges.size());
        if (c == u'*' || c == u'+' || c == u'?')
            return fail("quantifier without a character before it");
        if (c == u'^' || c == u'$')
            return fail("anchor inside the pattern");
        if (c == u'.') {
            atom.any = true;
            ++i;
        } else if (c == u'\\') {
            if (i + 1 >= n)
                return fail("backslash at the end of the pattern");
            m_ranges.push_back({ text[i + 1].unicode(), text[i + 1].unicode() });
            i += 2;
        } else if (c == u'[') {
            ++i;
            if (i < n && text[i] == u'^') {
                atom.negated = true;
                ++i;
            }
            bool first = true;
            bool closed = false;
            while (i < n) {
                char16_t lo = text[i].unicode();
                if (lo == u']' && !first) {
                    closed = true;
                    ++i;
                    break;
                }
                first = false;
                if (lo == u'\\') {
                    if (i + 1 >= n)
                        return fail("backslash at the end of the pattern");
                    lo = text[++i].unicode();
                }
                ++i;
                char16_t hi = lo;
                if (i + 1 < n && text[i] == u'-' && text[i + 1] != u']') {
                    hi = text[i + 1].unicode();
                    i += 2;
                    if (hi == u'\\') {
                        if (i >= n)
                            return fail("backslash at the end of the pattern");
                        hi = text[i++].unicode();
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
        if (i < n && (text[i] == u'*' || text[i] == u'+' || text[i] == u'?')) {
            const char16_t q = text[i].unicode();
            ++i;
            if (i < n && (text[i] == u'*' || text[i] == u'+' || text[i] == u'?'))
                return fail("two quantifiers in a row");
            if (q == u'+') { // x+ is x followed by x*
                m_atoms.push_back(atom);
                atom.quant = Quant::Star;
            } else {
                atom.quant = q == u'*' ? Quant::Star : Quant::Opt;
            }
        }
        m_atoms.push_back(atom);
        if (m_atoms.size() > std::size_t(kMaxAtoms))
            return fail("pattern too long");
    }
    return true;
}

bool Pattern::atomMatches(const Atom& a, char16_t c) const
{
    if (a.any)
        return true;
    bool in = false;
    for (std::uint32_t k = 0; k < a.rangeCount && !in; ++k) {
        const Range& r = m_ranges[a.firstRange + k];
        in = c >= r.lo && c <= r.hi;
    }
    return in != a.negated;
}

// Adds `state` and every state reachable from it by skipping optional atoms.
void Pattern::addClosure(std::vector<std::uint64_t>& set, std::size_t state) const
{
    while (true) {
        if (testBit(set, state))
            return;
        setBit(set, state);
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
    for (qsizetype i = 0;; ++i) {
        if (testBit(m_cur, accept) && (!m_anchorEnd || i == text.size()))
            return true;
        if (i == text.size())
            return false;
        const char16_t c = foldChar(text[i].unicode(), fold);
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
                if (a.quant == Quant::Star)
                    addClosure(m_next, s);
                else
                    addClosure(m_next, s + 1);
            }
        }
        if (!m_anchorStart) {
            addClosure(m_next, 0);
            any = true;
        }
        if (!any)
            return false;
        m_cur.swap(m_next);
    }
}

} // namespace grid
