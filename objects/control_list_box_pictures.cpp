// The outline's expander pictures, collapsed and open, plain and pressed:
// each message names a picture read on first use from "name.xpm" and the
// following ones its mask from "name.xbm".
#include <cstdio>

#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "objects/listbox.h"
#include "sheet/picture_names.h"

namespace {

constexpr int PICTURE_MESSAGES[] = {540, 541, 550, 551};
constexpr int MASK_MESSAGES[] = {548, 549, 552, 553};

int register_file(const char *directory, int message, const char *extension) {
  char name[PSTR_MAX_LEN + 1], path[PSTR_MAX_LEN + 1];
  LenString name_text[PSTR_MAX_LEN + 2], path_text[PSTR_MAX_LEN + 2];
  msg_copy_cstr(message, name);
  int length = std::snprintf(path, sizeof path, "%s/%s.%s", directory, name, extension);
  if (length < 0 || length >= static_cast<int>(sizeof path)) return 0;
  return picture_register(nullptr, c_to_pstr_buf(name, name_text), c_to_pstr_buf(path, path_text));
}

}  // namespace

int listbox_register_pictures(const char *directory) {
  for (int message : PICTURE_MESSAGES)
    if (!register_file(directory, message, "xpm")) return 0;
  for (int message : MASK_MESSAGES)
    if (!register_file(directory, message, "xbm")) return 0;
  return 1;
}
