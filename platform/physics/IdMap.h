#pragma once
// IdMap: finds the value kept for an id in constant time, in memory proportional to the ids
// in use, not to every id ever handed out. The physics ids only ever grow (they double as
// creation order), so a table indexed by id would keep a slot for every body and shape of
// every scene ever unloaded.
//
// Open addressing with linear probing on the id's low bits: the live ids of a world are
// mostly one recent, dense range, so they rarely collide. Erasing shifts later entries
// back (no tombstones), and the table halves once it is mostly empty, so its size follows
// the number of live ids up and down.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tl {

template <class V>
class IdMap {
 public:
  // Never a valid id (the ids' own "none").
  static constexpr std::uint32_t kEmpty = std::numeric_limits<std::uint32_t>::max();

  // The value for the id, or null.
  V* find(std::uint32_t id) {
    if (slots_.empty() || id == kEmpty) return nullptr;
    for (std::size_t i = id & mask();; i = (i + 1) & mask()) {
      Slot& s = slots_[i];
      if (s.id == id) return &s.value;
      if (s.id == kEmpty) return nullptr;
    }
  }
  const V* find(std::uint32_t id) const { return const_cast<IdMap*>(this)->find(id); }

  // Adds the id (not kEmpty), or replaces its value.
  void set(std::uint32_t id, V value) {
    if (V* existing = find(id)) {
      *existing = std::move(value);
      return;
    }
    if ((size_ + 1) * 2 > slots_.size()) rehash(slots_.empty() ? kMinimum : slots_.size() * 2);
    place(id, std::move(value));
    ++size_;
  }

  void erase(std::uint32_t id) {
    if (slots_.empty()) return;
    std::size_t hole = id & mask();
    while (slots_[hole].id != id) {
      if (slots_[hole].id == kEmpty) return;
      hole = (hole + 1) & mask();
    }
    // Moves back every later entry of the run that may sit in the hole, so that a search
    // never stops early at it.
    for (std::size_t next = (hole + 1) & mask(); slots_[next].id != kEmpty;
         next = (next + 1) & mask()) {
      const std::size_t home = slots_[next].id & mask();
      const bool between =
          hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
      if (between) continue;
      slots_[hole] = std::move(slots_[next]);
      hole = next;
    }
    slots_[hole] = Slot{};
    --size_;
    if (slots_.size() > kMinimum && size_ * 8 < slots_.size()) rehash(slots_.size() / 2);
  }

  std::size_t size() const { return size_; }
  std::size_t capacity() const { return slots_.size(); }

 private:
  static constexpr std::size_t kMinimum = 16;

  struct Slot {
    std::uint32_t id = kEmpty;
    V value{};
  };

  std::size_t mask() const { return slots_.size() - 1; }

  void place(std::uint32_t id, V value) {
    std::size_t i = id & mask();
    while (slots_[i].id != kEmpty) i = (i + 1) & mask();
    slots_[i].id = id;
    slots_[i].value = std::move(value);
  }

  void rehash(std::size_t capacity) {
    std::vector<Slot> old = std::exchange(slots_, std::vector<Slot>(capacity));
    for (Slot& s : old)
      if (s.id != kEmpty) place(s.id, std::move(s.value));
  }

  std::vector<Slot> slots_;  // a power of two long, or empty
  std::size_t size_ = 0;
};

}  // namespace tl
