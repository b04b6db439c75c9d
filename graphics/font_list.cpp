/*
 * Keeps font families and their sizes in linked lists of heap records; a record is linked only
 * once its name is copied, so a failed allocation leaves the lists unchanged.
 */
#include "graphics/font_list.h"

#include <cstring>

#include "foundation/memory.h"

XFontFamily *xfont_families = nullptr;

XFontFamily *xfont_family_add(const LenString *x_family) {
  auto *family = static_cast<XFontFamily *>(mem_alloc_zero(sizeof(XFontFamily)));
  if (family == nullptr) return nullptr;
  family->x_family = pstr_dup(x_family);
  if (family->x_family == nullptr) {
    mem_free_and_null(&family);
    return nullptr;
  }
  family->next = xfont_families;
  xfont_families = family;
  return family;
}

int xfont_size_add(int points, const char *x_name, XFontFamily *family) {
  auto *size = static_cast<XFontSize *>(mem_alloc_zero(sizeof(XFontSize)));
  if (size == nullptr) return 0;
  size_t length = strlen(x_name);
  // The extra zeroed byte ends the name, as memcpy copies only the characters.
  size->x_name = static_cast<char *>(mem_alloc_zero(length + 1));
  if (size->x_name == nullptr) {
    mem_free_and_null(&size);
    return 0;
  }
  memcpy(size->x_name, x_name, length);
  size->points = static_cast<int16_t>(points);
  // Following links rather than records spares the head a special case: 12 added to 10, 12, 14
  // lands before 14.
  XFontSize **link = &family->sizes;
  while (*link != nullptr && (*link)->points <= size->points) link = &(*link)->next;
  size->next = *link;
  *link = size;
  return 1;
}
