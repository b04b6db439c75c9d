// The colour options as resources, and the plan they make.
#include <X11/Xresource.h>
#include <strings.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "graphics/colormap_plan.h"
#include "graphics/xdisplay.h"

ColorOptions color_options;

namespace {

// The resource's text, or null when the database has none.
const char *resource(XrmDatabase database, const char *name, const char *class_name,
                     const char *resource_name, const char *resource_class) {
  // Xrm matches a dotted instance name along with a class name of the same depth, such as
  // prog.grayLevels with Prog.GrayLevels.
  std::string full_name = std::string(name) + "." + resource_name;
  std::string full_class = std::string(class_name) + "." + resource_class;
  char *type = nullptr;
  XrmValue value{};
  if (!XrmGetResource(database, full_name.c_str(), full_class.c_str(), &type, &value))
    return nullptr;
  // The text is not copied, so an option that keeps this pointer is good only as long as the
  // database is.
  return value.addr;
}

void read_int(const char *text, int *out) {
  if (text == nullptr) return;
  char *end = nullptr;
  // strtol reports overflow through errno but does not clear it on success, so an old error would
  // otherwise reject a good number.
  errno = 0;
  long value = std::strtol(text, &end, 10);
  // The whole text must be one number that fits an int: "12" is taken, while "12x", an empty text
  // and 3000000000 leave the default in place.
  if (end == text || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX) return;
  *out = static_cast<int>(value);
}

// The toolkit's words for true and false.
void read_bool(const char *text, bool *out) {
  if (text == nullptr) return;
  // Case is ignored, and a word found in neither list leaves the option as it was.
  for (const char *word : {"true", "yes", "on", "1"})
    if (strcasecmp(text, word) == 0) *out = true;
  for (const char *word : {"false", "no", "off", "0"})
    if (strcasecmp(text, word) == 0) *out = false;
}

void read_text(const char *text, const char **out) {
  if (text != nullptr) *out = text;
}

}  // namespace

void color_options_read(XrmDatabase database, const char *name, const char *class_name) {
  ColorOptions &o = color_options;
  auto get = [&](const char *resource_name, const char *resource_class) {
    return resource(database, name, class_name, resource_name, resource_class);
  };
  read_int(get("unifiedColors", "UnifiedColors"), &o.unified_colors);
  read_int(get("grayLevels", "GrayLevels"), &o.gray_levels);
  read_text(get("rgbLevels", "RgbLevels"), &o.rgb_levels);
  read_text(get("gamma", "Gamma"), &o.gamma);
  read_bool(get("mono", "Mono"), &o.mono);
  read_bool(get("ownColormap", "ownColormap"), &o.own_colormap);
  read_bool(get("initColors", "InitColors"), &o.init_colors);
  read_text(get("background", "Background"), &o.background);
  read_text(get("foreground", "Foreground"), &o.foreground);
  read_text(get("topShadowColor", "TopShadowColor"), &o.top_shadow);
  read_text(get("bottomShadowColor", "BottomShadowColor"), &o.bottom_shadow);
  read_text(get("selectColor", "SelectColor"), &o.select);
  read_text(get("selectForeground", "SelectForeground"), &o.select_foreground);
  read_text(get("armColor", "ArmColor"), &o.arm);
  read_text(get("troughColor", "TroughColor"), &o.trough);
}

void color_options_plan() {
  const ColorOptions &o = color_options;
  int grays = o.gray_levels;
  // Only an automatic count is replaced; a gray level count given along with -mono stands.
  if (o.mono && grays == COLOR_AUTOMATIC) grays = 2;
  bool gray_mode = o.mono || xdisplay.grayscale;
  // COLOR_AUTOMATIC is 9999, so a grey-scale display with automatic grays keeps its map size. Two
  // entries make color_alloc answer black or white and select the two-colour interface defaults.
  // This comes before color_plan_levels, which reads the map size.
  if (gray_mode && grays <= 2) xdisplay.map_entries = 2;
  color_plan_levels(o.unified_colors, grays, o.rgb_levels, xdisplay.depth, gray_mode);
  color_build_gamma(o.gamma);
}
