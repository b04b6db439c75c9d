/*
 * Answers the system-information function by overwriting its one argument with the result.
 * sysinfo_builtin goes by the argument's tag: a text is looked up in the environment, while a
 * number is offered first to the selectors that answer text and then to those that answer numbers.
 * Each group reports whether it knew the selector, and an error is made only when neither did. The
 * facts are read at the time of the call from program-wide records of the version, display,
 * colours and fonts, so those have to be filled beforehand. The function table reaches the
 * function through the row at the end.
 */
#include "shell/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "docfile/ui_default_values.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "foundation/intl.h"
#include "foundation/startup_globals.h"
#include "foundation/value.h"
#include "graphics/colormap_plan.h"
#include "graphics/port.h"
#include "graphics/units.h"
#include "graphics/xdisplay.h"
#include "shell/process_start.h"
#include "shell/process_version.h"
#include "shell/window_manager.h"

namespace {

// Given to the caller as an ordinary text result, newline included; no error is raised.
const char UNAME_FAILED[] = "uname(2) failed\n";

bool unified_colours_active() { return color_plan.budget > 0; }

// A map of 2 entries gives 1, one of 256 gives 2.
int size_rule() { return xdisplay.map_entries > 2 ? 2 : 1; }

// A current port goes before the display, so the selectors measured in twips can answer
// differently while a port of another resolution is current.
int32_t resolution_x() {
  return current_port != nullptr ? current_port->resolution_x : xdisplay.dpi_x;
}
int32_t resolution_y() {
  return current_port != nullptr ? current_port->resolution_y : xdisplay.dpi_y;
}

// An inch is 1440 twips, so `pixels` is the number of pixels in one inch. The division drops the
// remainder: 96 pixels give 15 and 100 give 14. No pixels give 0, which avoids dividing by zero.
int32_t twips_per_pixel(int32_t dpi) {
  int32_t pixels = twips_to_pixels(dpi, 1440);
  return pixels > 0 ? 1440 / pixels : 0;
}

// An unset environment variable comes back as null, so it reads the same as one set to empty text.
const char *or_empty(const char *text) { return text != nullptr ? text : ""; }

// Text results are made in a buffer first: the argument's own text may
// live where the result goes.
struct TextResult {
  // snprintf cuts longer results at 511 characters and still terminates them.
  char text[512];
};

// The old value is cleared before the new text is made, so `text` must not point into what `v`
// holds.
void set_text(ValueRecord *v, const char *text) {
  val_clear(v);
  val_set_cstring(v, text);
}

void set_number(ValueRecord *v, int32_t n) {
  val_clear(v);
  val_set_int(v, n);
}

void set_uname(ValueRecord *v, bool whole) {
  utsname names;
  TextResult r;
  if (uname(&names) != 0)
    std::snprintf(r.text, sizeof r.text, "%s", UNAME_FAILED);
  else if (whole)
    std::snprintf(r.text, sizeof r.text, "%s %s %s %s %s", names.sysname, names.nodename,
                  names.release, names.version, names.machine);
  else
    std::snprintf(r.text, sizeof r.text, "%s", names.nodename);
  set_text(v, r.text);
}

// The table follows the order of selectors 31 to 37: 31 is the background, 34 the bottom shadow,
// 37 the trough. The index is not checked here; the caller keeps it within 0 to 6.
void set_look_colour(ValueRecord *v, int index) {
  const UiColor *look[] = {&ui_colors.background,    &ui_colors.foreground, &ui_colors.top_shadow,
                           &ui_colors.bottom_shadow, &ui_colors.select,     &ui_colors.arm,
                           &ui_colors.trough};
  val_clear(v);
  val_set_uint24(v, color_spec_rgb(look[index]->color));
}

void set_dialog_font(ValueRecord *v, bool size) {
  const DefaultFont &font = ui_default_fonts[UI_FONT_DIALOG];
  if (size) return set_number(v, font.size);
  TextResult r;
  const LenString *name = font.name;
  // The name carries its length in the first byte, so the precision limits the copy to that many
  // characters. A null name gives empty text.
  std::snprintf(r.text, sizeof r.text, "%.*s", name != nullptr ? name[0] : 0,
                name != nullptr ? reinterpret_cast<const char *>(name + 1) : "");
  set_text(v, r.text);
}

void set_x_server(ValueRecord *v, bool vendor) {
  Display *display = xdisplay.display;
  // Zeroed at the start, so that without a display the answer is empty text; neither branch below
  // writes the buffer then.
  TextResult r{};
  if (display != nullptr && vendor)
    std::snprintf(r.text, sizeof r.text, "%s", ServerVendor(display));
  else if (display != nullptr)
    std::snprintf(r.text, sizeof r.text, "%d.%d.%d", ProtocolVersion(display),
                  ProtocolRevision(display), VendorRelease(display));
  set_text(v, r.text);
}

void set_version(ValueRecord *v) {
  TextResult r;
  std::snprintf(r.text, sizeof r.text, "%s.%s", version_record.version_text,
                version_record.build_code);
  set_text(v, r.text);
}

void set_product_dir(ValueRecord *v) {
  // The string is read past its length byte as C text, so it needs a terminating zero as well as
  // its length.
  const char *name = reinterpret_cast<const char *>(product_strings.dir_variable + 1);
  set_text(v, or_empty(std::getenv(name)));
}

// The selectors that answer text; false when `selector` is not one.
bool set_text_fact(ValueRecord *v, int selector) {
  const VersionRecord &facts = version_record;
  switch (selector) {
    case -2:
      set_text(v, or_empty(facts.program_name));
      return true;
    case 1:
      set_version(v);
      return true;
    case 2:
      set_text(v, reinterpret_cast<const char *>(product_strings.tools_name + 1));
      return true;
    case 16:
    case 17:
      set_text(v, "/");
      return true;
    case 19:
      set_text(v, or_empty(startup_globals.start_dir));
      return true;
    case 20:
      set_text(v, runtime_value(runtime_descriptor.app_name));
      return true;
    case 22:
      set_text(v, facts.application_class);
      return true;
    case 23:
      set_uname(v, false);
      return true;
    case 30:
      set_product_dir(v);
      return true;
    case 38:
      set_dialog_font(v, false);
      return true;
    case 46:
      set_text(v, facts.os_name);
      return true;
    case 47:
      set_text(v, facts.platform_tag);
      return true;
    case 801:
      set_uname(v, true);
      return true;
    case 802:
      set_x_server(v, true);
      return true;
    case 803:
      set_x_server(v, false);
      return true;
    default:
      break;
  }
  // These selectors are accepted but have nothing to report: they answer empty text, where an
  // unknown one gives an error.
  if ((selector >= 25 && selector <= 29) || (selector >= 40 && selector <= 44)) {
    set_text(v, "");
    return true;
  }
  return false;
}

// The selectors that answer numbers; false when `selector` is not one.
bool set_number_fact(ValueRecord *v, int selector) {
  switch (selector) {
    case -1:
      set_number(v, release_date);
      return true;
    case 0:
      set_number(v, 8);
      return true;
    case 3:
      set_number(v, twips_per_pixel(resolution_x()));
      return true;
    case 4:
      set_number(v, twips_per_pixel(resolution_y()));
      return true;
    case 5:
      // A width of 1920 pixels at 96 to the inch is 20 inches, or 28800 twips.
      set_number(v, pixels_to_twips(resolution_x(), xdisplay.screen_width));
      return true;
    case 6:
      set_number(v, pixels_to_twips(resolution_y(), xdisplay.screen_height));
      return true;
    case 7:
      set_number(v, display_colour_class());
      return true;
    case 8:
    case 9:
      set_number(v, xdisplay.map_entries);
      return true;
    case 10:
      set_number(v, unified_colours_active() ? 1 : 0);
      return true;
    case 11:
    case 13:
    case 14:
      // The three selectors share the frame's horizontal offset, which splash_keep_decoration
      // stores in pixels: 4 pixels at 96 to the inch make 60 twips.
      set_number(v, pixels_to_twips(resolution_x(), decoration_width));
      return true;
    case 12:
      set_number(v, pixels_to_twips(resolution_y(), decoration_height));
      return true;
    case 15:
    case 18:
    case 21:
    case 24:
      set_number(v, 0);
      return true;
    case 39:
      set_dialog_font(v, true);
      return true;
    case 45:
      set_number(v, static_cast<int32_t>(getpid()));
      return true;
    default:
      break;
  }
  if (selector >= 31 && selector <= 37) {
    set_look_colour(v, selector - 31);
    return true;
  }
  return false;
}

// The name is copied out and terminated first, because set_text clears the argument that holds it.
void set_environment_value(ValueRecord *v) {
  const LenString *name = val_text(v);
  char key[PSTR_MAX_LEN + 1];
  std::snprintf(key, sizeof key, "%.*s", name != nullptr ? name[0] : 0,
                name != nullptr ? reinterpret_cast<const char *>(name + 1) : "");
  set_text(v, or_empty(std::getenv(key)));
}

}  // namespace

// While a colour plan is active its gray mode decides, so a plan in colour gives 3 even on a map
// of two entries. Without one, a map of two entries or a grayscale display goes by size, and
// anything else is colour.
int display_colour_class() {
  if (unified_colours_active()) return !color_plan.gray_mode ? 3 : size_rule();
  if (xdisplay.map_entries == 2 || xdisplay.grayscale) return size_rule();
  return 3;
}

ValueRecord *sysinfo_builtin(ValueRecord *top, const uint8_t **, int) {
  if (top->tag == VAL_HEAP_TEXT || top->tag == VAL_OWNED_TEXT) {
    set_environment_value(top);
    return top;
  }
  // The range is tested before the cast, so a number too large for an int does not reach it; -3
  // and 804 go straight to the error.
  if (top->tag == VAL_NUMBER && top->number >= -2 && top->number <= 803) {
    int selector = static_cast<int>(top->number);
    // A group writes to `top` only when it knows the selector, so the second still finds the
    // argument untouched. Selector 45 fails in the first and gives the process id in the second;
    // 48 fails in both.
    if (set_text_fact(top, selector) || set_number_fact(top, selector)) return top;
  }
  val_clear(top);
  val_set_error(top, VALERR_INVALID);
  return top;
}

namespace {

const FunctionEntry rows[] = {{OP_SYSINFO, sysinfo_builtin}};

}  // namespace

// The count follows the table, so another function needs only its row.
const FunctionList system_info_function_list = {rows, std::size(rows)};
