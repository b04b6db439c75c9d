// The font functions of scripts: the width of a text in a font, the
// current printer's font names, and what the printer and the display know
// of a font.
#include "shell/font_functions.h"

#include <cstring>
#include <iterator>

#include "data/messages.h"
#include "docfile/ui_default_values.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/screen_font.h"
#include "print/font_face_name.h"
#include "script/args.h"
#include "shell/platform_hooks.h"
#include "shell/window_registry.h"

namespace {

enum : int { FN_TEXT_WIDTH = 76, FN_PRINTER_FONTS = 109, FN_FONT_INFO = 121 };
enum : int { INFO_PRINTER = 1, INFO_SIZES = 2, INFO_PITCH = 3 };
// The printer's answer for a font its list names exactly.
constexpr int PRINTER_EXACT = 3;

// The port a measurement or look-up runs in, and the one to go back to.
struct PortSwitch {
  Port *previous = current_port;
  bool switched = false;
  ~PortSwitch() {
    if (switched && dev_ops != nullptr && dev_ops->set_port != nullptr && previous != nullptr) {
      dev_ops->set_port(previous);
    }
  }
  void to(WindowRecord *window) {
    if (window == nullptr || dev_ops == nullptr) return;
    device_set_port(window);
    switched = true;
  }
};

// The font of a port as a request that selects it again.
struct SavedFont {
  LenString name[PSTR_MAX_LEN + 2] = {0};
  FontRequest request{};
  uint8_t rendering[4] = {0, 0, 0, 0};
};

// Both take the port measure has found; it is never null.
void save_font(const Port *port, SavedFont *saved) {
  PRECONDITION(port != nullptr);
  if (port->font_name != nullptr) pstr_copy_n(saved->name, port->font_name, PSTR_MAX_LEN);
  saved->request = {port->text_color, port->font_size, 0, port->font_style, saved->name};
  std::memcpy(saved->rendering, port->text_attributes, sizeof saved->rendering);
}

void restore_font(Port *port, const SavedFont &saved) {
  PRECONDITION(port != nullptr);
  std::memcpy(port->text_attributes, saved.rendering, sizeof saved.rendering);
  if (saved.name[0] > 0 && dev_ops->set_font != nullptr) dev_ops->set_font(&saved.request);
}

// The width of `text` in the default text font changed by the font name,
// size and style letters given, measured in the script target window's
// port when that window is realised and shown, else in the current port.
int32_t measure(const LenString *text, const LenString *font, int size, uint8_t set, uint8_t keep) {
  PortSwitch port_switch;
  WindowRecord *w = find_window(WIN_SELECT_COMMAND_TARGET);
  if (w != nullptr && (w->flags & WIN_REALIZED) && !(w->flags & WIN_HIDDEN)) port_switch.to(w);
  Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr || dev_ops->text_width == nullptr) return 0;
  SavedFont saved;
  save_font(port, &saved);
  const DefaultFont &base = ui_default_fonts[UI_FONT_DOCUMENT];
  FontRequest request{port->text_color, base.size, 0, 0, base.name};
  if (size > 0) request.size = static_cast<int16_t>(size);
  if (font[0] > 0) request.name = font;
  request.style = static_cast<uint8_t>((request.style & keep) | set);
  // Windows keep no text-mode flags: plain rendering.
  const uint8_t rendering[4] = {1, 0, 3, 0};
  std::memcpy(port->text_attributes, rendering, sizeof rendering);
  if (dev_ops->set_font != nullptr) dev_ops->set_font(&request);
  const int32_t width = dev_ops->text_width(text);
  restore_font(port, saved);
  return width;
}

// Id 76: text, font name, size, style letters. The style letters are
// fetched first, then the size, then the two texts.
ValueRecord *text_width(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = top - 3;
  uint8_t set = 0;
  uint8_t keep = 0xFF;
  int code = 0;
  if (!val_fetch_strings(top, 1)) {
    code = top->error;
  } else if (vm_text_args[0][0] > 0) {
    LenString style[PSTR_MAX_LEN + 2];
    pstr_copy_n(style, vm_text_args[0], PSTR_MAX_LEN);
    parse_style_letters(style, &set, &keep);
  }
  if (code == 0 && !val_fetch_int16s(top - 1, 1)) code = (top - 1)->error;
  const int size = vm_int16_args[0];
  if (code == 0 && !val_fetch_strings(first, 2)) code = first->error;
  LenString text[PSTR_MAX_LEN + 2] = {0};
  LenString font[PSTR_MAX_LEN + 2] = {0};
  if (code == 0) {
    pstr_copy_n(text, vm_text_args[0], PSTR_MAX_LEN);
    pstr_copy_n(font, vm_text_args[1], PSTR_MAX_LEN);
  }
  vm_pop_values(top, 4, 1);
  if (code != 0) {
    val_set_error(first, code);
  } else if (size < 0) {
    val_set_error(first, VALERR_INVALID);
  } else {
    val_set_int(first, measure(text, font, size, set, keep));
  }
  return first;
}

// The current printer's font names.
void printer_fonts(ValueRecord *v) {
  char **names = nullptr;
  int count = 0;
  const uint16_t extents[1] = {0};
  if (!printer_font_names(&names, &count) || count > ARRAY_MAX_EXTENT) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  const uint16_t size[1] = {static_cast<uint16_t>(count)};
  if (!val_make_array(v, 1, count > 0 ? size : extents)) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
    return;
  }
  for (uint16_t i = 0; i < count; i++) {
    LenString name[PSTR_MAX_LEN + 2];
    c_to_pstr(names[i], name);
    const uint16_t subs[1] = {i};
    if (!val_array_set_string(v, subs, name)) {
      val_clear(v);
      val_set_error(v, ERR_OUT_OF_MEMORY);
      return;
    }
  }
}

ValueRecord *printer_fonts_function(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *v = vstack_push(top);
  if (v != nullptr) printer_fonts(v);
  return v;
}

// The sizes the display offers the font in, looked up in the event
// window's port: an array, or 0 for scalable fonts.
void screen_sizes(const LenString *name, ValueRecord *v) {
  PortSwitch port_switch;
  port_switch.to(find_window(WIN_SELECT_ACTIVE));
  int32_t count = 0;
  int16_t *sizes = xfont_sizes(name, &count);
  if (count < 0) {
    val_set_error(v, ERR_NO_FONT_ANSWER);
  } else if (sizes == nullptr) {
    val_set_error(v, ERR_OUT_OF_MEMORY);
  } else if (count == 1 && sizes[0] == 0) {
    v->number = 0;
  } else {
    const uint16_t extents[1] = {static_cast<uint16_t>(count)};
    if (count > ARRAY_MAX_EXTENT || !val_make_array(v, 1, extents)) {
      val_set_error(v, ERR_OUT_OF_MEMORY);
    } else {
      for (uint16_t i = 0; i < count; i++) {
        const double points = sizes[i];
        const uint16_t subs[1] = {i};
        val_array_set_number(v, subs, &points);
      }
    }
  }
  mem_free_and_null(&sizes);
}

// Id 121: font name and mode. The mode is checked first.
ValueRecord *font_info(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = top - 1;
  if (!val_fetch_int16s(top, 1)) {
    const int code = top->error;
    vm_pop_values(top, 2, 1);
    val_set_error(first, code);
    return first;
  }
  const int mode = vm_int16_args[0];
  vm_pop_values(top, 1, 1);
  if (mode < INFO_PRINTER || mode > INFO_PITCH) {
    vm_release_value(first);
    val_set_error(first, ERR_BAD_ITEM_CODE);
    return first;
  }
  if (!val_fetch_strings(first, 1)) return first;
  LenString name[PSTR_MAX_LEN + 2];
  pstr_copy_n(name, vm_text_args[0], PSTR_MAX_LEN);
  vm_release_value(first);
  val_clear(first);
  if (name[0] == 0) {
    val_set_error(first, ERR_NO_FONT_ANSWER);
  } else if (mode == INFO_PRINTER) {
    const int match = printer_font_match(name);
    if (match < 0) {
      val_set_error(first, ERR_NO_FONT_ANSWER);
    } else {
      first->number = match == PRINTER_EXACT ? 3 : 2;
    }
  } else if (mode == INFO_SIZES) {
    screen_sizes(name, first);
  } else {
    first->number = font_allowed_styles(name);
  }
  return first;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_TEXT_WIDTH), text_width},
    {row(FN_PRINTER_FONTS), printer_fonts_function},
    {row(FN_FONT_INFO), font_info},
};

}  // namespace

const FunctionList font_function_list = {rows, std::size(rows)};
