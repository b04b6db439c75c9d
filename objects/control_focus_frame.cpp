// The dotted focus frame around part of a control, and its erasure.
#include <cstring>

#include "graphics/device.h"
#include "objects/control.h"
#include "objects/control_ops.h"

namespace {

// A pen width in twips, passed to set_pen unconverted.
constexpr int32_t FOCUS_PEN_TWIPS = 1;
constexpr uint8_t FOCUS_PATTERN = 4;

}  // namespace

void ctl_draw_focus_frame(ControlRecord *control, int32_t top, int32_t left, int32_t bottom,
                          int32_t right, int on) {
  if (dev_ops == nullptr || dev_ops->set_pen == nullptr || dev_ops->rect == nullptr) return;
  ColorSpec pen = COLOR_WHITE, background = COLOR_WHITE;
  if (on) {
    // The font's stored colour bytes supply red, green and blue; the fourth byte is then replaced
    // by the dot pattern, so whatever flag the font carried has no effect.
    std::memcpy(&pen, control->text_font.color, sizeof pen);
    pen.flag = FOCUS_PATTERN;
  } else if (control->type == CONTROL_LIST_BOX) {
    return;  // list rows draw over it
  } else if (control->frame_style.fill.flag != 0) {
    // Erasing draws the same outline again in the control's own fill. With a zero fill flag the
    // pen stays white on white.
    pen = control->frame_style.fill;
    background = control->frame_style.fill_background;
  }
  dev_ops->set_pen(pen, background, FOCUS_PEN_TWIPS);
  dev_ops->rect(top, left, bottom, right, 0, 1);
}
