// Windows with recording handlers for the registry and window command
// tests: records made and registered as the window creators do, every
// handler call noted, the registry left empty afterwards.
#ifndef VORLA_SHELL_TESTS_WINDOW_FIXTURE_H
#define VORLA_SHELL_TESTS_WINDOW_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "script/debugger.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

// Two calls are equal when the window, both numbers and the text agree; the text goes through
// strcmp, so equal names match wherever they are stored. Only the pointer is kept, so it must
// outlive the list, as a string literal does.
struct Call {
  WindowRecord *window;
  const char *what;
  int a, b;
  Call(WindowRecord *w, const char *s, int x, int y = 0) : window(w), what(s), a(x), b(y) {}
  bool operator==(const Call &o) const {
    return window == o.window && std::strcmp(what, o.what) == 0 && a == o.a && b == o.b;
  }
};

inline std::ostream &operator<<(std::ostream &os, const Call &c) {
  return os << c.what << "(" << c.window << ", " << c.a << ", " << c.b << ")";
}

class WindowFixture : public ::testing::Test {
 public:
  // The list is static because the handler lambdas capture nothing and have no fixture object to
  // reach it through. It outlives each test, so SetUp empties it.
  static std::vector<Call> &calls() {
    static std::vector<Call> list;
    return list;
  }
  // A LenString of the text in one of eight rotating buffers.
  static const LenString *lp(const char *text) {
    // The ninth call writes over the first buffer, so a result must be used or copied within the
    // next seven calls.
    static LenString buffers[8][PSTR_MAX_LEN + 2];
    static int next = 0;
    LenString *b = buffers[next++ % 8];
    return c_to_pstr(text, b);
  }

 protected:
  void SetUp() override {
    calls().clear();
    pending_error = PendingError{};
  }
  // An open definition is ended first, while its record still exists. Registered windows then go
  // newest first, and the unregistered blanks are freed. The globals are cleared last, since
  // unregistering a window can bring another to the front.
  void TearDown() override {
    if (defining_window != nullptr) win_begin_define(nullptr, defining_window->kind);
    debugger_state = 0;
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) win_unregister(*it);
    for (WindowRecord *w : blanks_) mem_free_and_null(&w);
    current_window = event_window = palette_window = nullptr;
    registry_flags = REG_INITIAL;
    pending_error = PendingError{};
  }

  // Resize, move and state note the call and then apply it to the record, so tests can check both;
  // activate and focus_mark only note it.
  static WindowHandlers recording_handlers() {
    WindowHandlers h{};
    h.activate = [](WindowRecord *w, int on) { calls().emplace_back(w, "activate", on); };
    h.resize = [](WindowRecord *w, int height, int width) {
      calls().emplace_back(w, "resize", height, width);
      win_set_size_px(w, height, width);
    };
    h.move = [](WindowRecord *w, int v, int hz) {
      calls().emplace_back(w, "move", v, hz);
      win_set_position_px(w, v, hz);
    };
    h.state = [](WindowRecord *w, int state) {
      calls().emplace_back(w, "state", state);
      win_set_state(w, state);
    };
    h.focus_mark = [](WindowRecord *w, int on) { calls().emplace_back(w, "focus", on); };
    return h;
  }

  // A zeroed record of `kind` with recording handlers, not registered.
  WindowRecord *blank(int kind, uint16_t flags = 0) {
    auto *w = static_cast<WindowRecord *>(mem_alloc_zero(sizeof(WindowRecord)));
    w->kind = static_cast<int16_t>(kind);
    w->flags = flags;
    w->handlers = recording_handlers();
    w->port.owner = w;
    blanks_.push_back(w);
    return w;
  }
  // A registered window of `kind`, created with `flags`.
  WindowRecord *make(int kind, uint16_t flags = 0) {
    WindowRecord *w = blank(kind, flags);
    // blank() has just put this record last in blanks_; taking it out again means TearDown
    // unregisters it through made_ and does not free it as a blank.
    blanks_.pop_back();
    w->window_type = win_type_of_kind(kind);
    EXPECT_EQ(win_register(w), 1);
    made_.push_back(w);
    return w;
  }
  void drop(WindowRecord *w) {
    // Taken out of made_ first, or TearDown would unregister the window a second time.
    std::erase(made_, w);
    win_unregister(w);
  }
  void name(WindowRecord *w, const char *name, const char *path) {
    pstr_assign(&w->name, lp(name));
    pstr_assign(&w->path, path != nullptr ? lp(path) : nullptr);
  }
  static std::vector<WindowRecord *> walk() {
    std::vector<WindowRecord *> order;
    for (WindowRecord *w = next_window(nullptr); w != nullptr; w = next_window(w))
      order.push_back(w);
    return order;
  }

  std::vector<WindowRecord *> made_;
  std::vector<WindowRecord *> blanks_;
};

#endif
