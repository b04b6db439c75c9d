// Test support shared by the sheet and formula fixtures: the commands file
// built from data/, the current cell state restored when a test ends, a
// test document made through the document's own functions, and a small
// style table.
#ifndef VORLA_SHEET_TESTS_MODEL_FIXTURE_H
#define VORLA_SHEET_TESTS_MODEL_FIXTURE_H

#include <gtest/gtest.h>

#include <string>

#include "formula/cmdfile.h"
#include "formula/value_ref.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/current_cell.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/sheets.h"

// Loads the commands file built from data/ (opcode classes, vocabulary);
// 1 on success. The caller unloads it with cmdfile_unload().
inline int load_built_commands() {
  LenString path[PSTR_MAX_LEN + 2];
  return load_commands_file(to_pstr(VORLA_BUILD_DATA_DIR "/cmds.dat", path));
}

// A fixture base whose suite runs with the built commands file loaded.
class BuiltCommandsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }
};

// Saves the current cell (CurrentCellGuard) and the document list, and
// puts them back when it goes out of scope (or earlier, through restore).
// As a fixture member it outlives TearDown, so documents are freed before
// the state returns unless TearDown restores first.
class DocumentStateGuard {
 public:
  DocumentStateGuard() : list_(doc_list) {}
  ~DocumentStateGuard() { restore(); }
  void restore() {
    cell_.restore();
    doc_list = list_;
  }
  DocumentStateGuard(const DocumentStateGuard &) = delete;
  DocumentStateGuard &operator=(const DocumentStateGuard &) = delete;

 private:
  CurrentCellGuard cell_;
  WorksheetDocument *list_;
};

// Makes *out a new document record `name` with `sheets` sheets ("Sheet1"..),
// outside the document list. It is made with no document current, so it
// copies no settings. 1 when both steps work; *out is set whenever the
// record was made, for the caller to free with doc_free(*out, 1).
inline int new_test_document(const std::string &name, int sheets, WorksheetDocument **out) {
  LenString buf[PSTR_MAX_LEN + 2];
  WorksheetDocument *current = current_document;
  current_document = nullptr;
  *out = doc_new_record(nullptr, to_pstr(name, buf));
  current_document = current;
  return *out != nullptr && doc_create_sheets(*out, sheets) == 1 ? 1 : 0;
}

// Replaces the document's style table with `count` zeroed entries; 1 on
// success. doc_free releases the table with the document.
inline int install_test_formats(WorksheetDocument *document, int count) {
  doc_formats_free(document);
  document->formats = static_cast<FormatEntry *>(mem_alloc_zero(count * sizeof(FormatEntry)));
  if (document->formats == nullptr) return 0;
  document->format_count = document->format_room = static_cast<uint16_t>(count);
  return 1;
}

// Frees a document record that lives in the test (not allocated by
// doc_new_record): its tables, its sheets and its stream's names.
inline void free_member_document(WorksheetDocument *document) {
  doc_free(document, 0);
  doc_free_sheets(document);
  stream_dispose(&document->stream);
  val_forget_document(document);  // the record's memory is reused later
}

#endif
