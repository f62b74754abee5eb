// The planar bodies' own separation: a uniform grid for the pairs, then position and
// velocity passes over them in a fixed order.
#include "platform/physics/internal/PlanarSeparation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tl {

namespace {

// How far candidate pairs reach beyond touching, so that the pairs found before the passes
// still hold every touching pair after them unless something moved further than this.
constexpr float kMargin = 0.05f;

int32_t cellCoordinate(float v, float cellSize) {
  float c = std::floor(v / cellSize);
  // Far-away or broken coordinates share the outermost cells; they are still compared exactly.
  constexpr float kLimit = float(1 << 30);
  if (!(c > -kLimit)) return -(1 << 30);
  if (!(c < kLimit)) return 1 << 30;
  return int32_t(c);
}

int64_t cellKey(int32_t cx, int32_t cz) {
  return int64_t((uint64_t(uint32_t(cx)) << 32) | uint32_t(cz));
}

uint64_t hashKey(int64_t key) {
  uint64_t x = uint64_t(key) + 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

float verticalGap(const PlanarSeparation::Circle& a, const PlanarSeparation::Circle& b) {
  return std::max(0.0f, std::max(a.low, b.low) - std::min(a.high, b.high));
}

// How much of the inverse mass a circle lends to a push along (dx, dz): none into a
// static obstacle it leans on.
float share(const PlanarSeparation::Circle& c, float dx, float dz) {
  for (int i = 0; i < c.blocks; ++i)
    if (dx * c.blockX[i] + dz * c.blockZ[i] < -0.2f) return 0;
  return 1;
}

// How a correction along the pair's normal divides between its two circles: each side's
// inverse mass per axis, scaled by how freely it may move that way. `weight` is zero when
// neither may move.
struct PairPush {
  float nx, nz;  // normal from a to b
  float ax, az, bx, bz;
  float weight;
};

// `blockedA` / `blockedB` are the circles when they lean on something, else null.
PairPush pushAlong(float invMassAX, float invMassAZ, const PlanarSeparation::Circle* blockedA,
                   float invMassBX, float invMassBZ, const PlanarSeparation::Circle* blockedB,
                   float dx, float dz, float d) {
  PairPush p{};
  // Two circles on one spot part along x, the same way every time.
  p.nx = d > 1e-6f ? dx / d : 1.0f;
  p.nz = d > 1e-6f ? dz / d : 0.0f;
  const float sa = blockedA ? share(*blockedA, -p.nx, -p.nz) : 1.0f;
  const float sb = blockedB ? share(*blockedB, p.nx, p.nz) : 1.0f;
  p.ax = invMassAX * sa;
  p.az = invMassAZ * sa;
  p.bx = invMassBX * sb;
  p.bz = invMassBZ * sb;
  p.weight = (p.ax + p.bx) * p.nx * p.nx + (p.az + p.bz) * p.nz * p.nz;
  return p;
}

}  // namespace

void PlanarSeparation::addBlock(Circle& c, float nx, float nz) {
  const float length = std::sqrt(nx * nx + nz * nz);
  if (length < 0.3f) return;  // a floor or a ceiling
  nx /= length;
  nz /= length;
  for (int i = 0; i < c.blocks; ++i)
    if (nx * c.blockX[i] + nz * c.blockZ[i] > 0.99f) return;  // another point of one face
  if (c.blocks == 2) return;
  c.blockX[c.blocks] = nx;
  c.blockZ[c.blocks] = nz;
  ++c.blocks;
}

void PlanarSeparation::buildGrid(float reachMargin) {
  const size_t n = circles.size();
  float maxRadius = 0;
  for (const Circle& c : circles) maxRadius = std::max(maxRadius, c.radius);
  cellSize_ = std::max(2 * maxRadius + reachMargin, 1e-3f);

  size_t capacity = 16;
  while (capacity < 2 * n) capacity *= 2;
  if (cells_.size() != capacity) {
    cells_.assign(capacity, Cell{});
    stamp_ = 0;
  }
  if (++stamp_ == 0) {
    for (Cell& cell : cells_) cell.stamp = 0;
    stamp_ = 1;
  }
  cellOf_.resize(n);
  cellKeys_.clear();
  cellStart_.clear();
  const size_t mask = capacity - 1;
  // Cells are numbered in the order of their first circles, the order the pairs are made in.
  for (size_t i = 0; i < n; ++i) {
    const Circle& c = circles[i];
    const int64_t key = cellKey(cellCoordinate(c.x, cellSize_), cellCoordinate(c.z, cellSize_));
    size_t slot = hashKey(key) & mask;
    while (cells_[slot].stamp == stamp_ && cells_[slot].key != key) slot = (slot + 1) & mask;
    Cell& cell = cells_[slot];
    if (cell.stamp != stamp_) {
      cell.stamp = stamp_;
      cell.key = key;
      cell.index = int32_t(cellKeys_.size());
      cellKeys_.push_back(key);
      cellStart_.push_back(0);
    }
    cellOf_[i] = cell.index;
    ++cellStart_[size_t(cell.index)];
  }
  // A counting sort by cell, stable, so that every cell lists its circles in ascending
  // order, side by side with what the pair test reads.
  uint32_t offset = 0;
  for (uint32_t& start : cellStart_) {
    const uint32_t count = start;
    start = offset;
    offset += count;
  }
  cellStart_.push_back(offset);
  sorted_.resize(n);
  std::vector<uint32_t>& fill = cellFill_;
  fill.assign(cellStart_.begin(), cellStart_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    const Circle& c = circles[i];
    sorted_[fill[size_t(cellOf_[i])]++] = {c.x,      c.z,        c.low,          c.high,
                                           c.radius, c.layerBit, c.collidesWith, int32_t(i)};
  }
}

int32_t PlanarSeparation::cellIndex(int64_t key) const {
  const size_t mask = cells_.size() - 1;
  for (size_t slot = hashKey(key) & mask; cells_[slot].stamp == stamp_; slot = (slot + 1) & mask)
    if (cells_[slot].key == key) return cells_[slot].index;
  return -1;
}

void PlanarSeparation::addPairIfNear(const Sorted* p, const Sorted* q, float reachMargin) {
  if (p->index > q->index) std::swap(p, q);
  const Sorted& a = *p;
  const Sorted& b = *q;
  if (!(a.collidesWith & b.layerBit)) return;
  const float gap = std::max(0.0f, std::max(a.low, b.low) - std::min(a.high, b.high));
  const float sum = a.radius + b.radius;
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float reach = sum + reachMargin;
  if (gap >= reach || dx * dx + dz * dz + gap * gap >= reach * reach) return;
  // The horizontal distance at which the pair is separated up to the slop.
  const float solid = sum - kSlop;
  const float target = solid > gap ? std::sqrt(solid * solid - gap * gap) : 0.0f;
  pairs_.push_back({a.index, b.index, target});
}

template <class Visit>
void PlanarSeparation::forEachNeighbour(Visit&& visit) const {
  // Cell by cell, in the order of their first circles: the pairs within the cell, then those
  // with the four neighbours on one side (the other four see this cell as theirs).
  static constexpr int32_t kForward[4][2] = {{1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  const Sorted* const all = sorted_.data();
  for (size_t cell = 0; cell < cellKeys_.size(); ++cell) {
    const Sorted* const begin = all + cellStart_[cell];
    const Sorted* const end = all + cellStart_[cell + 1];
    for (const Sorted* i = begin; i < end; ++i)
      for (const Sorted* j = i + 1; j < end; ++j) visit(i, j);
    const int64_t key = cellKeys_[cell];
    const int32_t cx = int32_t(key >> 32), cz = int32_t(uint32_t(key));
    for (const auto& d : kForward) {
      const int32_t other = cellIndex(cellKey(cx + d[0], cz + d[1]));
      if (other < 0) continue;
      const Sorted* const otherBegin = all + cellStart_[size_t(other)];
      const Sorted* const otherEnd = all + cellStart_[size_t(other) + 1];
      for (const Sorted* i = begin; i < end; ++i)
        for (const Sorted* j = otherBegin; j < otherEnd; ++j) visit(i, j);
    }
  }
}

void PlanarSeparation::findPairs(float reachMargin) {
  pairs_.clear();
  margin_ = reachMargin;
  buildGrid(reachMargin);
  forEachNeighbour([&](const Sorted* p, const Sorted* q) { addPairIfNear(p, q, reachMargin); });
}

void PlanarSeparation::solve(float contactOffset) {
  findPairs(contactOffset + kMargin);

  // The passes read and write only these, kept side by side; the circles get them back at
  // the end.
  const size_t n = circles.size();
  hot_.resize(n);
  flags_.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const Circle& c = circles[i];
    hot_[i] = {c.x, c.z, c.vx, c.vz, c.invMassX, c.invMassZ};
    flags_[i] = uint8_t((c.active ? kActive : 0) | (c.woken ? kWoken : 0) | (c.moved ? kMoved : 0) |
                        (c.blocks > 0 ? kBlocked : 0));
  }
  auto blocked = [this](int32_t i) {
    return flags_[size_t(i)] & kBlocked ? &circles[size_t(i)] : nullptr;
  };
  auto push = [&](int32_t a, int32_t b, float dx, float dz, float d) {
    const Hot& ha = hot_[size_t(a)];
    const Hot& hb = hot_[size_t(b)];
    return pushAlong(ha.invMassX, ha.invMassZ, blocked(a), hb.invMassX, hb.invMassZ, blocked(b), dx,
                     dz, d);
  };
  auto asleep = [this](int32_t a, int32_t b) {
    return !(flags_[size_t(a)] & kActive) && !(flags_[size_t(b)] & kActive);
  };
  auto wake = [this](int32_t i) {
    uint8_t& f = flags_[size_t(i)];
    if (!(f & kActive)) f |= kActive | kWoken;
    f |= kMoved;
  };

  for (int iteration = 0; iteration < kPositionIterations; ++iteration) {
    for (const Pair& p : pairs_) {
      if (p.reach <= 0) continue;
      if (asleep(p.a, p.b)) continue;
      Hot& a = hot_[size_t(p.a)];
      Hot& b = hot_[size_t(p.b)];
      const float dx = b.x - a.x, dz = b.z - a.z;
      const float d2 = dx * dx + dz * dz;
      if (d2 >= p.reach * p.reach) continue;
      const float d = std::sqrt(d2);
      const PairPush k = push(p.a, p.b, dx, dz, d);
      if (k.weight <= 0) continue;
      const float lambda = (p.reach - d) / k.weight;
      wake(p.a);
      wake(p.b);
      a.x -= lambda * k.ax * k.nx;
      a.z -= lambda * k.az * k.nz;
      b.x += lambda * k.bx * k.nx;
      b.z += lambda * k.bz * k.nz;
    }
  }

  // The positions stay as they are now, so each pair's normal and push are worked out once
  // for all velocity passes; a pair that cannot push is left out.
  contacts_.clear();
  for (const Pair& p : pairs_) {
    if (p.reach <= 0) continue;
    const Hot& a = hot_[size_t(p.a)];
    const Hot& b = hot_[size_t(p.b)];
    const float dx = b.x - a.x, dz = b.z - a.z;
    const float d2 = dx * dx + dz * dz;
    const float contact = p.reach + 2 * kSlop;
    if (d2 >= contact * contact) continue;
    const PairPush k = push(p.a, p.b, dx, dz, std::sqrt(d2));
    if (k.weight <= 0) continue;
    contacts_.push_back({p.a, p.b, k.nx, k.nz, k.ax, k.az, k.bx, k.bz, k.weight});
  }
  for (int iteration = 0; iteration < kVelocityIterations; ++iteration) {
    for (const Contact& k : contacts_) {
      if (asleep(k.a, k.b)) continue;
      Hot& a = hot_[size_t(k.a)];
      Hot& b = hot_[size_t(k.b)];
      const float approach = (b.vx - a.vx) * k.nx + (b.vz - a.vz) * k.nz;
      if (approach >= 0) continue;
      const float lambda = -approach / k.weight;
      wake(k.a);
      wake(k.b);
      a.vx -= lambda * k.ax * k.nx;
      a.vz -= lambda * k.az * k.nz;
      b.vx += lambda * k.bx * k.nx;
      b.vz += lambda * k.bz * k.nz;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    Circle& c = circles[i];
    const Hot& h = hot_[i];
    const uint8_t f = flags_[i];
    c.x = h.x;
    c.z = h.z;
    c.vx = h.vx;
    c.vz = h.vz;
    c.active = f & kActive;
    c.woken = f & kWoken;
    c.moved = f & kMoved;
  }

  // A circle that moved by half the margin may have come within reach of one that was not a
  // candidate: then the touching pairs are looked for anew.
  float moved = 0;
  for (const Circle& c : circles)
    if (c.moved) moved = std::max({moved, std::abs(c.x - c.startX), std::abs(c.z - c.startZ)});
  refind_ = 2 * moved * std::sqrt(2.0f) > kMargin;
}

void PlanarSeparation::collectTouching(float contactOffset,
                                       std::vector<ContactTracker::Key>& touching) {
  auto touch = [&](const Circle& a, const Circle& b) {
    const float gap = verticalGap(a, b);
    const float reach = a.radius + b.radius + contactOffset;
    const float dx = b.x - a.x, dz = b.z - a.z;
    if (dx * dx + dz * dz + gap * gap <= reach * reach)
      touching.push_back(ContactTracker::key(a.shape, b.shape));
  };
  if (!refind_ && margin_ >= contactOffset) {
    for (const Pair& p : pairs_) touch(circles[size_t(p.a)], circles[size_t(p.b)]);
    return;
  }
  // The candidates no longer hold every touching pair: the grid is built anew and searched
  // for touching pairs only (their order does not matter here).
  refind_ = false;
  buildGrid(contactOffset + kMargin);
  forEachNeighbour([&](const Sorted* p, const Sorted* q) {
    if (p->index > q->index) std::swap(p, q);
    if (!(p->collidesWith & q->layerBit)) return;
    const float gap = std::max(0.0f, std::max(p->low, q->low) - std::min(p->high, q->high));
    const float reach = p->radius + q->radius + contactOffset;
    const float dx = q->x - p->x, dz = q->z - p->z;
    if (dx * dx + dz * dz + gap * gap <= reach * reach)
      touching.push_back(
          ContactTracker::key(circles[size_t(p->index)].shape, circles[size_t(q->index)].shape));
  });
}

}  // namespace tl
