// Reading and writing script files while memory runs out: a read that
// fails leaves no script behind, a write that fails leaves the old file as
// it was and no temporary file; each posts error 21.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "foundation/tests/mem_sweep.h"
#include "script/script_file.h"
#include "script/tests/script_file_fixture.h"

namespace {

// The same text is stored compiled in "s.vsc" and plain in "t.txt"; loading either has to give the
// same code bytes, which is what lets one sweep serve both.
constexpr char kSource[] =
    "DECLARE COUNT, A[4]\r"
    "PROCEDURE Bump(x)\r"
    "  COUNT = COUNT + x\r"
    "  A[2] = COUNT\r"
    "END PROCEDURE\r"
    "COUNT = 5\r";

// A copy, so it can be compared after the script is released.
std::vector<uint8_t> code_of(const ScriptObject *s) {
  return std::vector<uint8_t>(s->code, s->code + s->code_length);
}

// The names in the directory.
std::vector<std::string> files_in(const std::string &dir) {
  std::vector<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no fixed order; sorting makes the result comparable with a literal
  // list.
  std::sort(names.begin(), names.end());
  return names;
}

class ScriptFileSweepTest : public ScriptFileTest {
 protected:
  // Compiles kSource and saves it as "s.vsc" and its text as "t.txt".
  void SetUp() override {
    ScriptFileTest::SetUp();
    LenString name[PSTR_MAX_LEN + 2];
    ScriptObject *s = script_load(to_pstr("S", name), SCRIPT_LOAD_TAKE_USE, kSource, nullptr,
                                  nullptr, 10, 1, nullptr);
    ASSERT_NE(s, nullptr) << pending();
    code_ = code_of(s);
    // Binding comes first, as the write goes to the file the script is bound to.
    ASSERT_EQ(script_bind_file(pname("s.vsc"), s, SCRIPT_BIND_CREATE), 1);
    ASSERT_EQ(script_write_file(s, 0), 1) << pending();
    script_release(&s);
    std::string text = kSource;
    write_bytes(path("t.txt"), std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Sweeps the loading of `file`; the allocations it made.
  long sweep_read(const std::string &file, bool persistent) {
    // Shared by the run and the check below: the run stores its script here and the check releases
    // it before the next run.
    ScriptObject *s = nullptr;
    const long runs = mem_sweep(
        persistent,
        [&] {
          s = script_load(pname(file), SCRIPT_LOAD_TAKE_USE, nullptr, nullptr, nullptr, 10, 0,
                          nullptr);
          return s != nullptr ? 1 : 0;
        },
        [&](int result) {
          expect_out_of_memory(result);
          EXPECT_EQ(script_list, nullptr);
          // A run may succeed although an allocation failed; then the script has to be complete,
          // with the same code as the saved one.
          if (s != nullptr) {
            EXPECT_EQ(code_of(s), code_);
          }
          script_release(&s);
        });
    // The sweep ends with a script left in s, which is compared and released here.
    EXPECT_NE(s, nullptr) << pending();
    if (s != nullptr) {
      EXPECT_EQ(code_of(s), code_);
    }
    script_release(&s);
    return runs;
  }

  std::vector<uint8_t> code_;
};

TEST_F(ScriptFileSweepTest, AFailedReadLeavesNoScript) {
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent);
    // A count of 0 would mean that no failure was tried and the checks proved nothing.
    EXPECT_GT(sweep_read("s.vsc", persistent), 0);
    EXPECT_GT(sweep_read("t.txt", persistent), 0);
  }
}

TEST_F(ScriptFileSweepTest, AFailedWriteLeavesTheOldFile) {
  ScriptObject *s =
      script_load(pname("s.vsc"), SCRIPT_LOAD_TAKE_USE, nullptr, nullptr, nullptr, 10, 0, nullptr);
  ASSERT_NE(s, nullptr) << pending();
  ASSERT_EQ(script_bind_file(pname("out.vsc"), s, SCRIPT_BIND_CREATE), 1);
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  const std::vector<uint8_t> saved = read_bytes(path("s.vsc"));
  // The complete, sorted content of the directory, so a temporary file left behind shows up as a
  // fourth name.
  const std::vector<std::string> files = {"out.vsc", "s.vsc", "t.txt"};
  for (bool persistent : {false, true}) {
    SCOPED_TRACE(persistent);
    const long runs = mem_sweep(
        persistent, [&] { write_bytes(path("out.vsc"), old); },
        [&] { return script_write_file(s, 0); },
        [&](int result) {
          expect_out_of_memory(result);
          // There are two permitted outcomes, the whole new file or the whole old one, and the
          // result has to say which.
          EXPECT_EQ(read_bytes(path("out.vsc")), result ? saved : old);
          EXPECT_EQ(files_in(dir_), files);
        });
    EXPECT_GT(runs, 0);
    EXPECT_EQ(read_bytes(path("out.vsc")), saved);
  }
  script_release(&s);
}

}  // namespace
