// Drawing the edit bar's reference box and its two groups of buttons.
#include <cstring>

#include "docfile/ui_default_values.h"
#include "foundation/format_text.h"
#include "graphics/colormap_plan.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/tabs.h"
#include "sheetwin/tabs_impl.h"
#include "sheetwin/worksheet_window.h"
#include "shell/ui_dialog_font.h"
#include "shell/window_registry.h"

namespace {

// Indexed by button number: 0 to 7 stand in the button bar, 8 and 9 in the second group. The order
// has to agree with the places that entrybar_button_rect works out.
const char *const kButtonPictures[10] = {"eqlsicon", "plusicon", "mnusicon", "staricon",
                                         "slshicon", "abslicon", "rjcticon", "acpticon",
                                         "sumactn",  "funcactn"};

// The edit line is rewritten with the port's text settings cleared; they
// come back afterwards.
class ClearedTextSettings {
 public:
  // Keeps only the port's address, so the port must outlive this object. The saved block takes its
  // size from the port's own field, so both copies stay in step if that field grows.
  explicit ClearedTextSettings(Port *port) : port_(port) {
    std::memcpy(saved_, port_->text_attributes, sizeof saved_);
    std::memset(port_->text_attributes, 0, sizeof saved_);
  }
  ~ClearedTextSettings() { std::memcpy(port_->text_attributes, saved_, sizeof saved_); }
  ClearedTextSettings(const ClearedTextSettings &) = delete;
  ClearedTextSettings &operator=(const ClearedTextSettings &) = delete;

 private:
  Port *port_;
  uint8_t saved_[sizeof(Port::text_attributes)];
};

// The reference box's text: plain, with its sheet ("%p!%p"), or with the
// origin's document and sheet while the user points into this window for
// a formula of another ("%p:S%d!%p"). True for the two forms that show
// the link picture.
bool reference_box_text(WindowRecord *window, LenString *out) {
  // Pointing from another window is tested first, so it wins even when the reference sheet also
  // differs from the shown one.
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  const WorksheetDocument *document = win_document(window);
  const LenString *reference = tail->entry.reference_text;
  char text[PSTR_MAX_LEN + 1];
  const PointingOrigin &origin = entry_pointing_origin;
  const WorksheetWindowTail *origin_tail = sheetwin_tail(origin.window);
  if (origin_tail != nullptr && origin.pointed_window == window) {
    const int position =
        sheet_position(win_document(origin.window), origin_tail->layout.reference_sheet);
    // The position counts from 0 and the text from 1, so the first sheet reads S1. Here %p takes a
    // length-prefixed string, not an address as in printf.
    format_text(text, sizeof text, "%p:S%d!%p", doc_name(win_document(origin.window)), position + 1,
                reference);
  } else if (tail->layout.reference_sheet != tail->shown_sheet) {
    format_text(text, sizeof text, "%p!%p", sheet_name(document, tail->layout.reference_sheet),
                reference);
  } else {
    pstr_copy_n(out, reference, PSTR_MAX_LEN);
    return false;
  }
  c_to_pstr_buf(text, out);
  return true;
}

// The fill has to come first, since it covers the whole box, picture and text included.
void draw_reference_box(WindowRecord *window) {
  const SheetLayout &l = sheetwin_tail(window)->layout;
  const int32_t *box = l.reference_box;
  tabs_fill(ui_colors.background.color, box[0], box[1], box[2], box[3]);
  LenString text[PSTR_MAX_LEN + 2];
  // The text made here only decides whether the link picture is drawn;
  // entrybar_draw_reference_text builds its own copy for drawing.
  if (reference_box_text(window, text)) {
    // Item -1 is the reference box, so a pressed box shows its contents one pixel down and to the
    // right.
    const int32_t shift = l.pressed_button == -1 ? 1 : 0;
    draw_icon_in_rect(box[0] + shift, box[1] + shift, box[0] + l.button_size - 1 + shift,
                      box[1] + l.button_size - 1 + shift, "linkicon", 0, 0);
  }
  entrybar_draw_reference_text(window, ui_default_fonts[UI_FONT_DIALOG].size);
}

void draw_button(WindowRecord *window, int item) {
  int32_t r[4];
  if (!entrybar_button_rect(window, item, r)) return;
  const int pressed = sheetwin_tail(window)->layout.pressed_button == item;
  draw_icon_in_rect(r[0], r[1], r[2], r[3], kButtonPictures[item], 1, pressed);
}

}  // namespace

// Gives top, left, bottom, right, or 0 with the output untouched for a window without a tail or an
// item outside 0 to 9. Buttons are one pixel apart: with size 20 and a bar starting at 100, button
// 1 spans 121 to 140 and button 6 spans 236 to 255, its extra 10 being the half-button gap. The
// height is the group's own, not the button size.
int entrybar_button_rect(WindowRecord *window, int item, int32_t out[4]) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || item < 0 || item > 9) return 0;
  const SheetLayout &l = tail->layout;
  const int32_t size = l.button_size;
  const int32_t *group = item < 8 ? l.button_bar : l.second_group;
  const int index = item < 8 ? item : item - 8;
  // Buttons 6 and 7 stand apart from the operators by half a button.
  const int32_t left = group[1] + index * (size + 1) + (item == 6 || item == 7 ? size / 2 : 0);
  out[0] = group[0];
  out[1] = left;
  out[2] = group[2];
  out[3] = left + size - 1;
  return 1;
}

// Draws the text alone, without clearing the box first. The font size only corrects the baseline;
// the font itself is the dialog font selected below, which must be in place before the height and
// width are measured.
void entrybar_draw_reference_text(WindowRecord *window, int font_size) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || dev_ops == nullptr) return;
  const SheetLayout &l = tail->layout;
  const int32_t *box = l.reference_box;
  LenString text[PSTR_MAX_LEN + 2];
  const bool linked = reference_box_text(window, text);
  ui_select_dialog_font();
  const int32_t shift = l.pressed_button == -1 ? 1 : 0;
  // Centres the text between the box's top and bottom. With a box from 0 to 20 and a body height
  // of 12 this gives 15, which becomes 16 for size 12 and 17 for smaller sizes.
  int32_t baseline = (box[0] + box[2] + dev_ops->font_body_height()) / 2 - 1;
  if (font_size == 12) baseline += 1;
  if (font_size < 12) baseline += 2;
  // Linked text starts one button width in, clear of the picture that draw_reference_box puts at
  // the left edge.
  const int32_t h = (linked ? box[1] + l.button_size : box[1]) + shift;
  gfx_set_pen_color(color_spec_rgb(ui_colors.foreground.color));
  // Only text that would pass the right edge pays for a clip; text ending exactly on the edge
  // still counts as fitting.
  if (h + dev_ops->text_width(text) <= box[3]) {
    dev_ops->pstring_at(baseline + shift, h, text);
    return;
  }
  dev_ops->push_clip();
  dev_ops->clip_rect(box[0], box[1], box[2], box[3]);
  dev_ops->pstring_at(baseline + shift, h, text);
  dev_ops->pop_clip();
}

// Draws items first to last, where -1 is the reference box and 0 to 7 are the buttons; numbers
// outside that range are cut off, so -1 to 7 redraws everything and 3 to 3 a single button.
void entrybar_draw(WindowRecord *window, int first, int last) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || (tail->view.view_flags & VIEW_EDIT_BAR_HIDDEN) != 0) return;
  TabsBusyCursor busy;
  // Must live until the loop ends, as its destructor puts the text settings back.
  ClearedTextSettings cleared(&window->port);
  for (int item = first < -1 ? -1 : first; item <= last && item <= 7; item++) {
    if (item == -1)
      draw_reference_box(window);
    else
      draw_button(window, item);
  }
}

void entrybar_draw_second_group(WindowRecord *window, int first, int last) {
  const WorksheetWindowTail *tail = sheetwin_tail(window);
  if (tail == nullptr || (tail->view.view_flags & VIEW_EDIT_BAR_HIDDEN) != 0) return;
  TabsBusyCursor busy;
  // A single button is drawn over what is there; a longer run first clears the whole group, gaps
  // included. The comparison uses the numbers as passed, before the loop limits them to 8 and 9.
  if (first != last) {
    const int32_t *group = tail->layout.second_group;
    tabs_fill(ui_colors.background.color, group[0], group[1], group[2], group[3]);
  }
  for (int item = first < 8 ? 8 : first; item <= last && item <= 9; item++)
    draw_button(window, item);
}
