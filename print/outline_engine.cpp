/*
 * Loads a Type 1 font file into a record, keeps its bytes and encoding names there, and serves the
 * type1_* calls through the outline_engine_ops table. A record is opened first, then
 * type1_render_glyph makes it the prepared one, and type1_encoding reads names from that prepared
 * font. Closing a record frees its font and ends its role as the prepared one.
 */
#include "print/outline_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/stream.h"
#include "graphics/afm.h"

namespace {

// The font and mode the engine was last prepared for.
OutlineFontRecord *prepared = nullptr;

// Reads the whole file into a NUL-terminated block; null on failure.
char *read_font_file(const char *path, int32_t *size_out) {
  // A longer path would not fit the length-prefixed name buffer below.
  if (path == nullptr || strlen(path) > PSTR_MAX_LEN) return nullptr;
  LenString name[PSTR_MAX_LEN + 2];
  c_to_pstr(path, name);
  StreamRecord stream{};
  char *data = nullptr;
  if (stream_init(&stream, name, 0, STREAM_MODE_READ) == IO_OK &&
      stream_open_path(&stream, 0) == IO_OK) {
    int32_t size = stream_size(&stream);
    // The extra zeroed byte is the terminating NUL that the string searches over the file rely on.
    if (size > 0 && size <= TYPE1_MAX_FILE_SIZE)
      data = static_cast<char *>(mem_alloc_zero_quiet(static_cast<size_t>(size) + 1));
    // A failed seek or read frees the block, yet size_out is still set, so callers must test the
    // returned pointer and not the size.
    if (data != nullptr &&
        (stream_seek(&stream, 0) != IO_OK || stream_read(&stream, data, size) != IO_OK))
      mem_free_and_null(&data);
    *size_out = size;
  }
  stream_dispose(&stream);
  return data;
}

// A Type 1 font as text (PFA) or as binary segments (PFB).
bool is_type1(const char *data, int32_t size) {
  // The cast matters where plain char is signed: byte 0x80 would then be negative and never equal
  // 0x80.
  if (size >= 2 && static_cast<unsigned char>(data[0]) == 0x80 && data[1] == 1) return true;
  return strncmp(data, "%!PS-AdobeFont", 14) == 0 || strncmp(data, "%!FontType1", 11) == 0;
}

// Reads the "dup code /name put" entries of an encoding array given in
// the clear text (the standard encoding leaves every code empty here).
void read_encoding(OutlineFont *font) {
  const char *at = strstr(font->data, "/Encoding");
  if (at == nullptr) return;
  // The first " def" bounds the search, so "dup" entries further on in the font are not taken for
  // encoding entries.
  const char *end = strstr(at, " def");
  if (end == nullptr) end = at + strlen(at);
  while ((at = strstr(at, "dup ")) != nullptr && at < end) {
    char *after = nullptr;
    long code = strtol(at + 4, &after, 10);
    // Steps past this "dup " before any continue; otherwise strstr would find the same one
    // forever. "dup 65 /A put" stores "A" at names[65].
    at += 4;
    while (*after == ' ') after++;
    if (code < 0 || code > 255 || *after != '/') continue;
    size_t length = strcspn(after + 1, " \t\r\n/[]{}()<>");
    if (length == 0 || length > 127) continue;
    char *name = static_cast<char *>(mem_alloc_zero_quiet(length + 1));
    if (name == nullptr) return;
    memcpy(name, after + 1, length);
    // When a code occurs twice the last name wins, and the earlier one is freed here.
    mem_free_and_null(&font->names[code]);
    font->names[code] = name;
  }
}

int engine_open_font_file(OutlineFontRecord *record) {
  // Drops the font loaded before, so record->font must be null or a loaded font on entry. After a
  // failed load it stays null.
  type1_close_font(record);
  int32_t size = 0;
  char *data = read_font_file(record->font_path, &size);
  auto *font = data != nullptr && is_type1(data, size)
                   ? static_cast<OutlineFont *>(mem_alloc_zero_quiet(sizeof(OutlineFont)))
                   : nullptr;
  if (font == nullptr) {
    mem_free_and_null(&data);
    fprintf(stderr, "Couldn't load font '%s' for reading.\n",
            record->font_path != nullptr ? record->font_path : "");
    return 0;
  }
  // From here the font owns the file's bytes, and engine_close_font frees them.
  font->data = data;
  font->size = size;
  read_encoding(font);
  record->font = font;
  return 1;
}

void engine_close_font(OutlineFontRecord *record) {
  OutlineFont *font = record->font;
  if (font == nullptr) return;
  // Must come before the frees, or engine_encoding_name would go on reading the freed font through
  // prepared.
  if (prepared == record) prepared = nullptr;
  for (char *&name : font->names) mem_free_and_null(&name);
  mem_free_and_null(&font->data);
  mem_free_and_null(&record->font);
}

// The name belongs to the font and is valid until that font is closed. Since prepared is set only
// for a loaded font and cleared on closing, its font needs no null test.
const char *engine_encoding_name(int code) {
  if (prepared == nullptr || code < 0 || code > 255) return ".notdef";
  const char *name = prepared->font->names[code];
  return name != nullptr ? name : ".notdef";
}

// Success means the record is now prepared, not that anything was drawn; the matrix is ignored. A
// refused call leaves the earlier prepared record in place.
int engine_render_glyph(int mode, const double *, OutlineFontRecord *record) {
  if (record == nullptr || record->font == nullptr) return 0;
  if (mode != OUTLINE_MODE_FILL && mode != OUTLINE_MODE_EDGES) return 0;
  prepared = record;
  return 1;
}

// No rasterizer yet: no glyph is rendered.
int engine_render_named_glyph(const char *) { return 0; }

OutlineGlyph *engine_take_glyph() { return nullptr; }

}  // namespace

const OutlineEngineOps type1_engine_ops = {
    .open_font_file = engine_open_font_file,
    .close_font = engine_close_font,
    .encoding_name = engine_encoding_name,
    .render_glyph = engine_render_glyph,
    .render_named_glyph = engine_render_named_glyph,
    .take_glyph = engine_take_glyph,
};
// The type1_* functions read this pointer on each call, so a replacement takes effect at once,
// also for closing fonts that the previous engine opened.
const OutlineEngineOps *outline_engine_ops = &type1_engine_ops;

int type1_open_font_file(OutlineFontRecord *record) {
  return outline_engine_ops->open_font_file(record);
}

void type1_close_font(OutlineFontRecord *record) { outline_engine_ops->close_font(record); }

const char *type1_encoding(int code) { return outline_engine_ops->encoding_name(code); }

int type1_render_glyph(int mode, const double matrix[6], OutlineFontRecord *record) {
  return outline_engine_ops->render_glyph(mode, matrix, record);
}

int type1_render_named_glyph(const char *name) {
  return outline_engine_ops->render_named_glyph(name);
}

OutlineGlyph *type1_take_glyph() { return outline_engine_ops->take_glyph(); }
