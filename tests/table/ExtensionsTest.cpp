/*
 * Checks the lazy range that Extensions::Combinations makes: which positions it picks and in what
 * order, what happens at the edges of the size, and how much of the source it reads. Spell turns a
 * whole enumeration into strings, so most tests compare plain word lists; the laziness test walks
 * the range itself, since it has to stop early.
 */
#include <gtest/gtest.h>
#include <list>
#include <ranges>
#include <string>
#include <vector>
#include "table/Extensions.hpp"

namespace {
// Joins each combination's elements into one string, so it takes char and std::string elements
// alike. It enumerates to the end and so must not be given an endless range.
template <class Range>
std::vector<std::string> Spell(Range&& combinations) {
    std::vector<std::string> out;
    for (const auto& c : combinations) {
        std::string s;
        for (const auto& e : c) s += e;
        out.push_back(s);
    }
    return out;
}
}  // namespace

TEST(Combinations, ChoosesPositionsInLexicographicOrder) {
    std::vector<char> abcd{'a', 'b', 'c', 'd'};
    EXPECT_EQ(Spell(Extensions::Combinations(abcd, 2)),
              (std::vector<std::string>{"ab", "ac", "ad", "bc", "bd", "cd"}));
    EXPECT_EQ(Spell(Extensions::Combinations(abcd, 3)),
              (std::vector<std::string>{"abc", "abd", "acd", "bcd"}));
    EXPECT_EQ(Spell(Extensions::Combinations(abcd, 1)), (std::vector<std::string>{"a", "b", "c", "d"}));
}

// Choosing none gives one combination with no elements, even from an empty source, while a
// negative size or one above the element count gives no combination at all.
TEST(Combinations, SizeEdgesGiveOneOrNone) {
    struct Case {
        std::string elements;
        int k;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"abc", 3, {"abc"}},
        {"abc", 0, {""}},
        {"", 0, {""}},
        {"", 1, {}},
        {"abc", 4, {}},
        {"abc", -1, {}},
    };
    for (const auto& c : cases) {
        std::vector<char> elements(c.elements.begin(), c.elements.end());
        EXPECT_EQ(Spell(Extensions::Combinations(elements, c.k)), c.expected)
            << "elements '" << c.elements << "' k " << c.k;
    }
}

// Positions 0-1, 0-2 and 1-2 each give 7, 7, so three equal pairs are expected, not one.
TEST(Combinations, EqualElementsAreToldApartByPosition) {
    std::vector<int> v{7, 7, 7};
    std::vector<std::vector<int>> got;
    for (const auto& c : Extensions::Combinations(v, 2)) got.push_back(c);
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{7, 7}, {7, 7}, {7, 7}}));
}

TEST(Combinations, EveryEnumerationStartsAgainFromTheFirst) {
    std::list<std::string> source{"x", "y", "z"};  // forward, not random access
    auto pairs = Extensions::Combinations(source, 2);
    auto first = Spell(pairs);
    EXPECT_EQ(first, (std::vector<std::string>{"xy", "xz", "yz"}));
    EXPECT_EQ(Spell(pairs), first);

    // A temporary source is kept alive by the range.
    auto owned = Extensions::Combinations(std::vector<char>{'p', 'q', 'r'}, 2);
    EXPECT_EQ(Spell(owned), (std::vector<std::string>{"pq", "pr", "qr"}));
    EXPECT_EQ(Spell(owned), (std::vector<std::string>{"pq", "pr", "qr"}));
}

TEST(Combinations, ProducesOnlyWhatIsAskedFor) {
    int reads = 0;
    auto counted = std::views::iota(0, 100000) | std::views::transform([&reads](int x) {
                       ++reads;
                       return x;
                   });
    auto triples = Extensions::Combinations(counted, 3);
    // Building the range must not touch the source yet.
    EXPECT_EQ(reads, 0);
    std::vector<std::vector<int>> firstTwo;
    for (const auto& c : triples | std::views::take(2)) firstTwo.push_back(c);
    EXPECT_EQ(firstTwo, (std::vector<std::vector<int>>{{0, 1, 2}, {0, 1, 3}}));
    // Two triples of three elements each allow six reads at most, out of 100000.
    EXPECT_LE(reads, 6);

    // An endless source works too, as long as the consumer stops.
    auto endless = Extensions::Combinations(std::views::iota(0), 2);
    // The pairs begin 0-1, 0-2, 0-3, so two steps reach 0-3; the second position never runs out,
    // so the first stays at 0.
    auto it = endless.begin();
    ++it;
    ++it;
    EXPECT_EQ(*it, (std::vector<int>{0, 3}));
}
