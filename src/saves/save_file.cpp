#include "saves/save_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/plain_file.h"
#include "world/game_window.h"

namespace delvaro {
namespace {

// A cell of a kind with an object table has an attribute line.
bool has_attribute(Cell code) {
  return kind_of(code).objects != CellObjects::none;
}

// The attribute line of the object on a cell of a kind with an object
// table. A cell whose object has no slot (a blast or a crush that ended the
// game left it behind) gets the attribute of a fresh object, so that the
// file still reads back.
QString attribute_line(const TForm1& form, Cell code, Position at) {
  if (const EnemyTable* enemies = form.enemy_table_of(code)) {
    const int slot = enemies->find(at);
    if (slot == SlotTable::none) return QString::number(int{heading_up});
    // A heading above 127 never comes out of play, but is kept as the
    // signed byte it is.
    return QString::number(static_cast<std::int8_t>(enemies->direction[slot]));
  }
  const FallingTable& table = *form.falling_table_of(code);
  const int slot = table.find(at);
  if (slot == SlotTable::none) return QStringLiteral("0");
  return table.falling[slot] == 1 ? QStringLiteral("1") : QStringLiteral("0");
}

bool is_digit(QChar c) {
  return c >= u'0' && c <= u'9';
}

// A code of a known kind exactly, "0" to "11": no sign, no blank, no
// leading zero.
std::optional<Cell> cell_code_of(const QString& line) {
  int code = 0;
  if (line.size() == 1 && is_digit(line[0]))
    code = line[0].unicode() - u'0';
  else if (line.size() == 2 && is_digit(line[0]) && line[0] != u'0' && is_digit(line[1]))
    code = 10 * (line[0].unicode() - u'0') + (line[1].unicode() - u'0');
  else
    return std::nullopt;
  if (code >= cell_kinds) return std::nullopt;
  return static_cast<Cell>(code);
}

bool names_a_level(std::uint8_t external_levels, std::int32_t number) {
  return external_levels == 1 ? number >= 1 : number >= 1 && number <= built_in_level_count;
}

}  // namespace

// ---- Writing -------------------------------------------------------------

void append_cell_lines(const TForm1& form, QStringList& lines, const ColumnProgress& after_column) {
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      const Cell code = form.cell(column, row);
      lines << QString::number(int{code});
      if (has_attribute(code))
        lines << attribute_line(form, code, Position{column * cell_size, row * cell_size});
    }
    if (after_column) after_column(column);
  }
}

void append_closing_lines(const TForm1& form, QStringList& lines) {
  lines << form.Label4.caption << form.Label14.caption
        << (form.external_levels == 1 ? QStringLiteral("1") : QStringLiteral("0"))
        << QString::number(form.level_number);
}

QStringList saved_game_lines(const TForm1& form) {
  QStringList lines;
  append_cell_lines(form, lines);
  append_closing_lines(form, lines);
  return lines;
}

QByteArray saved_game_bytes(const QStringList& lines) {
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += line.toLatin1();
    bytes += "\r\n";
  }
  return bytes;
}

// ---- Reading -------------------------------------------------------------

QStringList split_saved_game_lines(QByteArrayView bytes, int max_lines) {
  QStringList lines;
  if (bytes.isEmpty()) return lines;
  const char* at = bytes.data();
  // The text ends at the first NUL byte, if there is one.
  const char* const nul =
      static_cast<const char*>(std::memchr(at, '\0', static_cast<std::size_t>(bytes.size())));
  const char* const end = nul != nullptr ? nul : at + bytes.size();
  // Every line takes at least one byte with its line end, nearly always two.
  lines.reserve(std::min<qsizetype>(max_lines, (end - at) / 2 + 1));
  while (at < end && lines.size() < max_lines) {
    const char* line_end = at;
    while (line_end < end && *line_end != '\r' && *line_end != '\n') ++line_end;
    lines << QString::fromLatin1(at, line_end - at);
    at = line_end;
    if (at < end && *at == '\r') ++at;
    if (at < end && *at == '\n') ++at;
  }
  return lines;
}

std::optional<std::int32_t> saved_integer(const QString& line) {
  qsizetype at = 0;
  const bool negative = !line.isEmpty() && line[0] == u'-';
  if (negative) ++at;
  if (at == line.size()) return std::nullopt;
  // Collected as a negative number, whose range holds the lowest value too.
  std::int64_t value = 0;
  for (; at < line.size(); ++at) {
    const char16_t c = line[at].unicode();
    if (c < u'0' || c > u'9') return std::nullopt;
    value = value * 10 - (c - u'0');
    if (value < std::numeric_limits<std::int32_t>::min()) return std::nullopt;
  }
  if (!negative) {
    value = -value;
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  }
  return static_cast<std::int32_t>(value);
}

std::optional<SavedGame> read_saved_game(const QStringList& lines) {
  SavedGame game;
  qsizetype next = 0;
  auto take = [&]() -> const QString* { return next < lines.size() ? &lines[next++] : nullptr; };

  for (int index = 0; index < columns * rows; ++index) {
    const QString* line = take();
    if (!line) return std::nullopt;
    // The game never writes anything else here. A line that names no cell
    // would leave its square to whatever the picture held before, and every
    // attribute after it would go to the wrong object.
    const std::optional<Cell> code = cell_code_of(*line);
    if (!code) return std::nullopt;
    game.paint[index] = *code;
    if (!has_attribute(*code)) continue;
    const QString* attribute = take();
    if (!attribute) return std::nullopt;
    if (*code == yellow_enemy || *code == olive_enemy) {
      const std::optional<std::int32_t> heading = saved_integer(*attribute);
      if (!heading) return std::nullopt;
      switch (static_cast<std::uint32_t>(*heading) & 0xff) {
        case heading_down:
        case heading_left:
        case heading_right:
        case heading_up:
          break;
        default:
          return std::nullopt;
      }
    }
    game.attributes << *attribute;
  }

  const QString* lives = take();
  const QString* bombs = take();
  const QString* external = take();
  const QString* level = take();
  if (!level) return std::nullopt;
  const std::optional<std::int32_t> level_number = saved_integer(*level);
  if (!saved_integer(*lives) || !saved_integer(*bombs) || !level_number) return std::nullopt;
  game.lives = *lives;
  game.bombs = *bombs;
  game.external_levels = *external == QStringLiteral("1") ? 1 : 0;
  game.level_number = *level_number;
  if (!names_a_level(game.external_levels, game.level_number)) return std::nullopt;
  return game;
}

std::optional<SavedGame> read_saved_game(QByteArrayView bytes) {
  return read_saved_game(split_saved_game_lines(bytes));
}

void paint_saved_game(const SavedGame& game, QImage& picture, const ColumnProgress& after_column) {
  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      picture.setPixel(column, row, kind_of(game.paint[column * rows + row]).colour);
    }
    if (after_column) after_column(column);
  }
}

bool restore_saved_game(TForm1& form, const QStringList& lines, SavedCounters counters) {
  const std::optional<SavedGame> game = read_saved_game(lines);
  if (!game) return false;

  form.Gauge1.maximum = columns;
  form.show_progress(Text::reading);
  // Every cell is painted, so nothing of the picture before shows through.
  Picture& scratch = form.image2;
  scratch.image = QImage(columns, rows, QImage::Format_RGB32);
  scratch.width = columns;
  scratch.height = rows;
  // This also takes the title picture off the screen when a load starts
  // from there.
  scratch.visible = false;
  scratch.mark_all_dirty();
  paint_saved_game(*game, scratch.image, [&form](int column) { form.set_progress(column); });
  form.hide_progress();

  if (counters == SavedCounters::from_file) {
    form.Label4.caption = game->lives;
    form.Label14.caption = game->bombs;
  }
  form.external_levels = game->external_levels;
  form.level_number = game->level_number;
  form.ListBox2.items = game->attributes;
  form.from_saved_game = 1;
  form.startlevel();
  return true;
}

// ---- Names and files -----------------------------------------------------

QString saved_game_file_name(const QString& typed) {
  // The extension is the part from the last dot; there are no separators
  // in a name that is written.
  const qsizetype separator = std::max(typed.lastIndexOf(u'/'), typed.lastIndexOf(u'\\'));
  const qsizetype dot = typed.lastIndexOf(u'.');
  const bool has_dvs = dot > separator &&
                       typed.sliced(dot).compare(QStringLiteral(".dvs"), Qt::CaseInsensitive) == 0;
  return has_dvs ? typed : typed + QStringLiteral(".dvs");
}

bool is_safe_save_name(const QString& typed) {
  if (typed.isEmpty() || typed == QStringLiteral(".") || typed == QStringLiteral(".."))
    return false;
  // A lone half of a surrogate pair stands for no file name.
  if (!typed.isValidUtf16()) return false;
  for (const char32_t c : typed.toUcs4()) {
    if (c == U'/' || c == U'\\') return false;
    // Control characters (C0, DEL, C1), and format characters: direction
    // marks and overrides, zero-width spaces and joiners. Either could make
    // a name in the list read as another one.
    const QChar::Category category = QChar::category(c);
    if (c < 0x20 || c == 0x7f || category == QChar::Other_Control ||
        category == QChar::Other_Format)
      return false;
  }
  return saved_game_file_name(typed).toUtf8().size() <= 255;
}

bool is_saved_game_name(const QString& file_name) {
  return file_name.endsWith(QStringLiteral(".dvs"), Qt::CaseInsensitive);
}

bool write_saved_game_file(const QString& path, const QByteArray& bytes) {
  return replace_plain_file(path, bytes);
}

std::optional<QByteArray> read_saved_game_file(const QString& path) {
  std::optional<QByteArray> read = read_plain_file(path, saved_game_max_bytes + 1);
  if (!read) return std::nullopt;
  QByteArray& bytes = *read;
  if (bytes.size() > saved_game_max_bytes) {
    // Cut after the last whole line: a line cut in two at the limit would
    // otherwise be read as a shorter one ("10" as "1").
    bytes.truncate(saved_game_max_bytes);
    qsizetype end = bytes.size();
    while (end > 0 && bytes[end - 1] != '\r' && bytes[end - 1] != '\n' && bytes[end - 1] != '\0')
      --end;
    bytes.truncate(end);
  }
  return read;
}

}  // namespace delvaro
