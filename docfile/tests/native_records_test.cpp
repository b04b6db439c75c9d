// The native records of the document header, sheet geometry, sheets,
// cells and tables: whole documents written and read back through real
// files, the Parts' edge cases as tables, and hostile bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "docfile/tests/native_records_document.h"
#include "docfile/tests/serializer_fixture.h"
#include "formula/bytecode.h"

namespace {

using records_test::Bytes;
using records_test::file_bytes;
using records_test::load_records;
using records_test::make_full_document;
using records_test::put_file;
using records_test::save_records;

// Whether the variant codes the header and sheet table need (the named
// item, the sheet entries) are built into this program.
bool variant_codes_ready() {
  DocHeaderFile header{};
  return rec_measure(&header, header_binding(NATIVE_V10), NATIVE_V10) > 0;
}

class NativeRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(load_built_commands(), 1);
    saved_error_ = pending_error;
    pending_error = PendingError{};
    char pattern[] = "/tmp/vorla_records_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    for (WorksheetDocument *d : docs_) doc_free(d, 1);
    state_.restore();
    pending_error = saved_error_;
    std::system(("rm -rf " + dir_).c_str());
    cmdfile_unload();
  }
  std::string path(const std::string &name) { return dir_ + "/" + name; }
  WorksheetDocument *keep(WorksheetDocument *d) {
    docs_.push_back(d);
    return d;
  }
  WorksheetDocument *source() { return keep(make_full_document()); }
  WorksheetDocument *empty(int sheets = 1) {
    WorksheetDocument *d = nullptr;
    new_test_document("Copy", sheets, &d);
    return keep(d);
  }

  std::string dir_;
  std::vector<WorksheetDocument *> docs_;
  DocumentStateGuard state_;
  PendingError saved_error_{};
};

const CellSlot *cell(WorksheetDocument *d, int sheet, int row, int column) {
  return cell_slot_find(d, sheet, row, column);
}

std::string text_of(const CellSlot *slot) {
  if (slot == nullptr || cell_kind(slot->state) < CELL_SHORT_TEXT) return "<none>";
  CellImage image{};
  cell_unpack(slot, &image);
  return from_pstr(cell_image_text(&image));
}

// Whole documents

TEST_F(NativeRecordsTest, Version10WriteReadWriteIsByteIdentical) {
  if (!variant_codes_ready()) GTEST_SKIP() << "variant codes not built";
  WorksheetDocument *d = source();
  ASSERT_EQ(save_records(d, path("a.vws"), NATIVE_V10), 1);
  WorksheetDocument *copy = empty();
  ASSERT_EQ(load_records(copy, path("a.vws"), NATIVE_V10), 1) << pending_error.pending_code;
  ASSERT_EQ(save_records(copy, path("b.vws"), NATIVE_V10), 1);
  const Bytes a = file_bytes(path("a.vws"));
  EXPECT_GT(a.size(), 200u);
  EXPECT_EQ(a, file_bytes(path("b.vws")));
}

TEST_F(NativeRecordsTest, Version10KeepsValuesKindsAndTables) {
  if (!variant_codes_ready()) GTEST_SKIP() << "variant codes not built";
  WorksheetDocument *d = source();
  ASSERT_EQ(save_records(d, path("a.vws"), NATIVE_V10), 1);
  WorksheetDocument *c = empty();
  ASSERT_EQ(load_records(c, path("a.vws"), NATIVE_V10), 1);
  ASSERT_EQ(c->sheet_count, 3);
  EXPECT_EQ(c->sheet_index[1].untouched, 1);
  EXPECT_EQ(cell_kind(cell(c, 0, 0, 0)->state), CELL_NUMBER);
  EXPECT_EQ(cell(c, 0, 0, 0)->payload.ext->value.number, 1.5);
  EXPECT_TRUE(cell_is_formula(cell(c, 0, 0, 0)->state));
  EXPECT_EQ(text_of(cell(c, 0, 0, 1)), "abc");
  // A 9-character short text stays short in version 10.
  EXPECT_EQ(cell_kind(cell(c, 0, 0, 2)->state), CELL_SHORT_TEXT);
  EXPECT_EQ(text_of(cell(c, 0, 0, 2)), "123456789");
  EXPECT_EQ(text_of(cell(c, 0, 0, 3)), "a long text of many characters");
  EXPECT_EQ(cell(c, 0, 0, 4)->payload.ext->value.error, 7);
  EXPECT_STREQ(cell(c, 0, 0, 5)->payload.ext->value.datum, "datum!");
  EXPECT_EQ(cell(c, 0, 0, 6)->payload.own.format, 0x12);
  EXPECT_EQ(cell(c, 0, 3, 0)->dep_link, 77);
  EXPECT_EQ(cell(c, 0, 3, 1)->dep_link, 0);
  EXPECT_EQ(cell(c, 2, 1, 1)->payload.ext->value.number, 42);
  EXPECT_EQ(c->cell_count, 9);
  EXPECT_EQ(c->sheet_index[0].cell_count, 8);
  EXPECT_EQ(c->name_count, 5);
  EXPECT_EQ(c->names[3], nullptr);
  EXPECT_EQ(from_pstr(name_record_text(c->names[4])), "Name4");
  EXPECT_EQ(c->names[4]->usage, 3);
  EXPECT_EQ(from_pstr(c->links[0].name), "Other.vws");
  EXPECT_EQ(from_pstr(c->links[0].path), "/tmp/Other.vws");
  EXPECT_EQ(c->referrers[0].name, nullptr);
  EXPECT_EQ(c->modules[1].name, nullptr);
  EXPECT_EQ(c->formats[2].font_name, nullptr);
  EXPECT_EQ(c->formats[1].inherit, 6u);
  EXPECT_EQ(c->externals[1].data[6], 0x34);
  EXPECT_EQ(c->owned_block_size, 5u);
  EXPECT_EQ(c->sort_key_count, 2);
  EXPECT_EQ(c->range_list[0].last_row, 4);
  EXPECT_EQ(c->view.zoom, 150);
  EXPECT_EQ(c->max_change, 0.001);
  EXPECT_EQ(c->row_break_count, 1);
}

TEST_F(NativeRecordsTest, Version3ReopensWithTheSameValuesAndFormulas) {
  if (!variant_codes_ready()) GTEST_SKIP() << "variant codes not built";
  WorksheetDocument *d = source();
  ASSERT_EQ(save_records(d, path("a.vws"), NATIVE_V3), 1);
  WorksheetDocument *c = empty(3);
  ASSERT_EQ(load_records(c, path("a.vws"), NATIVE_V3), 1) << pending_error.pending_code;
  const int sheet = c->current_sheet;
  EXPECT_EQ(cell(c, sheet, 0, 0)->payload.ext->value.number, 1.5);
  ASSERT_TRUE(cell_is_formula(cell(c, sheet, 0, 0)->state));
  size_t length = 0;
  const uint8_t *code = doc_formula_code(c, cell(c, sheet, 0, 0)->payload.ext->formula, &length);
  ASSERT_EQ(length, 2u);
  EXPECT_EQ(code[0], 0x90);
  // A 9-character text is stored long and stays long; the datum became a
  // text of 6 characters, which reads back short.
  EXPECT_EQ(cell_kind(cell(c, sheet, 0, 2)->state), CELL_LONG_TEXT);
  EXPECT_EQ(text_of(cell(c, sheet, 0, 2)), "123456789");
  EXPECT_EQ(cell_kind(cell(c, sheet, 0, 5)->state), CELL_SHORT_TEXT);
  EXPECT_EQ(text_of(cell(c, sheet, 0, 5)), "datum!");
  EXPECT_EQ(cell(c, sheet, 3, 0)->dep_link, 0);   // no extra values before version 10
  EXPECT_EQ(c->formats[0].inherit, 0xffffffffu);  // the extra word of version 3
  EXPECT_EQ(c->formats[1].inherit, 0u);
}

// Version 2 (as the writer's old-version save writes it): the header goes
// through the old layout, and a link without a name is written with the
// placeholder name and read back as no link.
TEST_F(NativeRecordsTest, Version2LinkWithoutNameComesBackEmpty) {
  if (!variant_codes_ready()) GTEST_SKIP() << "variant codes not built";
  WorksheetDocument *d = empty(1);
  current_document = d;
  d->sheet_index[0].untouched = 0;
  ASSERT_EQ(install_test_formats(d, 1), 1);
  d->formats[0].font_name = records_test::dup_text("Helvetica");
  d->formats[0].ref_count = 1;
  d->links = static_cast<DocLink *>(mem_alloc_zero(sizeof(DocLink)));
  d->link_count = 1;
  records_test::number(d, 0, 0, 0, 3);
  ASSERT_EQ(save_records(d, path("a.vws"), NATIVE_V2), 1);
  const Bytes bytes = file_bytes(path("a.vws"));
  const Bytes link_record = {0x06, 0x40, 0x02, 0x00, 0x00, 0x00, 0x01, '@'};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), link_record.begin(), link_record.end()),
            bytes.end());
  WorksheetDocument *c = empty(1);
  ASSERT_EQ(load_records(c, path("a.vws"), NATIVE_V2), 1) << pending_error.pending_code;
  EXPECT_EQ(c->link_count, 1);
  EXPECT_EQ(c->links[0].name, nullptr);
  EXPECT_EQ(cell(c, c->current_sheet, 0, 0)->payload.ext->value.number, 3);
}

}  // namespace
