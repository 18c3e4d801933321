// A list of yes/no flags as the records keep them: a floor's interior pieces and
// milestones, the purchases of the whole record.
//
// The first 64 flags live inside the list, so a floor's lists (a few flags each) cost no
// allocation to make, copy, load or free; a longer list keeps the flags after those on the
// heap. Flags beyond the size are always off, so growing a list adds flags that are off.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <vector>

class FlagList {
public:
    using value_type = bool;

    FlagList() = default;
    FlagList(std::initializer_list<bool> flags) {
        for (bool flag : flags) push_back(flag);
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    bool operator[](std::size_t i) const {
        assert(i < size_ && "a flag beyond the list: check the index against size()");
        return (Word(i) >> (i % kBits)) & 1;
    }
    bool back() const { return (*this)[size_ - 1]; }
    void Set(std::size_t i, bool on = true) {
        assert(i < size_ && "a flag beyond the list: check the index against size()");
        // Without a branch on `on`: loaded flags come in no order a branch could guess.
        const unsigned at = i % kBits;
        std::uint64_t& word = Word(i);
        word = (word & ~(std::uint64_t{1} << at)) | (std::uint64_t{on} << at);
    }

    void resize(std::size_t n, bool on = false) {
        const std::size_t old = size_;
        Shrink(n < old ? n : old);
        Grow(n);
        if (on) {
            for (std::size_t i = old; i < n; ++i) Set(i);
        }
    }
    void assign(std::size_t n, bool on) {
        clear();
        resize(n, on);
    }
    // n flags, flag i being isOn(i): what a loader uses, a word at a time.
    template <class IsOn>
    void AssignEach(std::size_t n, IsOn isOn) {
        assign(n, false);
        for (std::size_t first = 0; first < n; first += kBits) {
            const std::size_t count = n - first < kBits ? n - first : kBits;
            std::uint64_t word = 0;
            for (std::size_t b = 0; b < count; ++b) word |= std::uint64_t{static_cast<bool>(isOn(first + b))} << b;
            Word(first) = word;
        }
    }
    void push_back(bool on) { resize(size_ + 1, on); }
    void clear() {
        local_ = 0;
        more_.clear();
        size_ = 0;
    }
    void reserve(std::size_t n) {
        if (n > kBits) more_.reserve(WordsAfterLocal(n));
    }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = bool;
        using difference_type = std::ptrdiff_t;
        using reference = bool;
        using pointer = void;
        const_iterator() = default;
        bool operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++i_;
            return was;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        friend class FlagList;
        const_iterator(const FlagList* list, std::size_t i) : list_(list), i_(i) {}
        const FlagList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    // Flags off beyond the size make equal lists equal word for word.
    bool operator==(const FlagList&) const = default;

private:
    static constexpr std::size_t kBits = 64;
    static std::size_t WordsAfterLocal(std::size_t n) { return n <= kBits ? 0 : (n - kBits + kBits - 1) / kBits; }

    std::uint64_t& Word(std::size_t i) { return i < kBits ? local_ : more_[i / kBits - 1]; }
    std::uint64_t Word(std::size_t i) const { return i < kBits ? local_ : more_[i / kBits - 1]; }

    // Down to n flags, the ones cut turned off.
    void Shrink(std::size_t n) {
        more_.resize(WordsAfterLocal(n));
        if (n % kBits != 0) Word(n) &= (std::uint64_t{1} << (n % kBits)) - 1;
        else if (n < kBits) local_ = 0;
        size_ = static_cast<std::uint32_t>(n);
    }
    // Up to n flags, the new ones off.
    void Grow(std::size_t n) {
        assert(n <= UINT32_MAX && "a flag list holds at most 2^32 - 1 flags");
        more_.resize(WordsAfterLocal(n), 0);
        size_ = static_cast<std::uint32_t>(n);
    }

    std::uint64_t local_ = 0;           // flags 0 to 63
    std::vector<std::uint64_t> more_;   // flags from 64 on, 64 to a word
    std::uint32_t size_ = 0;
};
