// Cell formats (record 9): the 40-byte entries of the document's style
// table. Versions 3 and 10 lay them out by template, version 10 with the
// entry's extra word behind a flag in its reference count; versions 1
// and 2 by a fixed prefix.
#include <cstring>

#include "docfile/native_records.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "sheet/document.h"
#include "sheet/format_table.h"

namespace {

// A format entry as the file lays it out.
struct FormatFile {
  uint8_t colors[8];    // pattern and background colours
  uint8_t more[2][4];   // border and text colours
  int32_t ref_count;    // version 10: bit 31 says the extra word follows
  LenString *texts[2];  // font name, number-format picture
  int16_t words[2];     // font size, style bits
  int32_t extra;        // the inherit bits
};
constexpr RecSlot format_slots[] = {
    REC_FIELD(FormatFile, colors), REC_ARRAY(FormatFile, more),  REC_FIELD(FormatFile, ref_count),
    REC_ARRAY(FormatFile, texts),  REC_ARRAY(FormatFile, words), REC_FIELD(FormatFile, extra),
};
constexpr RecBinding format_binding = {"format-entry", format_slots, 5, sizeof(FormatFile)};
constexpr RecBinding format_long_binding = {"format-entry-long", format_slots, 6,
                                            sizeof(FormatFile)};
constexpr uint32_t EXTRA_FOLLOWS = 0x80000000u;
// Bytes of an entry besides its texts' characters (the texts' length
// bytes included), and of the extra word.
constexpr uint32_t FORMAT_FIXED_BYTES = 26;
constexpr uint32_t EXTRA_BYTES = 4;
// The old prefix: reference count, size, style, second-text flag and the
// 16 colour bytes (version 1: no style and no flag).
constexpr uint32_t OLD_PREFIX_BYTES = 25;
constexpr int16_t OLD_SIZE_MAX = 255;

void put_u32(uint8_t *b, uint32_t v) {
  for (int i = 0; i < 4; i++) b[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t get_u32(const uint8_t *b) {
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// The entry's fields as the file has them; the texts are borrowed.
void format_to_file(FormatFile *f, const FormatEntry &e) {
  put_u32(f->colors, e.pattern_color);
  put_u32(f->colors + 4, e.background_color);
  put_u32(f->more[0], e.border_color);
  put_u32(f->more[1], e.text_color);
  f->ref_count = e.ref_count;
  f->texts[0] = e.font_name;
  f->texts[1] = e.picture;
  f->words[0] = e.font_size;
  f->words[1] = static_cast<int16_t>(e.style_bits);
  f->extra = static_cast<int32_t>(e.inherit);
}

// The file's fields into the entry; the texts move over. An entry in use
// without a font name takes the document's default font.
int format_from_file(FormatEntry *e, FormatFile *f, const WorksheetDocument *d) {
  e->pattern_color = get_u32(f->colors);
  e->background_color = get_u32(f->colors + 4);
  e->border_color = get_u32(f->more[0]);
  e->text_color = get_u32(f->more[1]);
  e->ref_count = f->ref_count;
  e->font_size = f->words[0];
  e->style_bits = static_cast<uint16_t>(f->words[1]);
  e->inherit = static_cast<uint32_t>(f->extra);
  LenString *font = f->texts[0];
  f->texts[0] = nullptr;
  e->picture = f->texts[1];
  f->texts[1] = nullptr;
  const bool named = font != nullptr && font[0] != 0 && !(font[0] == 1 && font[1] == '@');
  if (named) {
    e->font_name = font;
    return 1;
  }
  mem_free_and_null(&font);
  const LenString *fallback = d->heading_font.name;
  if (e->ref_count == 0 || fallback == nullptr) return 1;
  e->font_name = pstr_dup(fallback);
  return e->font_name != nullptr;
}

uint32_t text_bytes(const LenString *text) { return text != nullptr ? text[0] : 0; }

// Versions 3 and 10.
int read_current(WorksheetDocument *d, int index, BodyIn *in, int version) {
  FormatFile f{};
  int ok = rec_read_struct(&f, &format_binding, 1, static_cast<uint16_t>(version));
  const uint32_t used = FORMAT_FIXED_BYTES + text_bytes(f.texts[0]) + text_bytes(f.texts[1]);
  ok = ok && used <= in->left;
  if (ok) {
    in->left -= used;
    if (f.ref_count & static_cast<int32_t>(EXTRA_FOLLOWS)) {
      f.ref_count &= static_cast<int32_t>(~EXTRA_FOLLOWS);
      ok = body_get_i32(in, &f.extra);
    } else {
      f.extra = index == 0 ? -1 : 0;
    }
  }
  ok = ok && f.ref_count >= 0 && format_from_file(&d->formats[index], &f, d);
  mem_free_and_null(&f.texts[0]);
  mem_free_and_null(&f.texts[1]);
  return ok;
}

// Versions 1 and 2.
int read_old(WorksheetDocument *d, int index, BodyIn *in, int version) {
  FormatFile f{};
  int16_t style = 0;
  uint8_t second = 0;
  LenString font[PSTR_MAX_LEN + 2];
  LenString picture[PSTR_MAX_LEN + 2];
  if (!body_get_i32(in, &f.ref_count) || !body_get_i16(in, &f.words[0]) ||
      (version == NATIVE_V2 && (!body_get_i16(in, &style) || !body_get_u8(in, &second))) ||
      !body_get(in, f.colors, 8) || !body_get(in, f.more, 8) || !body_get_pstr(in, font) ||
      (second && !body_get_pstr(in, picture)) || f.ref_count < 0) {
    return 0;
  }
  f.words[1] = static_cast<int16_t>(style & 0xff);
  f.extra = index == 0 ? -1 : 0;
  old_text_convert(font, XLAT_KIND_FROM_OLD);
  f.texts[0] = pstr_dup(font);
  f.texts[1] = second ? pstr_dup(picture) : nullptr;
  int ok = f.texts[0] != nullptr && (!second || f.texts[1] != nullptr) &&
           format_from_file(&d->formats[index], &f, d);
  mem_free_and_null(&f.texts[0]);
  mem_free_and_null(&f.texts[1]);
  return ok;
}

const LenString placeholder_font[] = {1, '@'};

// Version 2: the fixed prefix, then the texts.
int write_old(BodyOut *out, const FormatFile &f, int index) {
  LenString font[PSTR_MAX_LEN + 2];
  const LenString *name = f.texts[0] != nullptr ? f.texts[0] : placeholder_font;
  std::memcpy(font, name, static_cast<size_t>(name[0]) + 1);
  old_text_convert(font, XLAT_KIND_TO_OLD);
  const LenString *picture = f.texts[1];
  const uint32_t length =
      OLD_PREFIX_BYTES + 1 + font[0] + (picture != nullptr ? 1 + picture[0] : 0u);
  if (!body_out_check(out)) return 0;
  put_record_header(out, NREC_FORMAT, length, index);
  body_put_i32(out, f.ref_count);
  body_put_i16(out, f.words[0] > OLD_SIZE_MAX ? OLD_SIZE_MAX : f.words[0]);
  body_put_i16(out, static_cast<int16_t>(f.words[1] & 0xff));
  body_put_u8(out, picture != nullptr ? 1 : 0);
  return body_put_bytes(out, f.colors, 8) && body_put_bytes(out, f.more, 8) &&
         body_put_pstr(out, font) && (picture == nullptr || body_put_pstr(out, picture));
}

}  // namespace

int read_format_entry(WorksheetDocument *d, int index, BodyIn *in, int version) {
  if (index >= d->format_count) return 0;
  const FormatEntry &entry = d->formats[index];
  if (entry.font_name != nullptr || entry.picture != nullptr || entry.ref_count != 0) return 0;
  return version >= NATIVE_V3 ? read_current(d, index, in, version)
                              : read_old(d, index, in, version);
}

int write_format_entry(BodyOut *out, WorksheetDocument *d, int index, int version) {
  FormatFile f{};
  format_to_file(&f, d->formats[index]);
  // A free entry is written with the placeholder font name.
  if (f.texts[0] == nullptr && f.ref_count == 0)
    f.texts[0] = const_cast<LenString *>(placeholder_font);
  if (version <= NATIVE_V2) return write_old(out, f, index);
  const bool long_form = version >= NATIVE_V10;
  const uint32_t length = FORMAT_FIXED_BYTES + text_bytes(f.texts[0]) + text_bytes(f.texts[1]) +
                          (long_form ? EXTRA_BYTES : 0);
  if (long_form) f.ref_count |= static_cast<int32_t>(EXTRA_FOLLOWS);
  if (!body_out_check(out)) return 0;
  put_record_header(out, NREC_FORMAT, length, index);
  if (!body_out_commit(out)) return 0;
  const int ok =
      rec_write_struct(NREC_FORMAT, &f, long_form ? &format_long_binding : &format_binding, 1, 0,
                       static_cast<uint16_t>(version));
  body_out_begin(out);
  return ok;
}
