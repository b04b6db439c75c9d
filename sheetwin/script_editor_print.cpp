// Printing a script editor's text: the print statement on an editor, and
// one page of the text (a header line, then numbered or plain lines).
#include "sheetwin/script_editor_print.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "data/messages.h"
#include "foundation/datetime.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "print/print_config.h"
#include "print/print_job.h"
#include "print/print_preview.h"
#include "script/args.h"
#include "script/script_window.h"
#include "sheet/page_setup.h"
#include "sheet/print_job_options.h"
#include "sheetwin/script_editor.h"
#include "shell/window_registry.h"

namespace {

enum {
  SUB_PRINT = 0,
  SUB_PRINT_AT_ONCE = 1,
  SUB_SETUP = 2,
  SUB_PREVIEW = 3,
  SUB_AVAILABLE = 12,
  SUB_PAGES = 13,
};

constexpr int LAST_PAGE = 0x7fff;
// The core message whose text goes before the page number ("Page ").
constexpr int PAGE_LABEL_MESSAGE = 106;
// The header line's date and time.
constexpr const char *HEADER_PICTURE = "M/D/YYYY HH:MI";

// The lines of the text: one more than its CRs that something follows, 0
// for an empty text.
int32_t line_total(const TextEditState &text) {
  const char *chars = text_real_chars(&text);
  if (text.length <= 0 || chars == nullptr) return 0;
  int32_t lines = 1;
  for (int32_t i = 0; i + 1 < text.length; i++)
    if (chars[i] == '\r') lines++;
  return lines;
}

// Where line `line` (0-based) starts.
int32_t line_start(const TextEditState &text, int32_t line) {
  const char *chars = text_real_chars(&text);
  int32_t i = 0;
  for (; line > 0 && i < text.length; i++)
    if (chars[i] == '\r') line--;
  return i;
}

// A number as a length-prefixed text.
void number_text(long value, LenString *out) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%ld", value);
  c_to_pstr_buf(digits, out);
}

int32_t line_height() {
  const int32_t height = dev_ops != nullptr && dev_ops->font_height ? dev_ops->font_height() : 0;
  return std::max(height, 1);
}

// The page is printed in the text's first style, as the editor shows it:
// a port opened for printing has no font of its own, and its lines would
// be measured and shown in none.
void select_text_font(const TextEditState &text) {
  if (dev_ops == nullptr || dev_ops->set_font == nullptr || text.style_count <= 0) return;
  const TextStyle &s = text.styles[0];
  const FontRequest request{
      color_spec(s.color[0] | s.color[1] << 8 | s.color[2] << 16, PATTERN_SOLID), s.size, s.unused,
      s.style_bits, s.font_name};
  dev_ops->set_font(&request);
}

// Text lines on a page: the printable height (the window's view, which
// the printer settings put in force for it) in lines of the text's font,
// less the header's two.
int32_t lines_per_page(const WindowRecord *window, const ScriptWindow *tail) {
  select_text_font(tail->text_box->text);
  return std::max(std::max(window->port.view_height, 0) / line_height() - 2, 1);
}

int32_t text_width(const LenString *text) {
  return dev_ops != nullptr && dev_ops->text_width ? dev_ops->text_width(text) : 0;
}

void draw(int32_t v, int32_t h, const LenString *text) {
  if (dev_ops != nullptr && dev_ops->pstring_at) dev_ops->pstring_at(v, h, text);
}

void now_into_date_fields() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  date_fields = DateTimeFields{static_cast<int16_t>(local.tm_year + 1900),
                               static_cast<int16_t>(local.tm_mon + 1),
                               static_cast<int16_t>(local.tm_mday),
                               static_cast<int16_t>(local.tm_hour),
                               static_cast<int16_t>(local.tm_min),
                               static_cast<int16_t>(local.tm_sec),
                               0};
}

// The date and time at the left, the title centred, the page number at
// the right margin.
void draw_header(WindowRecord *window, int32_t page, int32_t width) {
  LenString text[PSTR_MAX_LEN + 2];
  LenString picture[PSTR_MAX_LEN + 2];
  now_into_date_fields();
  c_to_pstr_buf(HEADER_PICTURE, picture);
  format_date_picture(text, picture);
  const int32_t v = line_height();
  draw(v, 0, text);
  if (window->title != nullptr) draw(v, (width - text_width(window->title)) / 2, window->title);
  char label[PSTR_MAX_LEN + 1];
  msg_copy_cstr(PAGE_LABEL_MESSAGE, label);
  char numbered[PSTR_MAX_LEN + 24];
  std::snprintf(numbered, sizeof numbered, "%s%d", label, page);
  numbered[PSTR_MAX_LEN] = '\0';
  c_to_pstr_buf(numbered, text);
  draw(v, width - text_width(text), text);
}

// The page's lines from `first`, numbered in a column 6/5 as wide as the
// widest number when the box shows line numbers.
void draw_lines(const TextEditState &text, int32_t total, int32_t first, int32_t count) {
  const bool numbered = (text.flags2 & TEXTF2_NUMBERED) != 0;
  LenString widest[PSTR_MAX_LEN + 2];
  number_text(total, widest);
  const int32_t column = numbered ? text_width(widest) * 6 / 5 : 0;
  const char *chars = text_real_chars(&text);
  const int32_t height = line_height();
  int32_t start = line_start(text, first);
  for (int32_t i = 0; i < count; i++) {
    const int32_t v = height * (i + 3);
    if (numbered) {
      LenString number[PSTR_MAX_LEN + 2];
      number_text(first + i + 1, number);
      draw(v, column - text_width(number), number);
    }
    int32_t end = start;
    while (end < text.length && chars[end] != '\r') end++;
    LenString piece[PSTR_MAX_LEN + 2];
    piece[0] = static_cast<LenString>(std::min(end - start, int32_t{PSTR_MAX_LEN}));
    std::memcpy(piece + 1, chars + start, piece[0]);
    draw(v, column + (numbered ? height : 0), piece);
    start = end + 1;
  }
}

// The pages of the editor's text (0 for a text without lines).
int32_t page_count(WindowRecord *window) {
  const ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr || tail->text_box == nullptr) return 0;
  const int32_t lines = line_total(tail->text_box->text);
  const int32_t per_page = lines_per_page(window, tail);
  return (lines + per_page - 1) / per_page;
}

// The painter jobs and the preview run: draws page *page when the text
// has it, as the worksheet's painter does.
int paint_existing_page(WindowRecord *window, int32_t *page) {
  if (*page < 1 || *page > page_count(window)) return 0;
  scriptwin_print_page(window, page);
  return 1;
}

// A job prints what a page setup describes: an editor without a setup
// of its own takes the default one first.
int print_pages(WindowRecord *window, ScriptWindow *tail, int at_once) {
  ScriptEditorSettings &s = tail->settings;
  if (s.page_setups == nullptr) {
    s.page_setups = page_setup_create(PAGE_SETUP_SCRIPT, msg_lookup(MSG_DEFAULT_SETUP));
    if (s.page_setups == nullptr) return 0;
    s.page_setup_count = 1;
  }
  return print_job_begin(window, paint_existing_page, at_once, s.printer, 0, s.page_setups);
}

// Sub-command 13: first and last page (1 at least, in order) and an
// optional printer or file name, then printed at once.
int print_page_range(WindowRecord *window, ScriptWindow *tail, const uint8_t **cursor) {
  int16_t first = 0, last = 0;
  LenString name[PSTR_MAX_LEN + 2] = {0};
  if (!arg_as_int16(cursor, &first) || !arg_as_int16(cursor, &last)) return 0;
  if (arg_raw_byte(cursor) != 0 && !arg_as_string(cursor, name)) return 0;
  first = std::max<int16_t>(first, 1);
  last = std::max<int16_t>(last, 1);
  if (last < first) std::swap(first, last);
  print_set_job_options(first, last, name);
  return print_pages(window, tail, 1);
}

}  // namespace

int scriptwin_print_page(WindowRecord *window, int32_t *page) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr || tail->text_box == nullptr) return 0;
  const TextEditState &text = tail->text_box->text;
  const int32_t count = line_total(text);
  if (count == 0) return 0;
  const int32_t per_page = lines_per_page(window, tail);
  const int32_t pages = (count + per_page - 1) / per_page;
  *page = std::clamp(*page, 1, pages);
  const int32_t first = (*page - 1) * per_page;
  const int32_t width = std::max(window->port.view_width, 0);
  draw_header(window, *page, width);
  draw_lines(text, count, first, std::min(per_page, count - first));
  return *page < pages ? 1 : 0;
}

int scriptwin_print_command(WindowRecord *window, const uint8_t *block) {
  ScriptWindow *tail = scriptwin_tail(window);
  if (tail == nullptr) return 0;
  const uint8_t *cursor = block;
  const int sub = arg_raw_byte(&cursor);
  switch (sub) {
    case SUB_AVAILABLE:
      return print_available();
    case SUB_SETUP:
      return tail->settings.printer != nullptr ? print_config_prepare(tail->settings.printer) : 1;
    case SUB_PREVIEW:
      return print_preview_run(window, paint_existing_page, tail->settings.printer);
    case SUB_PAGES:
      return print_page_range(window, tail, &cursor);
    case SUB_PRINT:
    case SUB_PRINT_AT_ONCE:
      print_set_job_options(1, LAST_PAGE, nullptr);
      return print_pages(window, tail, sub == SUB_PRINT_AT_ONCE);
    default:
      report_error(ERR_NOT_IN_WORKSHEET);
      return 0;
  }
}
