// Saving the selection: the copy into "SELECTWS", the checks of what is
// selected, and the picture formats.
#include "sheet/save_selection.h"

#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "graphics/pict_record.h"
#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/reference_text.h"
#include "sheet/repaint.h"
#include "sheet/save_selection_impl.h"
#include "sheet/selection_export_hooks.h"
#include "sheet/sheet_view.h"
#include "sheet/user_hooks.h"
#include "sheet/window_helpers.h"

// Saves the front window's selection by copying it into a hidden document and writing that copy
// out as a picture or as text. save_selection_to_file checks the format and the selection, has
// copy_selection fill save_selection_document and save_selection_list, and then hands over to the
// text writer or to save_picture. The picture path renders from these two globals, so the copy
// must come first. HTML goes to a hook before any copy is made here. Steps return 0 on failure,
// and a picture file that could not be written whole is deleted.
WorksheetDocument *save_selection_document;
SelectionItem save_selection_list;
int16_t save_selection_choice;
int16_t save_selection_result;

namespace {

// A counted string: the leading byte 8 is the length of the name and must change with it.
const LenString kSelectionName[] =
    "\x08"
    "SELECTWS";

// The stream a picture is written to (the element writer's callback has
// no argument of its own).
StreamRecord *picture_stream;

// Accepts 0 to 4 and 6; 5 lies in the gap and is refused.
bool known_format(int format) {
  return (format >= SAVE_SELECTION_EPS && format <= SAVE_SELECTION_GIF) ||
         format == SAVE_SELECTION_HTML;
}

// A growing NUL-terminated text; `failed` once memory ran out.
struct GrowingText {
  char *text = nullptr;
  size_t length = 0;
  bool failed = false;
  ~GrowingText() { mem_free_and_null(&text); }
  void add(const char *piece, size_t n) {
    // The old size counts the NUL only once there is a text: adding "3" to an empty text resizes
    // from 0 to 2 bytes, and a following "," from 2 to 3. After one failure later pieces are
    // ignored, so callers need to check only at the end.
    if (failed || !mem_resize(&text, length + (text != nullptr), length + n + 1)) {
      failed = true;
      return;
    }
    std::memcpy(text + length, piece, n);
    length += n;
    text[length] = '\0';
  }
  void add_item(const char *piece, size_t n) {
    if (length > 0) add(",", 1);
    add(piece, n);
  }
};

}  // namespace

char *save_selection_describe(const SelectionItem *list) {
  GrowingText objects, ranges;
  for (const SelectionItem *item = list; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) {
      LenString text[REF_TEXT_SIZE];
      range_ref_text(text, REF_TEXT_NO_SHEET, REF_TEXT_NO_SHEET, item->first_row, item->last_row,
                     item->first_column, item->last_column, 0, REF_TEXT_DOCUMENT_STYLE);
      ranges.add_item(reinterpret_cast<const char *>(text + 1), text[0]);
    } else if ((item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_CONTROL_TEXT) &&
               item->object != nullptr) {
      char number[16];
      const int n = std::snprintf(number, sizeof number, "%d",
                                  static_cast<const DrawObject *>(item->object)->id);
      objects.add_item(number, static_cast<size_t>(n));
    }
  }
  // Added even when a list is empty, so ranges alone give ";A1..B2" and objects alone "3,5;".
  objects.add(";", 1);
  if (ranges.length > 0) objects.add(ranges.text, ranges.length);
  // Both flags are needed: ranges that failed on the first piece have length 0 and would otherwise
  // look like no ranges at all.
  if (objects.failed || ranges.failed) {
    report_error(ERR_OUT_OF_MEMORY);
    return nullptr;
  }
  char *text = objects.text;
  // Takes the block away from the destructor, which would free the text being returned.
  objects.text = nullptr;
  return text;
}

namespace {

int write_picture_bytes(const uint8_t *bytes, int32_t count) {
  return stream_write(picture_stream, bytes, count) == IO_OK;
}

int write_block(StreamRecord *stream, const char *text) {
  return stream_write(stream, text, static_cast<int32_t>(std::strlen(text))) == IO_OK;
}

// Writes the picture's part for `format` into the open file. 0 with the
// error posted (the caller deletes the file).
int write_picture_part(StreamRecord *stream, PictRecord *picture, int format,
                       const SelectionItem *list) {
  // Must be set before pict_element_write, as write_picture_bytes finds its stream only here.
  picture_stream = stream;
  // A missing element or text is reported where it is found and returns 0 at once; a failed write
  // falls through to the single report_io_error at the end.
  if (format == SAVE_SELECTION_GIF) {
    const PictElement *gif =
        export_picture_gif(picture) != 0 ? pict_find_kind(picture, PICT_KIND_STORED) : nullptr;
    if (gif == nullptr) {
      report_error(ERR_SELECTION_NOT_SAVED);
      return 0;
    }
    if (pict_element_write(gif, write_picture_bytes)) return 1;
  } else {
    // The wrapped format starts from the preview kind too, in step with picture_kind.
    const int16_t kind = format == SAVE_SELECTION_EPS ? PICT_KIND_EPS : PICT_KIND_EPS_PREVIEW;
    const PictElement *eps = pict_find_kind(picture, kind);
    if (eps == nullptr) {
      report_error(ERR_SELECTION_NOT_SAVED);
      return 0;
    }
    if (format != SAVE_SELECTION_EPS_WRAPPED) {
      if (pict_element_write(eps, write_picture_bytes)) return 1;
    } else {
      char *selection = save_selection_describe(list);
      if (selection == nullptr) return 0;
      const char *body = static_cast<const EpsRecord *>(eps->data)->text;
      char *wrapped =
          eps_wrap_text(body, static_cast<int32_t>(std::strlen(body)), stream->full_path,
                        current_document->stream.full_path, selection);
      mem_free_and_null(&selection);
      if (wrapped == nullptr) return 0;
      // The result is held so that the wrapped text is freed whether or not the write succeeded.
      const int ok = write_block(stream, wrapped);
      mem_free_and_null(&wrapped);
      if (ok) return 1;
    }
  }
  report_io_error();
  return 0;
}

// The picture kind the renderer makes for a format.
int picture_kind(int format) {
  switch (format) {
    case SAVE_SELECTION_EPS:
      return PICT_KIND_EPS;
    case SAVE_SELECTION_GIF:
      return 0;  // an image
    default:
      return PICT_KIND_EPS_PREVIEW;
  }
}

// Renders the hidden copy's selection; null with 1415 or 1416 posted.
PictRecord *render_selection(int format) {
  ScreenUpdatingOn updating;
  PictRecord *picture = nullptr;
  const int16_t status = sel_list_render_picture(&save_selection_list, save_selection_document,
                                                 picture_kind(format), &picture);
  if (status == 0 && picture != nullptr) return picture;
  // Status 1 alone means too large; any other failure, such as status 0 without a picture, gets
  // the general error.
  report_error(status == 1 ? ERR_SELECTION_TOO_LARGE : ERR_SELECTION_NOT_SAVED);
  return nullptr;
}

int save_picture(const LenString *name, int format, const SelectionItem *list) {
  // Rendered before the file is created, so a selection that cannot be rendered leaves no file
  // behind.
  PictRecord *picture = render_selection(format);
  if (picture == nullptr) return 0;
  StreamRecord stream{};
  int ok = 0;
  if (stream_init(&stream, name, 0, STREAM_MODE_UPDATE) != IO_OK ||
      stream_create(&stream) != IO_OK) {
    report_io_error();
  } else if (!write_picture_part(&stream, picture, format, list)) {
    // The error is already posted, so the result of closing is ignored; the file is closed before
    // it is deleted.
    stream_close(&stream);
    stream_delete_file(&stream);
  } else if (stream_close(&stream) != IO_OK) {
    report_io_error();
    stream_delete_file(&stream);
  } else {
    ok = 1;
  }
  // Reached on every path once the picture exists, even when stream_init failed.
  stream_dispose(&stream);
  pict_free(picture);
  mem_free_and_null(&picture);
  return ok;
}

int copy_selection() {
  clipboard_paste_mode = 10;  // values, not formulas; objects along
  const int16_t copied =
      clipboard_copy_selection(&save_selection_document, &save_selection_list, kSelectionName);
  // The mode is shared with the clipboard, so it goes back to 0 whether the copy worked or not.
  clipboard_paste_mode = 0;
  if (!copied) report_error(ERR_SELECTION_NOT_SAVED);
  return copied;
}

}  // namespace

bool save_selection_is_text(const SelectionItem *item) {
  return item->kind == SEL_ITEM_CONTROL_TEXT && item->object != nullptr &&
         static_cast<const DrawObject *>(item->object)->type == OBJECT_CONTROL_HOST;
}

SelectionCounts save_selection_count(const SelectionItem *list) {
  // Text objects are tested before plain objects because they share the kind
  // SEL_ITEM_CONTROL_TEXT. An item of that kind without an object, or whose object is not a
  // control host, counts as an object; other kinds are not counted.
  SelectionCounts counts{};
  for (const SelectionItem *item = list; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS)
      counts.ranges++;
    else if (save_selection_is_text(item))
      counts.texts++;
    else if (item->kind == SEL_ITEM_OBJECT || item->kind == SEL_ITEM_CONTROL_TEXT)
      counts.objects++;
  }
  return counts;
}

int save_selection_to_file(const LenString *name, int format) {
  if (!known_format(format)) {
    report_error(ERR_UNKNOWN_COMMAND);
    return 0;
  }
  SheetView *view = nullptr;
  if (front_sheet_document(&view) == nullptr) return 0;
  if (format == SAVE_SELECTION_HTML) return selection_export_hooks.write_html(view, name);
  // This is the window's own list, not the copy: the object numbers of the wrapped EPS and the
  // text of a text object are taken from it.
  const SelectionItem *list = &view->sel.head;
  const SelectionCounts counts = save_selection_count(list);
  if (counts.ranges + counts.objects + counts.texts == 0) {
    report_error(ERR_SAVE_NOTHING_SELECTED);
    return 0;
  }
  // Asked before copying, so a refusal or a cancel leaves the previous hidden copy as it was.
  if (format == SAVE_SELECTION_TEXT && !save_selection_text_wanted(counts)) return 0;
  if (!copy_selection()) return 0;
  sel_list_relink_charts(save_selection_document, &save_selection_list);
  // Set only for objects alone; one range or text object is enough to leave the flag off.
  if (counts.ranges == 0 && counts.texts == 0)
    save_selection_document->doc_flags |= DOC_FLAG_OBJECTS_ONLY;
  if (format == SAVE_SELECTION_TEXT) return save_selection_write_text(name, list);
  return save_picture(name, format, list);
}
