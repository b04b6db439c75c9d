// Every case of a test program on the shared display ends with the toolkit
// and the program's process-wide words as it found them: what a case leaves
// behind (a key down, a grab, an armed timeout, queued input, a fake
// event's time, a window left open) would reach the
// next case, and the cases would depend on their order.
// The test framework before the X headers, whose macros clash with it.
// clang-format off
#include <gtest/gtest.h>
// clang-format on
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "graphics/device.h"
#include "graphics/output_context.h"
#include "graphics/port.h"
#include "script/debugger.h"
#include "script/menu_bar.h"
#include "script/namedset.h"
#include "sheet/sheets.h"
#include "shell/app_words.h"
#include "shell/caret.h"
#include "shell/clip_impl.h"
#include "shell/cursor.h"
#include "shell/dialog_handlers.h"
#include "shell/dialog_handlers_impl.h"
#include "shell/event_loop.h"
#include "shell/event_window_dispatch.h"
#include "shell/idle_tick.h"
#include "shell/key_translate.h"
#include "shell/message_box.h"
#include "shell/message_box_motif.h"
#include "shell/popup.h"
#include "shell/quit.h"
#include "shell/splash.h"
#include "shell/update_region.h"
#include "shell/window_manager.h"
#include "shell/window_options.h"
#include "shell/window_registry.h"
#include "testsupport/x_session.h"
#include "testsupport/xt_timeouts.h"

namespace {

constexpr int kDrainTimeoutMs = 10000;

// A process-wide word a case or a suite's set-up may change (a handler
// table it installs, an option, a fake event's time, the window
// it made current) and its bytes when the suite and the case began. Only
// words that own nothing: a word put back leaks nothing and frees nothing.
enum KeptLevel { KEPT_SUITE, KEPT_CASE, KEPT_LEVELS };
struct KeptWord {
  void *address;
  size_t size;
  std::vector<unsigned char> saved[KEPT_LEVELS];
};

template <class T>
KeptWord kept(T &word) {
  static_assert(std::is_trivially_copyable_v<T>);
  return {&word, sizeof word, {}};
}

// The sheet template is made from the first document that gets sheets,
// a bare test record or a new worksheet with its defaults: kept, each case
// makes its own as a program run alone does.
std::vector<KeptWord> &kept_words() {
  static std::vector<KeptWord> words = {kept(last_event_time),
                                        kept(window_options),
                                        kept(pending_error),
                                        kept(debugger_state),
                                        kept(modal_window),
                                        kept(keyboard_entry_window),
                                        kept(current_window),
                                        kept(event_window),
                                        kept(palette_window),
                                        kept(registry_flags),
                                        kept(interrupt_flag),
                                        kept(interrupt_polling),
                                        kept(track_state),
                                        kept(outer_track_state),
                                        kept(box_ops),
                                        kept(foundation_hooks),
                                        kept(cursor_ops),
                                        kept(current_cursor_kind),
                                        kept(notices_enabled),
                                        kept(alerts_enabled),
                                        kept(quit_done),
                                        kept(quit_requested),
                                        kept(quit_mode),
                                        kept(tool_sets.current_type),
                                        kept(click_flags),
                                        kept(simulated_click_target),
                                        kept(last_pressed_control),
                                        kept(popup_pending),
                                        kept(screen_dpi_horizontal),
                                        kept(screen_dpi_vertical),
                                        kept(gfx_context_depth),
                                        kept(expose_wait_ms),
                                        kept(structure_wait_ms),
                                        kept(clip_answer_timeout_ms),
                                        kept(menu_active_bar),
                                        kept(menu_bar_widget),
                                        kept(menu_focus_pending),
                                        kept(decorations_known),
                                        kept(decoration_width),
                                        kept(decoration_height),
                                        kept(wm_position_kind),
                                        kept(dev_ops),
                                        kept(update_ops),
                                        kept(current_port),
                                        kept(sheet_template),
                                        kept(sheet_template_pending)};
  return words;
}

void save_words(KeptLevel level) {
  for (KeptWord &word : kept_words()) {
    const auto *bytes = static_cast<const unsigned char *>(word.address);
    word.saved[level].assign(bytes, bytes + word.size);
  }
}

void restore_words(KeptLevel level) {
  for (const KeptWord &word : kept_words())
    if (word.saved[level].size() == word.size)
      std::memcpy(word.address, word.saved[level].data(), word.size);
}

// How many windows are registered now, of every list.
size_t registered_windows() {
  size_t count = 0;
  for (WindowRecord *w = win_next(nullptr); w != nullptr; w = win_next(w)) count++;
  for (WindowRecord *w = win_list_head(WINDOW_TYPE_DOC_DIALOG); w != nullptr; w = w->next) count++;
  return count;
}

// Lets go of every key and button still down: a key a case left down
// repeats into the windows of the cases after it.
void release_held_input(Display *display) {
  char keys[32];
  XQueryKeymap(display, keys);
  for (int code = 8; code < 256; code++)
    if (keys[code / 8] & (1 << (code % 8)))
      XTestFakeKeyEvent(display, static_cast<unsigned>(code), False, CurrentTime);
  Window root = 0, child = 0;
  int root_x = 0, root_y = 0, x = 0, y = 0;
  unsigned mask = 0;
  XQueryPointer(display, DefaultRootWindow(display), &root, &child, &root_x, &root_y, &x, &y,
                &mask);
  for (unsigned button = Button1; button <= Button5; button++)
    if (mask & (Button1Mask << (button - Button1)))
      XTestFakeButtonEvent(display, button, False, CurrentTime);
}

// Drops the input still queued: it belongs to the case that made it.
void drop_queued_input(Display *display) {
  constexpr long kInput = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | EnterWindowMask | LeaveWindowMask;
  XEvent event;
  while (XCheckMaskEvent(display, kInput, &event)) {
  }
}

// Every case ends with the toolkit as the next one expects it: no key or
// button down, no grab, the focus following the pointer, none of the
// program's timeouts armed (an idle tick or a delayed focus would run in
// the next case), no input of this case queued and the rest handled, and
// the kept words as the case found them. VORLA_REPORT_LEFT_STATE names
// the cases that left timeouts armed or windows registered.
class ToolkitReset : public ::testing::EmptyTestEventListener {
  // A suite's set-up may install what its cases share; its end takes
  // that away again.
  void OnTestSuiteStart(const ::testing::TestSuite &) override { save_words(KEPT_SUITE); }
  void OnTestSuiteEnd(const ::testing::TestSuite &) override { restore_words(KEPT_SUITE); }
  void OnTestStart(const ::testing::TestInfo &) override {
    save_words(KEPT_CASE);
    windows_at_start_ = registered_windows();
  }
  void OnTestEnd(const ::testing::TestInfo &info) override {
    const int left = reset_toolkit();
    restore_words(KEPT_CASE);
    if (getenv("VORLA_REPORT_LEFT_STATE") == nullptr) return;
    if (left != 0)
      fprintf(stderr, "%s.%s left %d timeouts\n", info.test_suite_name(), info.name(), left);
    const size_t windows = registered_windows();
    if (windows != windows_at_start_ || defining_window != nullptr)
      fprintf(stderr, "%s.%s left %zu windows registered (%zu before)%s\n", info.test_suite_name(),
              info.name(), windows, windows_at_start_,
              defining_window != nullptr ? " and one under definition" : "");
  }

  // The toolkit's part; how many timeouts were left armed.
  static int reset_toolkit() {
    Display *display = event_display_if_open();
    if (display == nullptr) return 0;
    release_held_input(display);
    XUngrabPointer(display, CurrentTime);
    XUngrabKeyboard(display, CurrentTime);
    XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    drop_queued_input(display);
    x_drain(kDrainTimeoutMs);
    disarm_idle_timer();
    focus_timer_cancel_for(focus_timer_cancel_for(nullptr));
    return xt_timeouts_remove_all(app_context);
  }

  size_t windows_at_start_ = 0;
};

const bool registered = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ToolkitReset);
  return true;
}();

}  // namespace
