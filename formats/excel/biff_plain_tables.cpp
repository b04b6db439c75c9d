// Tables of the BIFF2-4 reader: fill patterns, built-in names, and the
// freeing of the import tables it fills.
#include "formats/excel/biff_plain.h"
#include "foundation/memory.h"

namespace {

// BIFF fill patterns 0-18 as native patterns.
constexpr uint8_t kPatternMap[19] = {0, 1,  24, 3,  23, 27, 8,  34, 7, 5,
                                     2, 27, 8,  34, 26, 11, 16, 22, 21};

// Names of the codes of one-character NAME records.
const char *const kBuiltinNames[13] = {
    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",  "Database",
    "Criteria",         "Print_Area",      "Print_Titles", "Recorder", "Data_Form",
    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title"};

}  // namespace

uint8_t biff_pattern_native(unsigned biff_pattern) {
  return biff_pattern < sizeof kPatternMap ? kPatternMap[biff_pattern] : 0;
}

const char *biff_builtin_name(unsigned code) {
  return code < 13 ? kBuiltinNames[code] : "Unknown_Builtin";
}

void plain_free_xfs() {
  for (int i = 0; i < biff_state.xf_count; ++i) mem_free_and_null(&biff_state.xfs[i]);
  mem_free_and_null(&biff_state.xfs);
  biff_state.xf_count = 0;
  biff_plain.xf_room = 0;
}

void plain_free_tables() {
  plain_free_names();
  plain_free_xfs();
  for (int i = 0; i < biff_state.format_count; ++i) mem_free_and_null(&biff_state.formats[i].text);
  mem_free_and_null(&biff_state.formats);
  biff_state.format_count = 0;
  biff_plain.format_room = 0;
  plain_free_externs();
  for (int i = 0; i < biff_state.shared_count; ++i) mem_free_and_null(&biff_state.shared[i].tokens);
  mem_free_and_null(&biff_state.shared);
  biff_state.shared_count = 0;
  mem_free_and_null(&biff_state.biff2_xf_fonts);
  biff_state.biff2_xf_font_count = 0;
}
