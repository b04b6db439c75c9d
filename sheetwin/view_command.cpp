// The view command's dispatch by setting, with the settings that are a
// line or two: the active window's place, size and state, the tool chosen
// by name, the text colour and the application settings.
#include "sheetwin/view_command.h"

#include "data/messages.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream_text.h"
#include "graphics/output_context.h"
#include "script/args.h"
#include "script/namedset.h"
#include "script/script_window.h"
#include "sheet/cell_text.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/sheets.h"
#include "sheetwin/handlers.h"
#include "sheetwin/relayout.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_commands.h"
#include "shell/window_geometry.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

int16_t view_setting_word;
ColorSpec new_document_text_color = COLOR_BLACK;

namespace {

// The first core message of the built-in tools' names.
constexpr int TOOL_NAMES_MESSAGE = 700;
// apply_to_windows operations: a state change (restore + b) of the given
// window, and tiling every window.
constexpr int WINDOW_OP_STATE_BASE = 3;
constexpr int WINDOW_OP_TILE = 2;

int fail(int error) {
  report_error(error);
  return 0;
}

// The front worksheet window, or null; the active window can be another one, such as a script
// editor.
WindowRecord *front_window() { return find_window(WINDOW_KIND_WORKSHEET); }

// A point argument in twips as pixels {vertical, horizontal}.
bool read_pixels(const uint8_t **cursor, int32_t *vertical, int32_t *horizontal) {
  ArgPoint point{};
  // On failure the outputs stay unwritten, so callers must stop before using them.
  if (!arg_as_point(cursor, &point)) return false;
  *vertical = scale_by_dpi(point.vertical, screen_dpi_vertical);
  *horizontal = scale_by_dpi(point.horizontal, screen_dpi_horizontal);
  return true;
}

// Moves the window by the route its kind needs: the front worksheet is repositioned and laid out
// again, another window goes through its own move handler when it has one, and the rest are just
// positioned.
int move_active(WindowRecord *window, const uint8_t **cursor) {
  int32_t v, h;
  if (!read_pixels(cursor, &v, &h)) return 0;
  if (window == front_window()) {
    int32_t before[4], after[4];
    win_pixel_rect_from_geometry(window, before);
    win_set_position_px(window, v, h);
    win_pixel_rect_from_geometry(window, after);
    // The comparison uses the window's geometry before and after, not the requested point, so a
    // move that changes nothing skips the full relayout.
    if (before[0] != after[0] || before[1] != after[1]) sheetwin_relayout_full(window);
  } else if (window->handlers.move != nullptr) {
    window->handlers.move(window, v, h);
  } else {
    win_set_position_px(window, v, h);
  }
  return 1;
}

int size_active(WindowRecord *window, const uint8_t **cursor) {
  int32_t height, width;
  if (!read_pixels(cursor, &height, &width)) return 0;
  if (window == front_window())
    sheetwin_resize_px(window, height, width);
  else if (window->handlers.resize != nullptr)
    window->handlers.resize(window, height, width);
  else
    win_set_size_px(window, height, width);
  return 1;
}

// Builds the two-byte block apply_to_windows takes. State byte 1 arrives as operation 1 + 3 = 4
// and sends {4, 2}; tiling sends {2, 1}.
int window_operation(WindowRecord *window, int operation, int mode) {
  const uint8_t block[2] = {static_cast<uint8_t>(operation), static_cast<uint8_t>(mode)};
  return apply_to_windows(window, block);
}

int select_tool(int n) {
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, msg_lookup(TOOL_NAMES_MESSAGE + n), PSTR_MAX_LEN);
  return namedset_select_by_name(name);
}

// Setting 18: the text colour of the active window's text, or (t = 1) of
// new documents.
int set_text_color(const uint8_t **cursor) {
  ColorSpec colour = COLOR_BLACK;
  if (!arg_as_rgb(cursor, &colour)) return fail(ERR_NO_WINDOW);
  // The colour comes before the target byte in the block, so it has to be read first. With target
  // 1 no window is needed.
  if (arg_raw_byte(cursor) == 1) {
    new_document_text_color = colour;
    return 1;
  }
  WindowRecord *window = find_window(WIN_SELECT_ACTIVE);
  if (window == nullptr) return fail(ERR_NO_WINDOW);
  // The script editor sets its colour by its own route, so it is handled before the worksheet
  // checks, which would refuse it.
  if (win_kind(window) == WINDOW_KIND_SCRIPT_EDITOR) {
    scriptwin_set_text_color(window, colour);
    return 1;
  }
  WorksheetDocument *document = win_document(window);
  if (win_kind(window) != WINDOW_KIND_WORKSHEET || document == nullptr ||
      document->formats == nullptr)
    return fail(ERR_NO_WINDOW);
  uint32_t &text = document->formats[0].text_color;
  // The top byte of the word is kept and the low 24 bits are replaced: 0x05000000 with colour
  // 0x00ff00 becomes 0x0500ff00.
  text = (text & 0xff000000u) | color_spec_rgb(colour);
  doc_mark_changed(document, SHEET_CURRENT, true);
  sheetwin_invalidate_areas(document, SHEETWIN_AREA_ALL);
  return 1;
}

int set_year_base(const uint8_t **cursor) {
  int16_t base = 0;
  if (!arg_as_int16(cursor, &base)) return fail(ERR_YEAR_BASE_NOT_NUMBER);
  if (base < 0) return fail(ERR_BAD_ITEM_CODE);
  two_digit_year_base = base;
  return 1;
}

// Setting 20: an empty text, or one NUL, gives a tab.
int set_separator(const uint8_t **cursor) {
  LenString text[PSTR_MAX_LEN + 2];
  if (!arg_as_string(cursor, text)) return fail(ERR_SYNTAX);
  // The first element is the length and the second the first character, so the tab is written as
  // length 1 plus the character.
  if (text[0] == 0 || (text[0] == 1 && text[1] == 0)) {
    text[0] = 1;
    text[1] = '\t';
  }
  if (!pstr_assign(&export_column_separator, text)) return fail(ERR_OUT_OF_MEMORY);
  return 1;
}

// The settings that need the front worksheet window (error 13 without).
int on_front_window(int setting, const uint8_t **cursor) {
  // Tested before any argument is read, so without a worksheet window the rest of the block does
  // not matter.
  if (front_window() == nullptr) return fail(ERR_NO_DOCUMENT);
  switch (setting) {
    case VIEW_SET_ZOOM: {
      double z = 0;
      if (!arg_as_real(cursor, &z)) return 0;
      return view_zoom(z);
    }
    case VIEW_SET_DISPLAY_FLAG: {
      // Read in a statement of its own because C++ does not fix the order in which call arguments
      // are evaluated; the value byte must be taken before the bit index.
      const int value = arg_raw_byte(cursor);
      return view_display_flag(value, arg_raw_byte(cursor));
    }
    case VIEW_SET_TITLES:
      return view_titles_from_selection();
    // Stands for VIEW_SET_AREA, the one remaining setting view_command sends here.
    default:
      return view_set_area(cursor);
  }
}

// The settings that act on the active window (error 67 without).
int on_active_window(int setting, const uint8_t **cursor) {
  WindowRecord *window = find_window(WIN_SELECT_ACTIVE);
  if (window == nullptr) return fail(ERR_NO_WINDOW);
  switch (setting) {
    case VIEW_SET_POSITION:
      return move_active(window, cursor);
    case VIEW_SET_SIZE:
      return size_active(window, cursor);
    case VIEW_SET_WINDOW_STATE:
      return window_operation(window, arg_raw_byte(cursor) + WINDOW_OP_STATE_BASE, 2);
    default:
      return window_operation(window, WINDOW_OP_TILE, 1);
  }
}

}  // namespace

// The limits are tested on the double before the cast, because converting an out-of-range double
// to int is undefined. 1.25 gives 125.5 and so 125, 0.1 gives 10.5 and so 24, 5 gives 500.5 and so
// 400.
int view_zoom_percent(double z) {
  const double scaled = z * 100 + 0.5;
  if (!(scaled >= VIEW_ZOOM_MIN)) return VIEW_ZOOM_MIN;  // also NaN
  if (scaled >= VIEW_ZOOM_MAX) return VIEW_ZOOM_MAX;
  return static_cast<int>(scaled);
}

// Reading the setting byte moves the cursor to the first argument, and a helper given that cursor
// continues from there.
int view_command(const uint8_t *block) {
  const uint8_t *cursor = block;
  const int setting = arg_raw_byte(&cursor);
  switch (setting) {
    case VIEW_SET_ZOOM:
    case VIEW_SET_DISPLAY_FLAG:
    case VIEW_SET_TITLES:
    case VIEW_SET_AREA:
      return on_front_window(setting, &cursor);
    case VIEW_SET_POSITION:
    case VIEW_SET_SIZE:
    case VIEW_SET_WINDOW_STATE:
    case VIEW_SET_TILE:
      return on_active_window(setting, &cursor);
    case VIEW_SET_TOOL:
      return select_tool(arg_raw_byte(&cursor));
    case VIEW_SET_INSERT_TEXT:
    case VIEW_SET_INSERT_LIST:
      // Gets the block's start rather than the cursor, so the setting byte, which differs between
      // these two settings, is still there to read.
      return view_insert_text(block);
    case VIEW_SET_MODE:
      return view_set_mode(arg_raw_byte(&cursor));
    case VIEW_SET_WORD:
      view_setting_word = arg_raw_byte(&cursor);
      return 1;
    case VIEW_SET_TEXT_COLOR:
      return set_text_color(&cursor);
    case VIEW_SET_YEAR_BASE:
      return set_year_base(&cursor);
    case VIEW_SET_SEPARATOR:
      return set_separator(&cursor);
    case VIEW_SET_LINE_END:
      line_end_setting = arg_raw_byte(&cursor);
      return 1;
    default:
      return 1;  // the dispatcher's own settings, and unknown ones
  }
}
