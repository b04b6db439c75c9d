/*
 * Describes the front view's selection by walking its items until one is cells or titles, filling
 * the view's own records from it and pointing the caller's slots at them. Cells take their
 * attributes from a format entry laid over the document's heading font, titles from the heading
 * settings alone. A later call for the same view overwrites the records that earlier results point
 * to.
 */
#include "sheet/window_state.h"

#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/sheet_view.h"
#include "sheet/view_hooks.h"

namespace {

// The cell's style, or the default style for an empty or erased cell and
// a style the table does not hold.
const FormatEntry *cell_style(const WorksheetDocument *document, const CellImage &cell) {
  if (document->formats == nullptr || document->format_count == 0) return nullptr;
  const bool empty = (cell.state & CELL_KIND_MASK) == 0 || (cell.state & CELL_ERASED) != 0;
  // Keeps the index inside the table: with 5 entries, style 4 is used as it is and style 7 falls
  // back to entry 0.
  const int style = empty || cell.style >= document->format_count ? 0 : cell.style;
  return &document->formats[style];
}

void default_font(const WorksheetDocument *document, SelTextAttributes *text) {
  const FontSpec &font = document->heading_font;
  *text = {color_spec_word(font.color), font.size, static_cast<uint8_t>(font.style), 0, font.name};
}

void from_cell(const WorksheetDocument *document, int sheet, const SelectionItem *item,
               SelectionRecords *r) {
  // The lookup leaves its result in shared state, so the image is copied before another lookup can
  // replace it.
  cell_lookup(document, sheet, item->first_row, item->first_column);
  const CellImage cell = cell_lookup_state.image;
  const bool empty = (cell.state & CELL_KIND_MASK) == 0 || (cell.state & CELL_ERASED) != 0;
  r->number_format = empty ? cell_default_format : cell.format;
  default_font(document, &r->text);
  const FormatEntry *style = cell_style(document, cell);
  if (style == nullptr) {
    r->color_pair = r->line = r->fill = SelAttributes{};
    return;
  }
  // An entry with no font name or no positive size keeps the heading font's, set above; its style
  // bits and colour replace them regardless.
  if (style->font_name != nullptr) r->text.name = style->font_name;
  if (style->font_size > 0) r->text.size = style->font_size;
  r->text.style = static_cast<uint8_t>(style->style_bits);
  r->text.color = style->text_color;
  r->color_pair = {0, {style->text_color, style->background_color}, {0, 0}};
  r->line = {0, {style->border_color, 0}, {0, 0}};
  // The high byte becomes the style field, so 0x03FF0000 gives 3; the colour word itself is stored
  // whole, that byte included.
  r->fill = {static_cast<uint8_t>(style->pattern_color >> 24),
             {style->background_color, style->pattern_color},
             {0, 0}};
}

void from_titles(const WorksheetDocument *document, SelectionRecords *r) {
  default_font(document, &r->text);
  const uint32_t color = color_spec_word(document->heading_color);
  r->color_pair = {0, {color, document->heading_background}, {0, 0}};
  r->line = SelAttributes{};
  r->fill = {0, {document->heading_background, 0}, {0, 0}};
  r->number_format = cell_default_format;
}

}  // namespace

void front_window_state(FrontWindowState *out) {
  *out = FrontWindowState{};
  SheetView *view = view_hooks.front_document_view();
  if (view == nullptr) return;
  const WorksheetDocument *document = view->document;
  SelectionRecords *r = &view->selection_records;
  const int shown = view->shown_sheet;
  // Other kinds of item are passed over; if no cells or titles follow, the slots stay null as
  // cleared at the start.
  for (const SelectionItem *item = &view->sel.head; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) {
      from_cell(document, shown >= 0 ? shown : SHEET_CURRENT, item, r);
    } else if (item->kind == SEL_ITEM_TITLES) {
      from_titles(document, r);
    } else {
      continue;
    }
    *out = {&r->text,          nullptr, &r->color_pair, &r->line,
            &r->number_format, nullptr, nullptr,        &r->fill};
    return;
  }
}
