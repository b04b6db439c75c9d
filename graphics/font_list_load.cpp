// The outline side of the font list: the name pair files and the AFM files
// of the font directory, each joined to its outline font file.
#include <regex.h>

#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "foundation/directory_listing.h"
#include "foundation/filesys.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "foundation/stream.h"
#include "foundation/text_reader.h"
#include "graphics/afm.h"
#include "graphics/font_list.h"
#include "graphics/pairlist.h"

OutlineFontRecord *outline_fonts = nullptr;
NamePair *xfont_name_pairs = nullptr;

namespace {

// Length of the name before its first ".".
size_t base_length(const char *name) { return strcspn(name, "."); }

bool is_afm(const regex_t &pattern, const char *name) {
  return regexec(&pattern, name, 0, nullptr, 0) == 0;
}

// Whether ".afm" stands anywhere in the name, in any case.
bool mentions_afm(const char *name) {
  for (const char *at = name; *at != '\0'; at++)
    if (str_compare_nocase_n(at, ".afm", 4) == 0) return true;
  return false;
}

// The entry that holds the outline font of the AFM entry `afm_name`: the
// first entry, not a directory and without ".afm" in its name, whose name
// before its first "." is the same base (so "NimbusSans-Bold.afm" never
// takes "NimbusSans-BoldItalic.t1"). -1 when there is none.
int32_t find_font_file(const DirectoryListing &dir, const char *afm_name) {
  size_t base = base_length(afm_name);
  if (base == 0) return -1;
  char entry[PSTR_MAX_LEN + 2];
  for (int32_t i = 0; i < dir.count; i++) {
    dir.name(i, entry);
    if (dir.kinds[i][1] == 'D' || mentions_afm(entry)) continue;
    if (base_length(entry) == base && strncmp(entry, afm_name, base) == 0) return i;
  }
  return -1;
}

char *join_path(const char *dir, const char *name) {
  size_t length = strlen(dir) + 1 + strlen(name);
  char *path = static_cast<char *>(mem_alloc_zero(length + 1));
  if (path != nullptr) format_text(path, length + 1, "%s/%s", dir, name);
  return path;
}

void free_outline_fonts() {
  while (OutlineFontRecord *record = outline_fonts) {
    outline_fonts = record->next;
    afm_free(record);
  }
}

// Reads every AFM entry of the directory into the outline font list.
// 0 when the directory or the pattern cannot be used, or memory runs out.
int load_outline_fonts(const char *dir_path, const NamePair *aliases) {
  LenString dir_name[PSTR_MAX_LEN + 2];
  if (strlen(dir_path) > PSTR_MAX_LEN) return 0;
  DirectoryListing dir;
  if (list_directory(c_to_pstr(dir_path, dir_name), &dir.names, &dir.kinds, &dir.sizes,
                     &dir.count) != IO_OK)
    return 0;
  regex_t pattern;
  if (regcomp(&pattern, msgfile_cstr(MSG_AFM_FILE_PATTERN), REG_EXTENDED | REG_NOSUB) != 0)
    return 0;
  int ok = 1;
  char entry[PSTR_MAX_LEN + 2], font_entry[PSTR_MAX_LEN + 2];
  for (int32_t i = 0; ok && i < dir.count; i++) {
    if (!is_afm(pattern, dir.name(i, entry))) continue;
    int32_t font = find_font_file(dir, entry);
    if (font < 0) continue;  // metrics without glyphs are of no use
    char *afm_path = join_path(dir_path, entry);
    OutlineFontRecord *record = afm_path != nullptr ? afm_read_file(afm_path, aliases) : nullptr;
    ok = afm_path != nullptr;
    mem_free_and_null(&afm_path);
    if (record == nullptr) continue;
    record->font_path = join_path(dir_path, dir.name(font, font_entry));
    if (record->font_path == nullptr) {
      afm_free(record);
      ok = 0;
      continue;
    }
    record->next = outline_fonts;
    outline_fonts = record;
  }
  regfree(&pattern);
  return ok;
}

}  // namespace

void font_list_directory(char *out, size_t out_size) {
  const char *variable = getenv(msgfile_cstr(MSG_FONT_DIR_VARIABLE));
  if (variable != nullptr && variable[0] != '\0') {
    format_text(out, out_size, "%s", variable);
    return;
  }
  char location[PSTR_MAX_LEN + 2];
  format_text(location, sizeof location, "%s", msgfile_cstr(MSG_FONT_DIR_LOCATION));
  const char *product = startup_globals.product_dir != nullptr ? startup_globals.product_dir : "";
  format_text(out, out_size, msgfile_cstr(MSG_FONT_DIR_FORMAT), product, location);
}

int font_pairs_read_file(int file_message, NamePair **pairs) {
  *pairs = nullptr;
  TextReader reader{};
  int opened =
      stream_init(&reader.stream, msgfile_pstr(file_message), 0, STREAM_MODE_READ) == IO_OK &&
      stream_open_file(&reader.stream, 0) == IO_OK;
  if (!opened) {
    report_io_error();
    stream_dispose(&reader.stream);
  } else if (textreader_open(&reader)) {
    *pairs = pairlist_parse(&reader);
    textreader_close(&reader);
  }
  return opened;
}

int font_list_load() {
  char dir[1024];
  font_list_directory(dir, sizeof dir);
  name_pairs_free(xfont_name_pairs);
  xfont_name_pairs = nullptr;
  free_outline_fonts();
  NamePair *aliases = nullptr;
  if (!font_pairs_read_file(MSG_FONT_ALIAS_FILE, &aliases)) return 0;
  int ok =
      font_pairs_read_file(MSG_XFONT_FILE, &xfont_name_pairs) && load_outline_fonts(dir, aliases);
  name_pairs_free(aliases);
  return ok && outline_fonts != nullptr;
}
