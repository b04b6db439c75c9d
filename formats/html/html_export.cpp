// The HTML export: a page of tables and images written from the message
// templates, for the whole used area of a worksheet window's sheet with
// its drawing objects, or for what is selected in the window. The page is
// written beside its target and replaces it only when complete; a failed
// export leaves no page and none of its images behind.
#include "formats/html/html_export.h"

#include <cstring>

#include "data/messages.h"
#include "formats/foreign_writers.h"
#include "foundation/errors.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/stream_text.h"
#include "script/event_window_hooks.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/range_walk.h"
#include "sheet/row_table.h"
#include "sheet/sheet_view.h"

namespace {

// Stream kind of the page.
constexpr int HTML_PAGE_STREAM_KIND = 3;

// The export under way: the page, its path and the images made so far.
struct HtmlPage {
  StreamRecord *stream;
  const LenString *path;
  int images;  // the last image's number
};

int html_write_line(StreamRecord *stream, const char *text, int length) {
  if (stream_write_text(stream, text, length) == IO_OK) return 1;
  report_io_error();
  return 0;
}

// Page start, head and title: the document name escaped.
int html_write_head(StreamRecord *stream, const WindowRecord *window) {
  static const LenString kNoName[] = "";
  LenString title[PSTR_MAX_LEN + 2];
  const LenString *name = script_window_name(window);
  html_escape_pstr(name != nullptr ? name : kNoName, title);
  char start[PSTR_MAX_LEN + 1], head[PSTR_MAX_LEN + 1], title_format[PSTR_MAX_LEN + 1];
  char text[4 * (PSTR_MAX_LEN + 1)];
  const int n =
      format_text(text, sizeof text, "%s\n\n%s\n\n", msg_copy_cstr(MSG_HTML_PAGE_START, start),
                  msg_copy_cstr(MSG_HTML_HEAD, head));
  const int m = format_text(text + n, sizeof text - n - 1,
                            msg_copy_cstr(MSG_HTML_TITLE, title_format), title);
  text[n + m] = '\n';
  return html_write_line(stream, text, n + m + 1);
}

int html_write_end(StreamRecord *stream) {
  char end[PSTR_MAX_LEN + 2];
  msg_copy_cstr(MSG_HTML_PAGE_END, end);
  const int n = static_cast<int>(std::strlen(end));
  end[n] = '\n';
  return html_write_line(stream, end, n + 1);
}

// The path of image `number` of the page: the page's directory and base
// name, the number and the image extension (message 1734, the file
// pattern of GIF images, less its "*"). 0 with the error shown when the
// path would pass 255 characters.
int html_image_path(const LenString *page, int number, LenString *out) {
  LenString directory[PSTR_MAX_LEN + 2], name[PSTR_MAX_LEN + 2], extension[PSTR_MAX_LEN + 2];
  path_split(page, directory, name, nullptr);
  const LenString *pattern = msg_lookup(MSG_GIF_PATTERN);
  const int skip = pattern[0] > 0 && pattern[1] == '*';
  extension[0] = static_cast<LenString>(pattern[0] - skip);
  std::memcpy(extension + 1, pattern + 1 + skip, extension[0]);
  char text[4 * (PSTR_MAX_LEN + 1)];
  // A page at the root keeps its images there: its directory is empty.
  const bool in_directory = std::memchr(page + 1, '/', page[0]) != nullptr;
  const int n = format_text(text, sizeof text, in_directory ? "%p/%p%d%p" : "%p%p%d%p", directory,
                            name, number, extension);
  if (n > PSTR_MAX_LEN) {
    stream_status = IO_NAME_TOO_LONG;
    report_io_error();
    return 0;
  }
  out[0] = static_cast<LenString>(n);
  std::memcpy(out + 1, text, static_cast<size_t>(n) + 1);
  return 1;
}

// The next image of the page for the object of `item`.
int html_next_image(HtmlPage *page, const SelectionItem *item) {
  LenString path[PSTR_MAX_LEN + 2];
  if (!html_image_path(page->path, page->images + 1, path)) return 0;
  page->images++;
  return html_write_charts(page->stream, path, item);
}

int html_write_sheet(HtmlPage *page, WorksheetDocument *document) {
  CurrentCellGuard position;
  current_document = document;
  current_sheet = document->current_sheet;
  sheet_used_range(1);
  if (!html_write_table(page->stream, 0, 0, used_last_row, used_last_col, document, current_sheet))
    return 0;
  // The sheet's own list: the document's copy of it is set only once an
  // object is made or moved, not when the document is read.
  const SheetRecord *record = sheet_record_of(document, current_sheet);
  DrawObject *objects = record != nullptr ? record->objects : document->objects;
  for (DrawObject *object = objects; object != nullptr; object = object->next) {
    SelectionItem item{};
    item.kind = SEL_ITEM_OBJECT;
    item.object = object;
    if (!html_next_image(page, &item)) return 0;
  }
  return 1;
}

int html_write_selection(HtmlPage *page, WindowRecord *window, WorksheetDocument *document) {
  const SheetView *view = sheet_view_of_window(document, window);
  const SelectionItem *head = view != nullptr ? &view->sel.head : nullptr;
  for (const SelectionItem *item = head; item != nullptr; item = item->next) {
    int ok = 1;
    if (item->kind == SEL_ITEM_CELLS)
      ok = html_write_table(page->stream, item->first_row, item->first_column, item->last_row,
                            item->last_column, document, document->current_sheet);
    else if (item->kind == SEL_ITEM_OBJECT)
      ok = html_next_image(page, item);
    if (!ok) return 0;
  }
  return 1;
}

// Removes the images a failed export made.
void html_delete_images(const HtmlPage &page) {
  for (int number = 1; number <= page.images; number++) {
    LenString path[PSTR_MAX_LEN + 2];
    if (!html_image_path(page.path, number, path)) continue;
    StreamRecord image{};
    if (stream_init(&image, path, 0, STREAM_MODE_UPDATE) == IO_OK) stream_delete_file(&image);
    stream_dispose(&image);
  }
}

}  // namespace

int html_export(WindowRecord *window, int mode, const LenString *path) {
  WorksheetDocument *document = script_window_document(window);
  if (document == nullptr) return 0;
  StreamRecord stream{};
  if (stream_init(&stream, path, HTML_PAGE_STREAM_KIND, STREAM_MODE_UPDATE) != IO_OK ||
      stream_begin_save(&stream) != IO_OK) {
    report_io_error();
    stream_dispose(&stream);
    return 0;
  }
  HtmlPage page{&stream, path, 0};
  int ok = html_write_head(&stream, window);
  if (ok)
    ok = mode ? html_write_sheet(&page, document) : html_write_selection(&page, window, document);
  ok = ok && html_write_end(&stream);
  const int status = stream_end_save(&stream, !ok);  // reports its own failure
  stream_dispose(&stream);
  if (!ok || status != IO_OK) {
    html_delete_images(page);
    return 0;
  }
  return 1;
}
