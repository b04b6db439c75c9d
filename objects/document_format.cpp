// The document-level items of the attribute walk: the records a cell
// range, the titles, the header, the footer and the page frame give a
// clause, and what a change to a line style spreads to.
#include "objects/document_format.h"

#include <algorithm>

#include "script/arg_attributes.h"
#include "sheet/border_style.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheetwin/repaint.h"

namespace {

// The line styles of the document, in their order.
enum { LINE_OUTLINE = 0, LINE_TITLE = 1, LINE_GRID = 2, LINE_STYLES = 4 };
// The font clause and its name and size forms, which change how text
// fits: the whole sheet is drawn again.
constexpr uint8_t kFontClause = 3;
constexpr uint8_t kFontName = 1, kFontSize = 2;
constexpr int32_t kWidthMax = 32767;

// What the last walk without a clause offered: read after it returns.
LineAttr offered_line;
BoxAttr offered_box;

int line_of(int16_t kind) {
  if (kind == SEL_ITEM_TITLES) return LINE_OUTLINE;
  return kind == SEL_ITEM_TITLE_LINES ? LINE_TITLE : LINE_GRID;
}

FrameStyle *frame_of(WorksheetDocument *document, int16_t kind) {
  if (kind == SEL_ITEM_HEADER) return &document->header_band.frame;
  if (kind == SEL_ITEM_FOOTER) return &document->footer_band.frame;
  return &document->print_options;
}

bool same_color(const ColorSpec &a, const ColorSpec &b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue && a.flag == b.flag;
}

bool same_line(const LineAttr &a, const LineAttr &b) {
  return a.width == b.width && same_color(a.color.first, b.color.first) &&
         same_color(a.color.second, b.color.second);
}

// A frame style's words as a box: six colours (RGB and the flag byte
// above), the line width and the shadow's offsets.
BoxAttr frame_to_box(const FrameStyle &frame) {
  ColorSpec c[6];
  for (int i = 0; i < 6; i++) {
    const auto word = static_cast<uint32_t>(frame.words[i]);
    c[i] = color_spec(word & 0xffffff, static_cast<uint8_t>(word >> 24));
  }
  BoxAttr box{};
  box.color = ColorClause{c[0], c[1], 0};
  box.style = c[1].flag;
  box.line = LineAttr{frame.words[6], ColorClause{c[4], c[5], 0}, 0};
  box.values[0] = static_cast<int16_t>(frame.words[7]);
  box.values[1] = static_cast<int16_t>(frame.words[8]);
  box.byte_value = c[3].flag;
  return box;
}

int32_t color_word(ColorSpec c) {
  return static_cast<int32_t>(c.red | c.green << 8 | c.blue << 16 |
                              static_cast<uint32_t>(c.flag) << 24);
}

void box_to_frame(const BoxAttr &box, FrameStyle *frame) {
  ColorSpec background = box.color.second;
  background.flag = box.style;
  auto shadow_background = static_cast<uint32_t>(frame->words[3]);
  shadow_background = (shadow_background & 0xffffff) | static_cast<uint32_t>(box.byte_value) << 24;
  frame->words[0] = color_word(box.color.first);
  frame->words[1] = color_word(background);
  frame->words[3] = static_cast<int32_t>(shadow_background);
  frame->words[4] = color_word(box.line.color.first);
  frame->words[5] = color_word(box.line.color.second);
  frame->words[6] = box.line.width;
  frame->words[7] = box.values[0];
  frame->words[8] = box.values[1];
}

int read_clause(const uint8_t *block, const AttributeSlots &slots) {
  const uint8_t none = 0;
  const uint8_t *cursor = block != nullptr ? block : &none;
  return arg_read_attribute(&cursor, &slots);
}

// A changed line style gives its width, within 0..32767, to all four
// and to the grid.
void spread_width(WorksheetDocument *document, int32_t width) {
  width = std::clamp(width, int32_t{0}, kWidthMax);
  for (LineStyle &style : document->line_styles) style.width = width;
  document->grid_width = static_cast<int16_t>(width);
}

int apply_to_lines(WorksheetDocument *document, int16_t kind, const uint8_t *block, bool *changed) {
  LineStyle &style = document->line_styles[line_of(kind)];
  const LineAttr before{style.width, ColorClause{style.color, style.pattern, 0}, 0};
  LineAttr line = before;
  AttributeSlots slots{};
  slots.line = block != nullptr ? &line : &(offered_line = before);
  if (kind == SEL_ITEM_TITLES) slots.font = &document->heading_font;
  const int done = read_clause(block, slots);
  if (block == nullptr || !done) return done;
  if (kind == SEL_ITEM_TITLES) sheetwin_invalidate_titles(document);
  if (same_line(line, before)) return done;
  style.color = line.color.first;
  style.pattern = line.color.second;
  spread_width(document, line.width);
  *changed = true;
  return done;
}

int apply_to_frame(WorksheetDocument *document, int16_t kind, const uint8_t *block, bool *changed) {
  FrameStyle *frame = frame_of(document, kind);
  BoxAttr box = frame_to_box(*frame);
  AttributeSlots slots{};
  slots.box = block != nullptr ? &box : &(offered_box = box);
  const int done = read_clause(block, slots);
  if (block == nullptr || !done) return done;
  FrameStyle after = *frame;
  box_to_frame(box, &after);
  if (!std::equal(after.words, after.words + 9, frame->words)) {
    *frame = after;
    *changed = true;
  }
  return done;
}

}  // namespace

bool is_document_format_item(int16_t kind) {
  return kind == SEL_ITEM_CELLS || (kind >= SEL_ITEM_FOOTER && kind <= SEL_ITEM_TITLE_LINES);
}

int apply_text_format_to_document_item(WorksheetDocument *document, int16_t kind,
                                       const uint8_t *block, bool *changed) {
  if (document == nullptr || !is_document_format_item(kind)) return 1;
  if (block != nullptr && block[0] == kFontClause &&
      (block[1] == kFontName || block[1] == kFontSize))
    sheet_invalidate_range(document, -1, 0, SHEET_LAST_ROW, 0, SHEET_LAST_COLUMN, CHANGE_PAGE_SETUP,
                           0);
  if (kind == SEL_ITEM_CELLS || kind == SEL_ITEM_TITLES || kind == SEL_ITEM_TITLE_LINES)
    return apply_to_lines(document, kind, block, changed);
  return apply_to_frame(document, kind, block, changed);
}
