/*
 * Runs the start-up reads in a fixed order and stops at the first one that fails. The product
 * directory comes first because the bundle path and the data files are built on it, and the
 * language directory comes before the bundle because it is part of that path. The results live in
 * environment_values and startup_globals, whose strings are heap copies, so later changes to the
 * environment do not reach them.
 */
#include "shell/options_env.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "extern/bundle.h"
#include "extern/externals.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "shell/options_data_files.h"
#include "shell/process_messages.h"
#include "shell/process_version.h"

EnvironmentValues environment_values;

namespace {

constexpr const char *kDefaultProductDir = "/usr/talmoran";

// A heap copy of `text`, or null after the "%s path" line.
char *path_copy(const char *text) {
  size_t length = std::strlen(text) + 1;
  auto *copy = static_cast<char *>(mem_alloc_zero_quiet(length));
  if (copy == nullptr) {
    std::fprintf(stderr, "Unable to allocate memory for %s path\n",
                 version_record.application_class);
    return nullptr;
  }
  std::memcpy(copy, text, length);
  return copy;
}

bool read_product_dir() {
  const char *dir = std::getenv(version_record.product_dir_variable);
  // A variable that is set but empty still counts as found, so the fallbacks apply only to unset
  // ones.
  if (dir == nullptr) dir = std::getenv("TALMORANDIR");
  if (dir == nullptr) dir = kDefaultProductDir;
  startup_globals.product_dir = path_copy(dir);
  return startup_globals.product_dir != nullptr;
}

bool read_language_dir() {
  const char *language = std::getenv("QRMLANG");
  // The slash is part of the value: "fr" becomes "fr/", while an unset variable gives an empty
  // string, not null.
  std::string text = language != nullptr ? std::string(language) + "/" : std::string();
  environment_values.language_dir = path_copy(text.c_str());
  return environment_values.language_dir != nullptr;
}

void open_program_bundle() {
  char path[4096];
  if (program_bundle_path(path, sizeof path))
    open_bundle_path(path);  // a missing bundle is no error
}

bool load_data_files() {
  if (!load_program_data_file(load_charset_file, "charset.dat")) {
    // The wording is spelled out here because msgs.dat has not been loaded yet.
    std::fprintf(stderr, "Error loading character set encoding information\n");
    return false;
  }
  if (!load_program_data_file(load_message_file, "msgs.dat")) {
    std::fprintf(stderr, "Unable to read %s message file\n",
                 version_record.edition ? "Tavrin" : version_record.application_class);
    return false;
  }
  return true;
}

// The working directory, however long, as a block of its own.
bool read_start_dir() {
  // With a null buffer and size 0, the C library allocates as much as the path needs, and that
  // block has to go back through free.
  char *cwd = getcwd(nullptr, 0);
  if (cwd == nullptr) {
    print_startup_message(errno == ENOMEM ? MSG_START_NO_MEMORY : MSG_START_NO_CWD);
    return false;
  }
  void *copy = nullptr;
  bool kept = mem_dup_block(cwd, &copy, std::strlen(cwd) + 1) != 0;
  std::free(cwd);
  startup_globals.start_dir = static_cast<char *>(copy);
  return kept;
}

bool read_process_facts() {
  rlimit limit;
  if (getrlimit(RLIMIT_DATA, &limit) != 0) {
    print_startup_message(MSG_START_NO_DATA_LIMIT);
    return false;
  }
  environment_values.data_limit = limit.rlim_cur;
  // An increment of 0 reports the break without moving it; failure is the pointer value -1, not
  // null.
  environment_values.initial_break = sbrk(0);
  if (environment_values.initial_break == reinterpret_cast<void *>(-1)) {
    print_startup_message(MSG_START_NO_BREAK);
    return false;
  }
  startup_globals.descriptor_table_size = getdtablesize();
  const char *home = std::getenv("HOME");
  if (home == nullptr) {
    print_startup_message(MSG_START_NO_HOME);
    return false;
  }
  startup_globals.home_dir = path_copy(home);
  return startup_globals.home_dir != nullptr && read_start_dir();
}

}  // namespace

bool program_bundle_path(char *out, unsigned long size) {
  const VersionRecord &v = version_record;
  int length = v.edition
                   ? std::snprintf(out, size, "%s/Tavrin.brf", startup_globals.product_dir)
                   : std::snprintf(out, size, "%s/%s%s/%s/%s.brf", startup_globals.product_dir,
                                   v.application_class, environment_values.language_dir, v.os_name,
                                   v.application_class);
  // snprintf returns the length it wanted, without the terminator, so a 4096-byte buffer takes at
  // most 4095 characters.
  return length >= 0 && static_cast<unsigned long>(length) < size;
}

bool init_environment() {
  // Only the presence of these variables counts; even an empty or "0" value switches them.
  environment_values.conversion_off = std::getenv("ENABLE_CONV") == nullptr ? 1 : 0;
  environment_values.excel_saving = std::getenv("VL_NOBIFF") == nullptr ? 1 : 0;
  if (!read_product_dir()) return false;
  std::memcpy(environment_values.application_class, version_record.application_class,
              sizeof environment_values.application_class);
  if (!read_language_dir()) return false;
  open_program_bundle();
  if (!load_data_files()) return false;
  return read_process_facts();
}
