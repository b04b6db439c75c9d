// The text format of saving the selection: the copied cells as
// tab-separated rows, or the selected text of a text object, written
// through a buffer of 4096 bytes whose carriage returns become the
// stream's line end.
#include <algorithm>
#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "foundation/stream_text.h"
#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/object_window_hooks.h"
#include "sheet/save_selection.h"
#include "sheet/save_selection_impl.h"
#include "sheet/user_hooks.h"

namespace {

constexpr int32_t kBufferSize = 4096;

// The one text save under way.
struct TextSave {
  StreamRecord stream;
  char *buffer;  // null outside a save
  int32_t fill;
};
TextSave text_save;

int flush_buffer() {
  const int32_t n = text_save.fill;
  text_save.fill = 0;
  if (n == 0 || stream_write_text(&text_save.stream, text_save.buffer, n) == IO_OK) return 1;
  report_io_error();
  return 0;
}

// The cells of the hidden copy: the bounds of all it holds, whole columns
// and rows ending where its cells do.
int write_cells() {
  return sel_list_write_text(&save_selection_list, save_selection_document, save_text_buffered);
}

// The text object's selected text, as it stands.
int write_selected_text(const SelectionItem *item) {
  const char *text = nullptr;
  int32_t length = 0;
  if (!object_window_hooks.selected_text(item->object, &text, &length)) return 1;
  LenString piece[PSTR_MAX_LEN + 1];
  for (int32_t at = 0; at < length; at += piece[0]) {
    piece[0] = static_cast<LenString>(std::min<int32_t>(PSTR_MAX_LEN, length - at));
    std::memcpy(piece + 1, text + at, piece[0]);
    if (!save_text_buffered(piece)) return 0;
  }
  return 1;
}

// The first cell range or text object of the selection.
int write_first_item(const SelectionItem *list) {
  for (const SelectionItem *item = list; item != nullptr; item = item->next) {
    if (item->kind == SEL_ITEM_CELLS) return write_cells();
    if (save_selection_is_text(item)) return write_selected_text(item);
  }
  return 1;
}

}  // namespace

bool save_selection_text_wanted(const SelectionCounts &counts) {
  if (counts.ranges == 0 && counts.texts == 0) {
    report_error(ERR_TEXT_OF_OBJECTS);
    return false;
  }
  if (counts.objects == 0) return true;
  return user_hooks.ask(msg_cstr(MSG_TEXT_LEAVES_OBJECTS), MSGBOX_OK_CANCEL_SAFE) !=
         BOX_ANSWER_CANCEL;
}

int save_text_buffered(const LenString *piece) {
  if (text_save.buffer == nullptr) return 0;
  if (text_save.fill + piece[0] > kBufferSize && !flush_buffer()) return 0;
  std::memcpy(text_save.buffer + text_save.fill, piece + 1, piece[0]);
  text_save.fill += piece[0];
  return 1;
}

int save_selection_write_text(const LenString *name, const SelectionItem *list) {
  text_save = TextSave{};
  text_save.buffer = static_cast<char *>(mem_alloc_zero_quiet(kBufferSize));
  if (text_save.buffer == nullptr) {
    stream_status = IO_NO_MEMORY;
    report_io_error();
    return 0;
  }
  int ok = 0;
  if (stream_init(&text_save.stream, name, 0, STREAM_MODE_UPDATE) != IO_OK ||
      stream_create(&text_save.stream) != IO_OK) {
    report_io_error();
  } else {
    ok = write_first_item(list) && flush_buffer();
    if (stream_close(&text_save.stream) != IO_OK && ok) {
      report_io_error();
      ok = 0;
    }
  }
  stream_dispose(&text_save.stream);
  mem_free_and_null(&text_save.buffer);
  text_save.fill = 0;
  return ok;
}
