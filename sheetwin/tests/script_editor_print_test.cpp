// Printing a script editor's text through the recording device: which
// page a request prints, the lines on it, the header, and the print
// statement's sub-commands.
#include "sheetwin/script_editor_print.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/messages.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/startup_globals.h"
#include "objects/control.h"
#include "script/script_window.h"
#include "sheetwin/script_editor.h"
#include "sheetwin/tests/sheet_window_fixture.h"
#include "shell/window_registry.h"
#include "testsupport/recording_device.h"

namespace {

// With lines 100 high a Letter page at 300 dpi takes 33 lines, two of
// them the header's: 31 text lines a page.
constexpr int kLineHeight = 100;
constexpr int kPageHeight = 3300;
constexpr int kLinesPerPage = 31;

class ScriptEditorPrint : public SheetWindowTest {
 protected:
  void SetUp() override {
    SheetWindowTest::SetUp();
    if (HasFatalFailure()) return;
    saved_metric_ = recording_metric;
    recording_metric = kLineHeight;
  }
  void TearDown() override {
    if (editor_ != nullptr) scriptwin_destroy(editor_);
    script_release(&script_);
    recording_metric = saved_metric_;
    SheetWindowTest::TearDown();
  }
  // An editor on `lines` lines "L1" ... (none for 0).
  void open(int lines) {
    std::string source;
    for (int i = 1; i <= lines; i++) source += "L" + std::to_string(i) + "\r";
    script_ = new_source_script(source);
    ASSERT_EQ(script_open_window(nullptr, nullptr, nullptr, &script_, 0x100a, nullptr, 7, 0, ~0u),
              1);
    editor_ = scriptwin_of_script(script_);
    ASSERT_NE(editor_, nullptr);
    // The printable height the printer settings give: 11 inches at 300 dpi.
    editor_->port.view_height = kPageHeight;
    recording_device_install(DEVICE_SCALED);
    recorded_calls.clear();
  }
  // The texts drawn, in order.
  static std::vector<std::string> drawn() {
    std::vector<std::string> texts;
    for (const DeviceCall &call : recorded_calls)
      if (call.slot == 23) texts.push_back(call.text);
    return texts;
  }

  ScriptObject *script_ = nullptr;
  WindowRecord *editor_ = nullptr;
  int32_t saved_metric_ = 0;
};

TEST_F(ScriptEditorPrint, APageBeyondTheTextPrintsTheLastAndEndsTheJob) {
  ASSERT_NO_FATAL_FAILURE(open(2 * kLinesPerPage + 8));  // three pages
  const struct {
    int32_t asked, printed;
    int more;
    const char *first_line;
    size_t lines;
  } cases[] = {
      {5, 3, 0, "L63", 8},
      {0, 1, 1, "L1", kLinesPerPage},
      {2, 2, 1, "L32", kLinesPerPage},
      {3, 3, 0, "L63", 8},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.asked);
    recorded_calls.clear();
    int32_t page = c.asked;
    EXPECT_EQ(scriptwin_print_page(editor_, &page), c.more);
    EXPECT_EQ(page, c.printed);
    const std::vector<std::string> texts = drawn();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[2], "Page " + std::to_string(c.printed)) << "the header's last text";
    EXPECT_EQ(texts[3], c.first_line);
    EXPECT_EQ(texts.size() - 3, c.lines);
  }
}

// A shorter printable area (a turned page, wider margins) holds fewer
// lines: 11 lines of 100 less the header's two.
TEST_F(ScriptEditorPrint, APageHoldsWhatItsPrintableHeightHolds) {
  ASSERT_NO_FATAL_FAILURE(open(12));
  editor_->port.view_height = 1100;
  int32_t page = 2;
  EXPECT_EQ(scriptwin_print_page(editor_, &page), 0);
  const std::vector<std::string> texts = drawn();
  ASSERT_EQ(texts.size(), 6u);
  EXPECT_EQ(texts[3], "L10");
  EXPECT_EQ(texts[5], "L12");
}

TEST_F(ScriptEditorPrint, NumberedLinesCarryTheirNumbers) {
  ASSERT_NO_FATAL_FAILURE(open(3));
  scriptwin_text_box(editor_)->text.flags2 |= TEXTF2_NUMBERED;
  int32_t page = 1;
  EXPECT_EQ(scriptwin_print_page(editor_, &page), 0);
  EXPECT_EQ(drawn(), (std::vector<std::string>{drawn()[0], drawn()[1], "Page 1", "1", "L1", "2",
                                               "L2", "3", "L3"}));
}

TEST_F(ScriptEditorPrint, AnEmptyTextPrintsNothing) {
  ASSERT_NO_FATAL_FAILURE(open(0));
  int32_t page = 1;
  EXPECT_EQ(scriptwin_print_page(editor_, &page), 0);
  EXPECT_TRUE(recorded_calls.empty());
}

TEST_F(ScriptEditorPrint, ThePrintStatementsSubCommands) {
  ASSERT_NO_FATAL_FAILURE(open(2));
  const uint8_t available[] = {12};
  EXPECT_EQ(scriptwin_print_command(editor_, available), 1);
  const uint8_t preview[] = {3};
  // The preview needs its window, which cannot be made without a display.
  EXPECT_EQ(scriptwin_print_command(editor_, preview), 0);
  EXPECT_TRUE(drawn().empty());
  recorded_calls.clear();
  // Printing draws through the PostScript table, recorded here, and hands
  // the document to the product directory's print program: a stub that
  // keeps it.
  const DeviceOps screen = device_tables[DEVICE_SCREEN];
  const DeviceOps postscript = device_tables[DEVICE_POSTSCRIPT];
  recording_device_install(DEVICE_POSTSCRIPT);
  recording_device_install(DEVICE_SCREEN);
  const bool load_messages = msgfile_cstr(4000)[0] == '\0';
  LenString messages[PSTR_MAX_LEN + 2];
  if (load_messages) {
    ASSERT_EQ(load_message_file(c_to_pstr(VORLA_BUILD_DATA_DIR "/msgs.dat", messages)), 1);
  }
  std::string product = ::testing::TempDir() + "script_editor_print_XXXXXX";
  ASSERT_NE(mkdtemp(product.data()), nullptr);
  const std::string bin = product + "/" + msgfile_cstr(4001);
  const std::string program = bin + "/" + msgfile_cstr(4000);
  ASSERT_EQ(mkdir(bin.c_str(), 0700), 0);
  std::ofstream(program) << "#!/bin/sh\nexit 0\n";
  ASSERT_EQ(chmod(program.c_str(), 0700), 0);
  char *const saved_product = startup_globals.product_dir;
  startup_globals.product_dir = product.data();
  load_printers();
  const uint8_t print[] = {1};
  EXPECT_EQ(scriptwin_print_command(editor_, print), 1);
  startup_globals.product_dir = saved_product;
  device_tables[DEVICE_SCREEN] = screen;
  device_tables[DEVICE_POSTSCRIPT] = postscript;
  dev_select(DEVICE_SCREEN);
  std::system(("rm -rf " + product).c_str());
  if (load_messages) msgfile_unload();
  ASSERT_FALSE(drawn().empty());
  EXPECT_EQ(drawn().back(), "L2");
  pending_error = PendingError{};
  const uint8_t unknown[] = {9};
  EXPECT_EQ(scriptwin_print_command(editor_, unknown), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_NOT_IN_WORKSHEET);
  pending_error = PendingError{};
}

}  // namespace
