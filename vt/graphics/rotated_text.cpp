#include "vt/graphics/rotated_text.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "foundation/memory.h"
#include "graphics/device.h"
#include "graphics/port.h"
#include "graphics/preview_flags.h"
#include "graphics/zoom.h"
#include "vt/base/status.h"
#include "vt/graphics/host_font.h"

namespace {

constexpr int32_t kSmallestFittedSize = 4;

int16_t clamp_size(int64_t size) {
  return static_cast<int16_t>(size < 1 ? 1 : size > INT16_MAX ? INT16_MAX : size);
}

// The port's font at the zoom the text is drawn at. The size goes to the
// device as an absolute size, since the device would zoom it again.
struct ZoomedFont {
  LenString face[256];
  FontRequest request;
  int32_t size;

  explicit ZoomedFont(const Port *port) : face{}, request{}, size(std::abs(port->font_size)) {
    if (port->font_name != nullptr) memcpy(face, port->font_name, port->font_name[0] + 1u);
    if (print_preview_drawing) size = static_cast<int32_t>(size * print_preview_scale);
    if (port->font_size >= 0) size = static_cast<int32_t>(int64_t{size} * port->zoom_percent / 100);
    request = FontRequest{port->text_color, 0, 0, port->font_style,
                          port->font_name != nullptr ? face : nullptr};
  }
  int Select() {
    request.size = static_cast<int16_t>(-clamp_size(size));
    return dev_ops->set_font(&request);
  }
};

bool transforms_text() {
  return dev_ops->text_transformed != nullptr && dev_ops->can_transform_text != nullptr &&
         dev_ops->can_transform_text() != 0;
}

// Fits the font's size to the baseline's length; an empty or unmeasurable
// text keeps the size. Never below 4.
void fit_font(ZoomedFont &font, const LenString *text, const VtPath2i &box) {
  const int32_t width = dev_ops->text_width != nullptr ? dev_ops->text_width(text) : 0;
  const VtPoint2f d = box.GetPoint(1) - box.GetPoint(0);
  const auto length = static_cast<int64_t>(std::hypot(d.x, d.y));
  if (width > 0) font.size = static_cast<int32_t>(int64_t{font.size} * length / width);
  if (font.size < kSmallestFittedSize) font.size = kSmallestFittedSize;
  font.Select();
}

void map_box(VtPath2i &box, const Port *port) {
  const ZoomMapping *level = zoom_scaling_level(port);
  for (uint32_t i = 0; i < 4; i++) {
    VtPoint2f &p = box.At(i);
    const Point mapped = zoom_map_point(
        level, Point{static_cast<int32_t>(std::trunc(p.y)), static_cast<int32_t>(std::trunc(p.x))});
    p = VtPoint2f(static_cast<float>(mapped.h), static_cast<float>(mapped.v));
  }
}

// The turn of the baseline and the slant of the side, radians; false for
// a box without either.
bool box_angles(const VtPath2i &box, double *theta, double *sigma) {
  const VtPoint2f p0 = box.GetPoint(0), p1 = box.GetPoint(1), p3 = box.GetPoint(3);
  const double dx = p1.x - p0.x, dy = p1.y - p0.y;
  const double d = std::hypot(dx, dy);
  if (d == 0.0) return false;
  // Device y grows downward: a positive angle turns counter-clockwise.
  *theta = std::acos(dx / d);
  if (p0.y <= p1.y) *theta = -*theta;
  const double ux = p3.x - p0.x, uy = p3.y - p0.y;
  const double u = std::hypot(ux, uy);
  if (u == 0.0) return false;
  *sigma = std::acos(ux / u) - std::numbers::pi / 2 - *theta;
  return std::isfinite(*sigma);
}

int32_t tenths_of_degree(double radians) {
  return static_cast<int32_t>(radians * 1800.0 / std::numbers::pi);
}

// Bits to coverage, the three shears, coverage to bits; 0 at the first
// failure.
int turn_bitmap(VtGlyphBitmap *bitmap, double theta, double sigma) {
  const double t = -std::tan(theta / 2);
  const double s = std::sin(theta);
  return vt_glyph_bits_to_coverage(bitmap) &&
         vt_glyph_shear_horizontal(bitmap, t - std::tan(sigma)) &&
         vt_glyph_shear_vertical(bitmap, s) && vt_glyph_shear_horizontal(bitmap, t) &&
         vt_glyph_coverage_to_bits(bitmap);
}

// Where the turned bitmap's centre goes: on the baseline's middle, raised
// along the box's side by the height of the text's centre above its
// baseline (half the bitmap less the font's descent), so that the text
// stands on the baseline as the printer's turned text does. The box's
// centre would put a text's descent onto the baseline.
VtPoint2f bitmap_centre(const VtPath2i &box, int32_t rows) {
  const VtPoint2f p0 = box.GetPoint(0), p1 = box.GetPoint(1), p3 = box.GetPoint(3);
  const double ux = p3.x - p0.x, uy = p3.y - p0.y;
  const double u = std::hypot(ux, uy);
  const int32_t descent = dev_ops->font_descent != nullptr ? dev_ops->font_descent() : 0;
  const double raise = rows / 2.0 - descent;
  return VtPoint2f(static_cast<float>((p0.x + p1.x) / 2 + ux / u * raise),
                   static_cast<float>((p0.y + p1.y) / 2 + uy / u * raise));
}

int draw_turned_bitmap(VtGlyphBitmap *bitmap, const LenString *text, const VtPath2i &box,
                       double theta, double sigma) {
  if (dev_ops->text_to_bitmap == nullptr || dev_ops->draw_bitmap == nullptr) return 0;
  if (!dev_ops->text_to_bitmap(&bitmap->bits, text)) return 0;
  const VtPoint2f c = bitmap_centre(box, bitmap->bits.rows);
  if (!turn_bitmap(bitmap, theta, sigma)) return 0;
  bitmap->h = static_cast<int32_t>(std::trunc(c.x - bitmap->bits.width / 2));
  bitmap->v = static_cast<int32_t>(std::trunc(c.y - bitmap->bits.rows / 2));
  const Point at{bitmap->v, bitmap->h};
  return dev_ops->draw_bitmap(&bitmap->bits, &at);
}

int draw_in_box(VtGlyphBitmap *bitmap, const char *text, VtPath2i &box) {
  const Port *port = current_port;
  if (port == nullptr || dev_ops == nullptr || dev_ops->set_font == nullptr) return 0;
  if (box.GetCount() < 4) return -1;
  LenString counted[256];
  lenstring_from_cstring(counted, text);
  ZoomedFont font(port);
  font.Select();
  const bool transformed = transforms_text();
  if (transformed) fit_font(font, counted, box);
  map_box(box, port);
  const VtPoint2f corner = box.GetPoint(transformed ? 0 : 3);
  bitmap->h = static_cast<int32_t>(corner.x);
  bitmap->v = static_cast<int32_t>(corner.y);
  double theta = 0.0, sigma = 0.0;
  if (!box_angles(box, &theta, &sigma)) return -1;
  if (!transformed) return draw_turned_bitmap(bitmap, counted, box, theta, sigma);
  return dev_ops->text_transformed(reinterpret_cast<const char *>(counted + 1),
                                   Point{bitmap->v, bitmap->h}, 1.0, 1.0, tenths_of_degree(theta),
                                   tenths_of_degree(sigma));
}

}  // namespace

int vt_turned_text_box(VtPath2i *box, VtPoint2f anchor, double degrees, float width, float height) {
  const double a = degrees * std::numbers::pi / 180;
  // Device y grows downward.
  const VtPoint2f along(static_cast<float>(width * std::cos(a)),
                        static_cast<float>(-width * std::sin(a)));
  const VtPoint2f up(static_cast<float>(-height * std::sin(a)),
                     static_cast<float>(-height * std::cos(a)));
  box->Clear();
  for (VtPoint2f corner : {anchor, anchor + along, anchor + along + up, anchor + up}) {
    if (box->AddPoint(corner) != 0) {
      box->Clear();
      return VT_NO_MEMORY;
    }
  }
  return VT_OK;
}

int draw_rotated_text(VtGlyphBitmap *bitmap, const char *text, VtPath2i &box) {
  const int result = draw_in_box(bitmap, text, box);
  glyph_bitmap_free(&bitmap->bits);
  mem_free_and_null(&bitmap->coverage);
  return result;
}
