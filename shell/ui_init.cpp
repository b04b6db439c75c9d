#include "shell/ui_init.h"

#include <X11/keysym.h>

#include <ctime>

#include "foundation/product_record.h"
#include "foundation/stream.h"
#include "graphics/font_list.h"
#include "graphics/xdev_start.h"
#include "graphics/xdisplay.h"
#include "help/help_window.h"
#include "objects/listbox.h"
#include "print/printer_descriptions.h"
#include "script/menu_bar.h"
#include "sheetwin/tabs.h"
#include "shell/core_init.h"
#include "shell/create_cursors.h"
#include "shell/event_loop.h"
#include "shell/key_translate.h"
#include "shell/menu_bar_motif.h"
#include "shell/option_words.h"
#include "shell/options_data_files.h"
#include "shell/process_exit.h"
#include "shell/process_start.h"
#include "shell/resources.h"
#include "shell/selection.h"
#include "shell/splash.h"
#include "shell/ui_init_defaults.h"
#include "shell/ui_init_modifiers.h"
#include "shell/update_region.h"
#include "shell/window_manager.h"

namespace {

// The screen device with its update region: windows queue what they
// cannot paint now.
bool load_display_tables() {
  if (!printer_descriptions_load() || !font_list_init() || !xdev_create_gcs()) return false;
  upd_install_screen_table();
  return true;
}

// The splash measures the window manager in every run that goes on, also
// when it is switched off; only the runtime mode without a splash file
// skips it.
void start_splash() {
  if (product_mode() == 0) {
    const char *file = runtime_value(runtime_descriptor.splash_file);
    LenString name[PSTR_MAX_LEN + 1];
    if (file[0] == '\0' || file_exists(c_to_pstr(file, name)) == 0) return;
  }
  show_splash(0);
}

// The edit bar's, tab bar's, list outline's and help windows' pictures,
// from the icons beside the program's data files.
void register_bar_pictures() {
  LenString directory[PSTR_MAX_LEN + 1];
  char path[PSTR_MAX_LEN + 1];
  pstr_to_c_buf(program_data_name("icons", directory), path);
  tabs_register_pictures(path);
  listbox_register_pictures(path);
  help_register_pictures(path);
}

void realise_app_shell() {
  if (menu_bar_widget != nullptr && XtIsRealized(menu_bar_widget)) return;
  XtSetMappedWhenManaged(app_shell, False);
  XtRealizeWidget(app_shell);
}

}  // namespace

UiInitResult ui_init(int argc, char **argv) {
  Display *display = xdisplay.display;
  ui_start_time = std::time(nullptr);
  if (!create_cursors()) return UI_INIT_FAILED;
  ui_fill_defaults(app_resources.dialog_font_name, app_resources.dialog_font_size);
  alt_modifier_setup(display);
  backspace_keycode = XKeysymToKeycode(display, XK_BackSpace);
  if (!load_display_tables()) return UI_INIT_FAILED;
  desktop_rect_start();

  LenString commands[PSTR_MAX_LEN + 1];
  program_data_name("cmds.dat", commands);
  int bad = parse_command_line(commands, argc, argv, &ui_option_flags);
  if (bad < 0) return UI_INIT_FAILED;
  if (bad == 0) start_splash();
  if (bad > 0 || app_resources.dpi) {
    ui_print_usage(bad > 0 ? argv[bad] : "-dpi", argv[0]);
    process_exit(1);  // through the exit path, which restores the modifier map
  }
  bool ready = core_init(commands) != 0;
  splash_close();
  if (!ready) return UI_INIT_FAILED;
  // The status pictures are named by core messages: after the core.
  register_bar_pictures();

  bool batch = (ui_option_flags & OPTION_FLAG_BATCH) != 0;
  if (!batch) {
    realise_app_shell();
    // The start-up scripts built the bars before the shell could show them.
    if (menu_active_bar != nullptr) menu_bar_refresh(menu_active_bar);
  }
  XtAddEventHandler(app_shell, NoEventMask, True, selection_event_handler, nullptr);
  run_command_line(argc, argv, &ui_option_flags);
  return batch ? UI_INIT_BATCH_DONE : UI_INIT_RUN;
}
