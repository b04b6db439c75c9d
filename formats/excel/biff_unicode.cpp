// BIFF8 strings: a character count, an option byte (0x01 16-bit characters,
// 0x04 far-east data, 0x08 rich-text runs), the run count and far-east size
// when flagged, the characters, then the runs and the far-east data. A
// string whose characters run on into a CONTINUE record starts there again
// with an option byte, so 8-bit and 16-bit parts may alternate.
#include <climits>

#include "formats/excel/biff_import.h"
#include "formats/excel/biff_names_impl.h"
#include "foundation/byteorder.h"
#include "foundation/chartables.h"
#include "sheet/text_import.h"  // import_field_cut

namespace {

constexpr uint8_t OPTION_WIDE = 0x01;
constexpr uint8_t OPTION_FAR_EAST = 0x04;
constexpr uint8_t OPTION_RICH = 0x08;
// The characters of the longest string: 65535 of two bytes each, after
// its count, option, run count and far-east size.
constexpr int32_t LONGEST_STRING_HEAD = 2 + 1 + 2 + 4 + 2 * 65535;

int32_t segment_start(const BiffStringCursor *c, int32_t i) { return c->joined->starts[i]; }

// Takes `n` bytes as one little-endian number; header fields, runs and
// far-east data read straight across record boundaries.
int take(BiffStringCursor *c, int n, uint32_t *value) {
  const BiffSegments *j = c->joined;
  if (n > j->size - c->pos) return 0;
  uint32_t v = 0;
  for (int i = 0; i < n; i++) v |= static_cast<uint32_t>(j->data[c->pos + i]) << (8 * i);
  c->pos += n;
  while (c->next < j->count && segment_start(c, c->next) < c->pos) c->next++;
  *value = v;
  return 1;
}

int skip(BiffStringCursor *c, int64_t n) {
  if (n > c->joined->size - c->pos) return 0;
  c->pos += static_cast<int32_t>(n);
  while (c->next < c->joined->count && segment_start(c, c->next) < c->pos) c->next++;
  return 1;
}

void put_raw(LenString *out, uint8_t c) {
  if (out[0] == PSTR_MAX_LEN) {
    import_field_cut = 1;
    return;
  }
  out[++out[0]] = c;
}

// A character of the file (its code is the character's number) in the
// internal character set; characters beyond it become "?".
void put_char(LenString *out, unsigned code) { put_raw(out, char_from_unicode(code)); }

// The characters: where a record boundary falls among them the next record
// begins with a new option byte.
int take_characters(BiffStringCursor *c, uint32_t count, uint8_t option, LenString *out) {
  const BiffSegments *j = c->joined;
  bool wide = option & OPTION_WIDE;
  for (uint32_t i = 0; i < count;) {
    const bool boundary = c->next < j->count && segment_start(c, c->next) == c->pos;
    if (boundary) {
      if (c->pos >= j->size) return 0;
      wide = j->data[c->pos] & OPTION_WIDE;
      c->pos++;
      c->next++;
      continue;
    }
    const int32_t end = c->next < j->count ? segment_start(c, c->next) : j->size;
    const int width = wide ? 2 : 1;
    if (width > end - c->pos) return 0;  // past the data, or a character cut in two
    const uint8_t *p = j->data + c->pos;
    const unsigned code = wide ? le_get_u16(p) : p[0];
    if (c->raw) {
      put_raw(out, static_cast<uint8_t>(code <= 0xFF ? code : '?'));
    } else {
      put_char(out, code);
    }
    c->pos += width;
    i++;
  }
  return 1;
}

}  // namespace

int biff_cursor_string(BiffStringCursor *cursor, int count_size, LenString *out) {
  out[0] = 0;
  uint32_t count = 0;
  uint32_t option = 0;
  uint32_t runs = 0;
  uint32_t far_east = 0;
  if (!take(cursor, count_size, &count) || !take(cursor, 1, &option)) return 0;
  if ((option & OPTION_RICH) && !take(cursor, 2, &runs)) return 0;
  if ((option & OPTION_FAR_EAST) && !take(cursor, 4, &far_east)) return 0;
  if (!take_characters(cursor, count, static_cast<uint8_t>(option), out)) return 0;
  return skip(cursor, 4 * static_cast<int64_t>(runs) + far_east);
}

int32_t biff_unicode_text(const uint8_t *bytes, int32_t available, int count_size, LenString *out) {
  BiffSegments flat{const_cast<uint8_t *>(bytes), available < 0 ? 0 : available, nullptr, 0};
  BiffStringCursor cursor{&flat, 0, 0, false};
  return biff_cursor_string(&cursor, count_size, out) ? cursor.pos : -1;
}

void biff_pstr_from_unicode(ExcelReader *r, const uint8_t *bytes, LenString *out) {
  const auto body = reinterpret_cast<uintptr_t>(r->state.buffer);
  const auto at = reinterpret_cast<uintptr_t>(bytes);
  const int32_t length = biff_body_length(r);
  int32_t available = LONGEST_STRING_HEAD;
  if (body != 0 && at >= body && at <= body + length)
    available = static_cast<int32_t>(body + length - at);
  biff_unicode_text(bytes, available, 2, out);
}

void biff_append_cut(LenString *text, const uint8_t *chars, int count) {
  for (int i = 0; i < count; i++) put_raw(text, chars[i]);
}

void biff_append_file_text(LenString *text, const uint8_t *chars, int count, bool wide) {
  for (int i = 0; i < count; i++) put_char(text, wide ? le_get_u16(chars + 2 * i) : chars[i]);
}
