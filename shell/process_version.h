// The version record: who the program is, filled before anything else runs
// and read by start-up, the system-information built-in, the library path
// rule and the feature-restriction check.
#ifndef VORLA_SHELL_PROCESS_VERSION_H
#define VORLA_SHELL_PROCESS_VERSION_H

#include <cstdint>

#include "foundation/pstring.h"

// The product mode word itself is the foundation's product_record.mode_word.
struct VersionRecord {
  uint16_t mode_ceiling;       // highest mode the low byte may take
  char component_name[16];     // the script-tools component
  char application_class[16];  // Xt class, shell and bundle name
  char product_dir_variable[16];
  char os_name[16];  // in bundle and library paths
  char platform_tag[10];
  char *program_name;  // heap copy of argv[0]'s base name
  int16_t edition;     // 1 in the Tavrin edition (program name "QX...")
  char version_text[16];
  char build_code[8];
  double version_number;
  int16_t feature_restricted;  // refuse the operations that consult it
};

extern VersionRecord version_record;
// The release date as a date serial.
extern int32_t release_date;
// The name the version option prints and the shell shows: a heap
// LenString, replaced by the program name in the Tavrin edition or by the
// title resource.
extern LenString *product_display_name;

// Fills the record, the release date and the display name. False when
// memory runs out for the display name.
bool fill_version_record();
// Replaces the display name by a copy of `name` (a C string); false when
// memory runs out (the old name stays).
bool set_product_display_name(const char *name);

#endif
