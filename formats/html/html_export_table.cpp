// The table writer of the HTML export: one table per cell range, each
// cell with its alignment, colours, font size and emphasis, written
// through an output buffer of the table's own.
#include <cstring>

#include "data/messages.h"
#include "formats/html/html_export.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/numtext.h"
#include "foundation/stream.h"
#include "foundation/stream_text.h"
#include "graphics/screen_font.h"
#include "sheet/cell_store.h"
#include "sheet/cell_text.h"
#include "sheet/color_spec.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

// The buffer of the table being written.
struct HtmlBuffer {
  uint8_t *data;
  int32_t fill;
};
HtmlBuffer html_buffer;

// Format bits of a cell that show nothing: zero shown as nothing, hidden.
constexpr uint16_t HTML_FORMAT_SHOWS_NOTHING = 0x0400 | 0x0800;
// A text this long or longer is never taken for a number.
constexpr int HTML_QUOTED_MAX = 254;
// The digits of a cell whose format has no family, as the screen shows it.
constexpr uint16_t HTML_DEFAULT_DIGITS = 10;

int html_flush(StreamRecord *stream) {
  const int32_t n = html_buffer.fill;
  html_buffer.fill = 0;
  if (n == 0 ||
      stream_write_text(stream, reinterpret_cast<const char *>(html_buffer.data), n) == IO_OK)
    return 1;
  report_io_error();
  return 0;
}

// Message `n` formatted with `args`, then a line feed when `line_end`.
template <typename... Args>
int html_put_message(StreamRecord *stream, int n, bool line_end, const Args &...args) {
  char format[PSTR_MAX_LEN + 1];
  LenString text[PSTR_MAX_LEN + 2];
  format_pstr(text, msg_copy_cstr(n, format), args...);
  if (!html_put_text(stream, text)) return 0;
  static const LenString kLineFeed[] = "\x01\n";
  return !line_end || html_put_text(stream, kLineFeed);
}

ColorSpec html_colour(uint32_t word) { return color_spec(word, static_cast<uint8_t>(word >> 24)); }

// Style `index` of the document: the default style for an index outside
// the table, a plain one for a document without styles.
const FormatEntry *html_style(const WorksheetDocument *document, uint16_t index) {
  static const FormatEntry kPlain{};
  if (document->formats == nullptr || document->format_count == 0) return &kPlain;
  return &document->formats[index < document->format_count ? index : 0];
}

// A text cell whose text reads as a number goes out after an apostrophe,
// the mark of a text typed as it stands, so that it is not taken for one.
bool html_text_looks_numeric(const LenString *text) {
  const int kind = cell_kind(cell_lookup_state.image.state);
  if (kind != CELL_SHORT_TEXT && kind != CELL_LONG_TEXT && kind != CELL_DATUM) return false;
  if (text[0] == 0 || text[0] >= HTML_QUOTED_MAX || text[1] == '+') return false;
  const char *start = reinterpret_cast<const char *>(text + 1);
  const char *cursor = start;
  double value = 0;
  text_to_real(&cursor, &value);
  return cursor != start && cursor == start + text[0];
}

bool html_cell_shows_nothing(const LenString *text) {
  const CellImage &image = cell_lookup_state.image;
  if (!cell_has_value(image.state) || (image.format & HTML_FORMAT_SHOWS_NOTHING)) return true;
  for (int i = 1; i <= text[0]; i++)
    if (text[i] != ' ') return false;
  return true;
}

const LenString *html_alignment(uint16_t format, int result) {
  switch (format & CELL_ALIGN_MASK) {
    case CELL_ALIGN_LEFT:
      return msg_lookup(MSG_HTML_ALIGN_LEFT);
    case CELL_ALIGN_RIGHT:
      return msg_lookup(MSG_HTML_ALIGN_RIGHT);
    case CELL_ALIGN_CENTRE:
      return msg_lookup(MSG_HTML_ALIGN_CENTRE);
    default:
      return msg_lookup(result == 0 ? MSG_HTML_ALIGN_LEFT : MSG_HTML_ALIGN_RIGHT);
  }
}

// The HTML font size 1..7 of a point size.
int html_font_size(int points) {
  static const int kBelow[] = {9, 11, 13, 15, 19, 23};
  int size = 1;
  for (int limit : kBelow) {
    if (points < limit) return size;
    size++;
  }
  return size;
}

int html_cell_start(StreamRecord *stream, const FormatEntry &style, const LenString *align,
                    int result, ColorSpec table) {
  const bool negative = (result & NUMFMT_RESULT_NEGATIVE) && (style.border_color >> 24) != 0;
  const ColorSpec ink = html_colour(negative ? style.border_color : style.text_color);
  const ColorSpec first = html_colour(style.pattern_color);
  const ColorSpec fill =
      color_spec_pattern(first) == PATTERN_EMPTY ? html_colour(style.background_color) : first;
  const int size = html_font_size(style.font_size);
  int ok;
  if (color_spec_rgb(fill) == color_spec_rgb(table))
    ok = html_put_message(stream, MSG_HTML_CELL_PLAIN, false, align, ink.red, ink.green, ink.blue,
                          size);
  else
    ok = html_put_message(stream, MSG_HTML_CELL_FILLED, false, align, fill.red, fill.green,
                          fill.blue, ink.red, ink.green, ink.blue, size);
  if (ok && (style.style_bits & FONT_STYLE_BOLD))
    ok = html_put_message(stream, MSG_HTML_BOLD_ON, false);
  if (ok && (style.style_bits & FONT_STYLE_ITALIC))
    ok = html_put_message(stream, MSG_HTML_ITALIC_ON, false);
  return ok;
}

int html_cell_end(StreamRecord *stream, const FormatEntry &style) {
  if ((style.style_bits & FONT_STYLE_ITALIC) &&
      !html_put_message(stream, MSG_HTML_ITALIC_OFF, false))
    return 0;
  if ((style.style_bits & FONT_STYLE_BOLD) && !html_put_message(stream, MSG_HTML_BOLD_OFF, false))
    return 0;
  return html_put_message(stream, MSG_HTML_CELL_END, true);
}

int html_write_cell(StreamRecord *stream, WorksheetDocument *document, int sheet, int row,
                    int column, ColorSpec table) {
  cell_lookup(document, sheet, row, column);
  LenString text[PSTR_MAX_LEN + 2];
  const int result = cell_to_foreign_text(document, cell_text_view_shows(document), text, sheet,
                                          row, column, HTML_DEFAULT_DIGITS);
  // The lookup state changes with later lookups: keep what the cell needs.
  const FormatEntry style = *html_style(document, cell_lookup_state.image.style);
  const uint16_t format = cell_lookup_state.image.format;
  const bool marked = html_text_looks_numeric(text);
  const bool empty = html_cell_shows_nothing(text);
  if (!html_cell_start(stream, style, html_alignment(format, result), result, table)) return 0;
  int ok;
  if (empty) {
    ok = html_put_message(stream, MSG_HTML_EMPTY_CELL, false);
  } else {
    static const uint8_t kApostrophe[] = {'\''};
    ok = (!marked || html_put_escaped(stream, kApostrophe, 1)) &&
         html_put_escaped(stream, text + 1, text[0]);
  }
  return ok && html_cell_end(stream, style);
}

int html_write_rows(StreamRecord *stream, int first_row, int first_column, int last_row,
                    int last_column, WorksheetDocument *document, int sheet) {
  const ColorSpec table = html_colour(html_style(document, 0)->background_color);
  if (!html_put_message(stream, MSG_HTML_TABLE_START, true, table.red, table.green, table.blue))
    return 0;
  for (int row = first_row; row <= last_row; row++) {
    if (!html_put_message(stream, MSG_HTML_ROW_START, true)) return 0;
    for (int column = first_column; column <= last_column; column++)
      if (!html_write_cell(stream, document, sheet, row, column, table)) return 0;
    if (!html_put_message(stream, MSG_HTML_ROW_END, true)) return 0;
    if (foundation_hooks.poll_interrupt()) {
      report_error(ERR_INTERRUPTED);
      return 0;
    }
  }
  return html_put_message(stream, MSG_HTML_TABLE_END, true) && html_flush(stream);
}

}  // namespace

int html_put_text(StreamRecord *stream, const LenString *text) {
  if (html_buffer.fill + text[0] > HTML_BUFFER_SIZE && !html_flush(stream)) return 0;
  std::memcpy(html_buffer.data + html_buffer.fill, text + 1, text[0]);
  html_buffer.fill += text[0];
  return 1;
}

int html_write_table(StreamRecord *stream, int first_row, int first_column, int last_row,
                     int last_column, WorksheetDocument *document, int sheet) {
  html_buffer.data = static_cast<uint8_t *>(mem_alloc_raw(HTML_BUFFER_SIZE));
  html_buffer.fill = 0;
  if (html_buffer.data == nullptr) return 0;  // error 21 posted
  const int ok =
      html_write_rows(stream, first_row, first_column, last_row, last_column, document, sheet);
  mem_free_and_null(&html_buffer.data);
  html_buffer.fill = 0;
  return ok;
}
