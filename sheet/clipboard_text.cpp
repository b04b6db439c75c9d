// The clipboard's side of the exchange with other programs: its cells
// rendered as tab-separated text or as a picture when another program asks,
// and the text buffer a text paste reads its lines from.
#include <cstring>

#include "foundation/memory.h"
#include "sheet/clip.h"
#include "sheet/clipboard.h"
#include "sheet/document.h"
#include "sheet/picture_record.h"

namespace {

constexpr uint32_t kFirstCapacity = 4095;

bool holds_cells(const SelectionItem *list) {
  for (; list != nullptr; list = list->next)
    if (list->kind == SEL_ITEM_CELLS) return true;
  return false;
}

void free_text_buffer() {
  mem_free_and_null(&clipboard_text.bytes);
  clipboard_text = ClipboardTextBuffer{};
}

// The picture kind a clipboard kind is rendered as.
int picture_kind(int kind) {
  switch (kind) {
    case CLIP_PIXMAP:
      return PICT_KIND_BITMAP;
    case CLIP_EPS:
      return PICT_KIND_EPS;
    default:
      return PICT_KIND_EPS_PREVIEW;
  }
}

}  // namespace

void clipboard_convert(int kind) {
  if (clipboard_document == nullptr) return;
  if (kind == CLIP_TEXT) {
    clipboard_convert_text();
  } else if (kind >= CLIP_PIXMAP && kind <= CLIP_EPS_PREVIEW) {
    clipboard_convert_picture(kind);
  }
}

void clipboard_convert_text() {
  if (!holds_cells(&clipboard_selection)) return;
  if (clipboard_text_grow(kFirstCapacity)) {
    // What was written before an interrupt or a lack of memory goes all
    // the same.
    sel_list_write_text(&clipboard_selection, clipboard_document, clipboard_text_append);
    clip_put(clipboard_text.bytes, static_cast<int32_t>(clipboard_text.length), CLIP_TEXT);
  }
  free_text_buffer();
}

void clipboard_convert_picture(int kind) {
  PictRecord *picture = nullptr;
  if (sel_list_render_picture(&clipboard_selection, clipboard_document, picture_kind(kind),
                              &picture) == 0 &&
      picture != nullptr)
    clip_put_picture(picture, kind);
  if (picture != nullptr) pict_free(picture);
  mem_free_and_null(&picture);
}

int clipboard_text_grow(uint32_t capacity) {
  auto *bytes = static_cast<char *>(mem_alloc_raw(capacity));
  if (bytes == nullptr) return 0;
  if (clipboard_text.length > 0) std::memcpy(bytes, clipboard_text.bytes, clipboard_text.length);
  mem_free_and_null(&clipboard_text.bytes);
  clipboard_text.bytes = bytes;
  clipboard_text.capacity = capacity;
  return 1;
}

int clipboard_text_append(const LenString *piece) {
  const uint32_t count = piece[0];
  uint32_t capacity = clipboard_text.capacity;
  while (clipboard_text.length + count >= capacity) capacity = capacity > 0 ? capacity * 2 : 256;
  if (capacity != clipboard_text.capacity && !clipboard_text_grow(capacity)) return 0;
  std::memcpy(clipboard_text.bytes + clipboard_text.length, piece + 1, count);
  clipboard_text.length += count;
  return 1;
}

int clipboard_read_line(char **line) {
  ClipboardTextBuffer &b = clipboard_text;
  if (b.bytes == nullptr || b.read_position >= b.length) return 0;
  char *start = b.bytes + b.read_position;
  uint32_t at = b.read_position;
  while (at < b.length && b.bytes[at] != '\r' && b.bytes[at] != '\n') at++;
  if (at < b.length) {
    const bool pair = b.bytes[at] == '\r' && at + 1 < b.length && b.bytes[at + 1] == '\n';
    b.bytes[at++] = '\0';
    if (pair) b.bytes[at++] = '\0';
  } else {
    b.bytes[at] = '\0';  // the spare byte after the text
  }
  b.read_position = at;
  *line = start;
  return 1;
}
