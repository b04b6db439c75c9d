// Ghostscript for the tests: a PostScript document rendered to grey
// rasters, one a page, to compare with what was drawn.
#ifndef VORLA_PRINT_TESTS_GHOSTSCRIPT_RASTER_H
#define VORLA_PRINT_TESTS_GHOSTSCRIPT_RASTER_H

#include <string>
#include <vector>

// A grey raster of one page.
struct Raster {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  int at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
  // The share of inked (not white) pixels in the box (inclusive).
  double ink(int x1, int y1, int x2, int y2) const;
};

// Runs Ghostscript on the document (Letter paper); the pages as grey
// rasters at `dpi` (none with device "nullpage"). False when gs fails.
bool ghostscript(const std::string &document, const char *device, int dpi,
                 std::vector<Raster> *pages);
// A one-page document as a grey raster at `dpi`; false unless gs ran and
// made exactly one page.
bool ghostscript_one_page(const std::string &document, int dpi, Raster *page);

#endif
