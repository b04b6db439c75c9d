// What the parts of the rasterizer share: the transform with its hints,
// the output modes' callbacks and the path points between them.
#ifndef VORLA_GRAPHICS_TYPE1_FNT_H
#define VORLA_GRAPHICS_TYPE1_FNT_H

#include <cstddef>
#include <cstdint>

struct Type1Font;

// The C allocator for font data, failing on purpose while a test has armed
// the allocation-failure injection; the copy of a text, null on failure.
void *type1_malloc(size_t size);
void *type1_calloc(size_t count, size_t size);
char *type1_copy_text(const char *text);

// Frees the font's own Encoding (not the built-in one) and leaves none.
void type1_drop_encoding(Type1Font *font);

// Transform and hints (character space in 1/16 font unit, device space in
// 2^-(s+4) pixel).

// Sets up the transform of `font` at `matrix` (font matrix times matrix).
// 0, or 3 when no precision fits.
int trans_setup(const Type1Font *font, const double matrix[6]);
int trans_precision();  // s
// Device x, y of a character-space point.
void trans_point(int32_t *x, int32_t *y);
void trans_clear_hints();
void trans_hstem(int32_t sby, int32_t y, int32_t dy);
void trans_vstem(int32_t sbx, int32_t x, int32_t dx);
void trans_hstem3(int32_t sby, const int32_t stems[6]);
void trans_vstem3(int32_t sbx, const int32_t stems[6]);
// Device extremes of the font bounding box (device units).
struct DeviceBox {
  int32_t x_min, y_min, x_max, y_max;
};
DeviceBox trans_font_box(const Type1Font *font);
// True when the combined matrix mirrors.
bool trans_mirrors();

// Hint queries for tests.
struct AxisHints {
  bool hinted;
  int mode;  // how device x (or y) is had: 0 matrix, 1 to 4 from a hinted axis
  int edge_count;
  int32_t edges[10];  // device values, sorted by position
  bool small_size;    // y: every point of a blue zone aligns with it
};
AxisHints trans_axis(int axis);  // 0 x, 1 y

// Output modes (subpixel units of 2^-p pixel, y up).

struct ScanPoint {
  int32_t x, y;
};

// Sets up scanning for the mode word with the device box; 0 or an error code.
int scan_setup(int mode_word, DeviceBox box, int precision, bool mirrors);
int scan_shift();  // k: device units to subpixels
// Device point to subpixels.
ScanPoint scan_subpixel(int32_t x, int32_t y);
int scan_begin(ScanPoint advance);  // 0: the glyph fails
void scan_next_component();
void scan_move(ScanPoint p);
void scan_line(ScanPoint p);
void scan_curve(const ScanPoint points[3]);
void scan_close();
void scan_component_end();
int scan_end();  // 1: complete, 0: another pass

#endif
