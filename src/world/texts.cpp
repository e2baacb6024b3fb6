/*
 * Turns message identifiers, causes of a lost life and cell kinds into the words the player sees,
 * in English or Russian. Both wordings of a message stand side by side as UTF-8 literals. A lookup
 * by switch picks the pair, and a public function then takes one half by the language flag and
 * decodes it into a QString. Longer messages are put together from such pieces, either here or by
 * callers that append a path or number or fill in numbered markers. Nothing is kept between calls,
 * so the functions need no set-up and can be called in any order.
 */
#include "world/texts.h"

namespace delvaro {
namespace {

// Both pointers refer to string literals, which live as long as the program, so a Pair can be
// returned and copied freely and nobody has to release anything. Neither may be null by the
// convention of this table.
struct Pair {
  const char* english;
  const char* russian;
};

// The switch has no default label, which lets a compiler that checks enum switches point out a
// newly added Text that has no case here. Where a caller fills in markers or appends a value, the
// two wordings must offer the same markers and suit the same joining order, since the caller does
// not know which language it got.
Pair pair_of(Text which) {
  switch (which) {
    case Text::application_title:
      return {"Delvaro", "Delvaro"};
    case Text::loading:
      return {"LOADING", "ЗАГРУЗКА"};
    case Text::reading:
      return {"READING", "ЧТЕНИЕ"};
    case Text::saving:
      return {"SAVING", "СОХРАНЕНИЕ"};
    case Text::cannot_load_file:
      return {"Can not load the file ", "Не удается загрузить файл"};
    // The letter between 60 and 40 is the Cyrillic ha in both languages.
    case Text::wrong_picture_size:
      // The adjacent literals join into a single string. The escape takes exactly four hex digits,
      // so the 40 is ordinary text, and splitting the literal keeps the two visibly apart.
      // Replacing the Cyrillic letter with a Latin x would look the same on screen but make a
      // different string for anything that compares it.
      return {
          "Figure should have the sizes 60\u0445"
          "40",
          "Рисунок должен иметь размеры 60\u0445"
          "40"};
    case Text::press_enter_to_begin:
      // startlevel shows this in place of a level caption when level_number is 0 or less.
      return {"Press 'Enter' to begin!", "Для начала нажмите 'ENTER'!"};
    case Text::level_prefix:
      // The trailing space is part of the text: startlevel appends the bare number, so level 7
      // gives "Level 7" or "Уровень 7".
      return {"Level ", "Уровень "};
    case Text::congratulations_head:
      // First half of a sentence that congratulation_text completes with the level caption and the
      // tail below. The trailing space separates the caption, while the tail opens with the
      // exclamation mark that closes the sentence.
      return {"Congratulations!!!\r\nYou have passed ", "Поздравляю!!!\r\nВы прошли "};
    case Text::congratulations_tail:
      return {"!\r\nPress 'OK' to  continue", "!\r\nДля продолжения нажмите 'OK'"};
    case Text::all_levels_passed:
      return {"Congratulations!!!\r\nYou have passed all levels!!!\r\nGame over",
              "Поздравляю!!!\r\nВы прошли все уровни!!!\r\nИгра окончена"};
    case Text::quit_question:
      return {"Do you want to close the game?", "Выйти из игры?"};
    case Text::new_game_question:
      return {"Do you want to start new game?", "Начать новую игру?"};
    case Text::external_levels_question:
      return {"The external game levels have been detected!!!\r\nDo you want to play with them?",
              "Обнаружены внешние уровни!!!\r\nНачать игру с ними?"};
    case Text::replay_question:
      return {"Do you want to replay the level?", "Переиграть уровень с потерей одной жизни?"};
    case Text::you_have_lost:
      return {"You have lost", "Вы проиграли"};
    case Text::try_again:
      return {"Try again", "Попробуйте еще раз"};
    case Text::saving_caption:
      return {"Saving", "Сохранение игры"};
    case Text::save_button:
      return {"Save", "Сохранить"};
    case Text::loading_caption:
      return {"Loading", "Загрузка игры"};
    case Text::load_button:
      return {"Load", "Загрузить"};
    case Text::cancel_button:
      return {"Cancel", "Отмена"};
    case Text::directory_head:
      return {"The directory ", "Директория "};
    case Text::directory_tail:
      return {"save does not exists", "save не существует"};
    case Text::cannot_save:
      return {"Can not to save", "Не удается сохранить игру"};
    case Text::saved_game_damaged:
      return {"The saved game is damaged", "Сохраненная игра повреждена"};
    case Text::yes_button:
      return {"Yes", "Да"};
    case Text::no_button:
      return {"No", "Нет"};
    case Text::ok_button:
      return {"OK", "OK"};
    case Text::watching_tape:
      return {"Tape: ", "Запись: "};
    case Text::watching_solution:
      return {"Solution: ", "Решение: "};
    case Text::watching_tick:
      return {"tick ", "такт "};
    case Text::watching_paused:
      return {"paused", "пауза"};
    case Text::watching_over:
      return {"the end", "конец"};
    case Text::chooser_title:
      return {"Levels", "Уровни"};
    case Text::chooser_own_set:
      return {"Your own levels", "Ваши уровни"};
    case Text::chooser_reached:
      return {"reached", "достигнут"};
    case Text::chooser_not_reached:
      return {"not reached", "не достигнут"};
    case Text::chooser_par:
      // Markers %1 to %3 are in the form QString::arg replaces. It fills the lowest number first,
      // so the numbers fix the order of the arguments (ticks, bombs, lives) wherever a translation
      // places them in its sentence.
      return {"best: %1 ticks, %2 bombs, %3 lives lost",
              "лучшее: %1 тактов, %2 бомб, %3 жизней потеряно"};
    case Text::chooser_legend:
      return {"Enter: play from here   W: watch the solution   T: watch your best tape   Esc: back",
              "Enter: играть отсюда   W: смотреть решение   T: смотреть свою лучшую запись   "
              "Esc: назад"};
    case Text::editor_title:
      return {"Delvaro level editor", "Редактор уровней Delvaro"};
    case Text::editor_window_title:
      // Qt treats [*] in a window title specially: it shows an asterisk there while the window is
      // marked as modified and nothing otherwise. It must stay in both wordings, or unsaved
      // changes no longer show in the title.
      return {"%1[*] - Delvaro level editor", "%1[*] - редактор уровней Delvaro"};
    case Text::editor_new_level:
      return {"New level", "Новый уровень"};
    case Text::editor_menu_file:
      // In Qt menu texts the ampersand marks the next letter as the keyboard mnemonic and is not
      // itself displayed. The languages mark their letters independently, so rewording an entry
      // means choosing its letter again among its neighbours in that language.
      return {"&File", "&Файл"};
    case Text::editor_menu_new:
      return {"&New", "&Новый"};
    case Text::editor_menu_open_picture:
      return {"&Open picture...", "&Открыть рисунок..."};
    case Text::editor_menu_open_built_in:
      return {"Open &built-in level", "Открыть &встроенный уровень"};
    case Text::editor_menu_open_recent:
      return {"Open &recent", "&Недавние"};
    case Text::editor_menu_save:
      return {"&Save", "&Сохранить"};
    case Text::editor_menu_save_as:
      return {"Save &as...", "Сохранить &как..."};
    case Text::editor_menu_quit:
      return {"&Quit", "В&ыход"};
    case Text::editor_menu_edit:
      return {"&Edit", "&Правка"};
    case Text::editor_menu_undo:
      return {"&Undo", "&Отменить"};
    case Text::editor_menu_redo:
      return {"&Redo", "&Повторить"};
    case Text::editor_menu_view:
      return {"&View", "&Вид"};
    case Text::editor_zoom_fit:
      return {"Zoom to &fit", "По &размеру окна"};
    case Text::editor_zoom_1:
      return {"&1x", "&1x"};
    case Text::editor_zoom_2:
      return {"&2x", "&2x"};
    case Text::editor_menu_grid:
      return {"&Grid", "&Сетка"};
    case Text::editor_menu_tools:
      return {"&Tools", "&Инструменты"};
    case Text::editor_tool_pencil:
      return {"Pencil", "Карандаш"};
    case Text::editor_tool_line:
      return {"Line", "Линия"};
    case Text::editor_tool_rectangle:
      return {"Rectangle", "Прямоугольник"};
    case Text::editor_tool_filled_rectangle:
      return {"Filled rectangle", "Закрашенный прямоугольник"};
    case Text::editor_tool_flood_fill:
      return {"Flood fill", "Заливка"};
    case Text::editor_tool_pick:
      return {"Pick", "Пипетка"};
    case Text::editor_menu_level:
      return {"&Level", "&Уровень"};
    case Text::editor_test_play:
      return {"&Test play", "&Пробная игра"};
    case Text::editor_my_levels_menu:
      return {"&My levels...", "&Мои уровни..."};
    case Text::editor_cells:
      return {"Cells", "Клетки"};
    case Text::editor_warnings:
      return {"Warnings", "Предупреждения"};
    case Text::editor_palette_item:
      return {"%1   key %2", "%1   клавиша %2"};
    case Text::editor_palette_tip:
      return {"Left click: the left button paints it; right click: the right button",
              "Щелчок левой кнопкой: им рисует левая кнопка; правой: правая"};
    case Text::editor_buttons:
      return {"Left button: %1\nRight button: %2", "Левая кнопка: %1\nПравая кнопка: %2"};
    case Text::editor_unsaved:
      return {"The level %1 has changes that are not saved. Save them?",
              "Уровень %1 изменён и не сохранён. Сохранить изменения?"};
    case Text::editor_open_title:
      return {"Open a level picture", "Открыть рисунок уровня"};
    case Text::editor_open_filter:
      // This is Qt's file dialog filter syntax: two semicolons separate the filters, and the
      // patterns inside the parentheses are separated by spaces. Translate the descriptions but
      // leave the patterns alone. Both spellings of the extension are listed because matching may
      // depend on case.
      return {"Level pictures (*.bmp *.BMP);;All files (*)",
              "Рисунки уровней (*.bmp *.BMP);;Все файлы (*)"};
    case Text::editor_save_title:
      return {"Save the level picture", "Сохранить рисунок уровня"};
    case Text::editor_save_filter:
      return {"Level pictures (*.bmp)", "Рисунки уровней (*.bmp)"};
    case Text::editor_not_plain:
      return {"Cannot save %1: it is not a plain file",
              "Не удается сохранить %1: это не обычный файл"};
    case Text::editor_cannot_save:
      // %1 is the file and %2 the reason. A file name may itself contain a sequence such as %2,
      // which a second chained arg call would fill as well; the form of arg that takes both
      // strings at once does not have that effect.
      return {"Cannot save %1: %2", "Не удается сохранить %1: %2"};
    case Text::editor_not_written:
      return {"the file could not be written", "файл не удалось записать"};
    case Text::editor_solution_not_written:
      return {"The picture is saved, but its solution %1 could not be written: %2",
              "Рисунок сохранён, но его решение %1 записать не удалось: %2"};
    case Text::editor_saved_cleared:
      return {"Saved %1 with its solution", "%1 сохранён вместе с решением"};
    case Text::editor_saved_not_cleared:
      // The key name F5 is written out here and again in editor_not_cleared_refused and
      // editor_win_first. Changing the key means changing those three messages in both languages.
      return {
          "Saved %1; it is not cleared: win it in test play (F5) before it can join your levels",
          "%1 сохранён; он не пройден: пройдите его в пробной игре (F5), прежде чем добавить в "
          "ваши уровни"};
    case Text::editor_counts:
      return {"Diamonds %1  Yellow %2  Olive %3  Bomb boxes %4  Extra lives %5  Players %6",
              "Алмазы %1  Жёлтые %2  Оливковые %3  Ящики с бомбами %4  Жизни %5  Игроки %6"};
    case Text::editor_pointer:
      return {"Column %1, row %2: %3", "Столбец %1, строка %2: %3"};
    case Text::editor_cleared:
      return {"Cleared, par %1 ticks, %2 bombs laid", "Пройден, норма %1 тактов, %2 бомб заложено"};
    case Text::editor_not_cleared:
      return {"Not cleared", "Не пройден"};
    case Text::editor_no_warnings:
      return {"No warnings", "Предупреждений нет"};
    case Text::editor_not_cleared_refused:
      return {"This level is not cleared: win it in test play (F5) before it joins your levels.",
              "Этот уровень не пройден: пройдите его в пробной игре (F5), прежде чем добавить в "
              "ваши уровни."};
    case Text::editor_added:
      return {"Added as level %1 of your levels", "Добавлен как уровень %1 ваших уровней"};
    case Text::editor_no_player:
      // Describes what startlevel does when no pixel decodes to the player: it takes back any
      // object on cell (1, 1) and puts the player there.
      return {"No player: the game puts you on cell (1, 1)",
              "Нет игрока: игра ставит вас в клетку (1, 1)"};
    case Text::editor_several_players:
      // "First" follows the scan in startlevel, which goes down one column before moving to the
      // next. With players at column 5, row 1 and column 2, row 9, the one in column 2 counts,
      // although it lies lower on the board. The others become empty cells.
      return {"%1 player cells: only the first, %2, counts; the game leaves %3 empty",
              "%1 клеток игрока: считается только первая, %2; клетки %3 игра оставляет пустыми"};
    case Text::editor_won_at_once:
      // Without these objects the three counters are still 0 when startlevel finishes, and that is
      // the condition win_check looks for.
      return {"No diamond and no enemy: the level is won on its first tick",
              "Ни алмазов, ни врагов: уровень пройден на первом такте"};
    case Text::editor_open_border:
      return {"Opening in the outer wall at %1", "Проём во внешней стене: %1"};
    case Text::editor_objects_still:
      // An object table has 2204 slots while the board has 60 x 40 = 2400 cells, so a picture
      // filled with one kind leaves 196 cells without a slot. startlevel still writes and draws
      // those cells, but the passes that walk the table never visit them.
      return {"More than %1 cells of %2: the game leaves %3 still",
              "Больше %1 клеток «%2»: клетки %3 игра оставляет неподвижными"};
    case Text::editor_and_more:
      // The leading space belongs to the text, as this is a suffix for a list that has been cut
      // short.
      return {" and %1 more", " и ещё %1"};
    case Text::editor_no_scratch:
      return {"No scratch folder for the test play: %1",
              "Нет временной папки для пробной игры: %1"};
    case Text::editor_scratch_not_written:
      return {"The level could not be written for the test play",
              "Уровень не удалось записать для пробной игры"};
    case Text::editor_my_levels:
      return {"My levels", "Мои уровни"};
    case Text::editor_add_level:
      return {"&Add this level", "&Добавить этот уровень"};
    case Text::editor_move_up:
      return {"Move &up", "&Выше"};
    case Text::editor_move_down:
      return {"Move &down", "&Ниже"};
    case Text::editor_remove:
      return {"&Remove", "&Убрать"};
    case Text::editor_open:
      return {"&Open", "&Открыть"};
    case Text::editor_set_folder:
      return {"The levels a new game offers to play, from the folder %1",
              "Уровни, которые предлагает новая игра, из папки %1"};
    case Text::editor_set_unreadable:
      // Like the two other editor_set texts that begin with a colon, this is a tail to be put
      // directly after the name of a level.
      return {": the game cannot read this picture", ": игра не может прочитать этот рисунок"};
    case Text::editor_set_cleared:
      return {": cleared, par %1 ticks, %2 bombs laid",
              ": пройден, норма %1 тактов, %2 бомб заложено"};
    case Text::editor_set_not_cleared:
      return {": not cleared", ": не пройден"};
    case Text::editor_win_first:
      return {"Win the level in test play (F5) first",
              "Сначала пройдите уровень в пробной игре (F5)"};
    case Text::editor_remove_question:
      // The numbers close up because the game finds an external level by its number alone: with
      // level 3 removed, the former level 4 has to become level3.bmp, or startlevel would refuse
      // to load level 3.
      return {"Remove level %1 from your levels? The levels after it move up one.",
              "Убрать уровень %1 из ваших уровней? Следующие за ним сдвинутся на один вверх."};
    case Text::editor_cannot_remove:
      return {"%1 cannot be removed", "%1 не удается удалить"};
    case Text::editor_cannot_write:
      return {"%1 cannot be written: %2", "%1 не удается записать: %2"};
    case Text::editor_cannot_make_folder:
      return {"The folder %1 cannot be made", "Папку %1 не удается создать"};
    case Text::editor_no_level_to_swap:
      return {"There is no level %1 to swap", "Нет уровня %1, чтобы поменять местами"};
    case Text::editor_no_level_to_remove:
      return {"There is no level %1 to remove", "Нет уровня %1, чтобы убрать"};
    case Text::editor_description:
      return {"Makes and tests levels for Delvaro.", "Создаёт и проверяет уровни для Delvaro."};
    case Text::editor_picture_argument:
      return {"A level picture to open (optional).",
              "Рисунок уровня, который нужно открыть (необязательно)."};
  }
  // Reached when the value matches no case above. It also gives the function a result on that
  // path, since running off its end would be undefined behaviour.
  return {"", ""};
}

// Supplies just the event. What follows from it, another try or the end of the game, depends on
// the lives left and is added by cause_text, so these strings carry no line break.
Pair first_line_of(Cause cause) {
  switch (cause) {
    case Cause::diamond_fell_on_head:
      return {"The diamond has fallen on your head", "На голову упал алмаз"};
    case Cause::stone_fell_on_head:
      return {"The stone has fallen on your head", "На голову упал камень"};
    case Cause::caught_by_enemy:
      return {"You was caught by an enemy", "Вас поймал враг"};
    case Cause::ran_into_enemy:
      return {"You have encountered an enemy", "Вы натолкнулись на врага"};
    // Here the player need not be hit at all: losing a diamond to a blast is a fatal event like
    // the others, and costs a life.
    case Cause::blast_destroyed_diamond:
      return {"The explosive wave has destroyed diamond", "Взрывная волна уничтожила алмаз"};
    case Cause::blast_killed_player:
      return {"You were lost from an explosive wave", "Вы погибли от взрывной волны"};
  }
  return {"", ""};
}

}  // namespace

// The names are lower case and without punctuation, so they can stand inside a longer sentence as
// well as alone. A new kind of cell needs a case here.
QString cell_kind_text(Cell kind, bool russian) {
  // Starting from a valid pair keeps the decoding below from reading unset pointers when the kind
  // has no case.
  Pair pair{"", ""};
  switch (kind) {
    case empty:
      pair = {"empty", "пусто"};
      break;
    case player:
      pair = {"player", "игрок"};
      break;
    case earth:
      pair = {"earth", "земля"};
      break;
    case yellow_enemy:
      pair = {"yellow enemy", "жёлтый враг"};
      break;
    case olive_enemy:
      pair = {"olive enemy", "оливковый враг"};
      break;
    case stone:
      pair = {"stone", "камень"};
      break;
    case bomb:
      pair = {"bomb", "бомба"};
      break;
    case diamond:
      pair = {"diamond", "алмаз"};
      break;
    case wall:
      pair = {"wall", "стена"};
      break;
    case brick:
      pair = {"brick", "кирпич"};
      break;
    case bomb_box:
      pair = {"bomb box", "ящик с бомбами"};
      break;
    case extra_life:
      pair = {"extra life", "жизнь"};
      break;
  }
  // Decoding copies the characters into the QString, so the result does not depend on the local
  // pair. fromUtf8 relies on the literals being compiled as UTF-8; another execution character set
  // would garble the Russian.
  return QString::fromUtf8(russian ? pair.russian : pair.english);
}

// The window passes its russian field, a byte, which converts to true for any value but 0. The
// wording is chosen at the moment of the call: a caption already set keeps its old language until
// its text is asked for again.
QString text(Text which, bool russian) {
  const Pair p = pair_of(which);
  return QString::fromUtf8(russian ? p.russian : p.english);
}

// Expects the finished caption, not a number: "Level 3" gives "You have passed Level 3!" between
// the heading and the line about pressing OK. The caption should be in the same language as the
// flag, since it is inserted unchanged.
QString congratulation_text(const QString& level_caption, bool russian) {
  return text(Text::congratulations_head, russian) + level_caption +
         text(Text::congratulations_tail, russian);
}

// Builds two lines. For a falling stone with lives left, the English result is "The stone has
// fallen on your head", a line break and "Try again"; with none left the second line is "You have
// lost". The caller decides whether lives remain, as no counter is read here.
QString cause_text(Cause cause, bool lives_remain, bool russian) {
  const Pair first = first_line_of(cause);
  return QString::fromUtf8(russian ? first.russian : first.english) + "\r\n" +
         text(lives_remain ? Text::try_again : Text::you_have_lost, russian);
}

}  // namespace delvaro
