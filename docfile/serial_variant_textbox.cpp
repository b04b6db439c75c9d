// A text box's text and the text engine's tables (code 28). Every length
// and count read is checked before it sizes anything: the text grows in
// pieces as it arrives, so a length beyond the input fails when the input
// ends rather than by allocating it.
#include <algorithm>
#include <cstring>

#include "docfile/serial_variant.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "objects/control.h"

namespace {

// Bounds how far the block grows ahead of the input: 100,000 bytes arrive as three full pieces and
// one of 1,696.
constexpr int32_t TEXT_READ_PIECE = 32768;
// The editor's working tables start with these capacities.
constexpr int16_t WORK_CAPACITY = 4;
constexpr int16_t WORK_MARK_CAPACITY = 6;

// Sound lengths: 0 <= length < capacity <= the limit, capacity at most
// one growth step beyond the length, no negative count.
bool text_sizes_sound(const TextRecord *text) {
  // Capacity must exceed the length because read_text puts a closing zero at text[length]. With
  // both known to be non-negative, the subtraction below cannot overflow.
  if (text->length < 0 || text->capacity <= text->length) return false;
  if (text->capacity > TEXT_CAPACITY_LIMIT) return false;
  if (text->capacity - text->length > TEXT_GROWTH_STEP) return false;
  return text->run_count >= 0 && text->para_count >= 0 && text->line_count >= 0 &&
         text->mark_count >= 0;
}

// Reads `length` text bytes into a new block of `capacity` bytes.
int read_text(RecCall *call, int32_t length, int32_t capacity, char **out) {
  char *text = nullptr;
  int32_t done = 0;
  while (done < length) {
    int32_t piece = std::min(TEXT_READ_PIECE, length - done);
    // The block grows by one piece and that piece is filled before the next growth. On failure the
    // block is freed here and *out stays untouched, so the caller holds nothing from this call.
    if (!mem_resize(&text, static_cast<size_t>(done), static_cast<size_t>(done + piece)) ||
        !rec_io.read_callback(reinterpret_cast<uint8_t *>(text) + done, piece)) {
      mem_free_and_null(&text);
      return 0;
    }
    done += piece;
  }
  // This also makes the block for an empty text, where the loop never ran, so the closing zero has
  // a place to go.
  if (!mem_resize(&text, static_cast<size_t>(length), static_cast<size_t>(capacity))) {
    mem_free_and_null(&text);
    return 0;
  }
  // Converted in place over exactly `length` bytes; the terminator is set afterwards and takes no
  // part in it.
  if (call->version <= 2) convert_text_charset(text, text, length, XLAT_KIND_FROM_OLD);
  text[length] = 0;
  *out = text;
  return 1;
}

// With a fill character the record holds two blocks of equal capacity: `buffer` gets the fill
// character repeated `length` times, and the text from the input goes to `real_text`. Without one,
// the text goes straight to `buffer`.
int read_text_buffers(RecCall *call, TextRecord *text) {
  if (text->fill_char == 0) return read_text(call, text->length, text->capacity, &text->buffer);
  text->buffer = static_cast<char *>(mem_alloc_zero(static_cast<size_t>(text->capacity)));
  if (text->buffer == nullptr) return 0;
  std::memset(text->buffer, text->fill_char, static_cast<size_t>(text->length));
  return read_text(call, text->length, text->capacity, &text->real_text);
}

// Each paragraph is followed directly by its own items, so both are read in one loop. The counts
// are kept in step with the blocks held: para_count drops to 0 when its array cannot be had.
int read_paragraphs(RecCall *call, TextRecord *text) {
  if (!rvar_alloc_array(reinterpret_cast<void **>(&text->paras), text->para_count,
                        sizeof(TextPara))) {
    text->para_count = 0;
    return 0;
  }
  for (int i = 0; i < text->para_count; i++) {
    TextPara &para = text->paras[i];
    if (!rvar_nested_read(call, &para, &rvar_text_para_binding, 1)) return 0;
    int count = para.item_count;
    para.item_count = 0;  // until its items are held
    if (!rvar_alloc_array(reinterpret_cast<void **>(&para.items), count, sizeof(TextParaItem))) {
      return 0;
    }
    para.item_count = static_cast<int16_t>(count);
    if (!rvar_nested_read(call, para.items, &rvar_text_para_item_binding, count)) return 0;
  }
  return 1;
}

// Rounds up to an even number that leaves at least one spare entry: 4 or 5 lines both get room for
// 6.
int read_lines(RecCall *call, TextRecord *text) {
  int room = 2 * (text->line_count / 2 + 1);
  if (text->line_count == 0) return 1;
  if (!rvar_alloc_array(reinterpret_cast<void **>(&text->lines), room, sizeof(TextLine))) {
    return 0;
  }
  if (!rvar_nested_read(call, text->lines, &rvar_text_line_binding, text->line_count)) return 0;
  // The spare entry closes the table: its offset is the text length, the end of the last line. A
  // record with no lines has no such entry.
  text->lines[text->line_count].offset = text->length;
  return 1;
}

// Clears the tables a failed read has not reached, so that freeing the
// record frees only what it holds.
void forget_unread(TextRecord *text, int reached) {
  if (reached < 1) text->run_count = 0;
  if (reached < 2) text->para_count = 0;
}

// Stores real_text when there is one, so the fill characters in `buffer` never reach the file. For
// versions up to 2 the conversion goes to a temporary block, because the record's own text must
// stay as it is.
int write_text_bytes(RecCall *call, const TextRecord *text) {
  const char *source = text->real_text != nullptr ? text->real_text : text->buffer;
  if (text->length <= 0) return rec_commit(call);
  if (source == nullptr) return 0;
  if (call->version > 2) return rvar_write_outside(call, source, text->length);
  char *converted = static_cast<char *>(mem_alloc_raw(static_cast<size_t>(text->length)));
  if (converted == nullptr) return 0;
  convert_text_charset(source, converted, text->length, XLAT_KIND_TO_OLD);
  int ok = rvar_write_outside(call, converted, text->length);
  mem_free_and_null(&converted);
  return ok;
}

bool tables_present(const TextRecord *text) {
  return (text->run_count == 0 || text->runs != nullptr) &&
         (text->para_count == 0 || text->paras != nullptr) &&
         (text->line_count == 0 || text->lines != nullptr) &&
         (text->mark_count == 0 || text->marks != nullptr);
}

// Whether the input can hold the text and the tables' smallest entries
// (a run 7 bytes, a paragraph 12, a line 6, a mark 10).
bool input_holds(RecCall *call, const TextRecord *text) {
  // Call this only after text_sizes_sound: a negative length or count would turn into a huge
  // unsigned value. For 100 text bytes, 2 runs, 1 paragraph and 3 lines the least is 100 + 14 + 12
  // + 18 = 144.
  uint64_t least = uint64_t(text->length) + 7u * text->run_count + 12u * text->para_count +
                   6u * text->line_count + 10u * text->mark_count;
  return rec_input_has(call, least);
}

}  // namespace

// The order is text, runs, each paragraph with its items, lines, marks, and rvar_textbox_read
// relies on the same one. The lengths and counts are not written here.
int rvar_textbox_write(RecCall *call, const TextRecord *text) {
  if (!text_sizes_sound(text) || !tables_present(text)) return 0;
  if (!write_text_bytes(call, text)) return 0;
  if (!rvar_nested_write(call, text->runs, &rvar_text_run_binding, text->run_count)) return 0;
  for (int i = 0; i < text->para_count; i++) {
    const TextPara &para = text->paras[i];
    if (para.item_count < 0 || (para.item_count > 0 && para.items == nullptr)) return 0;
    if (!rvar_nested_write(call, &para, &rvar_text_para_binding, 1) ||
        !rvar_nested_write(call, para.items, &rvar_text_para_item_binding, para.item_count)) {
      return 0;
    }
  }
  return rvar_nested_write(call, text->lines, &rvar_text_line_binding, text->line_count) &&
         rvar_nested_write(call, text->marks, &rvar_text_mark_binding, text->mark_count);
}

// The sizes, counts, flags and fill character must already be in the record, as they steer
// everything read here. On failure the record stays partly filled for its owner to free.
int rvar_textbox_read(RecCall *call, TextRecord *text) {
  text->flags = static_cast<uint16_t>((text->flags & TEXT_STORED_FLAGS) | TEXT_NEEDS_LAYOUT);
  // Cleared before the first check that can fail, so an early return leaves no stale pointer in
  // these fields.
  text->buffer = text->real_text = nullptr;
  text->runs = nullptr;
  text->paras = nullptr;
  text->lines = nullptr;
  text->marks = nullptr;
  if (!text_sizes_sound(text) || !input_holds(call, text)) {
    forget_unread(text, 0);
    return 0;
  }
  if (!rvar_alloc_array(reinterpret_cast<void **>(&text->work), WORK_CAPACITY,
                        sizeof(TextWorkEntry)) ||
      !rvar_alloc_array(reinterpret_cast<void **>(&text->work_marks), WORK_MARK_CAPACITY,
                        sizeof(TextWorkMark))) {
    forget_unread(text, 0);
    return 0;
  }
  text->work_capacity = WORK_CAPACITY;
  text->work_mark_capacity = WORK_MARK_CAPACITY;
  if (!read_text_buffers(call, text) || !rvar_alloc_array(reinterpret_cast<void **>(&text->runs),
                                                          text->run_count, sizeof(FontSpec))) {
    forget_unread(text, 0);
    return 0;
  }
  if (!rvar_nested_read(call, text->runs, &rvar_text_run_binding, text->run_count)) {
    // The run array exists by now, so run_count stays; only the paragraphs, not yet allocated, are
    // forgotten.
    forget_unread(text, 1);
    return 0;
  }
  // No forget_unread on this path: read_paragraphs keeps its own counts right when it fails.
  if (!read_paragraphs(call, text) || !read_lines(call, text) ||
      !rvar_alloc_array(reinterpret_cast<void **>(&text->marks), text->mark_count,
                        sizeof(TextMark)) ||
      !rvar_nested_read(call, text->marks, &rvar_text_mark_binding, text->mark_count)) {
    return 0;
  }
  auto *control = static_cast<ControlRecord *>(call->control);
  // Comes last, once the whole text and its tables are in place; its result becomes the result of
  // the read. Without a control the flag is left set and nothing is attached.
  if ((text->flags & TEXT_HAS_SCROLLBAR) && control != nullptr) {
    return textbox_attach_scrollbar(control);
  }
  return 1;
}
