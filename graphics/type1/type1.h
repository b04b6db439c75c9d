// The Type 1 outline-font rasterizer: loads a font program, sets it up at
// a matrix and an output mode, and renders glyphs by name through the
// callbacks of its host glue. One current font; one glyph at a time.
#ifndef VORLA_GRAPHICS_TYPE1_TYPE1_H
#define VORLA_GRAPHICS_TYPE1_TYPE1_H

#include <cstdint>

struct Type1Subr {
  uint8_t *data;  // still charstring-encrypted; null when not given
  int16_t length;
};

struct Type1CharString {
  char *name;
  uint8_t *data;  // still charstring-encrypted
  int16_t length;
};

// Capacities of the Private arrays.
constexpr int TYPE1_MAX_BLUES = 14;
constexpr int TYPE1_MAX_OTHER_BLUES = 10;
constexpr int TYPE1_MAX_SNAPS = 12;

struct Type1Private {
  int32_t unique_id;
  int32_t blue_values[TYPE1_MAX_BLUES];
  int16_t blue_count;
  int32_t other_blues[TYPE1_MAX_OTHER_BLUES];
  int16_t other_count;
  int32_t family_blues[TYPE1_MAX_BLUES];
  int16_t family_count;
  int32_t family_other_blues[TYPE1_MAX_OTHER_BLUES];
  int16_t family_other_count;
  double blue_scale;   // -1: not given
  int32_t blue_shift;  // -1: not given
  int32_t blue_fuzz;   // -1: not given
  double std_hw;
  double std_vw;
  double snap_h[TYPE1_MAX_SNAPS];
  int16_t snap_h_count;
  double snap_v[TYPE1_MAX_SNAPS];
  int16_t snap_v_count;
  uint8_t force_bold;
  int32_t language_group;
};

// A loaded font. Names, charstrings and subroutines are blocks of the C
// allocator owned by the record (type1_free_font).
struct Type1Font {
  double matrix[6];
  char full_name[100];
  char font_name[32];
  double bbox[4];         // x min, y min, x max, y max
  const char **encoding;  // 256 names: the built-in table or the record's own
  bool own_encoding;
  int16_t subr_count;
  Type1Subr *subrs;
  int16_t charstring_count;
  Type1CharString *charstrings;  // in file order
  int16_t *by_name;              // charstring indexes sorted by name (equal names in file order)
  int16_t len_iv;
  Type1Private priv;
};

// The text of every empty Encoding entry, shared and never freed.
extern const char type1_notdef[];
// The published StandardEncoding.
extern const char *const type1_standard_encoding[256];

// Loading (the bytes come from type1_read_byte)

// Reads one font program. 1 with *font set, or 0 after reporting an error
// code through t1glue_error, with nothing kept.
int type1_load_font(Type1Font **font);
void type1_free_font(Type1Font *font);

// Setting up and rendering

// Mode word: bits 0-2 the output mode (0 even-odd runs, 1 runs with
// dropout control, 2 outline, 3 runs with dropout control both ways),
// bit 3 asks for curves (modes 1 and 2 only). Makes `font` current. 1, or
// 0 after an error (3: no precision fits, 5: the mode refuses the word, 8:
// no such mode).
int type1_set_transform(int mode, const double matrix[6], Type1Font *font);
// Renders the named glyph of the current font through the glue. 1, or 0
// when it is unknown (4053) or its charstring fails.
int type1_make_char(const char *name);
// The current font's Encoding (256 names), or null without a font.
const char **type1_font_encoding();
// Gives the current font a copy of `names`; null changes nothing. 0 after
// error 4051 when memory runs out.
int type1_set_encoding(const char *const names[256]);
// The advance width in em units of a glyph starting with hsbw; 0 (after
// error 4001 for another first operator) otherwise.
double type1_char_width(const char *name);
// Leaves no current font when it is `font` (about to be freed).
void type1_forget_font(const Type1Font *font);
// How many passes the last type1_make_char made: the first runs the
// glyph's charstring, those after it (a band each) replay its path.
int type1_last_pass_count();

// Callbacks into the host glue

// The next byte of the font file: 1, or 0 at its end.
int type1_read_byte(uint8_t *byte);
// Every failure passes through here; returns the code.
int t1glue_error(int code);
// Run modes: the glyph's box (16.16 origin of its lower-left pixel) and
// size in pixels; then its runs [first, end) by row from the top.
void t1glue_begin_glyph(int32_t advance_x, int32_t advance_y, int32_t box_x, int32_t box_y,
                        int width, int height);
void t1glue_add_run(int row, int first, int end);
// Outline mode: the box and the contour points, 16.16 pixels with y up.
void t1glue_begin_outline(int32_t advance_x, int32_t advance_y, int32_t x_min, int32_t x_max,
                          int32_t y_min, int32_t y_max);
void t1glue_move_to(int32_t x, int32_t y);
void t1glue_line_to(int32_t x, int32_t y);
// Both: the glyph is done.
void t1glue_end_glyph();

#endif
