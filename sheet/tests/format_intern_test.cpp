// Interning cell formats: equal formats share an entry, texts compare as
// the table says, free entries come back before the table grows, the
// table's limit, and the table left as it was when memory runs out.
#include "sheet/format_intern.h"

#include <gtest/gtest.h>

#include <string>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/tests/mem_sweep.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/tests/model_fixture.h"

namespace {

class FormatInternTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_error_ = pending_error;
    pending_error = PendingError{};
    ASSERT_EQ(new_test_document("Styles", 1, &doc_), 1);
    doc_formats_free(doc_);
  }
  void TearDown() override {
    free_candidate(&candidate_);
    if (other_ != nullptr) doc_free(other_, 1);
    doc_free(doc_, 1);
    pending_error = saved_error_;
  }

  // A format the test owns: font name, picture (empty: none), size and
  // style bits.
  static FormatEntry make(const std::string &font, const std::string &picture = "",
                          int16_t size = 10, uint16_t style = 0) {
    FormatEntry f{};
    LenString buf[PSTR_MAX_LEN + 2];
    f.font_name = pstr_dup(to_pstr(font, buf));
    if (!picture.empty()) f.picture = pstr_dup(to_pstr(picture, buf));
    f.font_size = size;
    f.style_bits = style;
    f.text_color = 0x00ff0000;
    return f;
  }
  static void free_candidate(FormatEntry *f) {
    mem_free_and_null(&f->font_name);
    mem_free_and_null(&f->picture);
  }
  // Interns a format made by `make` and frees it again; the index, or -1.
  int intern(const FormatEntry &f) {
    uint16_t index = 0xffff;
    return doc_format_intern(doc_, &f, &index) ? index : -1;
  }
  int intern_made(const std::string &font, const std::string &picture = "", uint16_t style = 0) {
    FormatEntry f = make(font, picture, 10, style);
    const int index = intern(f);
    free_candidate(&f);
    return index;
  }
  int32_t count_of(int index) const { return doc_->formats[index].ref_count; }
  void clear_pictures() {
    for (int i = 0; i < doc_->number_format_count; i++) mem_free_and_null(&doc_->number_formats[i]);
    mem_free_and_null(&doc_->number_formats);
    doc_->number_format_count = doc_->number_format_room = 0;
  }

  WorksheetDocument *doc_ = nullptr;
  WorksheetDocument *other_ = nullptr;
  FormatEntry candidate_{};
  PendingError saved_error_{};
};

TEST_F(FormatInternTest, TheSameFormatTwiceSharesOneEntry) {
  EXPECT_EQ(intern_made("Helvetica"), 0);
  EXPECT_EQ(intern_made("Helvetica"), 0);
  EXPECT_EQ(doc_->format_count, 1);
  EXPECT_EQ(count_of(0), 2);
  EXPECT_EQ(intern_made("Helvetica", "", 1), 1);
  EXPECT_EQ(count_of(1), 1);
}

// Which differences make a second entry.
TEST_F(FormatInternTest, WhatMakesFormatsEqual) {
  struct Case {
    const char *name;
    FormatEntry second;
    bool shared;
  };
  const FormatEntry first = make("Helvetica", "0.00");
  FormatEntry colour = make("Helvetica", "0.00");
  colour.border_color = 0x01000000;
  FormatEntry inherit = make("Helvetica", "0.00");
  inherit.inherit = 4;
  FormatEntry translation = make("Helvetica", "0.00");
  translation.translation = 7;
  const Case cases[] = {
      {"font name in another case", make("HELVETICA", "0.00"), true},
      {"picture in another case", make("Helvetica", "0.0E"), false},
      {"picture in the same case", make("Helvetica", "0.00"), true},
      {"no picture", make("Helvetica"), false},
      {"another size", make("Helvetica", "0.00", 12), false},
      {"another style", make("Helvetica", "0.00", 10, 0x100), false},
      {"another colour", colour, false},
      {"another inherit mask", inherit, false},
      {"another translation slot", translation, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    doc_formats_free(doc_);
    EXPECT_EQ(intern(first), 0);
    EXPECT_EQ(intern(c.second), c.shared ? 0 : 1);
    EXPECT_EQ(doc_->format_count, c.shared ? 1 : 2);
    FormatEntry second = c.second;
    free_candidate(&second);
  }
  FormatEntry owned = first;
  free_candidate(&owned);
}

TEST_F(FormatInternTest, AFreedEntryIsReusedBeforeTheTableGrows) {
  ASSERT_EQ(intern_made("Courier"), 0);
  ASSERT_EQ(intern_made("Times"), 1);
  ASSERT_EQ(intern_made("Helvetica"), 2);
  doc_format_release(doc_, 1);
  EXPECT_EQ(intern_made("Palatino", "#,##0"), 1);
  EXPECT_EQ(doc_->format_count, 3);
  EXPECT_EQ(count_of(1), 1);
  EXPECT_EQ(from_pstr(doc_->formats[1].font_name), "Palatino");
  EXPECT_EQ(from_pstr(doc_->formats[1].picture), "#,##0");
}

// Entry 0, the default format, stays even when no cell holds it.
TEST_F(FormatInternTest, TheDefaultFormatIsNeverTakenAsFree) {
  ASSERT_EQ(intern_made("Courier"), 0);
  doc_->formats[0].ref_count = 0;
  EXPECT_EQ(intern_made("Times"), 1);
  EXPECT_EQ(from_pstr(doc_->formats[0].font_name), "Courier");
  EXPECT_EQ(intern_made("Courier"), 0);
  EXPECT_EQ(count_of(0), 1);
}

// A format of another document is copied with texts and a count of its
// own.
TEST_F(FormatInternTest, AFormatOfAnotherDocumentIsCopied) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  ASSERT_EQ(install_test_formats(other_, 1), 1);
  candidate_ = make("Optima", "0%");
  other_->formats[0] = candidate_;
  other_->formats[0].ref_count = 5;
  candidate_ = FormatEntry{};  // the other document owns the texts now
  uint16_t index = 0xffff;
  ASSERT_EQ(doc_format_intern(doc_, &other_->formats[0], &index), 1);
  const FormatEntry &copy = doc_->formats[index];
  EXPECT_EQ(copy.ref_count, 1);
  EXPECT_NE(copy.font_name, other_->formats[0].font_name);
  EXPECT_NE(copy.picture, other_->formats[0].picture);
  EXPECT_EQ(from_pstr(copy.font_name), "Optima");
  EXPECT_EQ(other_->formats[0].ref_count, 5);
}

// An entry's own format changed and interned again, while the table
// grows (and may move) under it.
TEST_F(FormatInternTest, AChangedCopyOfAnEntryOfTheTableIsAdded) {
  ASSERT_EQ(intern_made("Courier", "0.0"), 0);
  FormatEntry changed = doc_->formats[0];
  changed.style_bits = 3;
  uint16_t index = 0;
  ASSERT_EQ(doc_format_intern(doc_, &changed, &index), 1);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(doc_->formats[1].style_bits, 3);
  EXPECT_EQ(from_pstr(doc_->formats[1].font_name), "Courier");
  EXPECT_NE(doc_->formats[1].font_name, doc_->formats[0].font_name);
  EXPECT_EQ(count_of(0), 1);
}

// The interned pictures, once each, in the document's list.
TEST_F(FormatInternTest, EachPictureIsEnteredOnceInTheList) {
  ASSERT_EQ(intern_made("Courier", "0.00"), 0);
  ASSERT_EQ(intern_made("Times", "0.00"), 1);
  ASSERT_EQ(intern_made("Times", "0.00E+00"), 2);
  ASSERT_EQ(intern_made("Times"), 3);
  ASSERT_EQ(doc_->number_format_count, 2);
  EXPECT_EQ(from_pstr(doc_->number_formats[0]), "0.00");
  EXPECT_EQ(from_pstr(doc_->number_formats[1]), "0.00E+00");
}

// A file of many formats fills both tables one entry at a time: their
// rooms double, so the blocks move a few times in all, not at each entry.
TEST_F(FormatInternTest, ManyFormatsMoveTheTablesSeldom) {
  int table_moves = 0;
  int list_moves = 0;
  for (int i = 0; i < 1000; i++) {
    const FormatEntry *table = doc_->formats;
    uint8_t *const *list = doc_->number_formats;
    ASSERT_EQ(intern_made("Times", "0.00\" u" + std::to_string(i) + "\""), i);
    table_moves += doc_->formats != table;
    list_moves += doc_->number_formats != list;
  }
  EXPECT_EQ(doc_->number_format_count, 1000);
  EXPECT_LE(table_moves, 10);
  EXPECT_LE(list_moves, 10);
  EXPECT_EQ(from_pstr(doc_->number_formats[999]), "0.00\" u999\"");
}

TEST_F(FormatInternTest, AFullTableRefusesANewFormatWithError1099) {
  ASSERT_EQ(install_test_formats(doc_, FORMAT_TABLE_MAX), 1);
  for (int i = 0; i < FORMAT_TABLE_MAX; i++) doc_->formats[i].ref_count = 1;
  EXPECT_EQ(intern_made("Courier"), -1);
  EXPECT_EQ(pending_error.pending_code, ERR_TOO_MANY_FORMATS);
  EXPECT_EQ(doc_->format_count, FORMAT_TABLE_MAX);
  // An equal entry is still found, and a free one still taken.
  pending_error = PendingError{};
  EXPECT_EQ(intern(doc_->formats[FORMAT_TABLE_MAX - 1]), 0);
  EXPECT_EQ(count_of(0), 2);
  doc_format_release(doc_, 9);
  doc_format_release(doc_, 9);  // below 0 it stays 0
  EXPECT_EQ(intern_made("Courier"), 9);
  EXPECT_EQ(pending_error.pending_code, 0);
}

// Out of memory at any step: error 21 and the table as it was, but for a
// picture already in the list.
TEST_F(FormatInternTest, OutOfMemoryLeavesTheTableAsItWas) {
  candidate_ = make("Garamond", "0.000");
  const long allocations = mem_sweep(
      false,
      [&] {
        ASSERT_EQ(install_test_formats(doc_, 1), 1);
        doc_->formats[0].ref_count = 1;
        clear_pictures();
      },
      [&] { return intern(candidate_) >= 0 ? 1 : 0; },
      [&](int result) {
        EXPECT_EQ(result, 0);
        EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
        EXPECT_EQ(doc_->format_count, 1);
        EXPECT_EQ(count_of(0), 1);
        EXPECT_LE(doc_->number_format_count, 1);
      });
  // The picture and the list's block, the two texts, the table's block.
  EXPECT_GE(allocations, 5);
  EXPECT_EQ(doc_->format_count, 2);
  EXPECT_EQ(count_of(1), 1);
}

}  // namespace
