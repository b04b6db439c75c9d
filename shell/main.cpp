// The process entry: start-up in its order, the event loop, the exit path.
// Every fatal start-up failure prints one line on standard error and ends
// with status 1; the version option and a normal end give 0.
#include <X11/Intrinsic.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "charts/chart_glue.h"
#include "data/messages.h"
#include "extern/bundle.h"
#include "extern/externals.h"
#include "formula/cmdfile.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/startup_globals.h"
#include "foundation/temp_dir.h"
#include "graphics/colormap_plan.h"
#include "graphics/xdisplay.h"
#include "platform/children.h"
#include "shell/app_words.h"
#include "shell/event_loop.h"
#include "shell/foundation_hooks.h"
#include "shell/idle_tick.h"
#include "shell/menu_accel_texts.h"
#include "shell/message_box.h"
#include "shell/options_data_files.h"
#include "shell/options_env.h"
#include "shell/process_exit.h"
#include "shell/process_messages.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/resources.h"
#include "shell/signals_fatal.h"
#include "shell/signals_x.h"
#include "shell/ui_init.h"
#include "shell/user_signals.h"

namespace {

[[noreturn]] void fail(const char *line) {
  std::fputs(line, stderr);
  std::exit(1);
}

[[noreturn]] void fail_with_message(int n) {
  print_startup_message(n);
  std::exit(1);
}

// Pictures the toolkit reads, icons taken from bundles and print jobs pass
// through temporary files: a start-up without their directory cannot go on.
void check_temp_directory() {
  if (temp_directory_usable()) return;
  std::fprintf(stderr, "Fatal error: cannot use the temporary directory %s: %s\n", temp_directory(),
               std::strerror(errno));
  std::exit(1);
}

void install_signals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGINT, SIG_IGN);
  platform_child_signals_install();
  fatal_signals_install();
  user_signals_install();
}

bool load_commands() {
  LenString name[PSTR_MAX_LEN + 1];
  return load_commands_file(program_data_name("cmds.dat", name)) != 0;
}

// A runtime descriptor turns the product into its runtime mode.
void load_runtime(const LenString *path, bool has_name) {
  if (LenString *error = load_runtime_descriptor(&runtime_descriptor, path)) {
    std::fprintf(stderr, "%s\n", reinterpret_cast<char *>(error + 1));
    descriptor_error_free(&error);
    std::exit(1);
  }
  version_record.mode_ceiling = 0;
  const RuntimeDescriptor &d = runtime_descriptor;
  if (!has_name && d.app_name != nullptr && d.app_name[0] != 0) {
    process_append_argument(const_cast<char *>("-name"));
    process_append_argument(const_cast<char *>(runtime_value(d.app_name)));
  }
  if (d.app_title != nullptr) {
    if (!set_product_display_name(runtime_value(d.app_title))) fail("Out of memory.\n");
    title_string = runtime_value(d.app_title);
  }
  const char *dir = std::getenv(runtime_value(d.dir_variable));
  startup_globals.search_dir = const_cast<char *>(dir != nullptr ? dir : "");
}

// The descriptor -kqruntime names; else, in the runtime player, the main
// entry of the first open bundle that has one, without which the player
// has nothing to play.
void choose_runtime(const ArgumentScan &scan) {
  LenString path[PSTR_MAX_LEN + 2] = {0};  // a NUL follows whatever is put in
  if (scan.runtime_path != nullptr) {
    if (std::strlen(scan.runtime_path) > PSTR_MAX_LEN)
      fail("The runtime descriptor's path is too long\n");
    load_runtime(c_to_pstr(scan.runtime_path, path), scan.has_name);
  } else if (product_record.runtime_edition != 0) {
    const LenString *entry = bundle_main_entry();
    if (entry == nullptr) fail_with_message(MSG_NO_RUNTIME_DESCRIPTOR);
    pstr_append(path, entry);
    load_runtime(path, scan.has_name);
  }
}

void start_display() {
  if (!process_set_locale()) std::exit(1);
  if (!process_open_display()) std::exit(1);
  Display *display = xdisplay.display;
  read_x_resources(init_shell);
  if (product_mode() != 0) load_boundins_from_env();
  if (!colormap_setup()) std::exit(1);
  process_intern_atoms(display);
  const char *icon_file =
      product_mode() == 0 ? runtime_value(runtime_descriptor.icon_file) : nullptr;
  if (!process_create_shell(display, icon_file)) std::exit(1);
}

}  // namespace

// What the toolkit keeps by design (tools/lsan-suppressions.txt): the leak
// checker of sanitizer builds is told so, and still finds the program's
// own leaks.
extern "C" const char *__lsan_default_suppressions() {
  return
#include "shell/lsan_suppressions.inc"
      ;
}

int main(int argc, char **argv) {
  shell_install_foundation_hooks();
  if (!fill_version_record() || !process_take_program_name(argv[0])) fail("Out of memory.\n");
  process_take_bundle_arguments(&argc, argv);
  if (!process_copy_arguments(argc, argv)) fail("Out of memory.\n");
  install_signals();
  x_error_handlers_install();
  if (!init_environment()) std::exit(1);
  ArgumentScan scan = process_scan_arguments(argc, argv);
  if (scan.version) {
    process_print_version();
    std::exit(0);
  }
  check_temp_directory();
  if (!process_alloc_scratch() || !load_default_texts()) fail_with_message(MSG_START_NO_MEMORY);
  if (!load_commands()) fail("Fatal error: unable to load commands\n");
  choose_runtime(scan);

  start_display();
  arm_idle_timer();
  chart_glue_install_hooks();
  UiInitResult result = ui_init(xt_argc, xt_argv);
  if (result == UI_INIT_RUN) event_loop(nullptr, &quit_requested, LOOP_ORDINARY);
  process_exit(result == UI_INIT_FAILED ? 1 : 0);
}
