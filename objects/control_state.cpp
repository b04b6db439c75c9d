// The state a window changes on its controls: content rectangle, active
// look, keyboard focus and the push buttons' two frame styles.
#include <cstring>

#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/control_clip_impl.h"
#include "objects/control_ops.h"
#include "shell/window_registry.h"

namespace {

// The push buttons' frames: the default button's is thicker.
BorderStyle button_style(int default_look) {
  // Both looks start from the default frame style and differ in line_width alone, which
  // ctl_has_default_style relies on.
  BorderStyle style = ctl_default_frame_style();
  style.line_width = default_look != 0 ? 15 : 5;
  return style;
}

}  // namespace

void ctl_copy_button_style(ControlRecord *button, int default_look) {
  button->frame_style = button_style(default_look);
}

// Compares the whole style, so a button with the thick line but another colour does not count.
bool ctl_has_default_style(const ControlRecord *button) {
  BorderStyle style = button_style(1);
  return std::memcmp(&button->frame_style, &style, sizeof style) == 0;
}

int ctl_run_in_port(ControlDrawFn draw, WindowRecord *window, ControlRecord *control,
                    const int32_t (*rects)[4]) {
  // Bit 0x4000 must be set and both bits of 0x0050 clear: flags of 0x4010 make the window
  // unusable.
  bool usable = window != nullptr && (window->flags & 0x4050) == 0x4000;
  device_set_port(usable ? window : nullptr);
  const int32_t *place = rects[0];
  const int32_t *visible = rects[1];
  if (!usable) {
    ctl_set_bounds(control, place[0], place[1], place[2], place[3]);
    return 0;
  }
  // When the visible area already awaits painting, it is invalidated instead of drawn now, and
  // draw is not called.
  bool pending = update_ops != nullptr && update_ops->needs_paint != nullptr &&
                 update_ops->needs_paint(visible[0], visible[1], visible[2], visible[3]);
  if (draw == nullptr || pending) {
    if (update_ops != nullptr)
      update_ops->invalidate(visible[0], visible[1], visible[2], visible[3]);
    return 0;
  }
  // The visible rectangle is in window coordinates, so it is clipped before the origin moves. Then
  // the control sits at zero: a place of 40, 100, 60, 300 becomes 0, 0, 20, 200.
  ctl_clip_push(visible);
  ctl_move_origin(place[0], place[1]);
  ctl_set_bounds(control, 0, 0, place[2] - place[0], place[3] - place[1]);
  ctl_clip_more(control->content_rect);
  int result = draw(control, control->content_rect);
  // Undone in reverse order. The control keeps its zero-based bounds afterwards.
  ctl_move_origin(-place[0], -place[1]);
  ctl_clip_pop();
  return result;
}

// An attached part runs where its host lies: the host is placed first.
int ctl_place_attached_part(ControlDrawFn draw, ControlRecord *control, ControlRecord *host,
                            WindowRecord *window, const int32_t (*rects)[4]) {
  // Accepts a control that is its own host or the part its host holds; any other pair gives 0 and
  // nothing is touched.
  if (control != host && (host == nullptr || host->part != control)) return 0;
  if (control == host) {
    ctl_run_in_port(draw, window, control, rects);
    return 1;
  }
  const int32_t *place = rects[0];
  ctl_set_bounds(host, place[0], place[1], place[2], place[3]);
  if (host->type == CONTROL_EMBEDDED_TEXT) ctl_sync_text_style(host);
  if (host->type == CONTROL_LIST_BOX) listbox_layout(host);
  // Read only now, because placing and laying out the host may move the part. The visible
  // rectangle stays the caller's.
  const int32_t part_rects[2][4] = {{control->content_rect[0], control->content_rect[1],
                                     control->content_rect[2], control->content_rect[3]},
                                    {rects[1][0], rects[1][1], rects[1][2], rects[1][3]}};
  // The draw's result is dropped: 1 means the pair was accepted, not that anything was drawn.
  ctl_run_in_port(draw, window, control, part_rects);
  return 1;
}
