#pragma once
// The collision objects in Bullet's world on each layer, so that a query over layers that
// hold few objects can test those directly instead of walking the broadphase, whose bounds
// cover the whole world. An object whose shapes sit on several layers is listed on each.
// Order within a list is arbitrary (removal swaps the last entry in); queries sort their
// results, so it never shows.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

class btCollisionObject;

namespace tl {

class LayerMembers {
 public:
  static constexpr int kLayers = 32;

  // `slots` has room for one index per bit of `layers` (in ascending bit order) and stays
  // where it is while the object is listed: it is where each list keeps the object's place.
  void add(btCollisionObject* object, uint32_t layers, uint32_t* slots) {
    const uint32_t all = layers;
    for (int rank = 0; layers; ++rank, layers &= layers - 1) {
      std::vector<Entry>& list = lists_[std::countr_zero(layers)];
      slots[rank] = uint32_t(list.size());
      list.push_back({object, &slots[rank], all});
    }
  }

  void remove(uint32_t layers, const uint32_t* slots) {
    for (int rank = 0; layers; ++rank, layers &= layers - 1) {
      std::vector<Entry>& list = lists_[std::countr_zero(layers)];
      const uint32_t at = slots[rank];
      list[at] = list.back();
      *list[at].slot = at;
      list.pop_back();
    }
  }

  // Objects listed on the mask's layers, counting one on several of them once per layer.
  std::size_t count(uint32_t mask) const {
    std::size_t n = 0;
    for (; mask; mask &= mask - 1) n += lists_[std::countr_zero(mask)].size();
    return n;
  }

  // Calls visit(object) once for every object on at least one of the mask's layers.
  template <class Visit>
  void forEach(uint32_t mask, Visit&& visit) const {
    for (uint32_t rest = mask; rest; rest &= rest - 1) {
      const int layer = std::countr_zero(rest);
      for (const Entry& e : lists_[layer]) {
        // Listed on several of the mask's layers: visited from the lowest of them only.
        if (std::countr_zero(e.layers & mask) == layer) visit(e.object);
      }
    }
  }

 private:
  struct Entry {
    btCollisionObject* object;
    uint32_t* slot;
    uint32_t layers;  // all the layers it is listed on
  };
  std::array<std::vector<Entry>, kLayers> lists_;
};

}  // namespace tl
