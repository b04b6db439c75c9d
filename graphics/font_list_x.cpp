// The X side of the font list: for each family of the X font file, the
// server's fonts of its X family and their point sizes.
#include <cstdio>
#include <cstdlib>

#include "data/messages.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "graphics/font_list.h"
#include "graphics/pairlist.h"
#include "graphics/screen_font.h"
#include "graphics/xdisplay.h"
#include "graphics/xl_font.h"
#include "graphics/xlfd.h"

int32_t xfont_resolution_x = 0;
int32_t xfont_resolution_y = 0;

namespace {

// Names asked of the server per pattern.
constexpr int kMaxNames = 1000;

void free_families() {
  font_free_all();
  while (XFontFamily *family = xfont_families) {
    xfont_families = family->next;
    while (XFontSize *size = family->sizes) {
      family->sizes = size->next;
      mem_free_and_null(&size->x_name);
      mem_free_and_null(&size);
    }
    mem_free_and_null(&family->x_family);
    mem_free_and_null(&family);
  }
}

// Lists the fonts of the pattern message with the X family (and the
// resolution twice when `resolution` is not 0).
char **list_fonts(int message, const LenString *x_family, int resolution, char *pattern,
                  size_t pattern_size, int *count) {
  if (resolution != 0)
    format_text(pattern, pattern_size, msgfile_cstr(message), x_family, resolution, resolution);
  else
    format_text(pattern, pattern_size, msgfile_cstr(message), x_family);
  *count = 0;
  char **names = xl_list_fonts(pattern, kMaxNames, count);
  if (names != nullptr && *count == 0) {
    xl_free_font_names(names);
    names = nullptr;
  }
  return names;
}

// Adds the family and each listed font with its point size (field 8, in
// tenths). A scalable font's template (size 0) is no size of its own. 0
// when memory runs out.
int add_family(const LenString *x_family, char **names, int count) {
  XFontFamily *family = xfont_family_add(x_family);
  if (family == nullptr) return 0;
  for (int i = 0; i < count; i++) {
    char field[16];
    xlfd_field(names[i], field, sizeof field, XLFD_FIELD_POINT_SIZE);
    long tenths = strtol(field, nullptr, 10);
    if (tenths < 10 || tenths > 10 * INT16_MAX) continue;
    if (!xfont_size_add(static_cast<int>(tenths / 10), names[i], family)) return 0;
  }
  return 1;
}

}  // namespace

int font_list_init() {
  if (!font_list_load()) {
    fprintf(stderr, "%s\n", msgfile_cstr(MSG_FONT_LIST_FAILED));
    return 0;
  }
  free_families();
  if (xfont_resolution_x == 0) xfont_resolution_x = xdisplay.dpi_x;
  if (xfont_resolution_y == 0) xfont_resolution_y = xdisplay.dpi_y;
  for (const NamePair *pair = xfont_name_pairs; pair != nullptr; pair = pair->next) {
    bool special = pstr_compare_nocase(pair->name, msgfile_pstr(MSG_XFONT_SPECIAL_FAMILY)) == 0;
    bool high = xfont_resolution_x > 99 || xfont_resolution_y > 99;
    char pattern[512];
    int count = 0;
    char **names = list_fonts(special ? MSG_XFONT_SPECIAL_PATTERN : MSG_XFONT_PATTERN, pair->value,
                              high ? 100 : 75, pattern, sizeof pattern, &count);
    if (names == nullptr) {
      names = list_fonts(special ? MSG_XFONT_SPECIAL_ANY_RES_PATTERN : MSG_XFONT_ANY_RES_PATTERN,
                         pair->value, 0, pattern, sizeof pattern, &count);
      if (names == nullptr) {
        char message[1024];
        format_text(message, sizeof message, msgfile_cstr(MSG_NO_X_FONT), pattern, pair->name);
        fprintf(stderr, "%s\n", message);
        return 0;
      }
      // Found at another resolution: the following families try the other one.
      xfont_resolution_x = xfont_resolution_y = high ? 75 : 100;
    }
    int added = add_family(pair->value, names, count);
    xl_free_font_names(names);
    if (!added) return 0;
  }
  return 1;
}
