#pragma once
// The saved-game file: one decimal value per line, CR LF after every line.
// First the 2400 cells column by column, each enemy, stone, bomb and diamond
// followed by its attribute line (an enemy's heading, or whether the object
// is falling); then lives, bombs in hand, the external-levels flag and the
// level number.
//
// A file is read into a SavedGame value first and checked whole; only an
// accepted value is painted into the scratch picture and queued for the
// level start, so a damaged file never leaves a half-changed game.

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "world/cells.h"

namespace delvaro {

class TForm1;

// Told the index of every column as soon as its lines are done.
using ColumnProgress = std::function<void(int column)>;

// ---- Writing -------------------------------------------------------------

// The cell lines of the board, each object's attribute line after its cell.
void append_cell_lines(const TForm1& form, QStringList& lines,
                       const ColumnProgress& after_column = {});
// Lives, bombs in hand, the external-levels flag and the level number.
void append_closing_lines(const TForm1& form, QStringList& lines);
// The whole file as lines.
QStringList saved_game_lines(const TForm1& form);
// The lines as the file's bytes, each ended by CR LF.
QByteArray saved_game_bytes(const QStringList& lines);

// ---- Reading -------------------------------------------------------------

// The most lines a saved game can use: every cell with an attribute line,
// and the four closing lines. Anything after them is never looked at.
inline constexpr int saved_game_max_lines = 2 * columns * rows + 4;
// Files are read no further than this; a file that needs more is damaged.
inline constexpr qint64 saved_game_max_bytes = 4 * 1024 * 1024;

// A saved game that has been accepted whole.
struct SavedGame {
  // The cell code to paint at [column * 40 + row].
  std::array<Cell, columns * rows> paint{};
  // The attribute lines, unchanged, in board scan order.
  QStringList attributes;
  QString lives;  // the caption for the lives counter, unchanged
  QString bombs;  // the caption for the bombs counter, unchanged
  std::uint8_t external_levels = 0;
  std::int32_t level_number = 0;
};

// Splits bytes into lines: CR LF, a lone CR and a lone LF each end a line,
// a NUL byte ends the text, and nothing is trimmed. At most `max_lines`.
QStringList split_saved_game_lines(QByteArrayView bytes, int max_lines = saved_game_max_lines);

// The saved game the lines describe, or nothing when the file is damaged:
// it ends before its cells, their attribute lines and the closing lines; a
// cell line is not exactly one of the codes "0" to "11"; lives, bombs or
// level number is not a decimal integer; an enemy's heading is not a
// decimal integer whose low byte is 2, 4, 6 or 8; or the level number names
// no level.
std::optional<SavedGame> read_saved_game(const QStringList& lines);
std::optional<SavedGame> read_saved_game(QByteArrayView bytes);

// Paints the cells into a 60 x 40 picture in the colours of the level
// pictures, column by column.
void paint_saved_game(const SavedGame& game, QImage& picture,
                      const ColumnProgress& after_column = {});

// Which counters a restored game takes from its file: the dialog's Load
// takes lives and bombs in hand as well; the rebuild of a restored level
// after a lost life or a replay keeps the ones in play.
enum class SavedCounters { from_file, kept };

// The one way a saved game enters the game. The lines are read and checked
// whole first: a damaged file changes nothing and gives false. An accepted
// one is painted into the scratch picture under the progress display
// "READING", its counters, level set and level number are taken, its
// attribute lines queued, and startlevel builds the level from it.
bool restore_saved_game(TForm1& form, const QStringList& lines, SavedCounters counters);

// A decimal integer as saved games write it: an optional "-" and one or
// more ASCII digits, within 32-bit signed range; nothing else.
std::optional<std::int32_t> saved_integer(const QString& line);

// ---- Names and files -----------------------------------------------------

// The file name for a typed name: ".dvs" is appended unless the name
// already ends in that extension, in any letter case.
QString saved_game_file_name(const QString& typed);
// Whether a typed name names a file inside the save folder: no path
// separator, no control character (C0, DEL or C1), no format character
// (Unicode category Cf: direction marks, zero-width characters), not "." or
// "..", and a file name of at most 255 bytes.
bool is_safe_save_name(const QString& typed);
// Whether a directory entry is listed as a saved game.
bool is_saved_game_name(const QString& file_name);

// Writes the file through a temporary beside it that replaces the old file
// only once it is completely written, so a failed save leaves the old one.
// A name that is a symbolic link, or anything but a regular file, is
// refused: a save never writes outside the save folder.
bool write_saved_game_file(const QString& path, const QByteArray& bytes);
// The file's bytes, or nothing when it is not a regular file (checked on
// the opened file; opening never waits) or cannot be read. A file longer than saved_game_max_bytes
// is taken up to its last whole line within that limit.
std::optional<QByteArray> read_saved_game_file(const QString& path);

}  // namespace delvaro
