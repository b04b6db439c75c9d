// Start-up's handling of the argument vector before the display opens.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extern/bundle.h"
#include "extern/externals.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/pstring.h"
#include "shell/process_start.h"
#include "shell/process_version.h"

int xt_argc, shell_argc;
char **xt_argv, **shell_argv;
RuntimeDescriptor runtime_descriptor;

// Skips the length byte and hands out the text as a C string, so the stored value must end in a
// null byte.
const char *runtime_value(const LenString *value) {
  return value != nullptr ? reinterpret_cast<const char *>(value + 1) : "";
}

namespace {

constexpr size_t kScratchSize = 256;
// The name under which the program is the runtime player (a link to it).
constexpr const char *kRuntimePlayerName = "vorlart";
char *scratch_buffer;

int vector_room;  // entries of each vector

// Only the first letter after the dash counts: "-V" and "-version" both match.
bool names_version(const char *argument) {
  return argument[0] == '-' && argument[1] != '\0' &&
         UpperCaseTable[static_cast<unsigned char>(argument[1])] == 'V';
}

}  // namespace

// Keeps a copy of the name after the last slash: "/opt/bin/vorlart" gives "vorlart" and marks the
// runtime edition. For a name beginning with "QX", a TAVRIN value in the environment overwrites
// the product directory variable.
bool process_take_program_name(const char *argv0) {
  const char *slash = std::strrchr(argv0, '/');
  const char *base = slash != nullptr ? slash + 1 : argv0;
  void *name = nullptr;
  if (!mem_dup_block(base, &name, std::strlen(base) + 1)) return false;
  version_record.program_name = static_cast<char *>(name);
  if (std::strcmp(base, kRuntimePlayerName) == 0) product_record.runtime_edition = 1;
  if (std::strncmp(base, "QX", 2) != 0) return true;
  version_record.edition = 1;
  if (!set_product_display_name(base)) return false;
  if (const char *tavrin = std::getenv("TAVRIN"))
    setenv(version_record.product_dir_variable, tavrin, 1);
  return true;
}

// Compacts the vector in place: arguments that open as a bundle are dropped, options are kept
// untried. If "a" is a bundle, {prog, a, -x} becomes {prog, -x} and *argc 2.
void process_take_bundle_arguments(int *argc, char **argv) {
  int kept = 1;
  for (int i = 1; i < *argc; i++) {
    if (argv[i][0] != '-' && open_bundle_path(argv[i]) >= 0) continue;
    argv[kept++] = argv[i];
  }
  argv[kept] = nullptr;
  *argc = kept;
}

bool process_copy_arguments(int argc, char **argv) {
  // Room for the arguments, two appended ones and the closing null: argc 2 gives 5 entries, and a
  // third append is refused.
  vector_room = argc + 3;
  xt_argv = static_cast<char **>(mem_alloc_zero_quiet(vector_room * sizeof(char *)));
  shell_argv = static_cast<char **>(mem_alloc_zero_quiet(vector_room * sizeof(char *)));
  if (xt_argv == nullptr || shell_argv == nullptr) return false;
  for (int i = 0; i < argc; i++) xt_argv[i] = shell_argv[i] = argv[i];
  xt_argc = shell_argc = argc;
  return true;
}

// Stores the pointer itself, so the string must outlive both vectors.
void process_append_argument(char *argument) {
  if (xt_argc + 1 >= vector_room || shell_argc + 1 >= vector_room) return;
  xt_argv[xt_argc++] = argument;
  shell_argv[shell_argc++] = argument;
}

ArgumentScan process_scan_arguments(int argc, char **argv) {
  ArgumentScan scan{};
  for (int i = 1; i < argc; i++) {
    if (names_version(argv[i])) scan.version = true;
    // The last -kqruntime followed by an argument wins; one that ends the vector is ignored.
    if (str_casecmp(argv[i], "-kqruntime") == 0 && i + 1 < argc) scan.runtime_path = argv[i + 1];
    if (std::strcmp(argv[i], "-name") == 0) scan.has_name = true;
  }
  return scan;
}

void process_print_version() {
  // The display name carries its length in byte 0, which bounds the print.
  std::printf("%.*s %s\n", product_display_name[0], product_display_name + 1,
              version_record.version_text);
  std::fflush(stdout);
}

bool process_alloc_scratch() {
  scratch_buffer = static_cast<char *>(mem_alloc_zero_quiet(kScratchSize));
  return scratch_buffer != nullptr;
}

// Frees the vectors but not the argument strings, which they only point to.
void process_free_buffers() {
  mem_free_and_null(&scratch_buffer);
  mem_free_and_null(&xt_argv);
  mem_free_and_null(&shell_argv);
}
