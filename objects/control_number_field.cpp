// Number fields (type 6): a value shown by a number format in a one-line
// text box, with up and down arrows that step it between its limits. Its
// tail: reals value, minimum, maximum, step and (in memory) the value last
// shown; the format code, the down, up and text pressed words and the
// stepping direction (tail[0..4]); the text box as its part.
#include <cmath>
#include <cstring>

#include "formula/vm_math.h"
#include "foundation/chartables.h"
#include "foundation/intl.h"
#include "foundation/numtext.h"
#include "graphics/device.h"
#include "graphics/units.h"
#include "objects/control.h"
#include "objects/control_arrows.h"
#include "objects/control_handlers.h"
#include "objects/control_ops.h"
#include "objects/control_track.h"
#include "objects/number_field.h"
#include "objects/text_caret.h"
#include "objects/text_layout.h"

namespace {

// Indexes into reals, and below into tail. SHOWN is the value Escape returns to; the pressed words
// and DIRECTION carry a mouse press from one call to the next.
enum { VALUE, MINIMUM, MAXIMUM, STEP, SHOWN };
enum { FORMAT, DOWN_PRESSED, UP_PRESSED, TEXT_PRESSED, DIRECTION };
constexpr uint8_t TEXT_BOX_FRAME = 0x18;

double &value(ControlRecord *f) { return f->reals[VALUE]; }

// The text's number (0 without one).
double text_number(ControlRecord *box) {
  const char *cursor = text_real_chars(&box->text);
  double number = 0;
  if (cursor != nullptr) text_to_real(&cursor, &number);
  return number;
}

// The text engine's alignment code for the format's alignment bits.
int alignment_of(int16_t format) {
  // Both 0x0000 and 0x3000 give 3, so a format without alignment bits is set to the right.
  switch (format & 0x3000) {
    case 0x1000:
      return 1;
    case 0x2000:
      return 2;
    default:
      return 3;
  }
}

// Has the form the draw hook calls. It places the arrows anew and reads the pressed word when it
// runs, not when it was queued.
int draw_up(ControlRecord *f, const int32_t *) {
  ctl_sync_text_style(f);
  draw_arrow_up(f, f->part_rects[PART_ARROW_BACK], f->tail[UP_PRESSED] != 0);
  return 0;
}

int draw_down(ControlRecord *f, const int32_t *) {
  ctl_sync_text_style(f);
  draw_arrow_down(f, f->part_rects[PART_ARROW_AHEAD], f->tail[DOWN_PRESSED] != 0);
  return 0;
}

// The caller must have set the pressed word already, since draw_up and draw_down take the arrow's
// look from it. Without a notifier nothing is drawn.
void redraw_arrow(ControlRecord *f, bool up, ControlDrawHook notifier) {
  if (notifier != nullptr) notifier(up ? draw_up : draw_down, f);
}

// Tells whether the value had to move, so that numfield_press shows it again only then.
bool clamp_value(ControlRecord *f) {
  double before = value(f);
  if (value(f) < f->reals[MINIMUM]) value(f) = f->reals[MINIMUM];
  if (value(f) > f->reals[MAXIMUM]) value(f) = f->reals[MAXIMUM];
  return value(f) != before;
}

// The arrow frame: the field's frame style filled with its shade.
void draw_arrow_frame(ControlRecord *f, const int32_t r[4]) {
  if (dev_ops->styled_frame == nullptr) return;
  // The changes are made to a copy, so the field's own frame style stays as it is. The frame lies
  // two scaled units outside the arrow's rectangle.
  BorderStyle style = f->frame_style;
  style.fill = f->shade_colour;
  style.fill.flag = PATTERN_SOLID;
  style.fill_background = f->shade_source;
  style.fill_background.flag = TEXT_BOX_FRAME;
  int32_t z2 = zoom_scale(2);
  dev_ops->styled_frame(&style, r[0] - z2, r[1] - z2, r[2] + z2, r[3] + z2);
}

// The bounds test comes before the table lookup, since the key is its index. Keys 8 and 127 are
// backspace and delete; a minus sign is taken only where the minimum allows negative values.
bool accepted_editing_key(const ControlRecord *f, int key) {
  if (key >= 0 && key < 256 && (CharClassTable[key] & CC_DIGIT)) return true;
  if (key == intl.decimal_char || key == 8 || key == 127) return true;
  return key == '-' && f->reals[MINIMUM] < 0;
}

// ctl_sync_text_style runs this at nearly every call, so the text is marked stale only when
// something differed. Names are compared by content, and a field without a font name leaves the
// box's name alone.
void copy_font(ControlRecord *f, ControlRecord *box) {
  TextStyle &to = box->text_font;
  const TextStyle &from = f->text_font;
  bool changed = false;
  if (from.font_name != nullptr &&
      (to.font_name == nullptr || pstr_compare(from.font_name, to.font_name) != 0)) {
    changed = pstr_assign(&to.font_name, from.font_name) != 0;
  }
  if (std::memcmp(to.color, from.color, sizeof to.color) != 0 || to.size != from.size ||
      to.unused != from.unused || to.style_bits != from.style_bits) {
    std::memcpy(to.color, from.color, sizeof to.color);
    to.size = from.size;
    to.unused = from.unused;
    to.style_bits = from.style_bits;
    changed = true;
  }
  if (changed) box->text.flags |= TEXTF_STALE;
}

}  // namespace

// Callers must check for null: the field may be null or of another type, or have no part yet.
ControlRecord *numfield_text_box(ControlRecord *field) {
  if (field == nullptr || field->type != CONTROL_EMBEDDED_TEXT) return nullptr;
  return field->part;
}

void numfield_show_value(ControlRecord *field, ControlDrawHook hook) {
  ControlRecord *box = numfield_text_box(field);
  if (box == nullptr) return;
  LenString shown[256];
  shown[0] = 0;
  format_number(&field->reals[VALUE], shown, static_cast<uint16_t>(field->tail[FORMAT]), nullptr);
  // Noted before the early return below, so that SHOWN follows the value even when its text comes
  // out the same.
  field->reals[SHOWN] = field->reals[VALUE];
  const char *now = text_real_chars(&box->text);
  size_t length = now != nullptr ? std::strlen(now) : 0;
  // The first element of `shown` is its length and the characters follow. Equal text is not set
  // again, which spares a redraw.
  if (length == shown[0] && std::memcmp(now, shown + 1, length) == 0) return;
  // A hidden field still gets its new text, but without the hook, so nothing is drawn.
  bool hidden = (field->flags & CONTROL_HIDDEN) != 0;
  text_set_text(&box->text, reinterpret_cast<const char *>(shown + 1), shown[0],
                hidden ? nullptr : hook);
}

// Does nothing unless bit 0x20 is set in the modifiers: presses and scroll commands pass it
// themselves, motion passes on what it was given. DIRECTION must be set beforehand, nonzero for
// up.
void numfield_step(ControlRecord *field, int modifiers, ControlDrawHook notifier) {
  if (!(modifiers & 0x20)) return;
  double step = field->reals[STEP];
  if (field->tail[DIRECTION]) {
    // At the limit nothing happens. A step that would pass it stops there: value 9, step 4 and
    // maximum 10 give 13, then 10.
    if (!(value(field) < field->reals[MAXIMUM])) return;
    value(field) += step;
    if (value(field) > field->reals[MAXIMUM]) value(field) = field->reals[MAXIMUM];
  } else {
    if (!(value(field) > field->reals[MINIMUM])) return;
    value(field) -= step;
    if (value(field) < field->reals[MINIMUM]) value(field) = field->reals[MINIMUM];
  }
  numfield_show_value(field, notifier);
}

// Works out the arrows and the text box from the content rectangle {top, left, bottom, right}. The
// mouse, key and drawing functions call it first, because they test and draw the part rectangles
// it fills.
void ctl_sync_text_style(ControlRecord *field) {
  ControlRecord *box = numfield_text_box(field);
  const int32_t *b = field->content_rect;
  int32_t h = b[2] - b[0];
  int32_t z2 = zoom_scale(2);
  // Example with zoom_scale giving back its argument and a rectangle {0, 0, 40, 100}: half is 20 -
  // 5 = 15 and arrow_left is 83, so the up arrow is {2, 83, 17, 98} and the down arrow {23, 83,
  // 38, 98}.
  int32_t half = h / 2 - zoom_scale(h <= 50 ? 5 : 7);
  int32_t(*p)[4] = field->part_rects;
  int32_t arrow_left = b[3] - half - z2;
  const int32_t up[4] = {b[0] + z2, arrow_left, b[0] + z2 + half, b[3] - z2};
  const int32_t down[4] = {b[2] - z2 - half, arrow_left, b[2] - z2, b[3] - z2};
  std::memcpy(p[PART_ARROW_BACK], up, sizeof up);
  std::memcpy(p[PART_ARROW_AHEAD], down, sizeof down);
  // The arrows are placed by now, so a field without a text box can still be pressed.
  if (box == nullptr) return;
  ctl_copy_frame_colours(field, box);
  box->frame_style.fill_background.flag = TEXT_BOX_FRAME;
  int32_t line = dev_ops != nullptr && dev_ops->font_height != nullptr ? dev_ops->font_height() : 0;
  // Centres one text line between the arrows' outer edges. In the example above a line height of
  // 12 gives m = 20 and reach = 7, so the box runs from 11 to 29 and ends at 83 - 5 = 78 on the
  // right.
  int32_t m = (down[2] + up[0] + 1) / 2, reach = line / 2 + 1;
  int32_t right = arrow_left - zoom_scale(h <= 50 ? 5 : 9);
  ctl_set_bounds(box, m - reach - z2, b[1], m + reach + z2, right);
  copy_font(field, box);
  int align = alignment_of(field->tail[FORMAT]);
  // The wrap mode is set only when the alignment differs or wrapping is off, not at every call.
  if (box->text.rulers[box->text.cur_ruler].alignment != align || (box->text.flags & TEXTF_NO_WRAP))
    textbox_set_wrap_mode(&box->text, align, nullptr);
  box->text.flags &= static_cast<uint16_t>(~TEXTF_MODIFIED);
}

void numfield_draw(ControlRecord *field) {
  ctl_sync_text_style(field);
  ControlRecord *box = numfield_text_box(field);
  if (box == nullptr) return;
  // A value rounded by its format can differ from its own text each time; numfield_show_value then
  // finds the text equal and leaves it. No hook is passed, since the box is drawn below.
  if (real_compare_tolerant(text_number(box), value(field)) != 0)
    numfield_show_value(field, nullptr);
  if (dev_ops == nullptr) return;
  draw_arrow_frame(field, field->part_rects[PART_ARROW_BACK]);
  draw_arrow_up(field, field->part_rects[PART_ARROW_BACK], 0);
  draw_arrow_frame(field, field->part_rects[PART_ARROW_AHEAD]);
  draw_arrow_down(field, field->part_rects[PART_ARROW_AHEAD], 0);
  ctl_draw(box, nullptr);
}

void numfield_press(ControlRecord *field, int32_t v, int32_t h, int modifiers,
                    ControlDrawHook notifier) {
  ctl_sync_text_style(field);
  ControlRecord *box = numfield_text_box(field);
  field->tail[DIRECTION] = 0;
  // The value is brought within the limits before the press can step from it.
  if (clamp_value(field)) numfield_show_value(field, notifier);
  // A press in the text belongs to the text box until the release, wherever the pointer goes.
  if (box != nullptr && track_holds(box->content_rect, v, h)) {
    field->tail[TEXT_PRESSED] = 1;
    textbox_mouse_press(&box->text, v, h, modifiers, notifier);
    return;
  }
  // The down arrow is tried only when the up arrow was missed, and the direction follows the up
  // arrow.
  field->tail[UP_PRESSED] = track_holds(field->part_rects[PART_ARROW_BACK], v, h);
  field->tail[DIRECTION] = field->tail[UP_PRESSED];
  if (!field->tail[UP_PRESSED])
    field->tail[DOWN_PRESSED] = track_holds(field->part_rects[PART_ARROW_AHEAD], v, h);
  if (!field->tail[UP_PRESSED] && !field->tail[DOWN_PRESSED]) return;
  // The first step comes at once, whatever the modifiers; the arrow is then drawn pressed.
  numfield_step(field, 0x20, notifier);
  redraw_arrow(field, field->tail[DIRECTION] != 0, notifier);
}

void numfield_motion(ControlRecord *field, int32_t v, int32_t h, int modifiers,
                     ControlDrawHook notifier) {
  ctl_sync_text_style(field);
  ControlRecord *box = numfield_text_box(field);
  if (field->tail[TEXT_PRESSED]) {
    if (box != nullptr) textbox_mouse_drag(&box->text, v, h, modifiers, notifier);
    return;
  }
  field->tail[DIRECTION] = field->tail[UP_PRESSED];
  // Looks at the up arrow, then the down arrow, and the first one pressed settles the call. With
  // the pointer still on it the value steps; once the pointer has left, the arrow is let go and
  // drawn so.
  for (int up = 1; up >= 0; up--) {
    int16_t &pressed = field->tail[up ? UP_PRESSED : DOWN_PRESSED];
    if (!pressed) continue;
    if (track_holds(field->part_rects[up ? PART_ARROW_BACK : PART_ARROW_AHEAD], v, h)) {
      numfield_step(field, modifiers, notifier);
      return;
    }
    pressed = 0;
    redraw_arrow(field, up, notifier);
    return;
  }
  // No arrow is pressed here, so the pointer may slide onto one. It is then drawn pressed but
  // steps only at a later motion.
  field->tail[UP_PRESSED] = track_holds(field->part_rects[PART_ARROW_BACK], v, h);
  field->tail[DIRECTION] = field->tail[UP_PRESSED];
  if (field->tail[UP_PRESSED]) return redraw_arrow(field, true, notifier);
  field->tail[DOWN_PRESSED] = track_holds(field->part_rects[PART_ARROW_AHEAD], v, h);
  if (field->tail[DOWN_PRESSED]) redraw_arrow(field, false, notifier);
}

// Ends the press without a further step. Each pressed word is cleared before its redraw, so the
// arrow is drawn released; text under the mouse gets the last point as a drag.
void numfield_release(ControlRecord *field, int32_t v, int32_t h, int modifiers,
                      ControlDrawHook notifier) {
  ctl_sync_text_style(field);
  ControlRecord *box = numfield_text_box(field);
  field->tail[DIRECTION] = 0;
  if (field->tail[TEXT_PRESSED]) {
    field->tail[TEXT_PRESSED] = 0;
    if (box != nullptr) textbox_mouse_drag(&box->text, v, h, modifiers, notifier);
  } else if (field->tail[UP_PRESSED]) {
    field->tail[UP_PRESSED] = 0;
    field->tail[DIRECTION] = 1;
    redraw_arrow(field, true, notifier);
    field->tail[DIRECTION] = 0;
  } else if (field->tail[DOWN_PRESSED]) {
    field->tail[DOWN_PRESSED] = 0;
    redraw_arrow(field, false, notifier);
  }
}

int numfield_key(ControlRecord *field, int key, int modifiers, ControlDrawHook notifier) {
  ctl_sync_text_style(field);
  ControlRecord *box = numfield_text_box(field);
  if (box == nullptr) return 0;
  bool digit = key >= 0 && key < 256 && (CharClassTable[key] & CC_DIGIT);
  bool redisplay = false;
  if (accepted_editing_key(field, key)) {
    textbox_key(box, key, modifiers, notifier);
    // The value follows the text at each key, but the text is not formatted again, so typing is
    // not disturbed.
    value(field) = text_number(box);
  } else if (key == 13 || key == 10 || key == 27) {
    // Return takes the number typed; Escape goes back to the value last shown. Both format the
    // text again.
    value(field) = key == 27 ? field->reals[SHOWN] : text_number(box);
    redisplay = true;
  } else {
    return 0;
  }
  // The value is kept within the limits at once, the text only when more digits could not help.
  // With minimum 10, typing 5 makes the value 10 but leaves the 5, so that 50 can follow. With
  // maximum 100, typing 500 shows 100, as further digits only lead further away.
  if (value(field) < field->reals[MINIMUM]) {
    value(field) = field->reals[MINIMUM];
    redisplay = redisplay || (digit && field->reals[MINIMUM] <= 0);
  } else if (value(field) > field->reals[MAXIMUM]) {
    value(field) = field->reals[MAXIMUM];
    redisplay = redisplay || (digit && field->reals[MAXIMUM] >= 0);
  }
  if (redisplay) numfield_show_value(field, notifier);
  return 1;
}

int numfield_scroll_command(ControlRecord *field, int code, int modifiers,
                            ControlDrawHook notifier) {
  ctl_sync_text_style(field);
  // Codes 3 and 7 rely on this zero to step down; codes 1 and 5 set the direction to up for their
  // one step.
  field->tail[DIRECTION] = 0;
  switch (code) {
    case 1:
    case 5:
      field->tail[DIRECTION] = 1;
      numfield_step(field, 0x20, notifier);
      field->tail[DIRECTION] = 0;
      return 1;
    case 3:
    case 7:
      numfield_step(field, 0x20, notifier);
      return 1;
    case 9:
    case 10:
      value(field) = field->reals[code == 9 ? MAXIMUM : MINIMUM];
      numfield_show_value(field, notifier);
      return 1;
    default:
      // Codes not used for stepping or limits move the caret in the text, and count as handled
      // even without a text box.
      if (ControlRecord *box = numfield_text_box(field))
        textbox_move_caret(&box->text, code, modifiers, notifier);
      return 1;
  }
}

// The text box is destroyed without a list, so no node goes with it, and ctl_destroy clears
// field->part. The field itself stays.
void numfield_free(ControlRecord *field) { ctl_destroy(nullptr, &field->part); }
