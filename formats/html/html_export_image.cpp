// The image writer of the HTML export: the reference in the page, then
// the object drawn from a hidden copy and encoded as a GIF file beside
// the page.
#include "data/messages.h"
#include "formats/html/html_export.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/stream_text.h"
#include "graphics/pict_record.h"
#include "sheet/clipboard.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"

namespace {

const LenString kCopyName[] =
    "\x06"
    "HTMLWS";
// Stream kind of the image files.
constexpr int HTML_IMAGE_STREAM_KIND = 13;
// Option bit of the hidden copy: it is drawn as a picture.
constexpr uint16_t HTML_COPY_OPTION = 0x0001;
// Paste mode of the copy: values, objects along.
constexpr int16_t HTML_COPY_PASTE_MODE = 10;
// The status of a drawing too large for a picture.
constexpr int16_t HTML_DRAW_TOO_LARGE = 1;

// The image stream the GIF bytes go to (the element writer's callback
// has no argument of its own).
StreamRecord *html_image_stream;

int html_write_image_bytes(const uint8_t *bytes, int32_t count) {
  return stream_write(html_image_stream, bytes, count) == IO_OK;
}

int html_write_reference(StreamRecord *stream, const LenString *image_path) {
  LenString name[PSTR_MAX_LEN + 2], extension[PSTR_MAX_LEN + 2];
  LenString safe_name[PSTR_MAX_LEN + 2], safe_extension[PSTR_MAX_LEN + 2];
  path_split(image_path, nullptr, name, extension);
  html_escape_pstr(name, safe_name);
  html_escape_pstr(extension, safe_extension);
  char format[PSTR_MAX_LEN + 1], line[2 * PSTR_MAX_LEN + 64];
  const int n = format_text(line, sizeof line - 1, msg_copy_cstr(MSG_HTML_IMAGE, format), safe_name,
                            safe_extension);
  line[n] = '\n';
  if (stream_write_text(stream, line, n + 1) == IO_OK) return 1;
  report_io_error();
  return 0;
}

// Draws the object's rectangle of the hidden copy (which keeps what it
// copied at its place in the source, `list` in the copy); null with 1415
// or 1416 posted.
PictRecord *html_draw_copy(WorksheetDocument *copy, const SelectionItem *list,
                           const SelectionItem *item) {
  // A chart copied along draws the copy's own cells, as a saved
  // selection does.
  sel_list_relink_charts(copy, list);
  copy->option_word |= HTML_COPY_OPTION;
  // The image is the object's rectangle alone: no headings, no grid.
  copy->view.view_flags |= VIEW_HEADINGS_OFF | VIEW_GRID_HIDDEN;
  SelectionItem rectangle = *item;
  rectangle.next = nullptr;
  ScreenUpdatingOn updating;
  PictRecord *picture = nullptr;
  const int16_t status = sel_list_render_picture(&rectangle, copy, 0, &picture);
  if (status == 0 && picture != nullptr) return picture;
  report_error(status == HTML_DRAW_TOO_LARGE ? ERR_SELECTION_TOO_LARGE : ERR_SELECTION_NOT_SAVED);
  return nullptr;
}

// The picture's GIF written to a new file at `path`. 1, or 0 with 1416
// posted and no file left.
int html_write_gif(const LenString *path, PictRecord *picture) {
  StreamRecord stream{};
  int ok = 0;
  if (stream_init(&stream, path, HTML_IMAGE_STREAM_KIND, STREAM_MODE_UPDATE) != IO_OK ||
      stream_create(&stream) != IO_OK) {
    report_io_error();
  } else {
    html_image_stream = &stream;
    const PictElement *gif =
        export_picture_gif(picture) != 0 ? pict_find_kind(picture, PICT_KIND_STORED) : nullptr;
    ok = gif != nullptr && pict_element_write(gif, html_write_image_bytes) &&
         stream_close(&stream) == IO_OK;
    html_image_stream = nullptr;
    if (!ok) {
      stream_close(&stream);
      stream_delete_file(&stream);
    }
  }
  if (!ok) report_error(ERR_SELECTION_NOT_SAVED);
  stream_dispose(&stream);
  return ok;
}

// Copies the object into the hidden document: the copy takes the front
// window's selection, which is this one item while it runs.
int16_t html_copy_item(const SelectionItem *item, WorksheetDocument **copy, SelectionItem *list) {
  SheetView *front = sheet_front_view();
  if (front == nullptr) return 0;
  SheetSelection &selection = front->sel;
  const SelectionItem kept_head = selection.head;
  SelectionItem *const kept_current = selection.current;
  selection.head = *item;
  selection.head.next = nullptr;
  selection.current = &selection.head;
  clipboard_paste_mode = HTML_COPY_PASTE_MODE;
  const int16_t copied = clipboard_copy_selection(copy, list, kCopyName);
  clipboard_paste_mode = 0;
  selection.head = kept_head;
  selection.current = kept_current;
  return copied;
}

}  // namespace

int html_write_charts(StreamRecord *stream, const LenString *image_path,
                      const SelectionItem *item) {
  if (!html_write_reference(stream, image_path)) return 0;
  WorksheetDocument *copy = nullptr;
  SelectionItem list{};
  int ok = 0;
  if (!html_copy_item(item, &copy, &list)) {
    report_error(ERR_SELECTION_NOT_SAVED);
  } else if (PictRecord *picture = html_draw_copy(copy, &list, item)) {
    ok = html_write_gif(image_path, picture);
    pict_free(picture);
    mem_free_and_null(&picture);
  }
  list_free_all(&list);
  doc_free(copy, 1);
  return ok;
}
