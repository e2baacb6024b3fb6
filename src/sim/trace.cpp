#include "sim/trace.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstring>
#include <iterator>

#include "world/game_window.h"

namespace delvaro::sim {
namespace {

constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325ull;
constexpr std::uint64_t fnv_prime = 0x100000001b3ull;

std::uint64_t fnv_bytes(std::uint64_t h, const unsigned char* p, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * fnv_prime;
  return h;
}

// FNV-1a's step (h ^ b) * P is P * h + P * (b - 2 * (h & b)): what it adds
// depends on the low byte of h alone, and so does the low byte it leaves.
// A fixed string of bytes therefore takes any h to P^n * h + add[h & 0xff],
// one multiplication and one look-up in place of n steps. Most of the
// world's slots are free ones never used since the level start, (-1, -1)
// in a row, and most positions are multiples of the cell size: hashing them
// so gives the same value many times faster.
struct Jump {
  std::uint64_t factor = 1;
  std::array<std::uint64_t, 256> add{};
  // The low byte after the jump, for each low byte before it: the next
  // jump's look-up need not wait for the multiplication.
  std::array<std::uint8_t, 256> next_low{};

  std::uint64_t apply(std::uint64_t h) const { return factor * h + add[h & 0xff]; }

  static Jump over(const unsigned char* bytes, std::size_t size) {
    Jump jump;
    for (std::size_t i = 0; i < size; ++i) jump.factor *= fnv_prime;
    for (std::uint64_t low = 0; low < 256; ++low) {
      const std::uint64_t h = fnv_bytes(low, bytes, size);
      jump.add[low] = h - jump.factor * low;
      jump.next_low[low] = static_cast<std::uint8_t>(h);
    }
    return jump;
  }
  Jump twice() const {
    Jump jump;
    jump.factor = factor * factor;
    for (std::uint64_t low = 0; low < 256; ++low) {
      const std::uint64_t h = apply(apply(low));
      jump.add[low] = h - jump.factor * low;
      jump.next_low[low] = static_cast<std::uint8_t>(h);
    }
    return jump;
  }
};

// A hash on its way through jumps, its low byte carried apart.
struct Hash {
  std::uint64_t value;
  std::uint8_t low;

  explicit Hash(std::uint64_t h) : value(h), low(static_cast<std::uint8_t>(h)) {}
  void jump(const Jump& j) {
    value = j.factor * value + j.add[low];
    low = j.next_low[low];
  }
};

// Jumps over 1, 2, 4, ... copies of one string: any count of copies up to a
// table's capacity in at most twelve jumps.
class Repeats {
 public:
  Repeats(const unsigned char* bytes, std::size_t size) {
    jumps_[0] = Jump::over(bytes, size);
    for (std::size_t k = 1; k < jumps_.size(); ++k) jumps_[k] = jumps_[k - 1].twice();
  }
  void apply(Hash& h, int count) const {
    for (std::size_t k = 0; count != 0; ++k, count >>= 1)
      if (count & 1) h.jump(jumps_[k]);
  }

 private:
  static_assert(SlotTable::capacity < (1 << 12));
  std::array<Jump, 12> jumps_;
};

// The numbers are hashed as 64-bit values, low byte first.
std::array<unsigned char, 8> number_bytes(std::int64_t v) {
  std::array<unsigned char, 8> bytes;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<unsigned char>(v >> (8 * i));
  return bytes;
}

// -1 and the multiples of the cell size across the board.
class NumberJumps {
 public:
  NumberJumps() {
    free_ = Jump::over(number_bytes(-1).data(), 8);
    for (std::size_t k = 0; k < cells_.size(); ++k)
      cells_[k] = Jump::over(number_bytes(std::int64_t(k) * cell_size).data(), 8);
  }
  const Jump* find(std::int64_t v) const {
    if (v == -1) return &free_;
    if (v < 0 || v % cell_size != 0 || v / cell_size >= std::int64_t(cells_.size())) return nullptr;
    return &cells_[static_cast<std::size_t>(v / cell_size)];
  }

 private:
  Jump free_;
  std::array<Jump, 64> cells_;
};

// Every pair of cell codes, for the grid.
class CellPairs {
 public:
  CellPairs() {
    for (int a = 0; a < cell_kinds; ++a)
      for (int b = 0; b < cell_kinds; ++b) {
        const unsigned char pair[2] = {static_cast<unsigned char>(a),
                                       static_cast<unsigned char>(b)};
        jumps_[static_cast<std::size_t>(a * cell_kinds + b)] = Jump::over(pair, 2);
      }
  }
  const Jump* find(std::uint8_t a, std::uint8_t b) const {
    if (a >= cell_kinds || b >= cell_kinds) return nullptr;
    return &jumps_[static_cast<std::size_t>(a * cell_kinds + b)];
  }

 private:
  std::array<Jump, cell_kinds * cell_kinds> jumps_;
};

const CellPairs& cell_pairs() {
  static const CellPairs pairs;
  return pairs;
}

const NumberJumps& number_jumps() {
  static const NumberJumps jumps;
  return jumps;
}

const Repeats& free_slots() {
  static const Repeats repeats = [] {
    std::array<unsigned char, 16> slot;
    slot.fill(0xff);
    return Repeats(slot.data(), slot.size());
  }();
  return repeats;
}

template <std::uint8_t value>
const Repeats& repeated_byte() {
  static const unsigned char byte = value;
  static const Repeats repeats(&byte, 1);
  return repeats;
}

class Fnv {
 public:
  void bytes(const void* data, std::size_t size) {
    value_ = Hash(fnv_bytes(value_.value, static_cast<const unsigned char*>(data), size));
  }
  void number(std::int64_t v) {
    if (const Jump* jump = number_jumps().find(v)) {
      value_.jump(*jump);
    } else {
      const std::array<unsigned char, 8> b = number_bytes(v);
      bytes(b.data(), b.size());
    }
  }
  void cells(const std::uint8_t* cells, std::size_t size) {
    // On locals, so that the hash stays in registers.
    Hash h = value_;
    std::size_t i = 0;
    for (; i + 1 < size; i += 2) {
      if (const Jump* jump = cell_pairs().find(cells[i], cells[i + 1])) {
        h.jump(*jump);
      } else {
        h = Hash(fnv_bytes(h.value, cells + i, 2));
      }
    }
    value_ = Hash(fnv_bytes(h.value, cells + i, size - i));
  }
  // The positions of slots [0, count), x then y of each.
  void positions(const Position* pos, int count) {
    const NumberJumps& jumps = number_jumps();
    Hash h = value_;
    for (int i = 0; i < count; ++i)
      for (const std::int32_t v : {pos[i].x, pos[i].y}) {
        if (const Jump* jump = jumps.find(v)) {
          h.jump(*jump);
        } else {
          const std::array<unsigned char, 8> b = number_bytes(v);
          h = Hash(fnv_bytes(h.value, b.data(), b.size()));
        }
      }
    value_ = h;
  }
  void text(const QString& s) {
    number(s.size());
    bytes(s.constData(), static_cast<std::size_t>(s.size()) * sizeof(QChar));
  }
  void repeat(const Repeats& repeats, int count) { repeats.apply(value_, count); }
  std::uint64_t value() const { return value_.value; }

 private:
  Hash value_{fnv_offset};
};

// How many slots lead up to the last one that is not (-1, -1) (a freed
// slot keeps its y): past it lie the slots as the level start left them.
int used_slots(const SlotTable& table) {
  int used = table.high_water();
  assert(std::all_of(table.pos.begin() + used, table.pos.end(), [](Position p) {
    return p == Position{-1, -1};
  }));
  while (used > 0 && table.pos[used - 1] == Position{-1, -1}) --used;
  return used;
}

void hash_positions(Fnv& fnv, const SlotTable& table) {
  const int used = used_slots(table);
  fnv.positions(table.pos.data(), used);
  fnv.repeat(free_slots(), SlotTable::capacity - used);
}

template <std::uint8_t after_reset>
void hash_bytes(Fnv& fnv, const ObjectBytes& bytes, int high_water) {
  std::size_t used = static_cast<std::size_t>(high_water);
  assert(std::all_of(bytes.begin() + high_water, bytes.end(),
                     [](std::uint8_t b) { return b == after_reset; }));
  while (used > 0 && bytes[used - 1] == after_reset) --used;
  fnv.bytes(bytes.data(), used);
  fnv.repeat(repeated_byte<after_reset>(), static_cast<int>(bytes.size() - used));
}

void hash_table(Fnv& fnv, const FallingTable& table) {
  hash_positions(fnv, table);
  hash_bytes<FallingBytes::after_reset>(fnv, table.falling, table.high_water());
}

void hash_table(Fnv& fnv, const EnemyTable& table) {
  hash_positions(fnv, table);
  hash_bytes<EnemyBytes::after_reset>(fnv, table.direction, table.high_water());
}

QString cell_name(int code) {
  if (code < 0 || code >= cell_kinds) return QStringLiteral("code %1").arg(code);
  const std::string_view name = kind_of(static_cast<Cell>(code)).name;
  return QStringLiteral("%1 (%2)")
      .arg(QLatin1String(name.data(), static_cast<qsizetype>(name.size())))
      .arg(code);
}

// Appends without the temporary strings of QString::number and operator+:
// a replay writes a line on every tick.
void append(QString& s, std::int64_t v) {
  char digits[24];
  const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), v);
  s.append(QLatin1StringView(digits, end.ptr - digits));
}

void append(QString& s, const char* text) {
  s.append(QLatin1StringView(text));
}

void fields(const TForm1& form, QString& line) {
  append(line, "level=");
  append(line, form.level_number);
  append(line, " hash=");
  char hex[17];
  std::uint64_t hash = world_hash(form);
  for (int i = 15; i >= 0; --i, hash >>= 4) hex[i] = "0123456789abcdef"[hash & 0xf];
  hex[16] = 0;
  append(line, hex);
  append(line, " lives=");
  line += form.Label4.caption;
  append(line, " bombs=");
  line += form.Label14.caption;
  append(line, " diamonds=");
  line += form.Label2.caption;
  append(line, " yellow=");
  line += form.Label10.caption;
  append(line, " olive=");
  line += form.Label11.caption;
  append(line, " player=");
  append(line, form.player_x);
  append(line, ",");
  append(line, form.player_y);
}

// Marks a cell without an object, so no falling byte or direction may take this value.
constexpr std::uint8_t no_object = 0xff;

template <typename Table, typename Attribute>
void note_attributes(const Table& table, const Attribute& attribute,
                     std::array<std::uint8_t, columns * rows>& by_cell) {
  const int used = used_slots(table);
  for (int i = 0; i < used; ++i) {
    const Position p = table.pos[i];
    if (p.x < 0) continue;
    const int column = p.x / cell_size;
    const int row = p.y / cell_size;
    if (!TForm1::on_board(column, row)) continue;
    std::uint8_t& slot = by_cell[static_cast<std::size_t>(column * rows + row)];
    if (slot == no_object) slot = attribute[i];
  }
}

std::array<std::uint8_t, columns * rows> attributes_by_cell(const TForm1& form) {
  std::array<std::uint8_t, columns * rows> by_cell;
  by_cell.fill(no_object);
  // A cell claimed by two tables shows the first one's attribute, in the
  // order of object_kinds, which the traces were written with.
  form.visit_object_tables(
      [&by_cell](const auto& table) { note_attributes(table, table.bytes(), by_cell); });
  return by_cell;
}

}  // namespace

std::uint64_t world_hash(const TForm1& form) {
  Fnv fnv;
  fnv.cells(form.grid.data(), form.grid.size());
  form.visit_object_tables([&fnv](const auto& table) { hash_table(fnv, table); });
  hash_positions(fnv, form.blast_queue_a);
  hash_positions(fnv, form.blast_queue_b);
  fnv.number(form.blast_phase);
  fnv.number(form.halted);
  fnv.number(form.Timer1.enabled() ? 1 : 0);
  fnv.number(form.level_number);
  fnv.number(form.external_levels);
  fnv.number(form.from_saved_game);
  fnv.number(form.player_x);
  fnv.number(form.player_y);
  fnv.number(form.Image1.left);
  fnv.number(form.Image1.top);
  for (const Label* label :
       {&form.Label4, &form.Label14, &form.Label2, &form.Label10, &form.Label11, &form.Label7})
    fnv.text(label->caption);
  return fnv.value();
}

void Trace::start_level(const TForm1& form, QStringList& out) {
  builds_seen_ = form.levels_built;
  ticks_ = 0;
  grid_ = form.grid;
  attributes_ = attributes_by_cell(form);
  QString line = QStringLiteral("build ");
  fields(form, line);
  out << line;
}

// Catches a level built by something other than a tick, such as a key. After a tick that built
// one, after_tick has already noted it and this adds nothing.
void Trace::after_event(const TForm1& form, QStringList& out) {
  if (form.levels_built != builds_seen_) start_level(form, out);
}

void Trace::after_tick(const TForm1& form, QStringList& out) {
  ++ticks_;
  QString line;
  line.reserve(256);
  append(line, "tick ");
  append(line, ticks_);
  append(line, " ");
  if (form.levels_built != builds_seen_) {
    // The tick ended its level; what the next level starts with is the
    // build line's to say.
    append(line, "level ended");
    out << line;
    start_level(form, out);
    return;
  }
  fields(form, line);
  bool bar = false;
  const std::array<std::uint8_t, columns* rows> attributes = attributes_by_cell(form);
  // Most cells stay as they were: eight at a time are passed over when
  // none of them changed.
  constexpr std::size_t run = 8;
  static_assert(columns * rows % run == 0);
  for (std::size_t first = 0; first < grid_.size(); first += run) {
    if (std::memcmp(&form.grid[first], &grid_[first], run) == 0 &&
        std::memcmp(&attributes[first], &attributes_[first], run) == 0)
      continue;
    for (std::size_t i = first; i < first + run; ++i) {
      const bool changed = form.grid[i] != grid_[i];
      if (!changed && (attributes[i] == attributes_[i] || attributes[i] == no_object)) continue;
      if (!bar) append(line, " |");
      bar = true;
      append(line, " ");
      append(line, static_cast<int>(i) / rows);
      append(line, ",");
      append(line, static_cast<int>(i) % rows);
      if (changed) {
        append(line, "=");
        append(line, form.grid[i]);
      } else {
        const bool enemy = form.grid[i] == yellow_enemy || form.grid[i] == olive_enemy;
        append(line, enemy ? "^" : "~");
        append(line, attributes[i]);
      }
    }
  }
  grid_ = form.grid;
  attributes_ = attributes;
  out << line;
}

// Takes apart a line written by start_level or after_tick and gives nullopt for other text. A
// build line gets tick 0. Fields other than level and hash keep their order in `counters`, which
// describe relies on.
std::optional<TraceLine> parse_trace_line(const QString& text) {
  static const QRegularExpression head(QStringLiteral("^(build|tick ([0-9]+)) (.*)$"));
  const QRegularExpressionMatch m = head.match(text);
  if (!m.hasMatch()) return std::nullopt;
  TraceLine line;
  line.build = m.captured(1) == QStringLiteral("build");
  line.tick = line.build ? 0 : m.captured(2).toInt();
  QString rest = m.captured(3);
  // after_tick writes " |" and starts each entry with a blank, which together make this
  // three-character mark. A tick without changed cells has no bar, and `cells` stays empty.
  const qsizetype bar = rest.indexOf(QStringLiteral(" | "));
  if (bar >= 0) {
    line.cells = rest.mid(bar + 3).split(u' ', Qt::SkipEmptyParts);
    rest.truncate(bar);
  }
  for (const QString& field : rest.split(u' ', Qt::SkipEmptyParts)) {
    if (field.startsWith(QStringLiteral("level=")))
      line.level = field.mid(6);
    else if (field.startsWith(QStringLiteral("hash=")))
      line.hash = field.mid(5);
    else
      line.counters << field;
  }
  return line;
}

namespace {

// The entries after the bar by what they are about: "column,row" and the
// kind of change ('=' a cell's code, '^' a heading, '~' a falling byte).
QHash<QString, int> cell_codes(const QStringList& cells) {
  static const QRegularExpression entry(QStringLiteral("^([0-9]+,[0-9]+)([=^~])([0-9]+)$"));
  QHash<QString, int> codes;
  for (const QString& cell : cells) {
    const QRegularExpressionMatch m = entry.match(cell);
    // "12,7=0" is stored as key "12,7=" with value 0. Keeping the kind in the key lets a code and
    // a heading for the same cell be told apart. Entries of another shape are left out.
    if (m.hasMatch()) codes.insert(m.captured(1) + m.captured(2), m.captured(3).toInt());
  }
  return codes;
}

QString change_text(QChar kind, int value) {
  if (kind == u'=') return cell_name(value);
  if (kind == u'^') return QStringLiteral("heading %1").arg(value);
  return value ? QStringLiteral("falling") : QStringLiteral("at rest");
}

QString change_subject(QChar kind, const QString& cell) {
  if (kind == u'=') return QStringLiteral("cell (%1)").arg(cell);
  if (kind == u'^') return QStringLiteral("the enemy in cell (%1)").arg(cell);
  return QStringLiteral("the object in cell (%1)").arg(cell);
}

QString where(const TraceLine& line) {
  return line.build ? QStringLiteral("the level's build")
                    : QStringLiteral("tick %1").arg(line.tick);
}

// Names one difference between two unequal lines, going from the coarsest to the finest: kind of
// line and tick, level, counters, changed cells, and last the hash.
QString describe(const TraceLine& want, const TraceLine& got, const QString& want_text,
                 const QString& got_text) {
  const QString at = where(want);
  if (want.build != got.build || want.tick != got.tick)
    return QStringLiteral("%1: the run has \"%2\" where the trace expects \"%3\"")
        .arg(at, got_text.left(120), want_text.left(120));
  if (want.level != got.level)
    return QStringLiteral("%1: the run is in level %2, the trace expects level %3")
        .arg(at, got.level, want.level);
  // Compared by position, since fields writes them in a fixed order. For "player=3,4" the name is
  // "player" and the value "3,4".
  for (qsizetype i = 0; i < want.counters.size() && i < got.counters.size(); ++i) {
    if (want.counters[i] == got.counters[i]) continue;
    const QString name = want.counters[i].section(u'=', 0, 0);
    return QStringLiteral("%1: %2 is %3, the trace expects %4")
        .arg(at, name, got.counters[i].section(u'=', 1), want.counters[i].section(u'=', 1));
  }
  // The cells that changed in this tick, in board order: the first one on
  // which the two disagree.
  const QHash<QString, int> want_cells = cell_codes(want.cells);
  const QHash<QString, int> got_cells = cell_codes(got.cells);
  // Walks the board instead of the tables, because a QHash has no fixed order and the reported
  // cell would otherwise vary.
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      const QString cell = QStringLiteral("%1,%2").arg(column).arg(row);
      for (const QChar kind : {u'=', u'^', u'~'}) {
        const QString key = cell + kind;
        const bool in_want = want_cells.contains(key);
        const bool in_got = got_cells.contains(key);
        if (!in_want && !in_got) continue;
        if (in_want && in_got && want_cells[key] == got_cells[key]) continue;
        const QString subject = change_subject(kind, cell);
        if (in_want && in_got)
          return QStringLiteral("%1: %2 becomes %3, the trace expects %4")
              .arg(at, subject, change_text(kind, got_cells[key]),
                   change_text(kind, want_cells[key]));
        if (in_want)
          return QStringLiteral("%1: %2 stays as it was, the trace expects it to become %3")
              .arg(at, subject, change_text(kind, want_cells[key]));
        return QStringLiteral("%1: %2 becomes %3, the trace expects it to stay as it was")
            .arg(at, subject, change_text(kind, got_cells[key]));
      }
    }
  }
  // Reached when no part compared above differs, which leaves the hash to tell the two apart.
  return QStringLiteral(
             "%1: the grid and the counters agree, but the object tables, blast "
             "queues or board place differ (hash %2, the trace expects %3)")
      .arg(at, got.hash, want.hash);
}

}  // namespace

// Returns an empty string when both lists are equal. Only the first unequal line is described, as
// later ones may merely follow from it.
QString first_difference(const QStringList& expected, const QStringList& actual) {
  const qsizetype common = std::min(expected.size(), actual.size());
  for (qsizetype i = 0; i < common; ++i) {
    if (expected[i] == actual[i]) continue;
    const std::optional<TraceLine> want = parse_trace_line(expected[i]);
    const std::optional<TraceLine> got = parse_trace_line(actual[i]);
    // One of the lines is not in the trace format, so both are shown as they stand, cut to 120
    // characters.
    if (!want || !got)
      return QStringLiteral("line %1: \"%2\" where the trace expects \"%3\"")
          .arg(i + 1)
          .arg(actual[i].left(120), expected[i].left(120));
    return describe(*want, *got, expected[i], actual[i]);
  }
  // All shared lines agree, so only the lengths can differ. `common` is then the index of the
  // first line that the longer list has alone.
  if (expected.size() > actual.size())
    return QStringLiteral(
               "the run ends after %1 trace lines, the trace goes on to %2 (next: \"%3\")")
        .arg(actual.size())
        .arg(expected.size())
        .arg(expected[common].left(120));
  if (actual.size() > expected.size())
    return QStringLiteral("the trace ends after %1 lines, the run goes on (next: \"%2\")")
        .arg(expected.size())
        .arg(actual[common].left(120));
  return QString();
}

}  // namespace delvaro::sim
