#pragma once
// The tables of the objects that move or carry state of their own, and the
// two blast queues. Each holds 2204 slots (58 x 38, one per cell inside the
// board's wall ring). A slot is free when its x is -1. Every rule finds,
// adds and removes objects with these operations and no others, so that all
// of them agree on which slot is "the" slot of an object: the first one.

#include <array>
#include <cstdint>

#include "world/flow.h"

namespace delvaro {

struct Position {
  std::int32_t x = -1;
  std::int32_t y = -1;
  friend bool operator==(const Position&, const Position&) = default;
};

inline constexpr int table_capacity = 2204;

class SlotTable {
 public:
  static constexpr int capacity = table_capacity;
  static constexpr int none = -1;

  std::array<Position, capacity> pos;

  bool live(int slot) const { return pos[slot].x >= 0; }
  // One past the highest slot handed out since the reset. Objects enter
  // only through the slots first_free hands out and move only in live
  // ones, so every slot from here on is as the reset left it: a watcher
  // (the runner's trace) need not look at them.
  int high_water() const { return high_water_; }
  // The lowest free slot, or none. Every slot below the low-water mark is
  // known to be taken, so the search starts there: a level start filling
  // the table in order no longer walks it once for every object.
  int first_free() const {
    for (int i = low_water_; i < capacity; ++i)
      if (pos[i].x == -1) {
        low_water_ = i;
        if (i >= high_water_) high_water_ = i + 1;
        return i;
      }
    low_water_ = capacity;
    return none;
  }
  // The lowest slot at exactly this position, or none.
  int find(Position p) const {
    for (int i = 0; i < capacity; ++i)
      if (pos[i].x == p.x && pos[i].y == p.y) return i;
    return none;
  }
  // Frees a slot; only x marks it, y keeps its old value. A slot is freed
  // only here (the rules move objects by writing a new position, never -1).
  void free(int slot) {
    pos[slot].x = -1;
    if (slot < low_water_) low_water_ = slot;
  }
  // Frees the first slot at this position; false when there is none.
  bool remove(Position p) {
    const int slot = find(p);
    if (slot == none) return false;
    free(slot);
    return true;
  }
  int live_count() const {
    int n = 0;
    for (int i = 0; i < capacity; ++i) n += live(i);
    return n;
  }

  // Visits the live slots in index order. A slot freed or filled during the
  // visit is seen or skipped by its state when the visit reaches it. The
  // visit stops as soon as the visitor reports that the level has ended.
  template <typename Visitor>
  Flow visit_all(Visitor&& visitor) {
    for (int i = 0; i < capacity; ++i) {
      if (pos[i].x < 0) continue;
      if (visitor(i) == Flow::level_ended) return Flow::level_ended;
    }
    return Flow::go_on;
  }

 protected:
  void reset_positions() {
    pos.fill(Position{-1, -1});
    low_water_ = 0;
    high_water_ = 0;
  }

 private:
  mutable int low_water_ = 0;
  mutable int high_water_ = 0;
};

// Positions of blasts still to come.
class BlastQueue : public SlotTable {
 public:
  // A request finding no free slot is dropped.
  int add(Position p) {
    const int slot = first_free();
    if (slot != none) pos[slot] = p;
    return slot;
  }
  void reset() { reset_positions(); }
};

// A table whose every object carries one byte of its own beside its
// position. `Bytes` names that byte: it holds the array as a named member,
// hands it out through bytes(), and gives the value a reset leaves in it.
template <typename Bytes>
class ByteTable : public SlotTable, public Bytes {
 public:
  int add(Position p, std::uint8_t value) {
    const int slot = first_free();
    if (slot != none) {
      pos[slot] = p;
      this->bytes()[slot] = value;
    }
    return slot;
  }
  void reset() {
    reset_positions();
    this->bytes().fill(Bytes::after_reset);
  }
};

using ObjectBytes = std::array<std::uint8_t, table_capacity>;

// Bombs, diamonds and stones: `falling` is 1 while the object is on its way.
struct FallingBytes {
  ObjectBytes falling{};
  ObjectBytes& bytes() { return falling; }
  const ObjectBytes& bytes() const { return falling; }
  static constexpr std::uint8_t after_reset = 0;
};
class FallingTable : public ByteTable<FallingBytes> {};

// Headings as on a numeric keypad.
enum Heading : std::uint8_t {
  heading_down = 2,
  heading_left = 4,
  heading_right = 6,
  heading_up = 8
};

// Enemies: `direction` is the enemy's heading.
struct EnemyBytes {
  ObjectBytes direction{};
  ObjectBytes& bytes() { return direction; }
  const ObjectBytes& bytes() const { return direction; }
  static constexpr std::uint8_t after_reset = heading_up;
};
class EnemyTable : public ByteTable<EnemyBytes> {};

}  // namespace delvaro
