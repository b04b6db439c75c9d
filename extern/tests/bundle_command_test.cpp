// The BUNDLE statement's executor: create, add and finish, and the
// messages of its failures.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "docfile/open_command.h"
#include "extern/bundle.h"
#include "formula/arg_encode.h"
#include "foundation/errors.h"
#include "foundation/hooks.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/stream_test_util.h"

namespace {

using stream_test::P;
using stream_test::str;
using stream_test::write_file;

// Each call to run hands the executor one operation in a block of its own. The bundle being
// written is kept by the executor from call to call, so a create, its adds and the finish must
// come in that order. A refused operation returns 0 and leaves its code and text in the global
// pending_error, which the tests reset by hand before the next failure they look at.
class BundleCommand : public stream_test::StreamEnv {
 protected:
  // Open bundles outlive a test unless they are closed, and a later test could then find one by
  // its base name.
  void TearDown() override {
    close_all_bundles();
    StreamEnv::TearDown();
  }
  // Runs the operation with text arguments; the executor's result.
  int run(uint8_t operation, const std::vector<std::string> &texts) {
    // One byte for the operation and 260 for each text, so the four texts of an add get 1041
    // bytes. Nothing checks the room while the block is filled.
    std::vector<uint8_t> block(1 + texts.size() * 260);
    block[0] = operation;
    size_t at = 1;
    // The result of arg_encode_text is the encoded length, so the texts lie back to back after the
    // operation byte.
    for (const std::string &t : texts) at += arg_encode_text(block.data() + at, P(t));
    return exec_bundle_command(block.data());
  }
  std::string pending() { return str(pending_error.text); }
};

TEST_F(BundleCommand, WritesABundleTheReaderOpens) {
  write_file(path("start.scz"), "script");
  write_file(path("app.dsc"), "TITLE = \"x\"");
  ASSERT_EQ(run(BUNDLE_CREATE, {path("app.brf")}), 1);
  // An add takes four texts: the file to read, the entry's name, its type word and a last one left
  // empty in these tests.
  ASSERT_EQ(run(BUNDLE_ADD, {path("start.scz"), "start.scz", "script", ""}), 1);
  ASSERT_EQ(run(BUNDLE_ADD, {path("app.dsc"), "app.dsc", "Descriptor", ""}), 1);
  ASSERT_EQ(run(BUNDLE_FINISH, {}), 1);
  ASSERT_GT(open_bundle(P(path("app.brf")), BUNDLE_LOAD_ALL), 1);
  // The descriptor becomes the main entry although the script was added before it.
  EXPECT_EQ(str(bundle_main_entry()), "app.dsc");
}

TEST_F(BundleCommand, FailuresPostTheirMessages) {
  EXPECT_EQ(run(BUNDLE_FINISH, {}), 0);
  EXPECT_EQ(pending_error.pending_code, 4203);
  pending_error = PendingError{};
  write_file(path("a"), "1");
  ASSERT_EQ(run(BUNDLE_CREATE, {path("dup.brf")}), 1);
  ASSERT_EQ(run(BUNDLE_ADD, {path("a"), "name", "", ""}), 1);
  // The file may be read again, but the entry name is taken. The refusal does not end the bundle:
  // the next add fails with 4202 for its missing file, not with 4203 for want of a bundle.
  EXPECT_EQ(run(BUNDLE_ADD, {path("a"), "name", "", ""}), 0);
  EXPECT_EQ(pending_error.pending_code, 4210);
  EXPECT_NE(pending().find("name"), std::string::npos) << pending();
  pending_error = PendingError{};
  EXPECT_EQ(run(BUNDLE_ADD, {path("missing"), "m", "", ""}), 0);
  EXPECT_EQ(pending_error.pending_code, 4202);
  EXPECT_NE(pending().find(path("missing")), std::string::npos) << pending();
  pending_error = PendingError{};
  // dup.brf is still being written here. A create drops it even when the new file cannot be made,
  // which the finish below shows.
  EXPECT_EQ(run(BUNDLE_CREATE, {path("no/such/dir.brf")}), 0);
  EXPECT_EQ(pending_error.pending_code, 4204);
  EXPECT_EQ(run(BUNDLE_FINISH, {}), 0) << "the unfinished bundle was abandoned";
}

// Failures of the bundle's own file and of the files read into it: a full
// device refuses the writes, a pipe cannot be positioned, and a process's
// memory file reads with an error where nothing is mapped.
TEST_F(BundleCommand, InputOutputFailuresPostTheirMessages) {
  ASSERT_EQ(mkfifo(path("pipe.brf").c_str(), 0600), 0);
  write_file(path("a"), "1");
  // The rows depend on their order: the last one leaves ok.brf created and unfinished, and the
  // code after the loop finishes it. A row with a create_code stops after the create.
  const struct {
    const char *what;
    std::string bundle;
    std::string added;  // empty: the failure comes at finish
    int create_code;    // 0: created
    int code;
  } cases[] = {
      {"full device", "/dev/full", "", 4206, 4206},
      {"pipe, adding", path("pipe.brf"), path("a"), 0, 4207},
      {"pipe, finishing", path("pipe.brf"), "", 0, 4207},
      {"unreadable file", path("ok.brf"), "/proc/self/mem", 0, 4209},
  };
  for (const auto &c : cases) {
    // Without the reset, a create that succeeds would be compared with the code of the row before
    // instead of 0.
    pending_error = PendingError{};
    EXPECT_EQ(run(BUNDLE_CREATE, {c.bundle}), c.create_code == 0) << c.what;
    EXPECT_EQ(pending_error.pending_code, c.create_code) << c.what;
    if (c.create_code != 0) continue;
    const int op = c.added.empty() ? BUNDLE_FINISH : BUNDLE_ADD;
    EXPECT_EQ(run(op, c.added.empty() ? std::vector<std::string>{}
                                      : std::vector<std::string>{c.added, "e", "", ""}),
              0)
        << c.what;
    EXPECT_EQ(pending_error.pending_code, c.code) << c.what;
    // These messages are posted exactly as the table holds them, unlike 4202 and 4210 above, which
    // carry a path or a name.
    EXPECT_EQ(pending(), str(msg_lookup(c.code))) << c.what;
  }
  // The failed addition left no entry: the bundle finishes empty.
  pending_error = PendingError{};
  ASSERT_EQ(run(BUNDLE_FINISH, {}), 1);
  const int fd = open_bundle(P(path("ok.brf")), BUNDLE_LOAD_ALL);
  ASSERT_GT(fd, 1);
  EXPECT_EQ(bundle_main_entry(), nullptr);
  LenString **names = nullptr;
  // Starting from -1 shows that the 0 below was written by the call.
  int32_t count = -1;
  ASSERT_EQ(list_bundle_entries(fd, &names, nullptr, &count), 1);
  EXPECT_EQ(count, 0);
  mem_free_and_null(&names);
  // A failed finish ends the bundle: adding and finishing find none.
  ASSERT_EQ(run(BUNDLE_CREATE, {path("pipe.brf")}), 1);
  EXPECT_EQ(run(BUNDLE_FINISH, {}), 0);
  for (const uint8_t op : {BUNDLE_ADD, BUNDLE_FINISH}) {
    pending_error = PendingError{};
    EXPECT_EQ(run(op, op == BUNDLE_ADD ? std::vector<std::string>{path("a"), "e", "", ""}
                                       : std::vector<std::string>{}),
              0);
    EXPECT_EQ(pending_error.pending_code, 4203) << int{op};
  }
}

// The open statement's bundle operations reach the bundle reader through
// the hooks the shell installs.
TEST_F(BundleCommand, TheOpenStatementOpensAndClosesBundles) {
  write_file(path("start.scz"), "script");
  ASSERT_EQ(run(BUNDLE_CREATE, {path("tools.brf")}), 1);
  ASSERT_EQ(run(BUNDLE_ADD, {path("start.scz"), "start.scz", "script", ""}), 1);
  ASSERT_EQ(run(BUNDLE_FINISH, {}), 1);
  // The hooks are global, so the old ones are put back at the end. The checks in between are
  // EXPECTs on purpose of need: an ASSERT would return early and leave the reader's hooks to later
  // tests.
  const FoundationHooks saved = foundation_hooks;
  foundation_hooks.open_bundle = open_bundle;
  foundation_hooks.close_bundle_by_name = close_bundle_by_name;
  auto statement = [](uint8_t sub, const std::string &name) {
    uint8_t block[300] = {sub};
    arg_encode_text(block + 1, P(name));
    return open_command(block, nullptr);
  };
  EXPECT_EQ(statement(OPEN_SUB_BUNDLE, path("tools.brf")), 1);
  // The bundle was opened by its full path but is found, and closed below, by its base name.
  EXPECT_GT(find_bundle(P("tools.brf")), 1);
  EXPECT_EQ(statement(OPEN_SUB_CLOSE_BUNDLE, "tools.brf"), 1);
  EXPECT_EQ(find_bundle(P("tools.brf")), -1);
  // A second close finds nothing open and posts 1443, while an open of a file that is no bundle
  // posts 1442.
  EXPECT_EQ(statement(OPEN_SUB_CLOSE_BUNDLE, "tools.brf"), 0);
  EXPECT_EQ(pending_error.pending_code, 1443);
  pending_error = PendingError{};
  EXPECT_EQ(statement(OPEN_SUB_BUNDLE, path("start.scz")), 0) << "not a bundle";
  EXPECT_EQ(pending_error.pending_code, 1442);
  pending_error = PendingError{};
  foundation_hooks = saved;
}

}  // namespace
