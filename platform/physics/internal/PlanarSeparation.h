#pragma once
// Separation of upright bodies that cannot leave their plane, in 2D, without Bullet.
//
// A planar body is dynamic, cannot move vertically or tilt (Y position and X/Z rotation
// frozen) and has one solid shape, a sphere or a vertical capsule centred on its axis: seen
// from above it is a circle that stays upright at a fixed height. Bullet never builds pairs
// between two of them (the pair filter rejects them); everything else about them (the
// ground, triggers, other bodies, queries) stays with Bullet. After each Bullet step their
// overlaps are projected apart here and the velocity that drives one into the other is
// taken out, weighted by inverse mass as a contact solver would.
//
// Pairs are found in a uniform grid of cells wider than any two radii, filled in body order
// each step; every pass runs over the pairs in that order, so the same input always gives
// the same result. The storage is kept from step to step.
#include <cstdint>
#include <vector>

#include "platform/physics/internal/ContactTracker.h"

namespace tl {

class PlanarSeparation {
 public:
  // Overlap left unresolved so that a pair pushed together stays in contact (touching)
  // rather than flickering apart; Bullet keeps a similar allowance.
  static constexpr float kSlop = 0.005f;
  static constexpr int kPositionIterations = 4;
  static constexpr int kVelocityIterations = 4;

  struct Circle {
    float x = 0, z = 0;            // the axis, in the world
    float startX = 0, startZ = 0;  // where the step left it
    float low = 0, high = 0;       // the vertical segment of the axis (a sphere's is one point)
    float radius = 0;
    float invMassX = 0, invMassZ = 0;  // inverse mass, zero along a frozen axis
    float vx = 0, vz = 0;
    uint32_t shape = 0;
    uint32_t layerBit = 0;      // 1 << layer
    uint32_t collidesWith = 0;  // the layer matrix's row of its layer
    // Up to two horizontal normals of static or kinematic shapes it touches, pointing out of
    // them: it is not pushed into those (a neighbour behind it gives way instead).
    float blockX[2] = {0, 0}, blockZ[2] = {0, 0};
    int blocks = 0;
    bool active = true;  // awake; a sleeping circle is woken when it is pushed
    bool moved = false;  // position or velocity changed here
    bool woken = false;
  };

  // The circles of this step, in body order; filled by the caller, read back after solve().
  std::vector<Circle> circles;

  void clear() { circles.clear(); }
  static void addBlock(Circle& c, float nx, float nz);
  // Finds the pairs, projects the overlaps apart and removes the approaching velocities.
  void solve(float contactOffset);
  // Adds the pairs closer than their radii plus `contactOffset` to `touching`.
  void collectTouching(float contactOffset, std::vector<ContactTracker::Key>& touching);

  // The candidate pairs the last solve() worked on.
  std::size_t pairCount() const { return pairs_.size(); }

 private:
  struct Pair {
    int32_t a, b;
    float reach;  // horizontal distance at which the two just touch
  };
  // What the passes work on, per circle.
  struct Hot {
    float x, z, vx, vz, invMassX, invMassZ;
  };
  static constexpr uint8_t kActive = 1, kWoken = 2, kMoved = 4, kBlocked = 8;
  // A pair in contact in the velocity passes, with its normal and each side's share.
  struct Contact {
    int32_t a, b;
    float nx, nz, ax, az, bx, bz, weight;
  };
  struct Cell {
    int64_t key = 0;
    int32_t index = -1;  // into cellKeys_ and cellStart_
    uint32_t stamp = 0;
  };
  // What the pair test reads of a circle, stored cell by cell.
  struct Sorted {
    float x, z, low, high, radius;
    uint32_t layerBit, collidesWith;
    int32_t index;  // into circles
  };

  void buildGrid(float reachMargin);
  void findPairs(float reachMargin);
  // Calls visit(p, q) for every two circles in the same or neighbouring cells, in a fixed
  // order.
  template <class Visit>
  void forEachNeighbour(Visit&& visit) const;
  void addPairIfNear(const Sorted* p, const Sorted* q, float reachMargin);
  int32_t cellIndex(int64_t key) const;

  std::vector<Pair> pairs_;
  std::vector<Contact> contacts_;
  std::vector<Hot> hot_;
  std::vector<uint8_t> flags_;
  std::vector<Cell> cells_;          // hash table: cell key -> cell number
  std::vector<int64_t> cellKeys_;    // per cell, numbered in the order of its first circle
  std::vector<uint32_t> cellStart_;  // per cell, its first place in sorted_; one more at the end
  std::vector<uint32_t> cellFill_;
  std::vector<int32_t> cellOf_;  // per circle, its cell
  std::vector<Sorted> sorted_;
  uint32_t stamp_ = 0;
  float cellSize_ = 1;
  float margin_ = 0;  // how far the candidate pairs reach beyond touching
  bool refind_ = false;
};

}  // namespace tl
