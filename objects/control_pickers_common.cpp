// What the pickers share: the control's pens and fills, transparency and
// the typed-value dialogs.
#include "data/messages.h"
#include "formula/value_stack.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "graphics/device.h"
#include "objects/control_pickers_impl.h"
#include "objects/text_caret.h"
#include "script/run_script.h"

namespace {

constexpr int32_t FRAME_PEN_TWIPS = 20;
// The name of none in the list of missing values' names.
constexpr int NO_SELECTION_NAME = 2;

}  // namespace

int32_t picker_twips_h(int32_t pixels) { return text_pixels_to_twips(pixels, false); }

void picker_select_pen(const ControlRecord *control) {
  const BorderStyle &s = control->frame_style;
  if (dev_ops->set_pen != nullptr) dev_ops->set_pen(s.line, s.line_background, s.line_width);
}

void picker_select_fill(const ControlRecord *control) {
  const BorderStyle &s = control->frame_style;
  if (dev_ops->set_fill != nullptr) dev_ops->set_fill(s.fill, s.fill_background);
}

bool picker_transparent(const ControlRecord *control) {
  return control->frame_style.fill.flag == PATTERN_NONE;
}

bool picker_rounded(const ControlRecord *control) {
  return (border_flags(control->frame_style) & BORDER_ROUNDED) != 0;
}

void picker_shape(const ControlRecord *control, const int32_t rect[4], int frame) {
  // The device may lack either call. A missing one draws nothing; the other shape is not used in
  // its place.
  auto draw = picker_rounded(control) ? dev_ops->round_rect : dev_ops->rect;
  if (draw != nullptr) draw(rect[0], rect[1], rect[2], rect[3], 1, static_cast<int16_t>(frame));
}

void picker_frame_rect(const ControlRecord *control, const int32_t rect[4], int erase) {
  if (picker_transparent(control)) {
    ctl_invalidate(rect);
    return;
  }
  const BorderStyle &s = control->frame_style;
  if (erase != 0)
    ctl_frame_rect(rect, s.fill, s.fill_background, FRAME_PEN_TWIPS);
  else
    ctl_frame_rect(rect, ctl_font_colour(control->text_font), COLOR_WHITE, FRAME_PEN_TWIPS);
}

int32_t picker_truncate(double number) {
  // Written as a negated test so that NaN, which fails both comparisons, is caught too. The lower
  // bound itself is also refused; 2.9 gives 2 and -2.9 gives -2.
  if (!(number > -2147483648.0 && number < 2147483648.0)) return -1;
  return static_cast<int32_t>(number);
}

// Picks the third name of the list. For " a b c_d" the blanks at 3 and 5 raise the count to 2 and
// leave `at` at 5; the name then runs from 6 to 8 and comes out as "c d", length 3.
void picker_no_value_name(LenString out[PSTR_MAX_LEN + 2]) {
  const LenString *list = msg_lookup(MSG_NO_VALUE_NAMES);
  out[0] = 0;
  int name = 0, at = 1;
  // Names are separated by single blanks after the list's first character.
  for (int i = 2; i <= list[0]; i++) {
    // Each blank closes a name and `at` remembers it; the blank after the wanted name ends the
    // search with `at` still in front of that name.
    if (list[i] != ' ') continue;
    if (name == NO_SELECTION_NAME) break;
    name++;
    at = i;
  }
  // A list with too few names leaves the empty string set at the top.
  if (name != NO_SELECTION_NAME) return;
  int end = at + 1;
  while (end <= list[0] && list[end] != ' ') end++;
  out[0] = static_cast<uint8_t>(end - at - 1);
  // Blanks separate the names, so a blank within a name is stored as an underscore and turned back
  // here.
  for (int i = 0; i < out[0]; i++) out[i + 1] = list[at + 1 + i] == '_' ? ' ' : list[at + 1 + i];
}

int (*picker_script_runner)(const char *line) = run_script_text;

int picker_ask_number(const char *text, double *result) {
  // Clears any earlier result, so that a script line that leaves nothing cannot pass off an old
  // number as its answer.
  vm_set_result(0);
  const int ran = picker_script_runner(text);
  const bool number = ran != 0 && vm_result.tag == VAL_NUMBER;
  // On failure *result is not written, so the caller must test the return value before using it.
  if (number) *result = vm_result.number;
  // The answer has been copied out by now, so it does not linger as the script result.
  vm_set_result(0);
  return number ? 1 : 0;
}
