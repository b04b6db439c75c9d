// The BUNDLE statement's executor: create, add and finish, and the
// messages of its failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extern/bundle.h"
#include "foundation/errors.h"
#include "foundation/tests/stream_test_util.h"
#include "script/arg_encode.h"

namespace {

using stream_test::P;
using stream_test::str;
using stream_test::write_file;

class BundleCommand : public stream_test::StreamEnv {
 protected:
  void TearDown() override {
    close_all_bundles();
    StreamEnv::TearDown();
  }
  // Runs the operation with text arguments; the executor's result.
  int run(uint8_t operation, const std::vector<std::string> &texts) {
    std::vector<uint8_t> block(1 + texts.size() * 260);
    block[0] = operation;
    size_t at = 1;
    for (const std::string &t : texts) at += arg_encode_text(block.data() + at, P(t));
    return exec_bundle_command(block.data());
  }
  std::string pending() { return str(pending_error.text); }
};

TEST_F(BundleCommand, WritesABundleTheReaderOpens) {
  write_file(path("start.scz"), "script");
  write_file(path("app.dsc"), "TITLE = \"x\"");
  ASSERT_EQ(run(BUNDLE_CREATE, {path("app.brf")}), 1);
  ASSERT_EQ(run(BUNDLE_ADD, {path("start.scz"), "start.scz", "script", ""}), 1);
  ASSERT_EQ(run(BUNDLE_ADD, {path("app.dsc"), "app.dsc", "Descriptor", ""}), 1);
  ASSERT_EQ(run(BUNDLE_FINISH, {}), 1);
  ASSERT_GT(open_bundle(P(path("app.brf")), BUNDLE_LOAD_ALL), 1);
  EXPECT_EQ(str(bundle_main_entry()), "app.dsc");
}

TEST_F(BundleCommand, FailuresPostTheirMessages) {
  EXPECT_EQ(run(BUNDLE_FINISH, {}), 0);
  EXPECT_EQ(pending_error.pending_code, 4203);
  pending_error = PendingError{};
  write_file(path("a"), "1");
  ASSERT_EQ(run(BUNDLE_CREATE, {path("dup.brf")}), 1);
  ASSERT_EQ(run(BUNDLE_ADD, {path("a"), "name", "", ""}), 1);
  EXPECT_EQ(run(BUNDLE_ADD, {path("a"), "name", "", ""}), 0);
  EXPECT_EQ(pending_error.pending_code, 4210);
  EXPECT_NE(pending().find("name"), std::string::npos) << pending();
  pending_error = PendingError{};
  EXPECT_EQ(run(BUNDLE_ADD, {path("missing"), "m", "", ""}), 0);
  EXPECT_EQ(pending_error.pending_code, 4202);
  EXPECT_NE(pending().find(path("missing")), std::string::npos) << pending();
  pending_error = PendingError{};
  EXPECT_EQ(run(BUNDLE_CREATE, {path("no/such/dir.brf")}), 0);
  EXPECT_EQ(pending_error.pending_code, 4204);
  EXPECT_EQ(run(BUNDLE_FINISH, {}), 0) << "the unfinished bundle was abandoned";
}

}  // namespace
