/*
 * Writes a PostScript document to a temporary file, runs gs on it through the shell and reads the
 * numbered PGM files back into rasters, whose share of inked pixels can then be measured. File
 * names carry the process id, so processes running side by side keep apart, while successive runs
 * in one process reuse them.
 */
#include "print/tests/ghostscript_raster.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>

double Raster::ink(int x1, int y1, int x2, int y2) const {
  int dark = 0, all = 0;
  for (int y = y1; y <= y2; y++)
    for (int x = x1; x <= x2; x++, all++) dark += at(x, y) < 250;
  return all > 0 ? double(dark) / all : 0;
}

namespace {

std::string temp_path(const char *suffix) {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/psdoc-" + std::to_string(getpid()) + suffix;
}

}  // namespace

bool ghostscript(const std::string &document, const char *device, int dpi,
                 std::vector<Raster> *pages) {
  // The %d reaches gs unexpanded and becomes the page number there; the read loop fills in the
  // same pattern to find each file.
  const std::string in = temp_path(".ps"), out = temp_path("-%d.pgm");
  std::ofstream(in, std::ios::binary) << document;
  char command[1024];
  std::snprintf(
      command, sizeof command,
      "gs -q -dSAFER -dBATCH -dNOPAUSE -sPAPERSIZE=letter -sDEVICE=%s -r%d -sOutputFile=%s %s "
      ">/dev/null 2>&1",
      device, dpi, out.c_str(), in.c_str());
  const bool ok = std::system(command) == 0;
  if (std::getenv("PS_DOCUMENT_KEEP") == nullptr) std::remove(in.c_str());
  // Pages count from 1 and the first missing file ends the loop; a null list skips reading.
  for (int page = 1; pages != nullptr; page++) {
    char name[512];
    std::snprintf(name, sizeof name, out.c_str(), page);
    std::ifstream file(name, std::ios::binary);
    if (!file) break;
    // The header's four fields, with comment lines between them.
    int fields[4] = {};
    for (int &field : fields) {
      while (file >> std::ws && file.peek() == '#') file.ignore(1 << 16, '\n');
      if (&field == fields) {
        file.ignore(2);
      } else {
        file >> field;
      }
    }
    // Takes just the one whitespace byte that ends the header, since pixel bytes may themselves
    // look like whitespace.
    file.get();
    Raster r;
    r.width = fields[1];
    r.height = fields[2];
    r.pixels.resize(size_t(r.width) * size_t(r.height));
    file.read(reinterpret_cast<char *>(r.pixels.data()), std::streamsize(r.pixels.size()));
    pages->push_back(r);
    // A leftover page would be counted by the next run under the same name.
    std::remove(name);
  }
  return ok;
}

bool ghostscript_one_page(const std::string &document, int dpi, Raster *page) {
  std::vector<Raster> pages;
  if (!ghostscript(document, "pgmraw", dpi, &pages) || pages.size() != 1) return false;
  *page = std::move(pages[0]);
  return true;
}
