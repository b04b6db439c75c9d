// The colour functions of scripts: conversions between RGB and hue,
// saturation and value, the complement, the colour last chosen in the
// colour mixer, the colours of the front window's selection and of the
// event window, and the default colour.
#include "shell/colour_functions.h"

#include <cmath>
#include <iterator>

#include "data/messages.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/value_stack.h"
#include "graphics/colour_alloc.h"
#include "objects/control.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/window_state.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/view_command.h"
#include "shell/colour_mixer.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

namespace {

enum : int {
  FN_CHOSEN = 2,
  FN_HSV = 30,
  FN_HUE = 31,
  FN_SATURATION = 32,
  FN_VALUE = 33,
  FN_SELECTION = 103,
  FN_COMPLEMENT = 131,
  FN_WINDOW = 153,
  FN_DEFAULT = 154,
  FN_SELECTION_UNSET = 189,
};
constexpr uint32_t RGB_MASK = 0xFFFFFF;
constexpr double FULL_CIRCLE = 360;

uint32_t rgb_of(const uint8_t bytes[3]) {
  return bytes[0] | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16);
}

uint32_t default_colour() { return color_spec_rgb(new_document_text_color); }

// The colour of the event window: the default style's text colour of a
// worksheet's document, the text colour of a script editor.
void window_colour(ValueRecord *v) {
  WindowRecord *w = find_window(WIN_SELECT_ACTIVE);
  const int kind = w != nullptr ? win_kind(w) : -1;
  if (kind == WINDOW_KIND_WORKSHEET) {
    const WorksheetDocument *d = win_document(w);
    if (d == nullptr || d->formats == nullptr) {
      val_set_error(v, ERR_NO_DOCUMENT);
    } else {
      val_set_uint24(v, d->formats[0].text_color);
    }
    return;
  }
  const ControlRecord *box = kind == WINDOW_KIND_SCRIPT_EDITOR ? scriptwin_text_box(w) : nullptr;
  if (box == nullptr) {
    val_set_error(v, ERR_NO_WINDOW);
    return;
  }
  val_set_uint24(v, rgb_of(box->text_font.color));
}

ValueRecord *without_arguments(ValueRecord *top, const uint8_t **, int opcode) {
  ValueRecord *v = vstack_push(top);
  if (v == nullptr) return nullptr;
  FrontWindowState state{};
  uint8_t chosen[3];
  switch (opcode - OP_PAGE239_BASE) {
    case FN_CHOSEN:
      if (colour_mixer_result(chosen)) {
        val_set_uint24(v, rgb_of(chosen));
      } else {
        v->number = -1;
      }
      break;
    case FN_SELECTION:
      front_window_state(&state);
      val_set_uint24(v,
                     state.selection_color != nullptr ? *state.selection_color : default_colour());
      break;
    case FN_SELECTION_UNSET:
      front_window_state(&state);
      v->number = state.selection_color == nullptr || (*state.selection_color >> 24) != 0;
      break;
    case FN_WINDOW:
      window_colour(v);
      break;
    default:
      val_set_uint24(v, default_colour());
      break;
  }
  return v;
}

// Id 30: the hue taken round the circle; saturation and value 0 to 1.
ValueRecord *from_hsv(ValueRecord *top, const uint8_t **, int) {
  ValueRecord *first = top - 2;
  if (!val_fetch_numbers(first, 3)) {
    vm_pop_values(top, 2, 1);
    return first;
  }
  double hue = vm_num_args[0];
  const double saturation = vm_num_args[1];
  const double value = vm_num_args[2];
  vm_pop_values(top, 2, 1);
  if (!(saturation >= 0 && saturation <= 1 && value >= 0 && value <= 1)) {
    val_set_error(first, VALERR_INVALID);
    return first;
  }
  // Taken round in one step: a huge hue is as quick as a small one.
  hue = std::fmod(hue, FULL_CIRCLE);
  if (hue < 0) hue += FULL_CIRCLE;
  uint8_t rgb[3];
  hsv_to_rgb(hue, saturation, value, rgb);
  val_set_uint24(first, rgb_of(rgb));
  return first;
}

// Ids 31 to 33 and 131: one colour number.
ValueRecord *of_colour(ValueRecord *top, const uint8_t **, int opcode) {
  if (!val_fetch_ints(top, 1)) return top;
  const int32_t colour = vm_int_args[0];
  const int id = opcode - OP_PAGE239_BASE;
  if (id == FN_COMPLEMENT) {
    top->number = colour ^ static_cast<int32_t>(RGB_MASK);
    return top;
  }
  double hsv[3];
  rgb_to_hsv(static_cast<uint32_t>(colour) & RGB_MASK, &hsv[0], &hsv[1], &hsv[2]);
  top->number = hsv[id - FN_HUE];
  return top;
}

constexpr uint16_t row(int id) { return static_cast<uint16_t>(OP_PAGE239_BASE + id); }

const FunctionEntry rows[] = {
    {row(FN_CHOSEN), without_arguments},
    {row(FN_HSV), from_hsv},
    {row(FN_HUE), of_colour},
    {row(FN_SATURATION), of_colour},
    {row(FN_VALUE), of_colour},
    {row(FN_SELECTION), without_arguments},
    {row(FN_COMPLEMENT), of_colour},
    {row(FN_WINDOW), without_arguments},
    {row(FN_DEFAULT), without_arguments},
    {row(FN_SELECTION_UNSET), without_arguments},
};

}  // namespace

const FunctionList colour_function_list = {rows, std::size(rows)};
