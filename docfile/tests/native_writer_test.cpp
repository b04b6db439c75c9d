#include "docfile/native_writer.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "docfile/docio.h"
#include "formula/bytecode.h"
#include "foundation/byteorder.h"
#include "foundation/mem_fault.h"
#include "foundation/stream.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/tests/sheet_cells_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A record of a written file: its type, index and body.
struct Record {
  uint16_t type;
  uint16_t index;
  Bytes body;
};

class NativeWriterTest : public SheetCellsTest {
 protected:
  void SetUp() override {
    SheetCellsTest::SetUp();
    char tmpl[] = "/tmp/vlwriterXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    file_ = dir_ + "/Book.vls";
    attach(doc_, file_);
    ASSERT_TRUE(number(0, 0, 0, 12.5));
    ASSERT_TRUE(text(0, 1, 0, "text"));
    ASSERT_TRUE(formula(0, 2, 0, "A1*2"));
  }
  void TearDown() override {
    SheetCellsTest::TearDown();
    std::filesystem::remove_all(dir_);
  }

  static void attach(WorksheetDocument *document, const std::string &path) {
    LenString buf[PSTR_MAX_LEN + 2];
    stream_dispose(&document->stream);
    ASSERT_EQ(stream_init(&document->stream, to_pstr(path, buf), 0, STREAM_MODE_UPDATE), IO_OK);
  }
  static Bytes read_all(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  static void write_all(const std::string &file, const std::string &text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // The files of the scratch directory.
  int file_count() const {
    int n = 0;
    for (auto &entry : std::filesystem::directory_iterator(dir_)) n += entry.is_regular_file();
    return n;
  }
  // The records after the head of an unprotected version-2 or version-3
  // file, by their lengths.
  static std::vector<Record> records(const Bytes &file, int version = NATIVE_V3) {
    std::vector<Record> out;
    size_t at = version == NATIVE_V2 ? 13 : 17;
    while (at + 4 <= file.size()) {
      uint16_t word = le_get_u16(&file[at]);
      at += 2;
      uint32_t length = (word & NREC_LONG) ? le_get_u32(&file[at]) : le_get_u16(&file[at]);
      at += (word & NREC_LONG) ? 4 : 2;
      uint16_t index = 0;
      if (word & NREC_HAS_INDEX) {
        index = le_get_u16(&file[at]);
        at += 2;
      }
      if (at + length > file.size()) break;
      out.push_back({static_cast<uint16_t>(word & NREC_TYPE_MASK), index,
                     Bytes(file.begin() + at, file.begin() + at + length)});
      at += length;
      if (out.back().type == NREC_END) break;
    }
    return out;
  }

  std::string dir_;
  std::string file_;
};

TEST_F(NativeWriterTest, TheHeadCarriesSignatureCharacterSetAndProtection) {
  doc_->file_header_word = 0x01020304;
  ASSERT_EQ(write_native_document(nullptr, NATIVE_V3), 1);
  Bytes file = read_all(file_);
  ASSERT_GE(file.size(), 17u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 12), "VRLAVLSS0200");
  EXPECT_EQ(le_get_u32(&file[12]), 0x01020304u);
  EXPECT_EQ(file[16], 0);
  std::vector<Record> list = records(file);
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().type, NREC_END);
}

// The document's own version: one read from a version-3 file is written
// as version 10 and becomes version 10; saving as version 3 leaves the
// document as it was.
TEST_F(NativeWriterTest, VersionsAndWhatTheDocumentRemembers) {
  doc_->file_version = NATIVE_V3;
  doc_->modified = 1;
  ASSERT_EQ(write_native_document(nullptr, NATIVE_V3), 1);
  EXPECT_EQ(doc_->file_version, NATIVE_V3);
  EXPECT_EQ(doc_->modified, 1);
  ASSERT_EQ(write_native_document(nullptr, NATIVE_OWN_VERSION), 1);
  Bytes file = read_all(file_);
  ASSERT_GE(file.size(), 12u);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 12), "VRLAVLSS0300");
  EXPECT_EQ(doc_->file_version, NATIVE_V10);
  EXPECT_EQ(doc_->modified, 0);
}

TEST_F(NativeWriterTest, VersionOneWritesNothingAndFails) {
  write_all(file_, "OLD");
  EXPECT_EQ(write_native_document(nullptr, NATIVE_V1), 0);
  EXPECT_EQ(read_all(file_), (Bytes{'O', 'L', 'D'}));
  EXPECT_EQ(file_count(), 1);
}

// Saving as version 2 leaves the document's formula as it was, however
// its copy was converted.
TEST_F(NativeWriterTest, AnOldVersionLeavesTheDocumentUnchanged) {
  ASSERT_TRUE(formula(0, 3, 0, "isarray(1)+Sheet2!A1"));
  unsigned index = slot(0, 3, 0)->formula;
  size_t length = 0;
  const uint8_t *code = doc_formula_code(doc_, index, &length);
  Bytes before(code, code + length);
  ASSERT_EQ(write_native_document(nullptr, NATIVE_V2), 1);
  code = doc_formula_code(doc_, index, &length);
  EXPECT_EQ(Bytes(code, code + length), before);
  EXPECT_EQ(doc_->external_count, 0);
  EXPECT_EQ(doc_->module_count, 0);
  // The file holds the converted copy: the call of the conversion
  // module's function and the name of the other sheet's module.
  auto holds = [](const Bytes &body, const std::string &part) {
    return std::search(body.begin(), body.end(), part.begin(), part.end()) != body.end();
  };
  bool call = false, module = false, function = false, sheet = false;
  for (const Record &r : records(read_all(file_), NATIVE_V2)) {
    const Bytes converted_call = {OP_CALL, 1, 2};
    if (r.type == NREC_FORMULA && std::search(r.body.begin(), r.body.end(), converted_call.begin(),
                                              converted_call.end()) != r.body.end())
      call = true;
    if (r.type == NREC_MODULE && holds(r.body, "VPConv2")) module = true;
    if (r.type == NREC_MODULE && holds(r.body, "Book_Sheet2")) sheet = true;
    if (r.type == NREC_EXTERNAL && holds(r.body, "isarray")) function = true;
  }
  EXPECT_TRUE(call);
  EXPECT_TRUE(module);
  EXPECT_TRUE(function);
  EXPECT_TRUE(sheet);
}

// Two linked documents loaded with this one, and the flag to write them:
// two sections before the end record.
TEST_F(NativeWriterTest, LinkedDocumentsTravelInSections) {
  LenString buf[PSTR_MAX_LEN + 2];
  WorksheetDocument *linked[2] = {};
  for (int i = 0; i < 2; i++) {
    std::string name = "Linked" + std::to_string(i);
    ASSERT_EQ(new_test_document(name, 1, &linked[i]), 1);
    ASSERT_EQ(doc_find_or_add_link(doc_, to_pstr(name, buf)), 1);
    doc_->links[doc_current_link].shadow = linked[i];
  }
  doc_->shadow_links = 1;
  ASSERT_EQ(write_native_document(nullptr, NATIVE_V3), 1);
  std::vector<Record> list = records(read_all(file_));
  std::vector<uint16_t> sections;
  for (const Record &r : list)
    if (r.type == NREC_LINKED_SECTION) sections.push_back(r.index);
  EXPECT_EQ(sections, (std::vector<uint16_t>{0, 1}));
  ASSERT_FALSE(list.empty());
  EXPECT_EQ(list.back().type, NREC_END);
  for (DocLink *link = doc_->links; link < doc_->links + doc_->link_count; link++) {
    doc_free(link->shadow, 1);
    link->shadow = nullptr;
  }
}

// A write that fails part-way (the file-size limit stops it) leaves the
// old file as it was and no temporary behind.
TEST_F(NativeWriterTest, AWriteFailureKeepsTheOldFile) {
  for (int row = 0; row < 3000; row++) ASSERT_TRUE(number(0, row, 1, row));
  std::string old(100, 'x');
  write_all(file_, old);
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  sighandler_t handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = saved;
  limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  int result = write_native_document(nullptr, NATIVE_V10);
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, handler);
  EXPECT_EQ(result, 0);
  EXPECT_NE(pending_error.pending_code, 0);
  EXPECT_EQ(read_all(file_), Bytes(old.begin(), old.end()));
  EXPECT_EQ(file_count(), 1);
}

// Failing each allocation in turn: the save fails with error 21 and the
// old file stays (or, where the writer has a fallback, it saves), nothing
// leaks; the last run saves.
TEST_F(NativeWriterTest, FailingEachAllocationKeepsTheOldFile) {
  ASSERT_TRUE(formula(0, 3, 0, "dbnames()+Sheet2!A1"));
  write_all(file_, "OLD");
  for (int version : {NATIVE_V10, NATIVE_V3}) {
    for (long n = 1;; n++) {
      pending_error = PendingError{};
      mem_fault_arm(n, false);
      int result = write_native_document(nullptr, version);
      long failed = mem_fault_disarm();
      if (failed == 0) {
        EXPECT_EQ(result, 1);
        break;
      }
      EXPECT_EQ(file_count(), 1);
      if (result == 1) {
        write_all(file_, "OLD");
        continue;
      }
      EXPECT_EQ(pending_error.pending_code, ERR_OUT_OF_MEMORY) << version << " " << n;
      EXPECT_EQ(read_all(file_), (Bytes{'O', 'L', 'D'})) << version << " " << n;
    }
    write_all(file_, "OLD");
  }
}

}  // namespace
