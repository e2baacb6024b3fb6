#pragma once
// A dialog window that holds the game until it closes: the game asks the
// host to show it and goes on once it has gone. Nothing here knows which
// dialogs there are; a front end knows how to show each kind it has, and
// says so with a DialogRunner.

#include <functional>
#include <type_traits>
#include <utility>

namespace delvaro {

class ModalDialog {
 public:
  virtual ~ModalDialog() = default;
};

class DialogRunner;

namespace dialog_detail {
// The kind of dialog a callable shows: the type its call operator takes by
// reference.
template <typename F>
struct shown_kind : shown_kind<decltype(&F::operator())> {};
template <typename C, typename R, typename Dialog>
struct shown_kind<R (C::*)(Dialog&)> {
  using type = Dialog;
};
template <typename C, typename R, typename Dialog>
struct shown_kind<R (C::*)(Dialog&) const> {
  using type = Dialog;
};
template <typename F>
using shown_kind_t = typename shown_kind<std::decay_t<F>>::type;

template <typename F>
concept shows_a_dialog = !std::is_same_v<std::decay_t<F>, DialogRunner> &&
                         std::is_base_of_v<ModalDialog, shown_kind_t<F>>;
}  // namespace dialog_detail

// What runs one kind of dialog while it is shown, made from any callable
// that takes that kind by reference: `runner = [](SomeDialog& d) { ... };`.
// A dialog of another kind is passed by, as when there is no runner.
class DialogRunner {
 public:
  DialogRunner() = default;

  template <dialog_detail::shows_a_dialog F>
  DialogRunner(F run)
      : run_([run = std::move(run)](ModalDialog& dialog) mutable {
          using Dialog = dialog_detail::shown_kind_t<F>;
          if (auto* shown = dynamic_cast<Dialog*>(&dialog)) run(*shown);
        }) {}

  explicit operator bool() const { return static_cast<bool>(run_); }
  void operator()(ModalDialog& dialog) const {
    if (run_) run_(dialog);
  }

 private:
  std::function<void(ModalDialog&)> run_;
};

}  // namespace delvaro
