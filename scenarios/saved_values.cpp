// Reading back what the program saved, as the program opens it: the
// data files of the build, every question of the open answered with its
// first button, the first sheet's values written as CSV.
#include "scenarios/scenario.h"
// The scenario first: gtest before the X headers.
#include "docfile/export_values.h"
#include "docfile/open_document.h"
#include "foundation/chartables.h"
#include "foundation/messages.h"
#include "foundation/pstring.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "shell/core_init.h"
#include "shell/message_box_motif.h"

namespace {

// Open flags: linked documents are neither opened nor refreshed; any
// type of file.
constexpr int kAnyType = -32768;

bool data_loaded() {
  static const bool loaded = [] {
    LenString name[PSTR_MAX_LEN + 2];
    return load_charset_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/charset.dat", name)) == 1 &&
           load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", name)) == 1 &&
           core_init(c_to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", name)) == 1;
  }();
  return loaded;
}

int append(const char *bytes, size_t n, void *context) {
  static_cast<std::string *>(context)->append(bytes, n);
  return 1;
}

}  // namespace

std::vector<std::vector<std::string>> Scenario::saved_values(const std::string &name) const {
  if (!data_loaded()) return {};
  box_ops.message_box = [](const char *, const char *, int) { return 1; };
  LenString file[PSTR_MAX_LEN + 2];
  if (!open_document(c_to_pstr(path(name).c_str(), file), nullptr, 0, 0, kAnyType, 1, nullptr) ||
      current_document == nullptr)
    return {};
  std::string text;
  if (!export_values_csv(current_document, 1, append, &text)) return {};
  return csv_fields(text);
}
