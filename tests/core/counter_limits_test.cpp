// Counters held at the ends of their 32-bit range, as a saved game may
// leave them: a change past an end stays at that end.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/board_map.h"

namespace delvaro {
namespace {

using testing::Board;

// The ends of a signed 32-bit int, kept as text because the labels hold their counters as
// captions.
constexpr const char* most = "2147483647";
constexpr const char* least = "-2147483648";

TEST(CounterLimits, AChangePastEitherEndStaysAtThatEnd) {
  struct Case {
    const char* why;
    std::vector<std::string> map;
    // Pointer to the label that holds the counter, so one loop can serve lives, bombs and
    // diamonds.
    Label TForm1::*counter;
    const char* before;
    std::function<void(TForm1&, HeadlessHost&)> act;
    const char* after;
  };
  // Makes an action that presses one key. Key and shift are captured by value, since the action
  // runs after press() has returned.
  auto press = [](int key, ShiftState shift = {}) {
    return [key, shift](TForm1& form, HeadlessHost&) { form.FormKeyDown(key, shift); };
  };
  // clang-format off
  const std::vector<Case> cases = {
      {"a bomb box walked into", {"####", "#PB#", "####"}, &TForm1::Label14, most,
       press(key_right), most},
      {"a bomb box snapped", {"####", "#PB#", "####"}, &TForm1::Label14, most,
       press(key_right, {.shift = true}), most},
      {"an extra life walked into", {"####", "#PL#", "####"}, &TForm1::Label4, most,
       press(key_right), most},
      {"an extra life snapped", {"####", "#PL#", "####"}, &TForm1::Label4, most,
       press(key_right, {.shift = true}), most},
      {"a replay", {"####", "#P.#", "####"}, &TForm1::Label4, least,
       [](TForm1& form, HeadlessHost& host) {
         host.queue_answer(true);
         form.FormKeyDown(key_f2, {});
       },
       least},
      {"a lost life", {"####", "#P.#", "####"}, &TForm1::Label4, least,
       [](TForm1& form, HeadlessHost&) { (void)form.lose_life(Cause::ran_into_enemy); },
       least},
      {"a diamond taken from none left", {"#####", "#P*.#", "#..Y#", "#####"}, &TForm1::Label2,
       least, press(key_right), least},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Board board;
    board.build(c.map);
    // Replay does nothing while the panel is hidden, so without this the F2 case would pass
    // without testing the limit.
    board.f.Panel1.visible = true;
    (board.f.*c.counter).caption = c.before;
    c.act(board.f, *board.host);
    // One more than 2147483647, or one less than -2147483648, does not fit the int, so the caption
    // must read as it did before the action.
    EXPECT_EQ((board.f.*c.counter).caption, c.after);
  }
}

}  // namespace
}  // namespace delvaro
