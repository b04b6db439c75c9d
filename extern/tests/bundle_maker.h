// Writing small runtime bundles for the tests through the bundle writer.
#ifndef VORLA_EXTERN_TESTS_BUNDLE_MAKER_H
#define VORLA_EXTERN_TESTS_BUNDLE_MAKER_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extern/bundle_write.h"
#include "foundation/tests/stream_test_util.h"

namespace bundle_test {

struct File {
  std::string name;     // entry name
  std::string content;  // bytes
  uint16_t type = 0;
};

// Writes every file into `dir` and adds it to a new bundle at `path`.
inline void make_bundle(const std::string &path, const std::string &dir,
                        const std::vector<File> &files) {
  using stream_test::P;
  BundleWriter *w = bundle_writer_new();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(create_bundle(w, P(path)), BUNDLE_OK);
  for (size_t i = 0; i < files.size(); i++) {
    const std::string file = dir + "/src" + std::to_string(i);
    stream_test::write_file(file, files[i].content);
    ASSERT_EQ(add_bundle_file(w, P(file), P(files[i].name), files[i].type, 0), BUNDLE_OK)
        << files[i].name;
  }
  ASSERT_EQ(finish_bundle(w), BUNDLE_OK);
  bundle_writer_free(&w);
}

}  // namespace bundle_test

#endif
