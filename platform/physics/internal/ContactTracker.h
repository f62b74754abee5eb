#pragma once
// Turns the set of touching pairs seen after each step into Begin, Stay and End
// transitions. A pair is a 64-bit key made of two ids, the lower one in the high half, so
// ascending keys are pairs in creation order.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsTypes.h"

namespace tl {

class ContactTracker {
 public:
  using Key = uint64_t;

  static Key key(uint32_t a, uint32_t b) { return a < b ? (Key(a) << 32) | b : (Key(b) << 32) | a; }
  static uint32_t lower(Key k) { return uint32_t(k >> 32); }
  static uint32_t higher(Key k) { return uint32_t(k); }

  // `touching` holds this step's pairs in any order, duplicates allowed; it is taken over
  // (the caller gets back a cleared vector to refill next step). emit(key, phase) is
  // called once per pair that touches now or touched before, in ascending key order.
  template <class Emit>
  void update(std::vector<Key>& touching, Emit&& emit) {
    sortKeys(touching);
    touching.erase(std::unique(touching.begin(), touching.end()), touching.end());
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < touching.size()) {
      if (j == touching.size() || (i < previous_.size() && previous_[i] < touching[j])) {
        emit(previous_[i++], ContactPhase::End);
      } else if (i == previous_.size() || touching[j] < previous_[i]) {
        emit(touching[j++], ContactPhase::Begin);
      } else {
        emit(touching[j++], ContactPhase::Stay);
        ++i;
      }
    }
    previous_.swap(touching);
    touching.clear();
  }

  // The pairs touching after the last update, ascending.
  const std::vector<Key>& touching() const { return previous_; }

 private:
  // Ascending, as std::sort would leave them; a large crowd's tens of thousands of pairs go
  // by radix, one pass per byte that differs between the keys.
  void sortKeys(std::vector<Key>& keys) {
    const std::size_t n = keys.size();
    if (n < 1024) {
      std::sort(keys.begin(), keys.end());
      return;
    }
    // Every byte's counts in one read; a byte all keys share needs no pass.
    std::size_t counts[8][256] = {};
    for (Key k : keys)
      for (int byte = 0; byte < 8; ++byte) ++counts[byte][(k >> (8 * byte)) & 0xff];
    scratch_.resize(n);
    for (int byte = 0; byte < 8; ++byte) {
      std::size_t(&count)[256] = counts[byte];
      if (count[(keys[0] >> (8 * byte)) & 0xff] == n) continue;
      std::size_t offset = 0;
      for (std::size_t& c : count) {
        const std::size_t here = c;
        c = offset;
        offset += here;
      }
      for (Key k : keys) scratch_[count[(k >> (8 * byte)) & 0xff]++] = k;
      keys.swap(scratch_);
    }
  }

  std::vector<Key> previous_;
  std::vector<Key> scratch_;
};

}  // namespace tl
