// The native records of the document header, sheet geometry, sheets,
// cells and tables: whole documents written and read back through real
// files, the Parts' edge cases as tables, and hostile bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <string>

#include "docfile/tests/native_records_document.h"
#include "docfile/tests/serializer_fixture.h"
#include "formula/bytecode.h"
#include "foundation/memory.h"
#include "foundation/tests/mem_sweep.h"
#include "sheet/size_runs.h"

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
  EXPECT_EQ(cell(c, 0, 0, 0)->value.number, 1.5);
  EXPECT_TRUE(cell_is_formula(cell(c, 0, 0, 0)->state));
  EXPECT_EQ(text_of(cell(c, 0, 0, 1)), "abc");
  // A 9-character short text stays short in version 10.
  EXPECT_EQ(cell_kind(cell(c, 0, 0, 2)->state), CELL_SHORT_TEXT);
  EXPECT_EQ(text_of(cell(c, 0, 0, 2)), "123456789");
  EXPECT_EQ(text_of(cell(c, 0, 0, 3)), "a long text of many characters");
  EXPECT_EQ(cell(c, 0, 0, 4)->value.error, 7);
  EXPECT_STREQ(cell(c, 0, 0, 5)->value.datum, "datum!");
  EXPECT_EQ(cell(c, 0, 0, 6)->format, 0x12);
  EXPECT_EQ(cell(c, 0, 3, 0)->dep_link, 77);
  EXPECT_EQ(cell(c, 0, 3, 1)->dep_link, 0);
  EXPECT_EQ(cell(c, 2, 1, 1)->value.number, 42);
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
  EXPECT_EQ(cell(c, sheet, 0, 0)->value.number, 1.5);
  ASSERT_TRUE(cell_is_formula(cell(c, sheet, 0, 0)->state));
  size_t length = 0;
  const uint8_t *code = doc_formula_code(c, cell(c, sheet, 0, 0)->formula, &length);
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
  setenv("VL_W1DPF", "1", 1);
  const int loaded = load_records(c, path("a.vws"), NATIVE_V2);
  unsetenv("VL_W1DPF");
  ASSERT_EQ(loaded, 1) << pending_error.pending_code;
  // The drawing word follows the switch; files before sheets hide the tab bar.
  EXPECT_EQ(c->view.drawing_flags, 6);
  EXPECT_TRUE(c->view.view_flags & VIEW_TAB_BAR_HIDDEN);
  EXPECT_EQ(c->page_setup_count, 1);
  EXPECT_EQ(c->link_count, 1);
  EXPECT_EQ(c->links[0].name, nullptr);
  EXPECT_EQ(cell(c, c->current_sheet, 0, 0)->value.number, 3);
}

// A protected document: the password given with the open command is tried
// once; the second password opens it read-only.
TEST_F(NativeRecordsTest, ProtectedDocumentsAskForTheirPassword) {
  WorksheetDocument *d = source();
  to_pstr("open sesame", d->passwords[0]);
  to_pstr("look", d->passwords[1]);
  d->passwords[1][PASSWORD_FLAG_BYTE] = 1;
  ASSERT_EQ(save_records(d, path("p.vws"), NATIVE_V10), 1);
  struct Case {
    const char *name;
    const char *given;
    int result;
    int16_t restricted;
  };
  const Case cases[] = {
      {"the open password", "open sesame", 1, 0},
      {"the second password", "look", 1, 1},
      {"a wrong password", "open", 0, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    LenString given[PSTR_MAX_LEN + 2];
    to_pstr(c.given, given);
    const int16_t errors = native_reader_errors;
    pending_error = PendingError{};
    WorksheetDocument *copy = empty();
    EXPECT_EQ(load_records(copy, path("p.vws"), NATIVE_V10, given), c.result);
    EXPECT_EQ(copy->restricted_access, c.restricted);
    if (c.result == 0) {
      EXPECT_EQ(pending_error.pending_code, ERR_WRONG_PASSWORD);
      EXPECT_EQ(native_reader_errors, errors + 1);
    }
  }
}

// Version 10 writes a record 1 of length 0 for a sheet without runs, and
// one header per sheet that is not absent.
TEST_F(NativeRecordsTest, PerSheetRecordsOfVersion10) {
  WorksheetDocument *d = source();
  d->sheets[2].column_width_count = 0;
  mem_free_and_null(&d->sheets[2].column_widths);
  ASSERT_EQ(save_records(d, path("a.vws"), NATIVE_V10), 1);
  const Bytes bytes = file_bytes(path("a.vws"));
  int headers = 0;
  int empty_widths = 0;
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const int word = bytes[at] | bytes[at + 1] << 8;
    const int type = word & NREC_TYPE_MASK;
    size_t length = bytes[at + 2] | bytes[at + 3] << 8;
    size_t head = 4;
    if (word & NREC_LONG) {
      length |= static_cast<size_t>(bytes[at + 4] | bytes[at + 5] << 8) << 16;
      head = 6;
    }
    if (word & NREC_HAS_INDEX) head += 2;
    if (type == NREC_END) break;
    headers += type == NREC_HEADER;
    empty_widths += type == NREC_COLUMN_WIDTHS && length == 0;
    // The sheet table's length counts only its count block.
    if (type == NREC_SHEETS) {
      at += head + length;
      for (int e = 0; e < d->sheet_index_count; e++) {
        at += 1 + bytes[at];
        at += 1 + bytes[at];
        at += 12;
      }
      continue;
    }
    at += head + length;
  }
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(empty_widths, 1);
  // A file whose headers outnumber its sheets fails: sheet 1 is written
  // with its header, then marked absent in the sheet table.
  d->sheet_index[1].untouched = 0;
  ASSERT_EQ(save_records(d, path("b.vws"), NATIVE_V10), 1);
  Bytes more = file_bytes(path("b.vws"));
  size_t at = 10;  // behind the header and the count block: entry 0's texts
  at += 1 + more[at];
  at += 1 + more[at];
  at += 12;
  at += 1 + more[at];
  at += 1 + more[at];
  for (int i = 0; i < 4; i++) more[at + i] = i == 0 ? 0xfd : 0xff;  // cell count -3
  put_file(path("c.vws"), more);
  WorksheetDocument *c = empty();
  EXPECT_EQ(load_records(c, path("c.vws"), NATIVE_V10), 0);
}

// Failing each allocation of a read in turn fails the read with error 21,
// without a crash or a leak.
TEST_F(NativeRecordsTest, AllocationFailuresWhileReadingGiveError21) {
  WorksheetDocument *d = source();
  ASSERT_EQ(save_records(d, path("a.vws"), NATIVE_V10), 1);
  WorksheetDocument *copy = nullptr;
  auto drop = [&] {
    if (copy != nullptr) doc_free(copy, 1);
    copy = nullptr;
  };
  const long allocations = mem_sweep(
      false,
      [&] {
        drop();
        new_test_document("Copy", 1, &copy);
      },
      [&] { return load_records(copy, path("a.vws"), NATIVE_V10); }, expect_out_of_memory);
  EXPECT_GT(allocations, 20);
  drop();
}

// Whether a fuzz loop goes on: the default rounds, or for a soak run as
// many as fit in VORLA_FUZZ_SECONDS.
bool fuzz_goes_on(int round, int rounds, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < rounds;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

// Truncated and mutated files of versions 3 and 10 fail or load, never
// reading or writing out of bounds and never leaking.
TEST_F(NativeRecordsTest, FuzzMutatedFiles) {
  std::mt19937 rng(20261213);  // fixed: a failure reproduces
  auto below = [&](size_t n) { return static_cast<size_t>(rng() % n); };
  WorksheetDocument *d = source();
  std::vector<std::pair<int, Bytes>> seeds;
  for (int version : {NATIVE_V3, NATIVE_V10}) {
    ASSERT_EQ(save_records(d, path("seed.vws"), version), 1);
    seeds.emplace_back(version, file_bytes(path("seed.vws")));
  }
  const auto start = std::chrono::steady_clock::now();
  int loaded = 0;
  for (int round = 0; fuzz_goes_on(round, 300, start); round++) {
    const auto &[version, seed] = seeds[below(seeds.size())];
    Bytes bytes = seed;
    const int edits = 1 + static_cast<int>(below(4));
    for (int e = 0; e < edits && !bytes.empty(); e++) {
      switch (below(4)) {
        case 0:
          bytes[below(bytes.size())] = static_cast<uint8_t>(rng());
          break;
        case 1:
          bytes[below(bytes.size())] = std::vector<uint8_t>{0, 1, 0x7f, 0x80, 0xff}[below(5)];
          break;
        case 2:
          bytes.resize(below(bytes.size() + 1));
          break;
        default:
          bytes.insert(bytes.begin() + static_cast<long>(below(bytes.size() + 1)),
                       static_cast<uint8_t>(rng()));
          break;
      }
    }
    put_file(path("fuzz.vws"), bytes);
    WorksheetDocument *c = nullptr;
    ASSERT_EQ(new_test_document("Fuzz", 1, &c), 1);
    pending_error = PendingError{};
    loaded += load_records(c, path("fuzz.vws"), version);
    doc_free(c, 1);
  }
  // Most mutations break a file; some leave it readable.
  EXPECT_GT(loaded, 0);
}

}  // namespace

namespace {

// Size lists come from files as they were written: a list out of order or
// stopping short is repaired as it is read, so every index has a run.
TEST_F(NativeRecordsTest, SizeListsAreRepairedAsTheyAreRead) {
  if (!variant_codes_ready()) GTEST_SKIP() << "variant codes not built";
  WorksheetDocument *d = source();
  SheetRecord &sheet = d->sheets[2];
  mem_free_and_null(&sheet.column_widths);
  mem_free_and_null(&sheet.row_heights);
  sheet.column_widths = static_cast<SizeRun *>(mem_alloc_zero(3 * sizeof(SizeRun)));
  const SizeRun widths[] = {{-1, 300}, {20, 500}, {5, 700}};
  std::copy(widths, widths + 3, sheet.column_widths);
  sheet.column_width_count = 3;
  sheet.row_heights = static_cast<SizeRun *>(mem_alloc_zero(4 * sizeof(SizeRun)));
  const SizeRun heights[] = {{-1, 240}, {100, 400}, {100, 500}, {0x7fff, 260}};
  std::copy(heights, heights + 4, sheet.row_heights);
  sheet.row_height_count = 4;
  ASSERT_EQ(save_records(d, path("runs.vws"), NATIVE_V10), 1);
  WorksheetDocument *c = empty();
  ASSERT_EQ(load_records(c, path("runs.vws"), NATIVE_V10), 1) << pending_error.pending_code;
  const SheetRecord &read = c->sheets[2];
  ASSERT_EQ(read.column_width_count, 3);
  EXPECT_EQ(read.column_widths[1].last, 20);
  EXPECT_EQ(read.column_widths[2].last, 0x7fff);
  EXPECT_EQ(read.column_widths[2].size, size_runs_default(1));
  ASSERT_EQ(read.row_height_count, 3);
  EXPECT_EQ(read.row_heights[1].size, 400);
  EXPECT_EQ(read.row_heights[2].last, 0x7fff);
  EXPECT_EQ(read.row_heights[2].size, 260);
}

}  // namespace
