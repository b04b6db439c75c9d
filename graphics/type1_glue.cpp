/*
 * Connects the Type 1 engine to its host by feeding it font bytes from a buffered file and turning
 * its drawing callbacks into a glyph made of line segments. A begin callback allocates the glyph,
 * runs or contour lines append segments to a growing array, and the end callback hands that array
 * to the glyph. The host then collects the result with t1glue_take_glyph, which keeps ownership
 * and frees it at the next take. All of this lives in one static record, so only one glyph and one
 * font file can be in progress at a time.
 */
#include "graphics/type1_glue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/precondition.h"
#include "graphics/afm.h"

namespace {

struct Glue {
  FILE *file;
  uint8_t buffer[4096];
  size_t have, at;
  OutlineGlyph *glyph;  // under construction
  OutlineGlyph *taken;  // handed out by the last take
  GlyphSegment *segments;
  int32_t count, capacity;
  int32_t top;   // outline mode: the box top above the origin
  int16_t x, y;  // outline mode: the current point
  T1GlueErrors errors;
} glue;

void free_glyph(OutlineGlyph **glyph) {
  if (*glyph == nullptr) return;
  // The elements came from realloc in add_segment, so they go back through free, while the glyph
  // itself belongs to the foundation allocator.
  free((*glyph)->elements);
  mem_free_and_null(glyph);
}

// Appends one segment; when the array cannot grow the segment is dropped.
void add_segment(int x1, int y1, int x2, int y2) {
  if (glue.count == glue.capacity) {
    // Capacity goes 64, 128, 256 and so on. The result is held in a temporary so that a failed
    // realloc leaves the existing segments intact.
    int32_t capacity = glue.capacity > 0 ? glue.capacity * 2 : 64;
    auto *grown = static_cast<GlyphSegment *>(
        realloc(glue.segments, static_cast<size_t>(capacity) * sizeof(GlyphSegment)));
    if (grown == nullptr) return;
    glue.segments = grown;
    glue.capacity = capacity;
  }
  glue.segments[glue.count++] = {static_cast<int16_t>(x1), static_cast<int16_t>(y1),
                                 static_cast<int16_t>(x2), static_cast<int16_t>(y2)};
}

void drop_segments() {
  free(glue.segments);
  glue.segments = nullptr;
  glue.count = glue.capacity = 0;
}

// A new glyph under construction; one never taken is freed (nobody owns it).
void alloc_glyph(int width, int height) {
  free_glyph(&glue.glyph);
  drop_segments();
  glue.glyph = static_cast<OutlineGlyph *>(mem_alloc_zero(sizeof(OutlineGlyph)));
  if (glue.glyph == nullptr) return;
  glue.glyph->width = static_cast<int16_t>(width);
  glue.glyph->height = static_cast<int16_t>(height);
}

// A 16.16 value to whole pixels: value + 0.5 truncated toward zero.
int16_t pixel(int32_t v) { return static_cast<int16_t>(v / 65536.0 + 0.5); }

}  // namespace

int type1_read_byte(uint8_t *byte) {
  if (glue.file == nullptr) return 0;
  if (glue.at == glue.have) {
    glue.have = fread(glue.buffer, 1, sizeof glue.buffer, glue.file);
    glue.at = 0;
    // A read error looks the same as the end of the file here.
    if (glue.have == 0) return 0;
  }
  *byte = glue.buffer[glue.at++];
  return 1;
}

int t1glue_error(int code) {
  glue.errors.last = code;
  glue.errors.count++;
  return code;
}

T1GlueErrors t1glue_errors() { return glue.errors; }
void t1glue_clear_errors() { glue.errors = {0, 0}; }

void t1glue_begin_glyph(int32_t, int32_t, int32_t box_x, int32_t box_y, int width, int height) {
  alloc_glyph(width, height);
  if (glue.glyph == nullptr) return;
  glue.glyph->x_offset = static_cast<int16_t>(box_x >> 16);
  // The box origin is its lower edge, so adding the height gives the top: a height of 10 with the
  // box 2 pixels below the origin yields 8.
  glue.glyph->y_offset = static_cast<int16_t>(height + (box_y >> 16));
}

// Runs exclude their end while segments include it, so [3, 7) becomes 3 to 6.
void t1glue_add_run(int row, int first, int end) { add_segment(first, row, end - 1, row); }

void t1glue_begin_outline(int32_t, int32_t, int32_t x_min, int32_t x_max, int32_t y_min,
                          int32_t y_max) {
  alloc_glyph(pixel(x_max - x_min + 1), pixel(y_max - y_min + 1));
  glue.top = pixel(y_max);
  if (glue.glyph != nullptr) glue.glyph->y_offset = static_cast<int16_t>(glue.top);
}

void t1glue_move_to(int32_t x, int32_t y) {
  glue.x = pixel(x);
  // Outline y grows upward and glyph rows grow downward, so y is measured from the box top.
  glue.y = static_cast<int16_t>(glue.top - pixel(y));
}

void t1glue_line_to(int32_t x, int32_t y) {
  int16_t to_x = pixel(x), to_y = static_cast<int16_t>(glue.top - pixel(y));
  // Steps that stay within one pixel add nothing. The current point is kept, so the next segment
  // still joins the last one.
  if (to_x == glue.x && to_y == glue.y) return;
  add_segment(glue.x, glue.y, to_x, to_y);
  glue.x = to_x;
  glue.y = to_y;
}

void t1glue_end_glyph() {
  if (glue.glyph != nullptr && glue.count > 0) {
    glue.glyph->elements = glue.segments;
    glue.glyph->count = glue.count;
    // The glyph owns the array now; clearing the pointer keeps drop_segments below from freeing
    // it.
    glue.segments = nullptr;
    glue.count = glue.capacity = 0;
  }
  drop_segments();
}

OutlineGlyph *t1glue_take_glyph() {
  free_glyph(&glue.taken);
  // A glyph without segments, such as a blank one, is freed here, and the caller gets null. The
  // previously taken glyph is already gone, so a returned pointer lasts only until the next call.
  if (glue.glyph != nullptr && glue.glyph->elements == nullptr) free_glyph(&glue.glyph);
  glue.taken = glue.glyph;
  glue.glyph = nullptr;
  return glue.taken;
}

int t1glue_open_font_file(OutlineFontRecord *record) {
  t1glue_close_font(record);
  const char *path = record->font_path;
  glue.file = path != nullptr ? fopen(path, "rb") : nullptr;
  if (glue.file == nullptr) return 0;
  // Discards bytes still buffered from an earlier file, which would otherwise be read as the start
  // of this one.
  glue.have = glue.at = 0;
  Type1Font *font = nullptr;
  int loaded = type1_load_font(&font);
  // The file is needed only while loading, so it is closed on success and failure alike. After a
  // failure the record keeps the null font left by t1glue_close_font.
  fclose(glue.file);
  glue.file = nullptr;
  if (!loaded) {
    fprintf(stderr, "Couldn't load font '%s' for reading.\n", path);
    return 0;
  }
  record->font = font;
  return 1;
}

void t1glue_close_font(OutlineFontRecord *record) {
  if (record->font == nullptr) return;
  // The engine must let go of the font before it is freed, or its current font would dangle.
  type1_forget_font(record->font);
  type1_free_font(record->font);
  record->font = nullptr;
}

const char *t1glue_encoding_name(int code) {
  PRECONDITION(code >= 0 && code <= 255, type1_notdef);
  const char **encoding = type1_font_encoding();
  if (encoding == nullptr) return type1_notdef;
  return encoding[code];
}

int t1glue_set_transform(int mode, const double matrix[6], OutlineFontRecord *record) {
  // A record without a font leaves the engine with none.
  return type1_set_transform(mode, matrix, record != nullptr ? record->font : nullptr);
}
