/*
 * Turns Qt key codes into the game's numeric ones, by a switch for single keys and then by offset
 * within unbroken ranges, and separately reduces Qt's modifier flags to three booleans.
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
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Tab:
      return 9;
    case Qt::Key_Shift:
      return 16;
    case Qt::Key_Control:
      return 17;
    case Qt::Key_Alt:
      return 18;
    case Qt::Key_Space:
      return 32;
    // Not a refusal yet: the ranges below are still tried, and a key outside them gives nothing.
    default:
      break;
  }
  // F1 ... F12 are 112 ... 123; letters and digits are their capital ASCII.
  if (qt_key >= Qt::Key_F1 && qt_key <= Qt::Key_F12) return key_f1 + (qt_key - Qt::Key_F1);
  // Qt has one code per letter, with or without Shift: Key_C lies two past Key_A and gives 65 + 2
  // = 67.
  if (qt_key >= Qt::Key_A && qt_key <= Qt::Key_Z) return 'A' + (qt_key - Qt::Key_A);
  if (qt_key >= Qt::Key_0 && qt_key <= Qt::Key_9) return '0' + (qt_key - Qt::Key_0);
  return std::nullopt;
}

ShiftState shift_state(Qt::KeyboardModifiers modifiers) {
  // Matched by position, so the order Shift, Ctrl, Alt must stay; other flags, such as Qt's keypad
  // one, are dropped.
  return {modifiers.testFlag(Qt::ShiftModifier), modifiers.testFlag(Qt::ControlModifier),
          modifiers.testFlag(Qt::AltModifier)};
}

}  // namespace delvaro
