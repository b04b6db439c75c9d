// The scroll bar control (type 4): two arrow buttons, a trough and a
// thumb. Its tail: reals value, minimum, maximum, line step, page step and
// range; the state byte (SCROLLBAR_* flags).
#include <cmath>
#include <initializer_list>

#include "foundation/precondition.h"
#include "graphics/device.h"
#include "graphics/styled_frame.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_arrows.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_track.h"
#include "objects/scrollbar.h"

// Turns a bar's value into rectangles for its arrows, trough and thumb, and turns pointer events
// back into value changes. scrollbar_layout derives the geometry from the content rectangle and
// the reals, so the drawing and event entry points run it first. A press records in the state byte
// which part is held; motion acts on that part and release clears it. Redraws go through the
// notifier, whose callbacks take only the bar, so the wanted thumb offset and the drawn arrow
// looks are kept in file-level variables.
int16_t scrollbar_proportional_default = 1;

namespace {

// RANGE is read as stored and is not derived here from MINIMUM and MAXIMUM, so code that changes
// the limits must keep it in step.
enum { VALUE, MINIMUM, MAXIMUM, LINE, PAGE, RANGE };

// The thumb offset the last scroll or drag asks the thumb mover for
// (negative: none), and the value a thumb drag began with.
int32_t requested_offset = -1;
// One copy serves all bars, so it is valid only for the drag begun by the latest thumb press.
double held_value = 0;
// The pressed look last drawn at the first and at the second arrow.
int drawn_pressed[2] = {0, 0};

// The flag is set by scrollbar_layout, so the helpers that depend on direction need a layout
// first.
bool vertical(const ControlRecord *bar) { return (bar->tail_byte & SCROLLBAR_VERTICAL) != 0; }
// Rectangles are ordered top, left, bottom, right, so these two give the indexes of the edges
// along the bar.
int lead_edge(const ControlRecord *bar) { return vertical(bar) ? 0 : 1; }
int trail_edge(const ControlRecord *bar) { return vertical(bar) ? 2 : 3; }
int32_t along(const ControlRecord *bar, int32_t v, int32_t h) { return vertical(bar) ? v : h; }

bool empty_range(const ControlRecord *bar) {
  // The absolute value lets a descending range count as a real one. Layout and scrolling test this
  // before they divide by the range.
  return std::fabs(bar->reals[RANGE]) <= TRACK_RANGE_EPSILON;
}

void place_arrows(ControlRecord *bar, int32_t t) {
  const int32_t *b = bar->content_rect;
  int32_t(*p)[4] = bar->part_rects;
  // The gaps grow with the zoom. For a horizontal bar 200 wide with t 16 at scale 1, the arrows
  // cover 0 to 15 and 185 to 200 and the track runs from 17 to 183.
  int32_t z1 = zoom_scale(1), z2 = zoom_scale(2);
  if (!vertical(bar)) {
    track_refresh_shade(bar);
    track_set_rect(p[PART_ARROW_BACK], b[0], b[1], b[2], b[1] + t - z1);
    track_set_rect(p[PART_ARROW_AHEAD], b[0], b[3] - t + z1, b[2], b[3]);
    track_set_rect(p[PART_TRACK], b[0], p[PART_ARROW_BACK][3] + z2, b[2],
                   p[PART_ARROW_AHEAD][1] - z2);
    return;
  }
  track_set_rect(p[PART_ARROW_BACK], b[0], b[1] - 1, b[0] + t - z1, b[3] + 1);
  track_set_rect(p[PART_ARROW_AHEAD], b[2] - t + z1, b[1] - 1, b[2], b[3] + 1);
  track_set_rect(p[PART_TRACK], p[PART_ARROW_BACK][2] + z2, b[1], p[PART_ARROW_AHEAD][0] - z2,
                 b[3]);
}

// The proportional thumb's length over `travel` pixels.
int32_t proportional_length(const ControlRecord *bar, int32_t travel) {
  // With LIST_PAGE, page 9 and range 30 give 10/40 of the travel, so 160 pixels make a thumb of
  // 40; without it, 9/30 gives 48. When page equals range, the thumb stops one pixel short, so
  // some travel remains.
  double page = bar->reals[PAGE], range = bar->reals[RANGE], fraction;
  if (bar->tail_byte & SCROLLBAR_LIST_PAGE)
    fraction = (page + 1) / (range + page + 1);
  else if (range == page)
    return travel - 1;
  else
    fraction = page / range;
  double length = travel * fraction + 0.5;
  // Written as a negated test so that a NaN also ends here. The upper limit is applied before the
  // cast, which keeps a huge value from overflowing the integer.
  if (!(length > 0)) return 0;
  return length > travel ? travel : static_cast<int32_t>(length);
}

// The page areas either side of the thumb, the thumb first.
void place_thumb(ControlRecord *bar, int32_t lead) {
  int32_t(*p)[4] = bar->part_rects;
  int l = lead_edge(bar), t = trail_edge(bar);
  // Starting from copies of the track gives all three parts its cross edges, so only the edges
  // along the bar need setting, whichever way it runs.
  for (int part : {PART_THUMB, PART_PAGE_BACK, PART_PAGE_AHEAD})
    for (int i = 0; i < 4; i++) p[part][i] = p[PART_TRACK][i];
  p[PART_THUMB][l] = lead;
  p[PART_THUMB][t] = lead + bar->thumb_length;
  p[PART_PAGE_BACK][t] = lead;
  p[PART_PAGE_AHEAD][l] = lead + bar->thumb_length;
}

int32_t thickness(const ControlRecord *bar) {
  const int32_t *b = bar->content_rect;
  // The size across the bar goes through twips into pixels along it, which keeps the arrows square
  // where the two resolutions differ.
  if (vertical(bar)) return track_px(track_twips(b[3] - b[1], false), true);
  return track_px(track_twips(b[2] - b[0], true), false);
}

int redraw_arrow(ControlRecord *bar, int which, int pressed) {
  int32_t *r = bar->part_rects[which == 0 ? PART_ARROW_BACK : PART_ARROW_AHEAD];
  // Recorded on each draw, because show_arrow compares against it to skip needless redraws.
  drawn_pressed[which] = pressed;
  if (vertical(bar))
    (which == 0 ? draw_arrow_up : draw_arrow_down)(bar, r, pressed);
  else
    (which == 0 ? draw_arrow_left : draw_arrow_right)(bar, r, pressed);
  return 0;
}

int draw_first_arrow(ControlRecord *bar, const int32_t *) {
  scrollbar_layout(bar);
  return redraw_arrow(bar, 0, (bar->tail_byte & SCROLLBAR_FIRST_ARROW) != 0);
}

int draw_second_arrow(ControlRecord *bar, const int32_t *) {
  scrollbar_layout(bar);
  return redraw_arrow(bar, 1, (bar->tail_byte & SCROLLBAR_SECOND_ARROW) != 0);
}

// The arrow's look follows `pressed` when it differs from what was drawn.
void show_arrow(ControlRecord *bar, int which, int pressed, ControlDrawHook notifier) {
  // Without a notifier nothing is drawn and the recorded look stays as it was.
  if (notifier == nullptr || drawn_pressed[which] == pressed) return;
  int flag = which == 0 ? SCROLLBAR_FIRST_ARROW : SCROLLBAR_SECOND_ARROW;
  uint8_t kept = bar->tail_byte;
  // The callback reads the look from the state byte, so the flag is changed just for the call.
  // Restoring it afterwards keeps the arrow held while the pointer is off it; the notifier must
  // therefore call back before it returns.
  bar->tail_byte = static_cast<uint8_t>(pressed ? kept | flag : kept & ~flag);
  notifier(which == 0 ? draw_first_arrow : draw_second_arrow, bar);
  bar->tail_byte = kept;
}

void draw_thumb(ControlRecord *bar) {
  const int32_t(*p)[4] = bar->part_rects;
  int l = lead_edge(bar);
  int32_t gap = p[PART_ARROW_AHEAD][l] - p[PART_ARROW_BACK][trail_edge(bar)];
  // Too little room between the arrows: no thumb face is drawn.
  if (gap < zoom_scale(5)) return;
  // With no thumb, the whole track is drawn as one raised face.
  const int32_t *r = bar->thumb_length > 0 ? p[PART_THUMB] : p[PART_TRACK];
  ColorSpec fill[2] = {bar->shade_colour, bar->shade_source};
  fill[0].flag = PATTERN_EMPTY;
  const ColorSpec line[2] = {bar->frame_style.line, bar->frame_style.line_background};
  const Rect face{r[0], r[1], r[2], r[3]};
  gfx_draw_bevel_rect(&face, fill, line, 0, 0);
  if (bar->active_state) {
    int32_t z3 = zoom_scale(3);
    ctl_draw_focus_frame(bar, r[0] + z3, r[1] + z3, r[2] - z3, r[3] - z3, 1);
  }
}

int draw_track(ControlRecord *bar, const int32_t *) {
  scrollbar_layout(bar);
  const int32_t *t = bar->part_rects[PART_TRACK];
  // The trough goes first, as the thumb is painted over it.
  track_fill_trough(bar, t[0], t[1], t[2], t[3]);
  draw_thumb(bar);
  return 0;
}

int move_thumb(ControlRecord *bar, const int32_t *) {
  // Callers store the new value after notifying, so this layout still finds the thumb at its old
  // place while requested_offset names the new one.
  scrollbar_layout(bar);
  if (bar->thumb_length == 0) return 0;
  track_move_thumb(bar, requested_offset, bar->thumb_length, vertical(bar));
  return 0;
}

// The thumb's leading edge `offset` pixels into the travel, as a value.
double value_at(const ControlRecord *bar, int32_t offset) {
  // The offset is held to the travel, which must not be zero. With travel 150, minimum 0 and range
  // 100, offset 75 gives 50.
  if (offset < 0) offset = 0;
  if (offset > bar->travel) offset = bar->travel;
  return offset * bar->reals[RANGE] / bar->travel + bar->reals[MINIMUM];
}

void drag_thumb(ControlRecord *bar, int32_t v, int32_t h, ControlDrawHook notifier) {
  // A pointer too far from the bar puts back the value held at the press. The drag flag stays set,
  // so coming near again resumes the drag.
  if (!track_pointer_near(bar, v, h)) {
    scrollbar_scroll_by(bar, held_value - bar->reals[VALUE], notifier);
    return;
  }
  // Subtracting the grab offset keeps the thumb from jumping to the pointer: at 90, grabbed 5
  // pixels in, on a track starting at 17, the offset is 68.
  int32_t offset =
      along(bar, v, h) - bar->grab_offset - bar->part_rects[PART_TRACK][lead_edge(bar)];
  // Held at zero because a negative request means none.
  requested_offset = offset < 0 ? 0 : offset;
  if (notifier != nullptr) notifier(move_thumb, bar);
  bar->reals[VALUE] = value_at(bar, offset);
}

// Paging goes on while the pointer stays on its side of the thumb.
void follow_paging(ControlRecord *bar, int32_t v, int32_t h, int modifiers,
                   ControlDrawHook notifier) {
  bool back = (bar->tail_byte & SCROLLBAR_PAGE_BACK) != 0;
  int32_t at = along(bar, v, h);
  const int32_t *thumb = bar->part_rects[PART_THUMB];
  // Once the thumb reaches the pointer this turns false and paging stops, so the thumb does not
  // run past and back.
  bool beside = back ? at < thumb[lead_edge(bar)] : at > thumb[trail_edge(bar)];
  if ((modifiers & 0x20) && beside) {
    scrollbar_scroll_by(bar, back ? -bar->reals[PAGE] : bar->reals[PAGE], notifier);
    return;
  }
  if (notifier != nullptr) notifier(draw_track, bar);
}

}  // namespace

void scrollbar_layout(ControlRecord *bar) {
  PRECONDITION(bar != nullptr);
  const int32_t *b = bar->content_rect;
  // Compared in twips, so the real proportions decide rather than pixel counts; a square bar
  // counts as vertical. The flag must be set before the helpers below read it.
  bool tall = track_twips(b[2] - b[0], true) >= track_twips(b[3] - b[1], false);
  bar->tail_byte = static_cast<uint8_t>(tall ? bar->tail_byte | SCROLLBAR_VERTICAL
                                             : bar->tail_byte & ~SCROLLBAR_VERTICAL);
  int32_t t = thickness(bar);
  place_arrows(bar, t);
  int32_t(*p)[4] = bar->part_rects;
  int l = lead_edge(bar), tr = trail_edge(bar);
  bar->travel = p[PART_TRACK][tr] - p[PART_TRACK][l];
  bar->thumb_length = 0;
  if (t >= bar->travel) {
    // Too thick for a thumb: the arrows share the bar half and half.
    int32_t middle = (b[l] + b[tr]) / 2;
    p[PART_ARROW_BACK][tr] = middle;
    p[PART_ARROW_AHEAD][l] = middle;
    // A travel of 1 rather than 0 keeps the arrows working, since press and scrolling give up at
    // 0. The thumb length stays 0, so there is nothing to drag.
    bar->travel = 1;
    place_thumb(bar, p[PART_TRACK][l]);
    return;
  }
  double page = bar->reals[PAGE], range = bar->reals[RANGE];
  // No range, or a page larger than the range outside list paging: zero travel makes the bar
  // ignore presses, motion and scrolling. The negated comparison catches NaN as well.
  if (empty_range(bar) || (!(bar->tail_byte & SCROLLBAR_LIST_PAGE) && !(page <= range))) {
    bar->travel = 0;
    place_thumb(bar, p[PART_TRACK][l]);
    return;
  }
  int32_t length = t;
  if (bar->tail_byte & SCROLLBAR_PROPORTIONAL) {
    length = proportional_length(bar, bar->travel);
    // The thumb is never shorter than the bar is thick, however small the page.
    if (length < t) length = t;
  }
  bar->thumb_length = length;
  // From here travel means the free room for the leading edge. A track of 166 with a thumb of 16
  // leaves 150, so value 25 in a range of 100 from 0 gives offset 38 after rounding.
  bar->travel -= length;
  int32_t offset =
      static_cast<int32_t>((bar->reals[VALUE] - bar->reals[MINIMUM]) * bar->travel / range + 0.5);
  place_thumb(bar, p[PART_TRACK][l] + offset);
}

void scrollbar_scroll_by(ControlRecord *bar, double delta, ControlDrawHook notifier) {
  PRECONDITION(bar != nullptr);
  scrollbar_layout(bar);
  if (bar->travel == 0 || empty_range(bar)) return;
  // The limits may be stored in either order; the value is clamped between the smaller and the
  // larger.
  double lo = std::fmin(bar->reals[MINIMUM], bar->reals[MAXIMUM]);
  double hi = std::fmax(bar->reals[MINIMUM], bar->reals[MAXIMUM]);
  double old = bar->reals[VALUE], value = std::fmin(std::fmax(old + delta, lo), hi);
  if (notifier != nullptr && bar->thumb_length > 0 &&
      std::fabs(value - old) > TRACK_RANGE_EPSILON) {
    // The thumb is moved before the value is stored, as move_thumb lays the bar out from the old
    // value. Without a thumb or a visible change, only the value is stored.
    requested_offset = track_offset_of(value, bar->reals[MINIMUM], bar->reals[RANGE], bar->travel);
    notifier(move_thumb, bar);
  }
  bar->reals[VALUE] = value;
}

void scrollbar_draw(ControlRecord *bar) {
  // Comes first because its layout places the arrows drawn next.
  draw_track(bar, nullptr);
  if (vertical(bar)) {
    redraw_arrow(bar, 0, (bar->tail_byte & SCROLLBAR_FIRST_ARROW) != 0);
    redraw_arrow(bar, 1, (bar->tail_byte & SCROLLBAR_SECOND_ARROW) != 0);
  } else {
    redraw_arrow(bar, 1, (bar->tail_byte & SCROLLBAR_SECOND_ARROW) != 0);
    redraw_arrow(bar, 0, (bar->tail_byte & SCROLLBAR_FIRST_ARROW) != 0);
  }
}

void scrollbar_press(ControlRecord *bar, int32_t v, int32_t h, int, ControlDrawHook notifier) {
  scrollbar_layout(bar);
  if (bar->travel == 0) return;
  const int32_t(*p)[4] = bar->part_rects;
  double delta;
  // The arrows are tested before the missing-thumb case, so a bar too short for a thumb can still
  // step by lines.
  if (track_holds(p[PART_ARROW_BACK], v, h)) {
    bar->tail_byte |= SCROLLBAR_FIRST_ARROW;
    show_arrow(bar, 0, 1, notifier);
    delta = -bar->reals[LINE];
  } else if (track_holds(p[PART_ARROW_AHEAD], v, h)) {
    bar->tail_byte |= SCROLLBAR_SECOND_ARROW;
    show_arrow(bar, 1, 1, notifier);
    delta = bar->reals[LINE];
  } else if (bar->thumb_length == 0) {
    return;
  } else if (track_holds(p[PART_THUMB], v, h)) {
    bar->tail_byte |= SCROLLBAR_DRAGGING;
    // A thumb press changes no value; it only records what drag_thumb needs to follow the pointer
    // or return to the start.
    held_value = bar->reals[VALUE];
    bar->grab_offset = along(bar, v, h) - p[PART_THUMB][lead_edge(bar)];
    return;
  } else if (along(bar, v, h) < p[PART_THUMB][lead_edge(bar)]) {
    bar->tail_byte |= SCROLLBAR_PAGE_BACK;
    delta = -bar->reals[PAGE];
  } else {
    bar->tail_byte |= SCROLLBAR_PAGE_AHEAD;
    delta = bar->reals[PAGE];
  }
  scrollbar_scroll_by(bar, delta, notifier);
}

void scrollbar_motion(ControlRecord *bar, int32_t v, int32_t h, int modifiers,
                      ControlDrawHook notifier) {
  scrollbar_layout(bar);
  if (bar->travel == 0) return;
  uint8_t state = bar->tail_byte;
  if (state & SCROLLBAR_DRAGGING) {
    // Dragging ignores events with modifier bit 0x20, while held arrows and paging step only on
    // events that have it.
    if (!(modifiers & 0x20)) drag_thumb(bar, v, h, notifier);
    return;
  }
  for (int which = 0; which < 2; which++) {
    int flag = which == 0 ? SCROLLBAR_FIRST_ARROW : SCROLLBAR_SECOND_ARROW;
    if (!(state & flag)) continue;
    bool inside =
        track_holds(bar->part_rects[which == 0 ? PART_ARROW_BACK : PART_ARROW_AHEAD], v, h);
    // Off the arrow it is shown released and stepping pauses, but its flag stays in the state
    // byte, so moving back resumes.
    show_arrow(bar, which, inside, notifier);
    if (inside && (modifiers & 0x20))
      scrollbar_scroll_by(bar, which == 0 ? -bar->reals[LINE] : bar->reals[LINE], notifier);
    return;
  }
  if (state & (SCROLLBAR_PAGE_BACK | SCROLLBAR_PAGE_AHEAD))
    follow_paging(bar, v, h, modifiers, notifier);
}

void scrollbar_release(ControlRecord *bar, int32_t, int32_t, int, ControlDrawHook notifier) {
  scrollbar_layout(bar);
  // Unlike press and motion, release does not stop at zero travel, so a hold ends even if the bar
  // became inert meanwhile.
  uint8_t &state = bar->tail_byte;
  if (state & SCROLLBAR_FIRST_ARROW) {
    state &= static_cast<uint8_t>(~SCROLLBAR_FIRST_ARROW);
    // Draws nothing if the pointer had already left the arrow, as its released look was shown
    // then.
    show_arrow(bar, 0, 0, notifier);
  } else if (state & SCROLLBAR_SECOND_ARROW) {
    state &= static_cast<uint8_t>(~SCROLLBAR_SECOND_ARROW);
    show_arrow(bar, 1, 0, notifier);
  } else if (state & (SCROLLBAR_PAGE_BACK | SCROLLBAR_PAGE_AHEAD)) {
    state &= static_cast<uint8_t>(~(SCROLLBAR_PAGE_BACK | SCROLLBAR_PAGE_AHEAD));
    if (notifier != nullptr) notifier(draw_track, bar);
  } else {
    // drag_thumb has already stored the value, so ending a drag only clears the flag.
    state &= static_cast<uint8_t>(~SCROLLBAR_DRAGGING);
  }
}
