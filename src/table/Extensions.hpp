#pragma once
#include <cstddef>
#include <iterator>
#include <ranges>
#include <utility>
#include <vector>

// Small sequence helpers shared by the game code.
class Extensions {
    // The k-element combinations of a forward range, in order of the chosen positions,
    // produced one at a time. Holds the source the way std::views::all does: an lvalue is
    // referred to (it must outlive this), an rvalue is moved in.
    template <std::ranges::view V>
    class CombinationRange {
    public:
        using Element = std::ranges::range_value_t<V>;

        template <class Base>
        class Iterator {
        public:
            using iterator_concept = std::input_iterator_tag;
            using value_type = std::vector<Element>;
            using difference_type = std::ptrdiff_t;

            Iterator() = default;
            Iterator(Base* base, int k) : base_(base), done_(k < 0) {
                if (done_) return;
                picks_.reserve(static_cast<std::size_t>(k));
                auto end = std::ranges::end(*base_);
                auto it = std::ranges::begin(*base_);
                for (int i = 0; i < k; ++i, ++it) {
                    if (it == end) { done_ = true; return; }
                    picks_.push_back(it);
                }
            }

            // The elements are copied out only when a combination is looked at.
            const value_type& operator*() const {
                if (stale_) {
                    current_.clear();
                    current_.reserve(picks_.size());
                    for (const auto& p : picks_) current_.push_back(*p);
                    stale_ = false;
                }
                return current_;
            }
            Iterator& operator++() {
                Advance();
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const Iterator& it, std::default_sentinel_t) { return it.done_; }

        private:
            using BaseIterator = std::ranges::iterator_t<Base>;

            // Moves the rightmost pick that can still move, and packs the later ones right after it.
            void Advance() {
                if (done_) return;
                auto end = std::ranges::end(*base_);
                for (std::size_t i = picks_.size(); i-- > 0;) {
                    if (Reseat(i, end)) {
                        stale_ = true;
                        return;
                    }
                }
                done_ = true;
            }
            bool Reseat(std::size_t i, const auto& end) {
                if (++picks_[i] == end) return false;
                for (std::size_t j = i + 1; j < picks_.size(); ++j) {
                    picks_[j] = std::next(picks_[j - 1]);
                    if (picks_[j] == end) return false;
                }
                return true;
            }
            Base* base_ = nullptr;
            std::vector<BaseIterator> picks_;
            mutable value_type current_;
            mutable bool stale_ = true;
            bool done_ = true;
        };

        CombinationRange(V base, int k) : base_(std::move(base)), k_(k) {}

        Iterator<V> begin() { return Iterator<V>(&base_, k_); }
        Iterator<const V> begin() const
            requires std::ranges::forward_range<const V>
        {
            return Iterator<const V>(&base_, k_);
        }
        std::default_sentinel_t end() const { return {}; }

    private:
        V base_;
        int k_;
    };

public:
    // Every way to choose k of the elements, told apart by position: each element followed
    // by the combinations of k - 1 of the elements after it. k == 0 gives one empty
    // combination; k below zero or above the count gives none. Nothing is computed until
    // the next combination is asked for, and the result can be enumerated again.
    template <std::ranges::viewable_range R>
        requires std::ranges::forward_range<R>
    static auto Combinations(R&& elements, int k) {
        return CombinationRange<std::views::all_t<R>>(std::views::all(std::forward<R>(elements)), k);
    }
};
