// Files of the help tests: temporary paths, whole-file reads and writes,
// and a help file written from given contents.
#ifndef VORLA_HELP_TESTS_HELP_TEST_FILES_H
#define VORLA_HELP_TESTS_HELP_TEST_FILES_H

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "help/help_file.h"

// A path of its own in the temporary directory for `tag`.
inline std::string help_test_temp_path(const std::string &tag) {
  const char *dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr ? dir : "/tmp") + "/vorla-help-" + tag + "-" +
         std::to_string(getpid()) + ".hlp";
}

// The path as a LenString, valid until the next call.
inline const LenString *help_test_pstr(const std::string &path) {
  static LenString buffer[PSTR_MAX_LEN + 2];
  return c_to_pstr(path.c_str(), buffer);
}

inline std::vector<uint8_t> help_test_slurp(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void help_test_spill(const std::string &path, const std::vector<uint8_t> &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char *>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// Writes `source` as a help file at `path`; true when it was written.
inline bool help_test_write(const std::string &path, const HelpWriteSource *source) {
  StreamRecord stream{};
  bool ok = stream_init(&stream, help_test_pstr(path), 0, STREAM_MODE_UPDATE) == IO_OK &&
            stream_create(&stream) == IO_OK && help_file_write_stream(source, &stream) == 1;
  stream_dispose(&stream);
  return ok;
}

#endif
