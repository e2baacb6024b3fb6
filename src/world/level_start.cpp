#include <optional>

#include "world/game_window.h"
#include "world/level_pictures.h"

namespace delvaro {
namespace {

// The attribute byte of a restored object, from its line of the saved game.
std::uint8_t falling_from(const QString& line) {
  return line == QStringLiteral("0") ? 0 : 1;
}

std::uint8_t direction_from(const QString& line) {
  bool ok = false;
  const qlonglong value = line.toLongLong(&ok, 10);
  return ok ? static_cast<std::uint8_t>(value & 0xff) : std::uint8_t{heading_up};
}

}  // namespace

void TForm1::place_progress(Text caption) {
  Label9.caption = text(caption, russian);
  Label9.left = (window_width - Label9.width) / 2;
  Label9.top = (window_height - Label9.height) / 2;
  Gauge1.left = Label9.left;
  Gauge1.top = Label9.top + Label9.height + 10;
  Gauge1.progress = 0;
}

void TForm1::show_progress(Text caption) {
  place_progress(caption);
  Label9.visible = true;
  Gauge1.visible = true;
  // What follows does not return to the event loop until it is done.
  host.repaint_now(Label7);
  host.repaint_now(Label9);
}

void TForm1::set_progress(int position) {
  if (Gauge1.progress == position) return;
  Gauge1.progress = position;
  host.repaint_now(Gauge1);
}

void TForm1::hide_progress() {
  Label9.visible = false;
  Gauge1.visible = false;
}

void TForm1::centre_level_caption() {
  Label7.width = host.text_width(Label7.caption, 11);
  Label7.left = (window_width - Label7.width) / 2;
}

void TForm1::startlevel() {
  blast_phase = 1;
  grid.fill(empty);
  blast_queue_a.reset();
  blast_queue_b.reset();
  visit_object_tables([](auto& table) { table.reset(); });
  set_counter(Label2, 0);
  set_counter(Label10, 0);
  set_counter(Label11, 0);
  Label7.caption.clear();

  show_progress(Text::loading);
  moved_this_tick = 0;
  halted = 1;

  // A refused picture leaves the world stopped with nothing to play, and a
  // new game (or a load) as the way on.
  auto refuse = [this](const QString& message) {
    hide_progress();
    host.show_message(message, russian);
    set_counter(Label4, 0);
    set_counter(Label14, 0);
  };

  if (external_levels == 1 && from_saved_game == 0) {
    const QString path = external_level_path(level_number);
    LevelFile file = read_level_file(path);
    if (file.status == LevelFile::unreadable) {
      refuse(text(Text::cannot_load_file, russian) + path);
      return;
    }
    // A picture of the wrong size is read as such and refused below.
    image2.image = file.status == LevelFile::ok ? file.picture : QImage();
    if (file.status == LevelFile::wrong_size) {
      refuse(text(Text::wrong_picture_size, russian));
      return;
    }
  }
  if (external_levels == 1 && image2.image.size() != QSize(columns, rows)) {
    refuse(text(Text::wrong_picture_size, russian));
    return;
  }
  if (external_levels == 0 && from_saved_game == 0) {
    const bool known = level_number >= 1 && level_number <= built_in_level_count &&
                       !level_pictures[level_number - 1].isNull();
    if (!known) {
      refuse(text(Text::cannot_load_file, russian) + QStringLiteral("level") +
             QString::number(level_number));
      return;
    }
    image2.image = level_pictures[level_number - 1];
  }

  const QImage& picture = image2.image;
  player_x = -1;
  Gauge1.progress = 0;
  Gauge1.maximum = picture.width();
  const bool restored = from_saved_game == 1;
  QStringList& attributes = ListBox2.items;
  auto next_attribute = [&attributes]() -> std::optional<QString> {
    if (attributes.isEmpty()) return std::nullopt;
    return attributes.takeFirst();
  };

  for (int column = 0; column < columns; ++column) {
    for (int row = 0; row < rows; ++row) {
      board_rect.Left = column * cell_size;
      board_rect.Top = row * cell_size;
      const Position at{board_rect.Left, board_rect.Top};
      // A pixel the picture does not have reads as black.
      const QRgb colour = picture.valid(column, row) ? picture.pixel(column, row) : 0xff000000;
      Cell code = decode_colour(colour);
      if (code == player && player_x != -1) code = empty;  // only the first lime pixel counts
      grid[column * rows + row] = code;

      // Every restored object takes its own line, even one the full table
      // has no slot for, so the lines after it stay in step.
      if (FallingTable* table = falling_table_of(code)) {
        std::uint8_t falling = 0;
        if (restored)
          if (auto line = next_attribute()) falling = falling_from(*line);
        table->add(at, falling);
      } else if (EnemyTable* enemies = enemy_table_of(code)) {
        std::uint8_t direction = heading_up;
        if (restored)
          if (auto line = next_attribute()) direction = direction_from(*line);
        enemies->add(at, direction);
      } else if (code == player) {
        player_x = at.x;
        player_y = at.y;
      }
      if (Label* count = counter_of(code)) change_counter(*count, 1);

      draw_built_cell(column, row, code);
    }
    set_progress(column);
  }

  if (player_x == -1) {
    // No player in the picture: the player starts on cell (1, 1), and
    // whatever object was decoded there is taken back off the board.
    const Position start{cell_size, cell_size};
    const Cell taken_back = cell_at(start);
    if (SlotTable* table = object_table_of(taken_back)) table->remove(start);
    if (Label* count = counter_of(taken_back)) change_counter(*count, -1);
    player_x = start.x;
    player_y = start.y;
    set_cell_at(start, player);
    sprite_rect.Left = sprite::player_down.x();
    sprite_rect.Top = sprite::player_down.y();
    board_rect.Left = start.x;
    board_rect.Top = start.y;
    drawitem();
  }

  Image1.left = board_left_for(player_x, window_width);
  Image1.top = board_top_for(player_y, window_height);
  hide_progress();

  if (level_number <= 0)
    Label7.caption = text(Text::press_enter_to_begin, russian);
  else
    Label7.caption = text(Text::level_prefix, russian) + QString::number(level_number);
  centre_level_caption();

  halted = 0;
  ++levels_built;
  Timer1.set_enabled(true);
}

}  // namespace delvaro
