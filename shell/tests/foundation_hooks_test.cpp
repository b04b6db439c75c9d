// The shell's answers to the foundation's questions about the layers
// above it, seen through the pending-error slot they steer.
#include "shell/foundation_hooks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_hooks.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/intl.h"
#include "foundation/memory.h"
#include "graphics/img_decode.h"
#include "script/script_call.h"
#include "script/script_events.h"
#include "script/script_object.h"
#include "sheet/user_hooks.h"
#include "shell/app_shell.h"
#include "shell/colour_mixer.h"
#include "shell/cursor.h"
#include "shell/db_platform.h"
#include "shell/event_loop.h"
#include "shell/menu_item_style.h"
#include "shell/message_box_motif.h"
#include "shell/popup.h"
#include "shell/window_registry.h"

namespace {

// Drives the hooks and tables that shell_install_foundation_hooks() fills in, by setting the
// globals they consult and watching what comes back. A double replaces the message box and records
// each text here, so the number of entries tells whether a pending error was shown or held.
// Because the hooks, the pending error and the script frames are process-wide, the fixture resets
// them around each test. The last test instead walks a table of reset and check functions, with
// one install between the two passes.
std::vector<std::string> boxes;

// Returns at once, so no test waits for a user, and keeps its own copy of the text.
int message_box_double(const char *text, const char *, int) {
  boxes.emplace_back(text);
  return 1;
}

class ShellFoundationHooks : public ::testing::Test {
 protected:
  // The double goes in after the install, so that the install cannot displace it.
  void SetUp() override {
    shell_install_foundation_hooks();
    foundation_hooks.message_box = message_box_double;
    pending_error = PendingError{};
    boxes.clear();
  }
  // Runs even when an assertion stops a test early. The window and frame pointers may still lead
  // to objects of the finished test, so they are cleared here.
  void TearDown() override {
    shell_install_foundation_hooks();
    pending_error = PendingError{};
    interrupt_flag = 0;
    defining_window = nullptr;
    script_call_frames = nullptr;
  }
  // Makes the script the only running one, replacing an earlier call's frame rather than stacking
  // on it. The frame is a member so that the global pointer stays valid after the return, and the
  // script must outlive the hook calls.
  void run_script(ScriptObject *script) {
    frame_ = ScriptCallFrame{};
    frame_.script = script;
    script_call_frames = &frame_;
  }
  ScriptCallFrame frame_{};
};

TEST_F(ShellFoundationHooks, AScriptTakesAnErrorOnlyWithAFreeErrorHandler) {
  // The three scripts differ only in two fields: no handler offset; an offset with the busy mark
  // set; an offset with the mark clear. Only the last may take an error.
  ScriptObject without_handler{};
  ScriptObject handler_running{};
  handler_running.handler_offsets[SCRIPT_EVENT_ERROR] = 40;
  handler_running.event_busy[SCRIPT_EVENT_ERROR] = 1;
  ScriptObject free_handler{};
  free_handler.handler_offsets[SCRIPT_EVENT_ERROR] = 40;
  EXPECT_FALSE(foundation_hooks.script_takes_error());  // no script runs
  for (ScriptObject *script : {&without_handler, &handler_running}) {
    run_script(script);
    // Shows that the refusal below comes from the handler's state and not from the lack of a
    // script.
    EXPECT_TRUE(foundation_hooks.script_running());
    EXPECT_FALSE(foundation_hooks.script_takes_error());
  }
  run_script(&free_handler);
  EXPECT_TRUE(foundation_hooks.script_takes_error());
}

TEST_F(ShellFoundationHooks, ErrorsWaitForAnInterruptAndAWindowDefinition) {
  // The error is reported once and flushed three times. The two held flushes must leave it
  // pending, so the single box at the end shows it was neither lost nor repeated.
  report_error(5);
  interrupt_flag = 1;
  report_flush_error();
  EXPECT_TRUE(boxes.empty());
  interrupt_flag = 0;
  // Only a non-null address is needed to stand for a window being defined; there is no record
  // behind it.
  static char window;
  defining_window = reinterpret_cast<WindowRecord *>(&window);
  report_flush_error();
  EXPECT_TRUE(boxes.empty());
  defining_window = nullptr;
  report_flush_error();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(ShellFoundationHooks, ProductSettingsReachTheApplicationShell) {
  // The first byte is the length, 6 for "Budget". The literal is split because B is a hex digit
  // and would otherwise be read as part of the escape.
  LenString title[] =
      "\x06"
      "Budget";
  ASSERT_EQ(1, intl_set_window_title(title));
  ASSERT_NE(nullptr, app_title_resource);
  EXPECT_STREQ("Budget", app_title_resource);
  // Frees the title and nulls the global, so that no later test finds it.
  mem_free_and_null(&app_title_resource);

  // The fixture does not restore these two globals, so the test does.
  const int16_t saved_variant = app_product_variant;
  const uint16_t saved_options = app_option_word;
  // The variant must be set before the load, which derives the option word from it: 0 leaves the
  // two lowest bits clear (0xFFFC), 5 leaves all sixteen set (0xFFFF).
  for (int16_t variant : {0, 5}) {
    app_product_variant = variant;
    intl_load_product_strings();
    EXPECT_EQ(variant == 0 ? 0xFFFC : 0xFFFF, app_option_word);
  }
  app_product_variant = saved_variant;
  app_option_word = saved_options;
}

// The tables programs without a display leave at their headless defaults,
// each set back to its default and then installed by the shell.
const struct {
  // Printed when a check fails, to tell which row it was.
  const char *table;
  // The lambdas capture nothing, which lets them convert to these plain function pointers.
  void (*reset)();
  bool (*native)();
} kNativeTables[] = {
    {"message boxes", [] { box_ops = no_box_ops; },
     [] {
       // Compared member by member, as a struct has no built-in equality; a member added later
       // needs its own line here to be checked.
       return box_ops.message_box == native_box_ops.message_box &&
              box_ops.progress_box_show == native_box_ops.progress_box_show &&
              box_ops.progress_box_update == native_box_ops.progress_box_update &&
              box_ops.progress_box_hide == native_box_ops.progress_box_hide;
     }},
    {"colour dialog", [] { user_hooks.choose_colour = user_quiet_hooks.choose_colour; },
     [] { return user_hooks.choose_colour == colour_mixer_run; }},
    {"picker menus",
     [] {
       // Resets just the four pickers; choose_colour lives in the same user_hooks table but
       // belongs to the row above.
       user_hooks.choose_marker = user_quiet_hooks.choose_marker;
       user_hooks.choose_pattern = user_quiet_hooks.choose_pattern;
       user_hooks.choose_line_width = user_quiet_hooks.choose_line_width;
       user_hooks.choose_palette_colour = user_quiet_hooks.choose_palette_colour;
     },
     [] {
       return user_hooks.choose_marker == popup_markers &&
              user_hooks.choose_pattern == popup_patterns &&
              user_hooks.choose_line_width == popup_line_widths &&
              user_hooks.choose_palette_colour == popup_colours;
     }},
    {"cursor shapes", [] { cursor_ops = headless_cursor_ops; },
     [] { return cursor_ops.show_shape == system_cursor_ops.show_shape; }},
    {"menu item styles", [] { menu_style_source = nullptr; },
     [] { return menu_style_source == menu_style_table; }},
    {"database platform", [] { db_hooks = db_default_hooks; },
     [] {
       return db_hooks.busy_begin == platform_busy_begin &&
              db_hooks.busy_end == platform_busy_end &&
              db_hooks.progress == platform_progress_callback &&
              db_hooks.db_setting == platform_db_setting &&
              db_hooks.db_text_a == platform_db_text_a &&
              db_hooks.db_text_b == platform_db_text_b &&
              db_hooks.info_text_1 == platform_db_info_text_1 &&
              db_hooks.info_text_2 == platform_db_info_text_2 &&
              db_hooks.info_number == platform_db_info_number &&
              db_hooks.object_decode == platform_object_decode;
     }},
    {"X image decoders", [] { img_toolkit_decoders = {.xbm = nullptr, .xpm = nullptr}; },
     [] {
       return img_toolkit_decoders.xbm == img_decode_xbm &&
              img_toolkit_decoders.xpm == img_decode_xpm;
     }},
};

TEST_F(ShellFoundationHooks, TheShellInstallsItsNativeWindows) {
  // Setup has already installed everything, so all rows are reset first; otherwise the checks
  // would pass without the install below doing anything.
  for (const auto &t : kNativeTables) t.reset();
  shell_install_foundation_hooks();
  for (const auto &t : kNativeTables) EXPECT_TRUE(t.native()) << t.table;
}

}  // namespace
