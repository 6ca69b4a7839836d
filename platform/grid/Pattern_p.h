#pragma once
// The pattern language of the expression function Match(text, pattern).
// Metacharacters: ^ (start, only first), $ (end, only last), . (any character), [set] and [^set]
// with ranges a-z, the quantifiers * + ? after an atom, and backslash to take the next character
// literally. No alternation, no groups: "(", ")" and "|" outside a set and not after a backslash
// make the pattern invalid, as does any other break of these rules; an invalid pattern makes the
// expression fail. A character is a Unicode code point, in the pattern and in the text: one atom
// matches one code point, also beyond the BMP (a surrogate pair; a lone surrogate counts as one).
// Matching runs a set of states over the text once (no backtracking), so its time is bounded by
// text length x pattern length.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace grid {

class Pattern {
public:
    static constexpr int kMaxAtoms = 1024;

    enum class Fold : unsigned char { None, Upper, Lower };

    // Compiles `text`; on failure valid() is false and error() says why.
    explicit Pattern(QStringView text);
    Pattern(const Pattern&) = default;
    Pattern& operator=(const Pattern&) = default;

    bool valid() const { return m_valid; }
    const QString& error() const { return m_error; }

    // True when the pattern occurs in `text`, each character of the text first mapped by `fold`
    // (ASCII letters only; callers fold other text themselves before).
    bool matches(QStringView text, Fold fold = Fold::None) const;

private:
    enum class Quant : unsigned char { One, Star, Opt };
    struct Range {
        char32_t lo, hi;
    };
    struct Atom {
        Quant quant = Quant::One;
        bool any = false;
        bool negated = false;
        std::uint32_t firstRange = 0, rangeCount = 0;
    };
    bool compile(QStringView pattern);
    bool atomMatches(const Atom& a, char32_t c) const;
    void addClosure(std::vector<std::uint64_t>& set, std::size_t state) const;

    std::vector<Atom> m_atoms;
    std::vector<Range> m_ranges;
    bool m_anchorStart = false;
    bool m_anchorEnd = false;
    bool m_valid = false;
    QString m_error;
    mutable std::vector<std::uint64_t> m_cur, m_next; // reused between calls
};

} // namespace grid
