// The palettes built once and kept: markers, fill patterns and colours.
#include <Xm/RowColumn.h>

#include "graphics/xdisplay.h"
#include "shell/core_init.h"
#include "shell/picker_images.h"
#include "shell/popup_menus_impl.h"

namespace {

constexpr PopupShape MARKER_SHAPE = {2, XmHORIZONTAL, XmALIGNMENT_CENTER, true};
constexpr PopupShape PALETTE_SHAPE = {3, XmHORIZONTAL, XmALIGNMENT_CENTER, true};
constexpr PopupShape COLOUR_NAME_SHAPE = {1, XmVERTICAL, XmALIGNMENT_BEGINNING, true};

// The palettes' menus need more than this many colours; smaller colormaps
// get the colour names.
constexpr int PALETTE_MIN_COLOURS = 7;
// The small form lists the names in this order of indexes: the centre
// position shows the last colour, and "Other..." comes last.
constexpr int16_t NAME_ORDER[PICKER_COLOUR_COUNT] = {0, 1, 2, 3, 8, 5, 6, 7, 4};

struct KeptPopup {
  Widget menu;
  PopupEntryData entries[PICKER_PATTERN_COUNT];
};

KeptPopup markers, patterns, colours;
bool colours_as_names;
int16_t colour_result;

void add_none_entry(KeptPopup *popup) {
  XmString label = XmStringCreateLocalized(const_cast<char *>("N"));
  popup->entries[0].index = 0;
  popup_entry_create(popup->menu, "none", &popup->entries[0], label, 0, true);
  XmStringFree(label);
}

// A palette of "N" and then one entry per image.
bool build_palette(KeptPopup *popup, const PopupShape &shape, const Pixmap *images, int count) {
  popup->menu = popup_menu_create(shape);
  if (popup->menu == nullptr) return false;
  add_none_entry(popup);
  for (int i = 1; i <= count; i++) {
    popup->entries[i].index = static_cast<int16_t>(i);
    popup_entry_create(popup->menu, "image", &popup->entries[i], nullptr, images[i - 1], true);
  }
  return true;
}

void run_kept(KeptPopup *popup, int count, int32_t v, int32_t h, int16_t *result) {
  popup_entries_aim(popup->entries, count, result);
  popup_run(popup->menu, v, h);
}

bool build_colour_images() {
  colours.menu = popup_menu_create(PALETTE_SHAPE);
  if (colours.menu == nullptr) return false;
  for (int i = 0; i < PICKER_COLOUR_COUNT; i++) {
    colours.entries[i].index = static_cast<int16_t>(i);
    popup_entry_create(colours.menu, "colour", &colours.entries[i], nullptr, colour_images[i],
                       true);
  }
  return true;
}

void add_colour_name(int position) {
  const int16_t index = NAME_ORDER[position];
  char text[PSTR_MAX_LEN + 2] = "Other...";
  if (index != PICKER_COLOUR_CURRENT) {
    const LenString *name = core_colour_names[index];
    if (name != nullptr) {
      pstr_to_c_buf(name, text);
    } else {
      text[0] = '\0';
    }
  }
  XmString label = XmStringCreateLocalized(text);
  colours.entries[position].index = index;
  popup_entry_create(colours.menu, "colour", &colours.entries[position], label, 0, false);
  XmStringFree(label);
}

bool build_colour_names() {
  colours.menu = popup_menu_create(COLOUR_NAME_SHAPE);
  if (colours.menu == nullptr) return false;
  for (int position = 0; position < PICKER_COLOUR_COUNT; position++) add_colour_name(position);
  return true;
}

// The colour palette for the display as it is; the images show `current`.
bool colour_menu_ready(uint32_t current) {
  const bool as_names = xdisplay.map_entries <= PALETTE_MIN_COLOURS;
  if (colours.menu != nullptr && colours_as_names != as_names) {
    popup_menu_destroy(colours.menu);
    colours.menu = nullptr;
  }
  colours_as_names = as_names;
  if (as_names) return colours.menu != nullptr || build_colour_names();
  // The images are drawn before the entries take them, and again for
  // every new colour.
  if (!make_colour_images(current)) return false;
  return colours.menu != nullptr || build_colour_images();
}

}  // namespace

void popup_markers(int32_t v, int32_t h, int16_t *result) {
  *result = -1;
  if (markers.menu == nullptr &&
      (!make_marker_images() ||
       !build_palette(&markers, MARKER_SHAPE, marker_images, PICKER_MARKER_COUNT)))
    return;
  run_kept(&markers, PICKER_MARKER_COUNT + 1, v, h, result);
}

void popup_patterns(int32_t v, int32_t h, int16_t *result) {
  *result = -1;
  if (patterns.menu == nullptr &&
      (!make_pattern_images() ||
       !build_palette(&patterns, PALETTE_SHAPE, pattern_images, PICKER_PATTERN_COUNT - 1)))
    return;
  run_kept(&patterns, PICKER_PATTERN_COUNT, v, h, result);
}

uint32_t popup_colours(int32_t v, int32_t h, uint32_t colour_word) {
  const uint32_t rgb = colour_word & 0xffffff;
  colour_result = -1;
  if (colour_menu_ready(rgb)) run_kept(&colours, PICKER_COLOUR_COUNT, v, h, &colour_result);
  if (colour_result < 0) return rgb | uint32_t{POPUP_COLOUR_NONE} << 24;
  if (colour_result == PICKER_COLOUR_CURRENT) return rgb | uint32_t{POPUP_COLOUR_OTHER} << 24;
  return picker_colour_rgb(colour_result) | uint32_t{POPUP_COLOUR_CHOSEN} << 24;
}
