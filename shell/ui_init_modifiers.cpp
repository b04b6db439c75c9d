/*
 * Finds the modifier row that holds Alt_L and sets alt_mask from it, or inserts the key in the
 * Mod3 row. Only an insertion the server accepted sets modifier_map_changed and registers
 * restore_modifier_map for the exit path.
 */
#include "shell/ui_init_modifiers.h"

#include <X11/keysym.h>

#include "shell/key_translate.h"
#include "shell/process_exit.h"

bool modifier_map_changed;

namespace {

constexpr int kAltRow = Mod3MapIndex;

// The modifier row holding `code` (slot by slot, rows in order), or -1.
int row_holding(const XModifierKeymap *map, KeyCode code) {
  for (int slot = 0; slot < map->max_keypermod; slot++)
    for (int row = 0; row < 8; row++)
      if (map->modifiermap[row * map->max_keypermod + slot] == code) return row;
  return -1;
}

}  // namespace

void alt_modifier_setup(Display *display) {
  KeyCode alt = XKeysymToKeycode(display, XK_Alt_L);
  XModifierKeymap *map = XGetModifierMapping(display);
  if (map == nullptr) return;
  // Keycode 0 means the keyboard has no Alt_L; it also marks empty slots, so searching for it
  // would match an unused one.
  int row = alt != 0 ? row_holding(map, alt) : -1;
  if (row >= 0 || alt == 0) {
    // Each row is one mask bit: row 3, Mod1, gives 8.
    if (row >= 0) alt_mask = 1u << row;
    XFreeModifiermap(map);
    return;
  }
  alt_mask = 1u << kAltRow;
  // The insertion may return a new map, so the old pointer must not be used again.
  map = XInsertModifiermapEntry(map, alt, kAltRow);
  modifier_map_changed = XSetModifierMapping(display, map) == MappingSuccess;
  if (modifier_map_changed) process_exit_take_back(restore_modifier_map);
  XFreeModifiermap(map);
}

void restore_modifier_map(Display *display) {
  if (!modifier_map_changed || display == nullptr) return;
  XModifierKeymap *map = XGetModifierMapping(display);
  if (map == nullptr) return;
  map = XDeleteModifiermapEntry(map, XKeysymToKeycode(display, XK_Alt_L), kAltRow);
  XSetModifierMapping(display, map);
  XFreeModifiermap(map);
  modifier_map_changed = false;
}
