// The push button: its face, its drawing (title, border, centred label,
// focus frame around the label) and its pointer handlers, pressed while
// the pointer holds it down on the face.
#include <algorithm>

#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/fill_highlight.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_draw_impl.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"

namespace {

enum : int { PRESSED = 0 };         // tail word
// This rectangle is scratch: drawing the focus frame can lower its top edge, so code that needs
// the true face calls button_face_rect first.
enum : int { FACE = 0 };            // part rectangle
constexpr uint8_t FRAME_3D = 0x14;  // frame kind of three-dimensional borders
constexpr uint8_t FRAME_KIND = 0x1c;
// This bit lies outside the 0x1c mask, so adding it to a style leaves the frame kind unchanged.
constexpr uint8_t PRESSED_LOOK = 0x40;

bool pressed(const ControlRecord *b) { return b->tail[PRESSED] != 0; }

// The face is worked out afresh, since the stored rectangle may be the one cut down for the focus
// frame. All four edges count as inside: with a bottom edge of 30, v = 30 hits and v = 31 misses.
bool on_face(ControlRecord *button, int32_t v, int32_t h) {
  button_face_rect(button);
  const int32_t *r = button->part_rects[FACE];
  return v >= r[0] && v <= r[2] && h >= r[1] && h <= r[3];
}

int draw_button_op(ControlRecord *button, const int32_t *) {
  ctl_draw_button(button);
  return 0;
}

// Returning when nothing changes avoids a redraw on every pointer move. The new state is stored
// before the notifier runs, because the drawing reads it; with no notifier the state changes
// silently.
void set_pressed(ControlRecord *button, bool down, ControlDrawHook notifier) {
  if (pressed(button) == down) return;
  button->tail[PRESSED] = down ? 1 : 0;
  if (notifier != nullptr) notifier(draw_button_op, button);
}

// Works on a copy, so the control's own font keeps its colour. A pressed label takes the selection
// colour, but with a 3D frame it keeps its own on a colour port and turns white elsewhere.
TextStyle label_font(const ControlRecord *b) {
  TextStyle font = b->text_font;
  if (!pressed(b)) return font;
  ColorSpec colour = ui_colors.select_foreground.color;
  if ((b->frame_style.fill_background.flag & FRAME_KIND) == FRAME_3D) {
    if (ctl_colour_port()) return font;
    colour = COLOR_WHITE;
  }
  font.color[0] = colour.red, font.color[1] = colour.green, font.color[2] = colour.blue;
  return font;
}

// The focus frame hugs the label inside the face.
void draw_focus(ControlRecord *b, int32_t ascent, int32_t descent, int32_t width) {
  button_focus_rect(b);
  const int32_t *f = b->part_rects[FACE];
  int32_t cv = (f[0] + f[2]) / 2, ch = (f[1] + f[3]) / 2;
  // The frame is centred on the face and clamped to it. For a face of 0, 0, 40, 100 with ascent
  // 10, descent 4 and width 50 it runs from 14, 24 to 27, 76.
  int32_t top = std::max(f[0], cv - ((ascent + 1) / 2 + 1));
  int32_t left = std::max(f[1], ch - ((width + 1) / 2 + 1));
  int32_t right = std::min(f[3], ch + (width + 1) / 2 + 1);
  int32_t bottom = std::min(f[2], cv + (ascent + 1) / 2 + 1 + (descent + 1) / 2 - 1);
  ctl_draw_focus_frame(b, top, left, bottom, right, 1);
}

}  // namespace

// Takes the insets off the content rectangle, then gives the border's line width back on each
// side. Insets of 4 and a line of 1 pixel move each edge in by 3.
void button_face_rect(ControlRecord *button) {
  Rect in = ctl_insets(button);
  int32_t dh = ctl_px(button->frame_style.line_width), dv = ctl_py(button->frame_style.line_width);
  const int32_t *c = button->content_rect;
  int32_t *f = button->part_rects[FACE];
  f[0] = c[0] + in.top - dv, f[1] = c[1] + in.left - dh;
  f[2] = c[2] - in.bottom + dv, f[3] = c[3] - in.right + dh;
}

void button_focus_rect(ControlRecord *button) {
  button_face_rect(button);
  int32_t below_title = button->content_rect[0] + ctl_title_height(button);
  if (button->part_rects[FACE][0] < below_title) button->part_rects[FACE][0] = below_title;
}

void ctl_draw_button(ControlRecord *button) {
  if (dev_ops == nullptr || dev_ops->rect == nullptr) return;
  // The steps below shrink this copy; the control's content rectangle stays as it is.
  int32_t r[4] = {button->content_rect[0], button->content_rect[1], button->content_rect[2],
                  button->content_rect[3]};
  ctl_draw_title(button, r);
  BorderStyle style = button->frame_style;
  if (pressed(button)) style.fill_background.flag |= PRESSED_LOOK;
  if (dev_ops->styled_frame != nullptr) dev_ops->styled_frame(&style, r[0], r[1], r[2], r[3]);
  Rect in = ctl_insets(button);
  r[0] += in.top, r[1] += in.left, r[2] -= in.bottom, r[3] -= in.right;
  int32_t ascent = 0, descent = 0, width = 0, start = r[1], base = r[0];
  bool labelled = ctl_label_shown(button);
  if (labelled) {
    ctl_clip_push(r);
    // The font must be selected before the measuring calls that follow, which depend on it.
    ctl_select_font(label_font(button));
    ascent = ctl_metric(dev_ops->font_ascent), descent = ctl_metric(dev_ops->font_descent);
    width = ctl_text_width(button->label);
    // Between 0 and 100, a label 30 wide starts at 50 - 15 = 35.
    start = (r[1] + r[3]) / 2 - width / 2;
    base = (r[0] + r[2]) / 2 + ascent / 2 - 1;
    draw_label_mnemonic(base, start, button->label, button->mnemonic_positions[0]);
    ctl_clip_pop();
  }
  if ((button->flags & CONTROL_DIMMED) != 0) {
    if (labelled) {
      // The highlight reaches one pixel past the label on each side. A dimmed button gets this
      // instead of a focus frame, even when it is active.
      int32_t top = base - ascent - 1;
      gfx_fill_rect_highlight(top, start - 1, top + ctl_metric(dev_ops->font_height) + 2,
                              start - 1 + width + 2);
    } else {
      gfx_fill_rect_highlight(r[0], r[1], r[2], r[3]);
    }
  } else if (button->active_state != 0 &&
             !(pressed(button) &&
               (button->frame_style.fill_background.flag & FRAME_KIND) == FRAME_3D)) {
    draw_focus(button, ascent, descent, width);
  }
}

// A press beside the face clears the state instead of leaving it as it was.
void button_press(ControlRecord *button, int32_t v, int32_t h, int, ControlDrawHook notifier) {
  set_pressed(button, on_face(button, v, h), notifier);
}

void button_motion(ControlRecord *button, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier) {
  // With this bit set the move is ignored and the button keeps its state.
  if ((modifiers & 0x20) == 0) set_pressed(button, on_face(button, v, h), notifier);
}

void button_release(ControlRecord *button, int32_t, int32_t, int, ControlDrawHook notifier) {
  set_pressed(button, false, notifier);
}
