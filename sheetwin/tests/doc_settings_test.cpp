// The document settings statement on the front worksheet document: the
// plain settings and automatic saving as a table of statements, the two
// password slots (a password too long for its slot refused whole, never
// cut), the reference style, and deleting number formats.
#include "sheet/doc_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/picture.h"
#include "foundation/tests/pstr_util.h"
#include "script/doc_commands.h"
#include "script/run_script.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/page_setup.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "testsupport/recording_device.h"

namespace {

class DocSettingsTest : public SheetCommandTest {
 protected:
  // Runs the statement with the document unmodified and its sheet
  // untouched before; the error it posted, 0 for none.
  int run(const std::string &statement) {
    pending_error = PendingError{};
    doc_->modified = 0;
    doc_->sheet_index[doc_->current_sheet].untouched = 1;
    run_script_text(statement.c_str());
    EXPECT_EQ(doc_->modified, 1) << statement;
    EXPECT_EQ(doc_->sheet_index[doc_->current_sheet].untouched, 0) << statement;
    return pending_error.pending_code;
  }
  std::string slot(int k) const {
    return std::string(reinterpret_cast<const char *>(doc_->passwords[k] + 1),
                       doc_->passwords[k][0]);
  }
  int flag(int k) const { return doc_->passwords[k][PASSWORD_FLAG_BYTE]; }
};

TEST_F(DocSettingsTest, SettingsAndAutomaticSavingByStatement) {
  struct Case {
    const char *statement;
    int error;
    int protection, autosave_on;
    double interval;
    const char *file;
  };
  doc_->autosave_interval = 1.0 / 288;
  const Case cases[] = {
      {"DOCUMENT PROTECTION ON", 0, 1, 0, 1.0 / 288, "*.bak"},
      {"DOCUMENT AUTOSAVE INTERVAL 0.5", 0, 1, 0, 0.5, "*.bak"},
      {"DOCUMENT AUTOSAVE INTERVAL 0", ERR_BAD_ITEM_CODE, 1, 0, 0.5, "*.bak"},
      {"DOCUMENT AUTOSAVE INTERVAL -2", ERR_BAD_ITEM_CODE, 1, 0, 0.5, "*.bak"},
      {"DOCUMENT AUTOSAVE FILE \"/tmp/*.sav\"", 0, 1, 0, 0.5, "/tmp/*.sav"},
      {"DOCUMENT AUTOSAVE FILE \"a\"\"b\"", ERR_SCRIPT_EMPTY_NAME, 1, 0, 0.5, "/tmp/*.sav"},
      {"DOCUMENT AUTOSAVE ON", 0, 1, 1, 0.5, "/tmp/*.sav"},
      {"DOCUMENT PROTECTION OFF", 0, 0, 1, 0.5, "/tmp/*.sav"},
      {"DOCUMENT AUTOSAVE OFF", 0, 0, 0, 0.5, "/tmp/*.sav"},
  };
  LenString file[PSTR_MAX_LEN + 2];
  ASSERT_EQ(pstr_assign(&doc_->autosave_file, to_pstr("*.bak", file)), 1);
  for (const Case &c : cases) {
    EXPECT_EQ(run(c.statement), c.error) << c.statement;
    EXPECT_EQ(doc_->protection, c.protection) << c.statement;
    EXPECT_EQ(doc_->autosave_on, c.autosave_on) << c.statement;
    EXPECT_DOUBLE_EQ(doc_->autosave_interval, c.interval) << c.statement;
    EXPECT_EQ(from_pstr(doc_->autosave_file), c.file) << c.statement;
    // Armed exactly while automatic saving is on with a file and interval.
    EXPECT_EQ(doc_->autosave_armed, c.autosave_on) << c.statement;
  }
}

TEST_F(DocSettingsTest, PasswordsAreRefusedWholeWhenTooLongAndLeaveNoOldBytes) {
  EXPECT_EQ(run("DOCUMENT PASSWORD \"open sesame 123\""), 0);  // 15 characters
  EXPECT_EQ(slot(0), "open sesame 123");
  EXPECT_EQ(flag(0), 0);
  EXPECT_EQ(run("DOCUMENT PASSWORD READONLY \"look\""), 0);
  EXPECT_EQ(slot(1), "look");
  EXPECT_EQ(flag(1), 1);
  // Twenty characters: refused, the slot as it was (not its first 15).
  EXPECT_EQ(run("DOCUMENT PASSWORD \"abcdefghijklmnopqrst\""), ERR_BAD_ITEM_CODE);
  EXPECT_EQ(slot(0), "open sesame 123");
  // The error's text does not carry the password.
  EXPECT_EQ(from_pstr(pending_error.text).find("abcdef"), std::string::npos);
  // A shorter password leaves none of the longer one's bytes in the slot.
  EXPECT_EQ(run("DOCUMENT PASSWORD \"ab\""), 0);
  EXPECT_EQ(slot(0), "ab");
  for (int i = 3; i < PASSWORD_FLAG_BYTE; i++) EXPECT_EQ(doc_->passwords[0][i], 0) << i;
  // Opened through the read-only password: neither slot changes.
  doc_->restricted_access = 1;
  EXPECT_EQ(run("DOCUMENT PASSWORD \"new\""), 0);
  EXPECT_EQ(run("DOCUMENT PASSWORD READONLY \"new\""), 0);
  EXPECT_EQ(slot(0), "ab");
  EXPECT_EQ(slot(1), "look");
  doc_->restricted_access = 0;
  // A slot number only a damaged statement can carry.
  const uint8_t block[] = {DOC_SETTING_PASSWORD, 2, 0x30, 0};
  pending_error = PendingError{};
  EXPECT_EQ(doc_settings_command(block), 0);
  EXPECT_EQ(pending_error.pending_code, ERR_BAD_ITEM_CODE);
}

TEST_F(DocSettingsTest, ReferenceStyleChangesRedrawTheWindowsOnlyWhenItDiffers) {
  ASSERT_NE(doc_->page_setups, nullptr);
  ASSERT_NE(doc_->page_setups->layout, nullptr);
  doc_->reference_style = REF_STYLE_A1;
  doc_->page_setups->layout->reference_style = REF_STYLE_A1;
  // The window is invalidated through the update region when redrawn.
  const auto invalidations = [] {
    int n = 0;
    for (const DeviceCall &call : recorded_calls) n += call.slot == RECORDED_UPDATE_SLOT;
    return n;
  };
  recorded_calls.clear();
  EXPECT_EQ(run("DOCUMENT REFERENCES A1"), 0);
  EXPECT_EQ(invalidations(), 0);
  EXPECT_EQ(run("DOCUMENT REFERENCES R1C1"), 0);
  EXPECT_EQ(doc_->reference_style, REF_STYLE_R1C1);
  EXPECT_EQ(doc_->page_setups->layout->reference_style, REF_STYLE_R1C1);
  EXPECT_GT(invalidations(), 0);
}

TEST_F(DocSettingsTest, OptionWordAndSettingsBeyondTheLastByTheirBytes) {
  const uint8_t options[] = {DOC_SETTING_OPTIONS, 0x42};
  EXPECT_EQ(doc_settings_command(options), 1);
  EXPECT_EQ(doc_->option_word, 0x42);
  doc_->modified = 0;
  const uint8_t beyond[] = {8, 1};
  EXPECT_EQ(doc_settings_command(beyond), 0);
  EXPECT_EQ(doc_->modified, 0);
  EXPECT_EQ(pending_error.pending_code, 0);
}

class NumberFormatDeleteTest : public DocSettingsTest {
 protected:
  // Adds a style showing numbers by `picture`; without `keep` its one
  // reference goes again, so no style uses the format.
  void add_format(const std::string &picture, bool keep) {
    LenString compiled[PSTR_MAX_LEN + 2];
    to_pstr(picture, compiled);
    ASSERT_EQ(compile_format_picture(compiled), PICTURE_COMPILED) << picture;
    FormatEntry format = doc_->formats[0];
    format.font_name = nullptr;
    format.picture = compiled;
    uint16_t index = 0;
    ASSERT_EQ(doc_format_intern(doc_, &format, &index), 1) << picture;
    if (!keep) doc_format_release(doc_, index);
  }
  // The document's number formats as picture texts.
  std::vector<std::string> formats() {
    std::vector<std::string> out;
    for (int i = 0; i < doc_->number_format_count; i++) {
      LenString text[PSTR_MAX_LEN + 2];
      format_picture_to_text(doc_->number_formats[i], text);
      out.push_back(from_pstr(text));
    }
    return out;
  }
};

TEST_F(NumberFormatDeleteTest, UsedKeptMissingRefusedLastOfThreeDeletedInOrder) {
  const std::vector<std::string> before = formats();
  add_format("0.00", true);
  add_format("#,##0", false);
  add_format("0%", false);
  std::vector<std::string> expected = before;
  expected.insert(expected.end(), {"0.00", "#,##0", "0%"});
  ASSERT_EQ(formats(), expected);
  EXPECT_EQ(run("DOCUMENT FORMAT DELETE \"0.00\""), ERR_FORMAT_USED_BY_STYLE);
  EXPECT_EQ(formats(), expected);
  EXPECT_EQ(run("DOCUMENT FORMAT DELETE \"0%\""), 0);
  expected.pop_back();
  EXPECT_EQ(formats(), expected);
  EXPECT_EQ(run("DOCUMENT FORMAT DELETE \"0%\""), ERR_NO_SUCH_FORMAT);
  EXPECT_EQ(run("DOCUMENT FORMAT DELETE \"#,##0\""), 0);
  expected.pop_back();
  EXPECT_EQ(formats(), expected);
}

}  // namespace
