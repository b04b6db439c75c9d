// The pictures of the edit bar, the navigation buttons and the status
// boxes: each registered under its name with its mask (the name with "m"
// appended), read on first use from the program's icon files.
#include <cstdio>

#include "data/messages.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sheet/picture_names.h"
#include "sheetwin/tabs.h"

namespace {

const char *const kEditBarPictures[] = {"eqlsicon", "plusicon", "mnusicon", "staricon",
                                        "slshicon", "abslicon", "rjcticon", "acpticon",
                                        "sumactn",  "funcactn", "linkicon"};

const int kStatusMessages[] = {MSG_STATUS_PICTURE_FLAG,       MSG_STATUS_PICTURE_STATE0,
                               MSG_STATUS_PICTURE_STATE0 + 1, MSG_STATUS_PICTURE_STATE0 + 2,
                               MSG_STATUS_PICTURE_STATE0 + 3, MSG_STATUS_PICTURE_BUSY};

}  // namespace

int tabs_register_picture(const char *directory, const char *name) {
  char path[PSTR_MAX_LEN + 1];
  LenString name_text[PSTR_MAX_LEN + 2], path_text[PSTR_MAX_LEN + 2];
  if (name[0] == '\0') return 1;
  std::snprintf(path, sizeof path, "%s/%s.xpm", directory, name);
  if (!picture_register(nullptr, c_to_pstr_buf(name, name_text), c_to_pstr_buf(path, path_text)))
    return 0;
  char mask[PSTR_MAX_LEN + 1];
  std::snprintf(mask, sizeof mask, "%sm", name);
  std::snprintf(path, sizeof path, "%s/%sm.xbm", directory, name);
  return picture_register(nullptr, c_to_pstr_buf(mask, name_text), c_to_pstr_buf(path, path_text));
}

int tabs_register_pictures(const char *directory) {
  for (const char *name : kEditBarPictures)
    if (!tabs_register_picture(directory, name)) return 0;
  for (int i = 0; i < 4; i++)
    if (!tabs_register_picture(directory, msgfile_cstr(MSG_NAV_PICTURE_FIRST + i))) return 0;
  char name[PSTR_MAX_LEN + 1];
  for (int message : kStatusMessages)
    if (!tabs_register_picture(directory, msg_copy_cstr(message, name))) return 0;
  return 1;
}
