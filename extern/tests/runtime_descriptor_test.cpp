// Runtime descriptors: defaults from the file's name, keywords and their
// values, window icons, and the lines errors name.
#include "extern/runtime_descriptor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "extern/bundle.h"
#include "extern/tests/bundle_maker.h"
#include "foundation/memory.h"
#include "foundation/product_record.h"
#include "foundation/tests/mem_sweep.h"
#include "foundation/tests/stream_test_util.h"

namespace {

using stream_test::P;
using stream_test::write_file;

// A LenString text has its length in byte 0 and its characters after it. A null pointer becomes a
// visible word, so that a failed comparison can print it.
std::string text(const LenString *s) {
  return s == nullptr ? "(null)" : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class Descriptor : public stream_test::StreamEnv {
 protected:
  RuntimeDescriptor d{};
  uint16_t saved_mode = 0;
  void SetUp() override {
    StreamEnv::SetUp();
    saved_mode = product_record.mode_word;
    // Any nonzero mode would do: the test of a missing file can then see that loading sets it to
    // 0.
    product_record.mode_word = 0x1234;
  }
  void TearDown() override {
    close_all_bundles();
    runtime_descriptor_clear(&d);
    product_record.mode_word = saved_mode;
    StreamEnv::TearDown();
  }
  // The error of loading `content` as budget.dsc, or "" on success.
  std::string load(const std::string &content) {
    write_file(path("budget.dsc"), content);
    return load_from(path("budget.dsc"));
  }
  // The message is copied before the error is freed. Whatever was loaded stays in d for the test
  // to look at, so a test that loads again from a clean state calls runtime_descriptor_clear
  // first.
  std::string load_from(const std::string &file) {
    LenString *error = load_runtime_descriptor(&d, P(file));
    std::string message = error != nullptr ? text(error) : "";
    descriptor_error_free(&error);
    return message;
  }
  std::string line_error(int line) {
    char expected[512];
    std::snprintf(expected, sizeof expected,
                  "Line %d of the runtime descriptor %s cannot be understood", line,
                  path("budget.dsc").c_str());
    return expected;
  }
};

// A missing file is no error. The defaults come from the file name without its extension:
// budget.dsc gives budget.gif, budget.scz and budget.xpm, and the directory variable is the same
// name in capitals.
TEST_F(Descriptor, AMissingFileGivesRuntimeModeAndTheDefaults) {
  LenString *error = load_runtime_descriptor(&d, P(path("budget.dsc")));
  EXPECT_EQ(error, nullptr);
  EXPECT_EQ(product_record.mode_word, 0);
  EXPECT_EQ(text(d.app_name), "budget");
  EXPECT_EQ(text(d.app_title), "budget");
  EXPECT_EQ(text(d.splash_file), "budget.gif");
  EXPECT_EQ(text(d.startup_script), "budget.scz");
  EXPECT_EQ(text(d.icon_file), "budget.xpm");
  EXPECT_EQ(text(d.dir_variable), "BUDGET");
  EXPECT_EQ(d.window_icons, nullptr);
  EXPECT_EQ(d.title_from_descriptor, 0);
}

TEST_F(Descriptor, AnEmptyFileKeepsTheDefaults) {
  EXPECT_EQ(load(""), "");
  EXPECT_EQ(text(d.splash_file), "budget.gif");
}

// Keywords are taken in either case, a line may end in CR LF, and a comment may follow a value.
// The directory's value is put in capitals while the title keeps its case, and a new title leaves
// app_name alone.
TEST_F(Descriptor, ValuesReplaceTheDefaults) {
  EXPECT_EQ(load("# the budget player\n"
                 "title = \"Mixed Case\"\n"
                 "directory = \"budget_dir\"\n"
                 "ICONFILE = \"b.xpm\"\r\n"
                 "SCRIPT=\"start.scz\"  # comment\n"),
            "");
  EXPECT_EQ(text(d.app_title), "Mixed Case");
  EXPECT_EQ(d.title_from_descriptor, 1);
  EXPECT_EQ(text(d.dir_variable), "BUDGET_DIR");
  EXPECT_EQ(text(d.icon_file), "b.xpm");
  EXPECT_EQ(text(d.startup_script), "start.scz");
  EXPECT_EQ(text(d.app_name), "budget");
}

TEST_F(Descriptor, WindowIconsSplitAtTheFirstColon) {
  EXPECT_EQ(load("WINDOW ICON = \"Sales   :   sales.xpm\"\n"
                 "window  icon = \"Chart:c:d.xpm\"\n"
                 "WINDOW ICON = \"Sales:new.xpm\"\n"),
            "");
  // Each new pair goes to the head of the list, so the search meets the later Sales first. The
  // older one stays behind it, after Chart.
  WindowIconPair *sales = runtime_window_icon(&d, P("Sales"));
  ASSERT_NE(sales, nullptr);
  EXPECT_EQ(text(sales->file), "new.xpm");
  // Only the first colon splits, so the file name keeps its own: Chart:c:d.xpm gives Chart and
  // c:d.xpm.
  EXPECT_EQ(text(sales->next->file), "c:d.xpm");
  EXPECT_EQ(text(sales->next->name), "Chart");
  EXPECT_EQ(text(sales->next->next->file), "sales.xpm");
  EXPECT_EQ(text(sales->next->next->name), "Sales");
  EXPECT_EQ(sales->pixmap, 0u);
  // A name must match as a whole; the beginning of one finds nothing.
  EXPECT_EQ(runtime_window_icon(&d, P("Sale")), nullptr);
}

TEST_F(Descriptor, ErrorsNameTheirLine) {
  const struct {
    const char *content;
    int line;
  } cases[] = {
      {"TITLE = \"a\"\n\nTITLE =\n\"next line\"\n", 3},
      {"TITLE = \"a\"\nNONSENSE = \"b\"\n", 2},
      {"TITLE = \"a\"\r\nSPLASH = \"unclosed\n", 3},
      {"\nWINDOW ICON = \"no colon\"\n", 2},
      {"TITLE \"no equals\"", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(load(c.content), line_error(c.line)) << c.content;
    // Values read before an error stay in d, so they are cleared before the next case.
    runtime_descriptor_clear(&d);
  }
}

// A descriptor found in an open bundle whose file was cut short after it
// was opened: the entry is there but cannot be read, and the error names
// its path.
TEST_F(Descriptor, ADescriptorThatCannotBeReadSaysSo) {
  const std::string bundle = path("app.brf");
  bundle_test::make_bundle(bundle, dir, {{"budget.dsc", "TITLE = \"from the bundle\"\n", 2}});
  ASSERT_GT(open_bundle(P(bundle), BUNDLE_LOAD_ALL), 1);
  const std::string missing = "budget.dsc";  // not on disk
  // This first load shows that the entry is found and readable, so the failure after the cut comes
  // from the cut alone.
  EXPECT_EQ(load_from(missing), "");
  EXPECT_EQ(text(d.app_title), "from the bundle");
  runtime_descriptor_clear(&d);
  ASSERT_EQ(truncate(bundle.c_str(), 48), 0);
  EXPECT_EQ(load_from(missing), "The runtime descriptor " + missing + " cannot be read");
}

TEST_F(Descriptor, ValuesSetBeforeAnErrorStay) {
  EXPECT_NE(load("TITLE = \"kept\"\nBAD\n"), "");
  EXPECT_EQ(text(d.app_title), "kept");
}

TEST_F(Descriptor, DescriptorTextIsKnownByItsFirstKeyword) {
  char good[] = "# comment\n  splash = \"x\"";
  char bad[] = "\n\nhello";
  EXPECT_EQ(is_descriptor_text(good), nullptr);
  LenString *error = is_descriptor_text(bad);
  ASSERT_NE(error, nullptr);
  EXPECT_NE(text(error).find("Line 3"), std::string::npos);
  mem_free_and_null(&error);
}

// Memory running out anywhere, the error text's own block too, gives an
// error and leaves nothing behind.
TEST_F(Descriptor, FailedAllocationsGiveAnError) {
  const std::string content = stream_test::read_file(VORLA_TEST_DATA_DIR "/defaults.rtd");
  ASSERT_FALSE(content.empty());
  write_file(path("budget.dsc"), content);
  for (bool persistent : {false, true}) {
    // The first function empties d, the second gives 0 for a load that failed and 1 for one that
    // worked, and the third expects the failure. The error is freed inside the run, so that its
    // block is not left over.
    const long made = mem_sweep(
        persistent, [&] { runtime_descriptor_clear(&d); },
        [&] {
          LenString *error = load_runtime_descriptor(&d, P(path("budget.dsc")));
          const int failed = error != nullptr;
          descriptor_error_free(&error);
          return failed ? 0 : 1;
        },
        [](int result) { EXPECT_EQ(result, 0); });
    // Guards against a sweep that ends early and so proves little: more than six must be counted.
    EXPECT_GT(made, 6);
  }
  // With memory available again the same content must load, so the failures have left no lasting
  // damage.
  EXPECT_EQ(load(content), "");
  EXPECT_EQ(text(d.dir_variable), "BUDGETDIR");
}

// The length byte holds the length modulo 256, here 300 - 256 = 44, but the block has all 300
// characters and a NUL at index 301. text() would show just the first 44.
TEST_F(Descriptor, TextsKeepTheirLengthByte) {
  LenString *s = pstr_from_c_alloc(std::string(300, 'x').c_str());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s[0], 300 % 256);
  EXPECT_EQ(s[301], 0);
  mem_free_and_null(&s);
}

}  // namespace
