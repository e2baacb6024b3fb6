#include "world/texts.h"

namespace delvaro {
namespace {

struct Pair {
  const char* english;
  const char* russian;
};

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
      return {
          "Figure should have the sizes 60\u0445"
          "40",
          "Рисунок должен иметь размеры 60\u0445"
          "40"};
    case Text::press_enter_to_begin:
      return {"Press 'Enter' to begin!", "Для начала нажмите 'ENTER'!"};
    case Text::level_prefix:
      return {"Level ", "Уровень "};
    case Text::congratulations_head:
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
      return {"best: %1 ticks, %2 bombs, %3 lives lost",
              "лучшее: %1 тактов, %2 бомб, %3 жизней потеряно"};
    case Text::chooser_legend:
      return {"Enter: play from here   W: watch the solution   T: watch your best tape   Esc: back",
              "Enter: играть отсюда   W: смотреть решение   T: смотреть свою лучшую запись   "
              "Esc: назад"};
  }
  return {"", ""};
}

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
    case Cause::blast_destroyed_diamond:
      return {"The explosive wave has destroyed diamond", "Взрывная волна уничтожила алмаз"};
    case Cause::blast_killed_player:
      return {"You were lost from an explosive wave", "Вы погибли от взрывной волны"};
  }
  return {"", ""};
}

}  // namespace

QString text(Text which, bool russian) {
  const Pair p = pair_of(which);
  return QString::fromUtf8(russian ? p.russian : p.english);
}

QString congratulation_text(const QString& level_caption, bool russian) {
  return text(Text::congratulations_head, russian) + level_caption +
         text(Text::congratulations_tail, russian);
}

QString cause_text(Cause cause, bool lives_remain, bool russian) {
  const Pair first = first_line_of(cause);
  return QString::fromUtf8(russian ? first.russian : first.english) + "\r\n" +
         text(lives_remain ? Text::try_again : Text::you_have_lost, russian);
}

}  // namespace delvaro
