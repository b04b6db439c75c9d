/*
 * Turns requested colours into pixels and counts the program's uses of the cells it shares. On a
 * colour display color_alloc tries the list of cells already held, then the plan's gray ramp or
 * cube, then a new cell from the server, and last the closest entry of the colormap; otherwise it
 * answers black or white. Requests are rewritten on the way, so a caller may get back another RGB
 * than it asked for. The list and the cached colormap entries both describe xdisplay.colormap, and
 * color_list_clear empties them together.
 */
#include "graphics/colour_alloc.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/memory.h"
#include "graphics/colormap_plan.h"
#include "graphics/port.h"
#include "graphics/visual_rgb.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_colour.h"

AllocatedColor *allocated_colors = nullptr;
int allocated_color_count = 0;

namespace {

// The colormap's entries as last read; valid until a successful
// allocation changes the colormap.
XColor *colormap_entries = nullptr;
size_t colormap_entry_count = 0;
bool colormap_queried = false;

// Colormaps with more entries than this get no list: their colours are neither looked up nor
// counted when allocated.
constexpr int kListLimit = 256;

// Having no current port counts as showing colour; a port with its flag at 0 gets black and white
// even on a colour screen.
bool port_shows_colour() { return current_port == nullptr || current_port->color_flag != 0; }

bool display_has_colours() {
  return xdisplay.display != nullptr && port_shows_colour() && xdisplay.depth > 1 &&
         xdisplay.map_entries > 2;
}

// Only the high bytes are compared, so 0x8080 and 0x80ff count as the same component.
bool same_colour(const AllocatedColor *node, unsigned r, unsigned g, unsigned b) {
  return node->red >> 8 == r && node->green >> 8 == g && node->blue >> 8 == b;
}

AllocatedColor *find_colour(unsigned r, unsigned g, unsigned b) {
  for (AllocatedColor *node = allocated_colors; node != nullptr; node = node->next)
    if (same_colour(node, r, g, b)) return node;
  return nullptr;
}

AllocatedColor *find_rgb(uint32_t rgb) {
  return find_colour(rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff);
}

// The node starts with one reference, for the request that caused the allocation.
void append_colour(const XColor &request) {
  auto *node = static_cast<AllocatedColor *>(mem_alloc_zero_quiet(sizeof(AllocatedColor)));
  if (node == nullptr) return;  // the cell stays allocated, only unshared
  *node = AllocatedColor{request.pixel,
                         request.red,
                         request.green,
                         request.blue,
                         static_cast<uint8_t>(request.flags),
                         1,
                         nullptr};
  AllocatedColor **tail = &allocated_colors;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = node;
  allocated_color_count++;
}

// Rounds to the nearest level: with 6 levels, byte 128 gives (128 * 5 + 127) / 255 = 3, and byte
// 102 gives 2.
int channel_level(uint16_t component, int levels) {
  return ((component >> 8) * (levels - 1) + 127) / 255;
}

// A cell of the plan for the request, without the server; false when the
// plan has none for it.
bool plan_cell(XColor *request) {
  const ColorPlan &p = color_plan;
  // Grays are answered by the ramp and never by the cube. Until the ramp is ready they report no
  // cell, which sends them on to the server.
  bool gray = request->red == request->green && request->green == request->blue;
  if (gray && p.gray_ready) {
    request->pixel = p.gray_pixels[p.nearest_slot[request->red >> 8]];
    return true;
  }
  if (gray || !p.cube_present) return false;
  int r = channel_level(request->red, p.red_levels);
  int g = channel_level(request->green, p.green_levels);
  int b = channel_level(request->blue, p.blue_levels);
  request->pixel = p.cube_pixels[r + p.red_levels * (g + p.green_levels * b)];
  return true;
}

void alloc_on_colour_display(XColor *request) {
  bool listed = xdisplay.map_entries <= kListLimit;
  // The gray replaces the request before the lookup, so colours of equal luminance share one list
  // entry.
  if (color_plan.gray_mode) {
    auto gray = static_cast<uint16_t>(color_luminance(request) * 257);
    request->red = request->green = request->blue = gray;
  }
  AllocatedColor *node =
      listed ? find_colour(request->red >> 8, request->green >> 8, request->blue >> 8) : nullptr;
  if (node != nullptr) {
    // The server is not asked again, so it holds one allocation per node however many references
    // there are, and one free gives the cell back.
    node->references++;
    request->pixel = node->pixel;
    request->red = node->red;
    request->green = node->green;
    request->blue = node->blue;
    return;
  }
  // Only the pixel is set here: the request keeps its RGB even where the planned cell shows a
  // slightly different colour, and no reference is counted.
  if (plan_cell(request)) return;
  // The server call works on a copy, so RGB values it may write back stay out of the request. The
  // list is then keyed by the colour asked for, and the same request finds it next time.
  XColor asked = *request;
  asked.flags = DoRed | DoGreen | DoBlue;
  if (!xl_alloc_color(xdisplay.display, xdisplay.colormap, &asked)) {
    color_nearest_in_colormap(request, colormap_queried);
    return;
  }
  request->pixel = asked.pixel;
  colormap_queried = false;
  // The lookup above found no match, so this adds no duplicate.
  if (listed && allocated_color_count < xdisplay.map_entries) append_colour(*request);
}

// Black or white by luminance: the colour of a monochrome display.
void black_or_white(XColor *request) {
  bool dark = color_luminance(request) < 128;
  uint16_t level = dark ? 0 : 65535;
  request->red = request->green = request->blue = level;
  request->pixel = dark ? xdisplay.black_pixel : xdisplay.white_pixel;
}

// Reads the colormap's entries into colormap_entries; false (error 21
// posted) when there is no memory for them.
bool query_colormap() {
  auto n = static_cast<size_t>(xdisplay.map_entries);
  // The array is kept between calls and replaced only when the map size changes. After a failed
  // allocation the count stays 0, so the next call tries again.
  if (colormap_entry_count != n) {
    mem_free_and_null(&colormap_entries);
    colormap_entry_count = 0;
    colormap_entries = static_cast<XColor *>(mem_alloc_zero(n * sizeof(XColor)));
    if (colormap_entries == nullptr) return false;
    colormap_entry_count = n;
  }
  for (size_t i = 0; i < n; i++) {
    colormap_entries[i] = XColor{};
    // Each entry asks for the pixel equal to its index, so the array covers pixels 0 to n - 1.
    colormap_entries[i].pixel = i;
  }
  xl_query_colors(xdisplay.display, xdisplay.colormap, colormap_entries, static_cast<int>(n));
  colormap_queried = true;
  return true;
}

// The largest of the three channel differences.
long channel_distance(const XColor &a, const XColor &b) {
  long dr = std::labs(static_cast<long>(a.red) - b.red);
  long dg = std::labs(static_cast<long>(a.green) - b.green);
  long db = std::labs(static_cast<long>(a.blue) - b.blue);
  return std::max({dr, dg, db});
}

}  // namespace

void color_alloc(XColor *request) {
  if (display_has_colours())
    alloc_on_colour_display(request);
  else
    black_or_white(request);
}

unsigned long color_pixel(uint32_t rgb) {
  XColor request{};
  // The low byte of rgb is red and the third is blue: 0x0000ff asks for full red, 65535, 0, 0.
  request.red = static_cast<uint16_t>((rgb & 0xff) * 257);
  request.green = static_cast<uint16_t>(((rgb >> 8) & 0xff) * 257);
  request.blue = static_cast<uint16_t>(((rgb >> 16) & 0xff) * 257);
  request.flags = DoRed | DoGreen | DoBlue;
  color_alloc(&request);
  return request.pixel;
}

void color_release(uint32_t rgb) {
  // Walking by the link rather than the node lets the first and later nodes be unlinked the same
  // way.
  AllocatedColor **link = &allocated_colors;
  while (*link != nullptr && !same_colour(*link, rgb & 0xff, (rgb >> 8) & 0xff, (rgb >> 16) & 0xff))
    link = &(*link)->next;
  AllocatedColor *node = *link;
  if (node == nullptr) return;
  // The cell goes back to the server only with its last reference. The cube's cells can be listed
  // here too, so a release without a matching allocation could free one the plan still uses.
  if (node->references > 1) {
    node->references--;
    return;
  }
  xl_free_color(xdisplay.display, xdisplay.colormap, node->pixel);
  *link = node->next;
  mem_free_and_null(&node);
  allocated_color_count--;
}

int color_is_allocated(uint32_t rgb) {
  // Above the limit there is no list to consult, so the answer is yes for every colour.
  return xdisplay.map_entries > kListLimit || find_rgb(rgb) != nullptr;
}

bool color_is_exact(uint32_t rgb) {
  if (!display_has_colours()) return (rgb & 0xffffff) == 0 || (rgb & 0xffffff) == 0xffffff;
  // Without colour management there is no cube or ramp to round the colour to.
  if (color_plan.budget == 0) return true;
  if (xdisplay.map_entries <= kListLimit && find_rgb(rgb) != nullptr) return true;
  unsigned long first = 0, second = 0;
  int stipple = 1;
  color_dither_spec(rgb, &first, &second, &stipple);
  return stipple == 1 || stipple == 20;
}

void color_nearest_in_colormap(XColor *request, int already_queried) {
  // The cached entries serve only if the caller vouches for them and their number still matches
  // the map size.
  bool current = already_queried && colormap_entry_count == size_t(xdisplay.map_entries);
  if (!current && !query_colormap()) {
    black_or_white(request);
    return;
  }
  const XColor *best = nullptr;
  long best_distance = 0;
  for (size_t i = 0; i < colormap_entry_count; i++) {
    const XColor &entry = colormap_entries[i];
    long distance = channel_distance(*request, entry);
    // The strict comparison leaves ties with the lowest pixel.
    if (best == nullptr || distance < best_distance) {
      best = &entry;
      best_distance = distance;
    }
  }
  if (best == nullptr) return;
  request->pixel = best->pixel;
  request->red = best->red;
  request->green = best->green;
  request->blue = best->blue;
}

void color_list_clear(bool free_cells) {
  while (allocated_colors != nullptr) {
    AllocatedColor *node = allocated_colors;
    allocated_colors = node->next;
    // Each node is freed once whatever its reference count, matching its single allocation at the
    // server.
    if (free_cells && xdisplay.display != nullptr)
      xl_free_color(xdisplay.display, xdisplay.colormap, node->pixel);
    mem_free_and_null(&node);
  }
  allocated_color_count = 0;
  mem_free_and_null(&colormap_entries);
  colormap_entry_count = 0;
  colormap_queried = false;
}

uint32_t color_pixel_to_rgb(unsigned long pixel) {
  VisualChannels channels{};
  if (visual_channels(&channels)) return visual_pixel_to_rgb(&channels, pixel);
  const Visual *visual = xdisplay.visual;
  // A pixel beyond the colormap is no colour (and X would refuse it).
  if (xdisplay.display == nullptr || visual == nullptr ||
      pixel >= static_cast<unsigned long>(visual->map_entries))
    return pixel == xdisplay.white_pixel ? 0xffffff : 0;
  XColor entry{};
  entry.pixel = pixel;
  xl_query_colors(xdisplay.display, xdisplay.colormap, &entry, 1);
  return static_cast<uint32_t>(entry.red >> 8 | (entry.green >> 8) << 8 | (entry.blue >> 8) << 16);
}

int pixel_luminance(unsigned long pixel) {
  if (!display_has_colours()) return pixel == xdisplay.white_pixel ? 255 : 0;
  // The weights add up to 256, so full white gives 65535 * 256 / 65536, cut to 255, and full red
  // gives 76.
  for (const AllocatedColor *node = allocated_colors; node != nullptr; node = node->next)
    if (node->pixel == pixel)
      return static_cast<int>((77L * node->red + 151L * node->green + 28L * node->blue) / 65536);
  // Not a shared cell: the colour the pixel shows.
  uint32_t rgb = color_pixel_to_rgb(pixel);
  return static_cast<int>((77 * (rgb & 0xff) + 151 * ((rgb >> 8) & 0xff) + 28 * (rgb >> 16)) / 256);
}
