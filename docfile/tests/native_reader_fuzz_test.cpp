// The native reader over damaged files, cut short, with bytes changed,
// inserted or dropped, each read plainly and in recovery mode: the
// reader's own records (sheet selectors, nested object groups, page-setup
// groups, skipped types, linked sections, the end record), and a full
// version-10 document with every record type the writer produces. Every
// read fails or succeeds, and what it left is used as the program may:
// recalculated and saved as native and as Excel, whether the read failed
// part-way or not; the native copy of a document that opened reads back.
// The sanitizers watch for reads out of bounds and leaks.
// VORLA_FUZZ_SECONDS runs them longer (and prints the counts).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "docfile/export.h"
#include "docfile/formula_upgrade.h"
#include "docfile/native_writer.h"
#include "docfile/page_setup_record.h"
#include "docfile/tests/native_reader_fixture.h"
#include "docfile/tests/native_records_document.h"
#include "formula/recalc.h"
#include "foundation/memory.h"
#include "foundation/tests/mem_sweep.h"
#include "foundation/tests/pstr_util.h"
#include "objects/object_list.h"
#include "sheet/draw_object.h"
#include "sheet/links.h"
#include "sheet/page_setup.h"

namespace {

using native_test::Bytes;
using native_test::NativeReaderTest;

// Damaged files by default, each read twice (plainly and in recovery).
constexpr int DEFAULT_ROUNDS = 750;
// One damaged file in this many is also saved as Excel.
constexpr int EXCEL_EVERY = 16;

bool fuzz_goes_on(int round, std::chrono::steady_clock::time_point start) {
  const char *seconds = std::getenv("VORLA_FUZZ_SECONDS");
  if (seconds == nullptr) return round < DEFAULT_ROUNDS;
  return std::chrono::steady_clock::now() - start < std::chrono::seconds(std::atol(seconds));
}

class NativeReaderFuzz : public NativeReaderTest {
 protected:
  // The full records document with a group of two lines, a third line
  // and two page setups, written as a version-10 file.
  Bytes full_file() {
    WorksheetDocument *source = records_test::make_full_document();
    EXPECT_NE(source, nullptr);
    auto object = [](uint16_t kind, int32_t id) {
      auto *o = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
      o->type = kind;
      o->id = id;
      o->last_row = 4;
      o->last_column = 2;
      return o;
    };
    DrawObject *group = object(OBJECT_GROUP, 1);
    DrawObject *member = object(OBJECT_LINE, 2);
    member->next = object(OBJECT_LINE, 3);
    group->data = member;
    group->next = object(OBJECT_LINE, 4);
    source->sheets[0].objects = group;
    page_setup_free_document(source);
    for (const char *name : {"\x05Setup", "\x06Second"}) {
      PageSetup *setup =
          page_setup_create(PAGE_SETUP_WORKSHEET, reinterpret_cast<const LenString *>(name));
      setup->next = source->page_setups;
      source->page_setups = setup;
      source->page_setup_count++;
    }
    source->page_setups->printer_size = 6;
    source->page_setups->printer_record = static_cast<uint8_t *>(mem_alloc_zero(6));

    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, path("full"), true));
    docsave_begin(&s);
    Bytes head = native_test::FileBuilder().file();
    EXPECT_EQ(docsave_write_bytes(head.data(), static_cast<int32_t>(head.size())), 1);
    docio_set_protection(0);
    current_document = source;
    const int written = write_native_records(nullptr, NATIVE_V10);
    EXPECT_EQ(docsave_end(!written), 1);
    EXPECT_EQ(written, 1) << pending_error.pending_code;
    stream_close(&s);
    stream_dispose(&s);
    current_document = doc;
    doc_free(source, 1);
    return read_all(path("full"));
  }

  // A file of the reader's own records: objects on two sheets, two
  // page-setup groups, skipped types and a linked section.
  Bytes own_records_file() {
    auto object = [](uint16_t kind, int32_t id, DrawObject *members = nullptr) {
      auto *o = static_cast<DrawObject *>(mem_alloc_zero(sizeof(DrawObject)));
      o->type = kind;
      o->id = id;
      o->last_row = 3;
      o->data = members;
      return o;
    };
    DrawObject *inner = object(OBJECT_GROUP, 2, object(OBJECT_LINE, 3));
    DrawObject *list = object(OBJECT_GROUP, 1, inner);
    list->next = object(OBJECT_LINE, 4);
    const Bytes objects = write_with([&] { return write_object_list(list, NATIVE_V10); });
    objects_free_list(&list);
    page_setup_free_document(doc);
    for (const char *name : {"\x01"
                             "A",
                             "\x02"
                             "Bb"}) {
      PageSetup *setup =
          page_setup_create(PAGE_SETUP_WORKSHEET, reinterpret_cast<const LenString *>(name));
      setup->next = doc->page_setups;
      doc->page_setups = setup;
      doc->page_setup_count++;
    }
    doc->page_setups->printer_size = 4;
    doc->page_setups->printer_record = static_cast<uint8_t *>(mem_alloc_zero(4));
    const Bytes setups = write_with([&] { return page_setup_write_all(nullptr, doc, NATIVE_V10); });
    native_test::FileBuilder file;
    file.record(NREC_SHEET_SELECT, Bytes{0, 0})
        .raw(objects)
        .record(NREC_GROUP_END)
        .raw(objects)
        .record(NREC_SHEET_SELECT, Bytes{1, 0})
        .raw(objects)
        .raw(setups)
        .record(27, native_test::body(9))
        .record(NREC_LINKED_SECTION, {}, 0)
        .record(40, native_test::body(3))
        .end();
    return file.file();
  }

  // The bytes `write` sends through the writer's byte sink.
  template <typename Write>
  Bytes write_with(Write write) {
    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, path("part"), true));
    docsave_begin(&s);
    const int ok = write();
    EXPECT_EQ(docsave_end(!ok), 1);
    EXPECT_EQ(ok, 1);
    stream_close(&s);
    stream_dispose(&s);
    return read_all(path("part"));
  }

  // A fresh document with one named link and the page-setup count of the
  // own-records file.
  void fresh_document() {
    doc_free(doc, 1);
    doc = nullptr;
    ASSERT_EQ(new_test_document("Fuzzed", 2, &doc), 1);
    current_document = doc;
    doc->links = static_cast<DocLink *>(mem_alloc_zero(sizeof(DocLink)));
    doc->link_count = 1;
    doc->links[0].name = pstr_dup(reinterpret_cast<const LenString *>("\x04Link"));
    doc->page_setup_count = 2;
  }

  // Damages the file as round `round` asks: cut short, bytes changed,
  // inserted or dropped after the head.
  static Bytes damage(const Bytes &file, int round, std::mt19937 &random) {
    Bytes damaged = file;
    const size_t records = damaged.size() - 17;
    switch (round % 4) {
      case 0:
        damaged.resize(17 + random() % records);
        break;
      case 1:
        for (int i = 0, n = 1 + random() % 4; i < n; i++) {
          damaged[17 + random() % records] = static_cast<uint8_t>(random());
        }
        break;
      case 2:
        damaged.insert(damaged.begin() + 17 + random() % records, 1 + random() % 6,
                       static_cast<uint8_t>(random()));
        break;
      default: {
        const size_t at = 17 + random() % records;
        damaged.erase(damaged.begin() + at,
                      damaged.begin() + std::min(damaged.size(), at + 1 + random() % 6));
        break;
      }
    }
    return damaged;
  }

  // Reads `bytes` into a fresh document, plainly or in recovery mode.
  int read_damaged(const Bytes &bytes, bool recovery, const LenString *password = nullptr) {
    fresh_document();
    native_recovery_mode = recovery ? 1 : 0;
    pending_error = PendingError{};
    const int result = read_bytes(bytes, password);
    native_recovery_mode = 0;
    return result;
  }

  // The document saved as a version-10 file into `*file`: 1, or 0 when
  // the writer refused it.
  int save_native(Bytes *file) {
    StreamRecord s{};
    EXPECT_TRUE(open_stream(&s, path("copy"), true));
    docsave_begin(&s);
    const Bytes head = native_test::FileBuilder().file();
    int ok = docsave_write_bytes(head.data(), static_cast<int32_t>(head.size()));
    docio_set_protection(0);
    current_document = doc;
    ok = ok && write_native_records(nullptr, NATIVE_V10);
    docsave_end(!ok);
    stream_close(&s);
    stream_dispose(&s);
    *file = read_all(path("copy"));
    return ok;
  }

  // Uses what a read left as the program may, whether the read failed or
  // not: recalculates it and saves it as native, and with `excel` as Excel
  // (a save that syncs its file: too slow for every round). The native
  // copy of a document that opened reads back.
  void use_after_read(int opened, bool excel) {
    current_document = doc;
    recalc_after_import(doc);
    LenString name[PSTR_MAX_LEN + 2];
    if (excel) export_excel(doc, to_pstr(path("copy.xls"), name));
    Bytes copy;
    const int saved = save_native(&copy);
    if (!opened) return;
    EXPECT_EQ(saved, 1) << pending_error.pending_code;
    // A protected copy opens with the password the document kept.
    LenString password[sizeof doc->passwords[0]];
    std::memcpy(password, doc->passwords[0], sizeof password);
    const int back = read_damaged(copy, false, password);
    EXPECT_EQ(back, 1) << pending_error.pending_code;
  }

  // Reads damaged copies of `file`, each plainly and in recovery mode, and
  // uses what each read left; how many reads loaded.
  int fuzz(const Bytes &file) {
    std::mt19937 random(12);
    const auto start = std::chrono::steady_clock::now();
    int files = 0;
    int loaded = 0;
    for (int round = 0; fuzz_goes_on(round, start); round++, files++) {
      const Bytes damaged = damage(file, round, random);
      for (const bool recovery : {false, true}) {
        const int opened = read_damaged(damaged, recovery);
        use_after_read(opened, round % EXCEL_EVERY == 0);
        loaded += opened;
      }
    }
    if (std::getenv("VORLA_FUZZ_SECONDS") != nullptr) {
      std::printf("native reader fuzz: %d files, %d reads, %d opened, %d failed\n", files,
                  2 * files, loaded, 2 * files - loaded);
    }
    return loaded;
  }
};

TEST_F(NativeReaderFuzz, TheFullDocumentReadsBack) {
  const Bytes file = full_file();
  ASSERT_GT(file.size(), 200u);
  ASSERT_EQ(read_damaged(file, false), 1) << pending_error.pending_code;
  EXPECT_EQ(doc->page_setup_count, 2);
  EXPECT_NE(doc->sheets[0].objects, nullptr);
}

TEST_F(NativeReaderFuzz, TheOwnRecordsFileReadsBack) {
  const Bytes file = own_records_file();
  ASSERT_EQ(read_damaged(file, false), 1) << pending_error.pending_code;
  EXPECT_EQ(doc->page_setup_count, 2);
  EXPECT_NE(doc->sheets[1].objects, nullptr);
  EXPECT_NE(doc->links[0].shadow, nullptr);
}

TEST_F(NativeReaderFuzz, DamagedOwnRecordsFailCleanly) { EXPECT_GT(fuzz(own_records_file()), 0); }

TEST_F(NativeReaderFuzz, EachFailedAllocationGivesError21) {
  const Bytes file = own_records_file();
  const long allocations = mem_sweep(
      false,
      [&] {
        fresh_document();
        put_document_file(file);
      },
      [&] { return read_open_file(); },
      [](int result) {
        // The read buffer falls back to the caller's when it cannot be had.
        if (result == 0) {
          EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY);
        }
      });
  EXPECT_GT(allocations, 10);
}

TEST_F(NativeReaderFuzz, DamagedFullDocumentsFailCleanly) { EXPECT_GT(fuzz(full_file()), 0); }

// The formula code of old files, converted as it is read: random code
// drawn mostly from the instructions whose form or operands change either
// converts into code that ends where it should, or is damaged.
TEST_F(NativeReaderFuzz, DamagedOldFormulaCodeConvertsOrFails) {
  const uint8_t common[] = {26, 27, 28, 29, 142, 254, 35, 235, 22, 20, 24, 0x90, 255, 164, 170};
  std::mt19937 random(5);
  int converted = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; fuzz_goes_on(round, start); round++) {
    Bytes code(1 + random() % 40);
    for (uint8_t &b : code) {
      b = random() % 3 ? common[random() % sizeof common] : static_cast<uint8_t>(random());
    }
    UpgradedFormula out{};
    const FormulaUpgradeResult result =
        formula_code_upgrade(code.data(), static_cast<uint32_t>(code.size()), 0, doc, &out);
    if (result != UPGRADE_OK) continue;
    converted++;
    ASSERT_GT(out.length, 0u);
    EXPECT_EQ(out.code[out.length - 1], 255);
    mem_free_and_null(&out.code);
  }
  EXPECT_GT(converted, 0);
}

}  // namespace
