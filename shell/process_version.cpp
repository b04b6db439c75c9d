/*
 * Holds the program's identity in globals that fill_version_record sets in one go. The display
 * name is a heap string that set_product_display_name owns and replaces.
 */
#include "shell/process_version.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/product_record.h"

VersionRecord version_record;
int32_t release_date;
LenString *product_display_name;

namespace {

constexpr int32_t kReleaseDate = 36080;  // 1998-10-12

}  // namespace

bool set_product_display_name(const char *name) {
  LenString text[PSTR_MAX_LEN + 1];
  LenString *copy = pstr_dup(c_to_pstr(name, text));
  // The copy is made before the old name is freed, so a failure leaves the old name in place.
  if (copy == nullptr) return false;
  mem_free_and_null(&product_display_name);
  product_display_name = copy;
  return true;
}

bool fill_version_record() {
  VersionRecord &v = version_record;
  // This also clears program_name and edition, so it must run before process_take_program_name
  // sets them.
  v = VersionRecord{};
  product_record.mode_word = PRODUCT_MODE_FULL;
  v.mode_ceiling = PRODUCT_MODE_FULL;
  std::strcpy(v.component_name, "KQTools");
  std::strcpy(v.application_class, "VorlaPro");
  std::strcpy(v.product_dir_variable, "VORLA3");
  std::strcpy(v.os_name, "LINUX");
  std::strcpy(v.platform_tag, "A-");
  std::strcpy(v.version_text, "3.1");
  std::strcpy(v.build_code, "1.UH59");
  v.version_number = 3.1;
  v.feature_restricted = 1;
  release_date = kReleaseDate;
  return set_product_display_name("Vorla Professional");
}
