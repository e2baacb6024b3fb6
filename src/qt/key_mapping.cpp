/*
 * Translates Qt keys and modifiers into what GameView::hand_over passes to FormKeyDown. A key
 * without a case yields nullopt, and hand_over then drops it.
 */
#include "qt/key_mapping.h"

namespace delvaro {

std::optional<int> virtual_key(int qt_key) {
  switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return key_enter;
    case Qt::Key_Pause:
      return key_pause;
    case Qt::Key_Escape:
      return key_esc;
    case Qt::Key_Left:
      return key_left;
    case Qt::Key_Up:
      return key_up;
    case Qt::Key_Right:
      return key_right;
    case Qt::Key_Down:
      return key_down;
    case Qt::Key_F1:
      return key_f1;
    case Qt::Key_F2:
      return key_f2;
    case Qt::Key_F3:
      return key_f3;
    case Qt::Key_F4:
      return key_f4;
    default:
      return std::nullopt;
  }
}

// Filled by position as Shift, Ctrl, Alt; other modifiers, such as the keypad flag, are dropped.
ShiftState shift_state(Qt::KeyboardModifiers modifiers) {
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

}  // namespace delvaro
