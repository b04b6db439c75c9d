/*
 * Fills app_resources from the X resource database in one Xt call, then hands its values on to the
 * display facts, focus policy, fonts, colour options, back end and locking flag. read_x_resources
 * drives the helpers in a fixed order, and the steps after the Xt call read the shared
 * app_resources, so nothing may move ahead of that call. A few window-manager settings have no row
 * in the table and are looked up by full name in the display's database instead.
 */
#include <X11/Xresource.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "db/db_backend.h"
#include "foundation/pstring.h"
#include "foundation/startup_globals.h"
#include "graphics/colormap_plan.h"
#include "graphics/xdisplay.h"
#include "shell/display_facts.h"
#include "shell/event_window_dispatch.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/resources.h"

bool motif_wm_running;
bool caret_blink_enabled = true;
XmFontList app_font_list;

namespace {

constexpr size_t kBackendMessageSize = 255;

// The value of a resource of the display's database, or null.
const char *database_value(XrmDatabase database, const char *name) {
  // XrmGetResource needs somewhere to store the type, though it is not used here. The returned
  // address points into the database's own storage, so callers must neither free nor change it.
  char *type = nullptr;
  XrmValue value{};
  if (database == nullptr || !XrmGetResource(database, name, "", &type, &value)) return nullptr;
  return value.addr;
}

// The match is exact and case-sensitive: "True" or "on" counts as false here, unlike in the
// table's Boolean resources, which go through Xt's converter.
bool is_true(const char *value) { return value != nullptr && std::strcmp(value, "true") == 0; }

void read_window_manager(Widget shell, XrmDatabase database) {
  const char *policy = database_value(database, "Mwm.keyboardFocusPolicy");
  // Vuewm is asked only when Mwm has no value at all, so an Mwm value of "explicit" wins over a
  // Vuewm value of "pointer".
  if (policy == nullptr) policy = database_value(database, "Vuewm.keyboardFocusPolicy");
  explicit_focus = focus_is_explicit(policy, database_value(database, "Vorla.PCWM"));
  xdisplay.copy_inverted_bug = is_true(database_value(database, "Vorla.CopyInvertedBug"));
  motif_wm_running = XmIsMotifWMRunning(shell);
}

// Keeps the title and drops a dialog font that does not load.
void keep_texts(Display *display) {
  AppResources &r = app_resources;
  if (r.title != nullptr && !version_record.edition && !runtime_descriptor.title_from_descriptor)
    set_product_display_name(r.title);
  // Copied before the early return below, so the delay also takes effect when no dialog font is
  // named.
  focus_delay_ms = r.focus_delay;
  if (r.dialog_font_name == nullptr) return;
  XFontStruct *font = XLoadQueryFont(display, r.dialog_font_name);
  if (font == nullptr) {
    r.dialog_font_name = nullptr;
    return;
  }
  // The load was only a test of the name; the name stays in app_resources and the font itself is
  // given back.
  XFreeFont(display, font);
}

// The "font" resource becomes the font list of every Motif label, menu and
// dialog.
void make_font_list(Display *display) {
  if (app_resources.font == nullptr) return;
  XFontStruct *font = XLoadQueryFont(display, app_resources.font);
  // The font is not freed, because the font list goes on referring to it. A failed load leaves the
  // list null.
  if (font != nullptr) app_font_list = XmFontListCreate(font, XmSTRING_DEFAULT_CHARSET);
}

void plan_colours() {
  const AppResources &r = app_resources;
  ColorOptions &c = color_options;
  c.unified_colors = r.unified_colors;
  c.gray_levels = r.gray_levels;
  c.rgb_levels = r.rgb_levels;
  c.gamma = r.gamma;
  c.mono = r.mono;
  c.own_colormap = r.own_colormap;
  c.init_colors = r.init_colors;
  c.background = r.background;
  c.foreground = r.foreground;
  c.top_shadow = r.top_shadow_color;
  c.bottom_shadow = r.bottom_shadow_color;
  c.select = r.select_color;
  c.select_foreground = r.select_foreground;
  c.arm = r.arm_color;
  c.trough = r.trough_color;
  // Runs last, because it takes no arguments and finds its input in color_options.
  color_options_plan();
}

bool db_start_backend(int kind) {
  // Zeroed, so that a failure which leaves no message still prints a valid, empty line.
  char message[kBackendMessageSize + 1] = {};
  if (db_select_backend(kind, message, sizeof message) == 0) return true;
  std::fprintf(stderr, "%s\n", message);
  return false;
}

}  // namespace

bool focus_is_explicit(const char *policy, const char *pc_wm) {
  if (is_true(pc_wm)) return true;
  // Only "pointer", in whatever case, turns explicit focus off; null, "explicit" and unknown words
  // all give true.
  return policy == nullptr || str_casecmp(policy, "pointer") != 0;
}

void read_x_resources(Widget shell) {
  Display *display = XtDisplay(shell);
  XtGetApplicationResources(shell, &app_resources, app_resource_table, app_resource_count, nullptr,
                            0);
  DisplayOptions options{app_resources.dpix, app_resources.dpiy, app_resources.mono != 0,
                         app_resources.gray_levels};
  read_display_facts(display, &options);
  read_window_manager(shell, XrmGetDatabase(display));
  keep_texts(display);
  make_font_list(display);
  caret_blink_enabled = !app_resources.no_blink;
  plan_colours();
  // A failed back end ends the process here, with its message already on stderr and before the
  // locking flag is set.
  if (!db_start_backend(app_resources.odbc ? DB_BACKEND_ODBC : DB_BACKEND_NATIVE)) std::exit(1);
  startup_globals.locking = app_resources.no_locking ? 0 : 1;
}
