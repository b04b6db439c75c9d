// Writes small conversion objects for the tests: the header lines, the
// fields, and tables built with the trie writer from a list of mappings.
#ifndef VORLA_LOCALE_TESTS_CVO_FIXTURE_H
#define VORLA_LOCALE_TESTS_CVO_FIXTURE_H

#include <cstdint>
#include <string>
#include <vector>

// One mapping: source bytes, the entry byte, target bytes.
struct CvoMapping {
  std::string source;
  uint8_t entry;
  std::string target;
};

struct CvoFields {
  int header_lines = 3;
  int source_stateful = 0;
  int target_stateful = 0;
  std::string shift_out;  // target's
  std::string shift_in;
  int target_min = 1;
  int target_max = 1;
  int source_min = 1;
  int source_max = 1;
  int no_single_byte_table = 0;
  double factor = 1.0;
  std::string first_line = "FILE_TYPE=codeset_conversion_object";
  std::string version_line = "COMPILER_VERSION=9";
};

// The object text with the initial-state table (and the shifted one for a
// stateful source).
std::string cvo_text(const CvoFields &fields, const std::vector<CvoMapping> &initial,
                     const std::vector<CvoMapping> &shifted = {});
// A fresh directory under the test's temporary directory.
std::string cvo_temp_dir();
void cvo_write_file(const std::string &path, const std::string &text);

// Entry bytes of ordinary mappings of n target bytes.
inline uint8_t cvo_mapped(int n) { return static_cast<uint8_t>(0x10 | n); }

// Latin-1 to code page 437 for the letters the tests use: A-Z, a-z, space,
// NUL (terminator), e acute (0xE9 to 0x82); 0xFF has an all-zero entry.
std::vector<CvoMapping> cvo_latin1_to_437();

#endif
