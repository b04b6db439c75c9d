/*
 * Lists the printer fonts as C strings and sounds the bell. The font list is held in static
 * variables and rebuilt on each call, so pointers from an earlier call become invalid.
 */
#include "shell/platform_hooks.h"

#include <X11/Xlib.h>

#include <cstring>

#include "foundation/memory.h"
#include "graphics/xdisplay.h"
#include "print/font_face_name.h"

namespace {

enum { BELL_PERCENT = 50 };

// The names of the last call, kept until the next.
char **font_names;
int font_name_count;

void free_font_names() {
  for (int i = 0; i < font_name_count; i++) mem_free_and_null(&font_names[i]);
  mem_free_and_null(&font_names);
  font_name_count = 0;
}

// A new C string of the name without a trailing "*".
char *font_name_copy(const LenString *name) {
  size_t length = name[0];
  // "Times*" has length 6 and is copied as the 5 characters "Times".
  if (length > 0 && name[length] == '*') length--;
  auto *copy = static_cast<char *>(mem_alloc_raw(length + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, name + 1, length);
  copy[length] = '\0';
  return copy;
}

}  // namespace

int printer_font_names(char ***names, int *count) {
  free_font_names();
  // The number of names kept so far is also the index of the next one to ask for.
  for (const LenString *name; (name = printer_font_name(font_name_count)) != nullptr;) {
    char *copy = font_name_copy(name);
    // The count rises only once the array has grown and the name is stored, so free_font_names
    // never meets an unset slot.
    if (copy == nullptr || !mem_resize(&font_names, sizeof(char *) * font_name_count,
                                       sizeof(char *) * (font_name_count + 1))) {
      mem_free_and_null(&copy);
      free_font_names();
      return 0;
    }
    font_names[font_name_count++] = copy;
  }
  *names = font_names;
  *count = font_name_count;
  return 1;
}

void app_beep() {
  // The percentage is relative to the user's base bell volume.
  if (xdisplay.display != nullptr) XBell(xdisplay.display, BELL_PERCENT);
}

int beep_ok() {
  app_beep();
  return 1;
}

int16_t beep_ok_short(int, int, int) { return static_cast<int16_t>(beep_ok()); }
