#include "graphics/tests/golden_scenes.h"

#include <initializer_list>
#include <iterator>

#include "graphics/device.h"
#include "graphics/xdev_state.h"

namespace {

constexpr int32_t kPixel = 20;  // twips at 72 dpi

constexpr ColorSpec rgb(uint8_t r, uint8_t g, uint8_t b, uint8_t pattern = PATTERN_SOLID) {
  return ColorSpec{r, g, b, pattern};
}

constexpr ColorSpec kBlack = COLOR_BLACK;
constexpr ColorSpec kWhite = COLOR_WHITE;

void pen(ColorSpec color, int pixels, ColorSpec background = kWhite) {
  dev_ops->set_pen(color, background, pixels * kPixel);
}

void fill(ColorSpec color, ColorSpec background = kWhite) { dev_ops->set_fill(color, background); }

void paint_all(ColorSpec color) {
  fill(color);
  dev_ops->rect(0, 0, GOLDEN_SCENE_HEIGHT - 1, GOLDEN_SCENE_WIDTH - 1, 1, 0);
}

void line(int32_t v1, int32_t h1, int32_t v2, int32_t h2) {
  dev_ops->move_pen(v1, h1);
  dev_ops->line_to(v2, h2);
}

// The top row: rectangles with patterns 1, 20 and a stipple under a thick
// pen of its own pattern.
void draw_rectangles() {
  pen(kBlack, 1);
  fill(rgb(0xcc, 0x00, 0x00));
  dev_ops->rect(8, 8, 47, 57, 1, 1);
  fill(rgb(0x00, 0x00, 0xff, PATTERN_EMPTY), rgb(0xff, 0xff, 0x00));  // the background only
  dev_ops->rect(8, 66, 47, 115, 1, 1);
  pen(rgb(0x00, 0x66, 0x00, 7), 3, rgb(0x99, 0xff, 0x99));
  fill(rgb(0x00, 0x33, 0x99, 26), rgb(0xff, 0xd0, 0x80));  // off the 8-bit cube
  dev_ops->pattern_origin(3, 5);
  dev_ops->rect(8, 124, 47, 191, 1, 1);
  dev_ops->pattern_origin(0, 0);
}

// The middle row: a rounded rectangle, an oval and a patterned wedge.
void draw_curves() {
  pen(rgb(0x33, 0x33, 0x99), 2);
  fill(rgb(0x66, 0xcc, 0xcc));
  dev_ops->round_rect(56, 8, 95, 67, 1, 1);
  pen(kBlack, 1);
  fill(rgb(0xe0, 0x40, 0xa0));  // off the 8-bit cube: dithered there
  dev_ops->oval(56, 76, 95, 125, 1, 1);
  fill(rgb(0xff, 0x99, 0x00, 4), rgb(0x66, 0x33, 0x00));
  dev_ops->wedge(56, 134, 105, 183, 450, 2700, 1, 1);
}

// The bottom row: a thick arc and a polygon whose second sub-path is a hole.
void draw_arc_and_polygon() {
  pen(rgb(0x00, 0x00, 0xcc), 4);
  dev_ops->arc(104, 8, 143, 67, 0, 1800);
  pen(kBlack, 1);
  fill(rgb(0x80, 0x80, 0x80));  // between two grays of the 8-bit ramp
  dev_ops->begin_polygon();
  const Point outer[] = {{104, 80}, {104, 130}, {143, 140}, {130, 76}, {104, 80}};
  const Point hole[] = {{112, 92}, {112, 118}, {132, 110}, {112, 92}};
  for (const Point *path : {outer, hole}) {
    const size_t count = path == outer ? std::size(outer) : std::size(hole);
    dev_ops->move_pen(path[0].v, path[0].h);
    for (size_t i = 1; i < count; i++) dev_ops->line_to(path[i].v, path[i].h);
  }
  dev_ops->end_polygon();
  dev_ops->polygon(1, 1);
}

// Horizontal and vertical lines, and XOR lines across white and a black
// block: white turns black and black white.
void draw_lines() {
  pen(rgb(0x99, 0x00, 0x00), 2);
  dev_ops->hv_line(146, 8, 146, 140, 0);
  dev_ops->hv_line(112, 192, 146, 192, 1);
  fill(kBlack);
  dev_ops->rect(118, 152, 137, 171, 1, 0);
  xdev_set_xor_mode(1);
  line(110, 146, 145, 186);
  line(145, 146, 110, 186);
  dev_ops->rect(114, 148, 141, 175, 0, 1);
  xdev_set_xor_mode(0);
}

}  // namespace

void golden_scene_shapes() {
  paint_all(kWhite);
  draw_rectangles();
  draw_curves();
  draw_arc_and_polygon();
  draw_lines();
}

void golden_scene_clip_picture(PictRecord *colour, PictRecord *mono) {
  paint_all(rgb(0xcc, 0xcc, 0xcc));
  // A frame-shaped clip, then a further rectangle over part of it.
  dev_ops->push_clip();
  dev_ops->clip_rect(6, 6, 143, 193);
  dev_ops->exclude_rect(30, 30, 119, 169);
  fill(rgb(0x00, 0x33, 0x99, 30), rgb(0xff, 0xff, 0x99));
  dev_ops->rect(0, 0, GOLDEN_SCENE_HEIGHT - 1, GOLDEN_SCENE_WIDTH - 1, 1, 0);
  dev_ops->push_clip();
  dev_ops->clip_rect(0, 0, 74, 99);
  pen(rgb(0x99, 0x00, 0x00), 5);
  fill(rgb(0xff, 0x66, 0x66));
  dev_ops->oval(0, 0, 149, 199, 1, 1);
  dev_ops->pop_clip();
  // Back at the frame-shaped clip: the oval's other quarters show only here.
  pen(kBlack, 1);
  dev_ops->round_rect(14, 100, 135, 185, 0, 1);
  dev_ops->pop_clip();
  // The whole port again.
  dev_ops->rect(30, 30, 119, 169, 0, 1);

  colour->flags = 0;  // stretched over the rectangle
  dev_ops->push_clip();
  dev_ops->exclude_rect(60, 34, 65, 103);
  dev_ops->picture(colour, nullptr, 34, 34, 96, 103);
  dev_ops->pop_clip();
  colour->flags = PICT_NATURAL;
  dev_ops->picture(colour, nullptr, 34, 110, 64, 165);
  mono->flags = 0;
  dev_ops->picture(mono, nullptr, 100, 34, 115, 165);
  xdev_set_xor_mode(1);
  line(32, 32, 117, 167);
  dev_ops->oval(68, 120, 96, 160, 0, 1);
  xdev_set_xor_mode(0);
}
