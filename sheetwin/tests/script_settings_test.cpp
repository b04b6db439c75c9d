// The settings block of a script edited in a window: what the window
// stores, what a reader gets back (through a script file too), the
// versions that store nothing, items a reader skips and damage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docfile/page_setup_record.h"
#include "formula/tests/script_text_fixture.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "print/print_config.h"
#include "script/script_settings_hooks.h"
#include "script/script_window.h"
#include "script/tests/script_file_fixture.h"
#include "sheet/page_setup.h"
#include "sheetwin/script_editor.h"

namespace {

// Takes the settings of a script's editor window into storage and back. open() fills the window's
// settings by hand, a flush or a file write turns them into the block kept with the script, and a
// read fills read_, a separate settings structure. open() has to come first in a test, and
// default_setups_ has to be set before expect_read_back() counts page setups. Each read needs a
// text box waiting in read_, since the stored margin is delivered into it.
class ScriptSettings : public ScriptFileTest {
 protected:
  // The window goes before the test's own use of the script it shows, and the base teardown runs
  // last. window_ is still null when open() stopped at an early assertion.
  void TearDown() override {
    if (window_ != nullptr) scriptwin_destroy(window_);
    script_release(&script_);
    release_read();
    ScriptFileTest::TearDown();
  }

  // An editor on a version-10 script, with a named page setup, a printer
  // record and margins of its own.
  void open() {
    script_ = new_source_script("DECLARE A\rA = 1\r");
    script_->version = SCRIPT_VERSION_CURRENT;
    ASSERT_EQ(script_open_window(nullptr, nullptr, nullptr, &script_, 0x100a, nullptr, 7, 0, ~0u),
              1);
    window_ = scriptwin_of_script(script_);
    ASSERT_NE(window_, nullptr);
    // A reference to the window's own settings, not a copy, so what is written through it is what
    // the next flush stores.
    ScriptEditorSettings &s = scriptwin_tail(window_)->settings;
    s.settings = SCRIPTWIN_KEEP_RECT;
    const int32_t rect[4] = {100, 200, 3100, 6200};
    std::copy(rect, rect + 4, s.rect_twips);
    s.window_code = 9;
    PageSetup *setup = page_setup_create(PAGE_SETUP_SCRIPT, pstr_temp("Wide"));
    ASSERT_NE(setup, nullptr);
    setup->zoom = 150;
    // Linked in at the head, so that "Wide" is the first setup a reader meets, ahead of those the
    // window already had. The count is kept apart from the list and has to be raised with it.
    setup->next = s.page_setups;
    s.page_setups = setup;
    s.page_setup_count++;
    s.printer = static_cast<PrintConfig *>(mem_alloc_zero(sizeof(PrintConfig)));
    s.printer->margins[0] = 720;
    // Has to match the three bytes attached below, because the record carries no length of its
    // own.
    s.printer->printer_size = 3;
    s.printer->printer_kind = PRINTER_KIND_10;
    const uint8_t record[3] = {7, 8, 9};
    // The record is duplicated because the local array ends with open(), while the flush that
    // stores it comes later.
    mem_dup_block(record, reinterpret_cast<void **>(&s.printer->printer_record), 3);
    scriptwin_text_box(window_)->text.left_margin = 333;
  }
  // Reads the script's block as an editor about to open does.
  int read(ScriptObject *script) {
    // Drops what an earlier read left, so a test can read more than once.
    release_read();
    read_.text_box = create_text_box(nullptr, nullptr);
    return scriptwin_settings_read(&read_, script);
  }
  // Also runs when nothing was read, on the zeroed read_ or on one already released. A box still
  // there after the settings are freed is freed on its own.
  void release_read() {
    scriptwin_settings_free(&read_);
    if (read_.text_box != nullptr) control_free(&read_.text_box);
  }
  void expect_read_back() {
    EXPECT_EQ(std::vector<int32_t>(read_.rect_twips, read_.rect_twips + 4),
              (std::vector<int32_t>{100, 200, 3100, 6200}));
    EXPECT_EQ(read_.window_code, 9);
    // The window had SCRIPTWIN_KEEP_RECT set; the rectangle comes back from the block, that flag
    // does not.
    EXPECT_EQ(read_.settings, 0) << "stored as 0";
    // If the window had two setups beforehand, default_setups_ is 2 and three are expected here.
    ASSERT_EQ(read_.page_setup_count, 1 + default_setups_);
    ASSERT_NE(read_.page_setups, nullptr);
    EXPECT_EQ(from_pstr(read_.page_setups->name), "Wide");
    EXPECT_EQ(read_.page_setups->zoom, 150);
    ASSERT_NE(read_.printer, nullptr);
    EXPECT_EQ(read_.printer->margins[0], 720);
    ASSERT_EQ(read_.printer->printer_size, 3);
    EXPECT_EQ(read_.printer->printer_record[2], 9);
    ASSERT_NE(read_.text_box, nullptr);
    EXPECT_EQ(read_.text_box->text.left_margin, 333);
    EXPECT_EQ(read_.text_box->text.length, 0) << "the block holds no text";
  }

  ScriptObject *script_ = nullptr;
  WindowRecord *window_ = nullptr;
  ScriptEditorSettings read_{};
  // Page setups the window had before open() added its own, taken by the tests as the window's
  // count minus 1.
  int default_setups_ = 0;
};

TEST_F(ScriptSettings, TheWindowsSettingsAreStoredAndReadBack) {
  ASSERT_NO_FATAL_FAILURE(open());
  default_setups_ = scriptwin_tail(window_)->settings.page_setup_count - 1;
  ASSERT_EQ(scriptwin_flush(window_), 1);
  // Comparing the masked value with both bits demands both flags; a nonzero check would pass with
  // just one.
  EXPECT_EQ(script_->header_flags & (SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS),
            SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS);
  ASSERT_GT(script_->settings_length, 0);
  ASSERT_EQ(read(script_), 1);
  expect_read_back();
}

TEST_F(ScriptSettings, TheBlockSurvivesSavingAndLoadingTheScript) {
  ASSERT_NO_FATAL_FAILURE(open());
  default_setups_ = scriptwin_tail(window_)->settings.page_setup_count - 1;
  // No flush is called in this test: binding and writing the file have to bring the window's
  // settings into it by themselves.
  ASSERT_EQ(script_bind_file(pname("kept.vsc"), script_, SCRIPT_BIND_CREATE), 1) << pending();
  ASSERT_EQ(script_write_file(script_, 0), 1) << pending();
  release_read();
  // script_load fills read_ directly, so the box has to be in place before the call.
  read_.text_box = create_text_box(nullptr, nullptr);
  ScriptObject *loaded = script_load(pname("kept.vsc"), SCRIPT_LOAD_TAKE_USE, nullptr, nullptr,
                                     nullptr, SCRIPT_VERSION_CURRENT, 0, &read_);
  ASSERT_NE(loaded, nullptr) << pending();
  expect_read_back();
  // Re-encoded for an older version that still stores settings.
  uint8_t *block = nullptr;
  int32_t length = 0;
  ASSERT_EQ(scriptwin_settings_convert(loaded, 3, &block, &length), 1);
  EXPECT_GT(length, 0);
  // The converted block belongs to the caller and is freed before the pointer is used for the next
  // conversion.
  mem_free_and_null(&block);
  // A version without settings still gives result 1, so a caller has to look at the block or the
  // length to learn that there is none.
  ASSERT_EQ(scriptwin_settings_convert(loaded, SCRIPT_VERSION_OLD, &block, &length), 1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(block, nullptr);
  script_release(&loaded);
}

TEST_F(ScriptSettings, OldScriptsAndWindowsThatSayNoStoreNothing) {
  const struct {
    const char *what;
    int16_t version;
    uint16_t settings;
  } cases[] = {
      {"version 2", SCRIPT_VERSION_OLD, 0},
      {"version 1", SCRIPT_VERSION_SOURCE, 0},
      {"no settings wanted", SCRIPT_VERSION_CURRENT, SCRIPTWIN_NO_SETTINGS},
  };
  ASSERT_NO_FATAL_FAILURE(open());
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    script_->version = SCRIPT_VERSION_CURRENT;
    scriptwin_tail(window_)->settings.settings = SCRIPTWIN_KEEP_RECT;
    // A block is stored first in every round, so the null found later shows that the second flush
    // removed it, not that there never was one.
    ASSERT_EQ(scriptwin_flush(window_), 1);
    ASSERT_NE(script_->settings, nullptr);
    script_->version = c.version;
    // SCRIPTWIN_KEEP_RECT stays on in both flushes, which leaves the version or
    // SCRIPTWIN_NO_SETTINGS as the one difference.
    scriptwin_tail(window_)->settings.settings = c.settings | SCRIPTWIN_KEEP_RECT;
    ASSERT_EQ(scriptwin_flush(window_), 1);
    EXPECT_EQ(script_->settings, nullptr);
    EXPECT_EQ(script_->settings_length, 0);
    EXPECT_EQ(script_->header_flags & (SCRIPT_HDR_SETTINGS | SCRIPT_HDR_PRINT_SETTINGS), 0);
  }
  script_->version = SCRIPT_VERSION_CURRENT;
}

TEST_F(ScriptSettings, ItemsBeforeThePageSetupsAreSkippedAndDamageDropsTheBlock) {
  ASSERT_NO_FATAL_FAILURE(open());
  default_setups_ = scriptwin_tail(window_)->settings.page_setup_count - 1;
  ScriptEditorSettings &s = scriptwin_tail(window_)->settings;
  s.printer->printer_size = 0;  // the page setups end the block
  ASSERT_EQ(scriptwin_flush(window_), 1);
  // Put back once the block is made, so the size agrees again with the three bytes the printer
  // still holds.
  s.printer->printer_size = 3;
  std::vector<uint8_t> block(script_->settings, script_->settings + script_->settings_length);
  // Bytes taken by all page setups together. As they end the block, block.end() - setups is where
  // the first one begins: at offset 70 for a block of 100 bytes with 30 bytes of setups.
  uint32_t setups = 0;
  for (const PageSetup *p = s.page_setups; p != nullptr; p = p->next)
    setups += page_setup_stored_size(p, SCRIPT_VERSION_CURRENT);
  const uint8_t item[6] = {0x18, 0x80, 0x01, 0x00, 0x00, 0x00};
  // Both items go in front of the page setups, so the reader has to step over two in a row. The
  // position is worked out anew for each insert, since inserting invalidates iterators.
  block.insert(block.end() - setups, item, item + 6);
  block.insert(block.end() - setups, item, item + 6);
  // The script gets a heap copy of the edited bytes; the length is a separate field and has to
  // follow.
  mem_free_and_null(&script_->settings);
  mem_dup_block(block.data(), reinterpret_cast<void **>(&script_->settings), block.size());
  script_->settings_length = static_cast<int32_t>(block.size());
  ASSERT_EQ(read(script_), 1);
  EXPECT_EQ(from_pstr(read_.page_setups->name), "Wide");

  // Cut short inside the text box: the block goes, the box stays.
  script_->settings_length = 40;
  ControlRecord *box = nullptr;
  release_read();
  // The address is kept so that the check below can tell the same box from a replacement.
  read_.text_box = box = create_text_box(nullptr, nullptr);
  EXPECT_EQ(scriptwin_settings_read(&read_, script_), 0);
  EXPECT_EQ(read_.text_box, box);
  EXPECT_EQ(read_.page_setups, nullptr);
  EXPECT_EQ(script_->settings, nullptr);
  EXPECT_EQ(script_->header_flags & SCRIPT_HDR_SETTINGS, 0);
}

// A program without the objects reads no block: the script keeps it as
// it was, whole, and the reader's box stays; another version gets none.
TEST_F(ScriptSettings, WithoutAReaderTheBlockStaysInTheScript) {
  ASSERT_NO_FATAL_FAILURE(open());
  ASSERT_EQ(scriptwin_flush(window_), 1);
  const std::vector<uint8_t> block(script_->settings, script_->settings + script_->settings_length);
  // A copy by value, put back before the results are compared. The calls in between use EXPECT,
  // which does not return on failure, so a failed one cannot leave the quiet hooks installed for
  // later tests.
  const ScriptSettingsHooks installed = script_settings_hooks;
  script_settings_hooks = script_settings_quiet_hooks;
  release_read();
  ControlRecord *box = read_.text_box = create_text_box(nullptr, nullptr);
  EXPECT_EQ(scriptwin_settings_read(&read_, script_), 1);
  uint8_t *converted = nullptr;
  int32_t length = 0;
  EXPECT_EQ(scriptwin_settings_convert(script_, 3, &converted, &length), 1);
  script_settings_hooks = installed;
  EXPECT_EQ(read_.text_box, box);
  EXPECT_EQ(read_.page_setups, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(script_->settings, script_->settings + script_->settings_length),
            block);
  EXPECT_NE(script_->header_flags & SCRIPT_HDR_SETTINGS, 0);
  EXPECT_EQ(converted, nullptr);
  EXPECT_EQ(length, 0);
}

}  // namespace
