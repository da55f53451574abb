#pragma once
// A dictionary that enumerates its entries in slot order: entries take slots in
// the order they are added, except that an entry added after removals takes the
// slot of the most recently removed entry (a slot array with a LIFO free list).
// Searches that keep the first of equal candidates depend on that order.
//
// Lookups by key are hashed; enumeration walks the slots and skips free ones.
// Iterators and references stay valid while entries are added (the slot array
// may grow, so hold keys, not iterators, across additions).
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

template <typename K, typename V, typename Hash = std::hash<K>>
class SlotDictionary {
public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;

private:
    struct Slot {
        std::optional<value_type> entry;
        int next_free = -1;
    };

public:
    template <bool Const>
    class Iter {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SlotDictionary::value_type;
        using difference_type = std::ptrdiff_t;
        using pointer = std::conditional_t<Const, const value_type*, value_type*>;
        using reference = std::conditional_t<Const, const value_type&, value_type&>;
        using SlotVec = std::conditional_t<Const, const std::vector<Slot>, std::vector<Slot>>;

        Iter() = default;
        Iter(SlotVec* slots, size_t i) : slots_(slots), i_(i) { Skip(); }
        template <bool C = Const, typename = std::enable_if_t<C>>
        Iter(const Iter<false>& o) : slots_(o.slots_), i_(o.i_) {}

        reference operator*() const { return *(*slots_)[i_].entry; }
        pointer operator->() const { return &*(*slots_)[i_].entry; }
        Iter& operator++() {
            ++i_;
            Skip();
            return *this;
        }
        Iter operator++(int) {
            Iter t = *this;
            ++*this;
            return t;
        }
        bool operator==(const Iter& o) const { return i_ == o.i_; }
        // Slot index of the entry: its place in the enumeration order.
        size_t slot() const { return i_; }

    private:
        friend class SlotDictionary;
        friend class Iter<!Const>;
        void Skip() {
            while (slots_ && i_ < slots_->size() && !(*slots_)[i_].entry) ++i_;
        }
        SlotVec* slots_ = nullptr;
        size_t i_ = 0;
    };
    using iterator = Iter<false>;
    using const_iterator = Iter<true>;

    iterator begin() { return iterator(&slots_, 0); }
    iterator end() { return iterator(&slots_, slots_.size()); }
    const_iterator begin() const { return const_iterator(&slots_, 0); }
    const_iterator end() const { return const_iterator(&slots_, slots_.size()); }

    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // One past the highest slot in use or freed; enumeration cost.
    size_t slotCount() const { return slots_.size(); }

    bool Contains(const K& key) const { return index_.count(key) > 0; }
    bool ContainsKey(const K& key) const { return Contains(key); }

    // Adds an entry; false (and no change) when the key is present.
    bool Add(const K& key, V value) {
        if (index_.count(key)) return false;
        int slot;
        if (free_ >= 0) {
            slot = free_;
            free_ = slots_[static_cast<size_t>(slot)].next_free;
            slots_[static_cast<size_t>(slot)].next_free = -1;
        } else {
            slot = static_cast<int>(slots_.size());
            slots_.emplace_back();
        }
        slots_[static_cast<size_t>(slot)].entry.emplace(key, std::move(value));
        index_.emplace(key, slot);
        return true;
    }

    // Removes an entry; false when the key is absent.
    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        Slot& s = slots_[static_cast<size_t>(it->second)];
        s.entry.reset();
        s.next_free = free_;
        free_ = it->second;
        index_.erase(it);
        return true;
    }

    // The value of a key, or null.
    V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[static_cast<size_t>(it->second)].entry->second;
    }
    const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[static_cast<size_t>(it->second)].entry->second;
    }
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        if (v) out = *v;
        return v != nullptr;
    }
    // Slot of a key (its place in the enumeration order), or -1.
    int SlotOf(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? -1 : it->second;
    }

    void Clear() {
        slots_.clear();
        index_.clear();
        free_ = -1;
    }

private:
    std::vector<Slot> slots_;
    std::unordered_map<K, int, Hash> index_;
    int free_ = -1;
};

}  // namespace engine
