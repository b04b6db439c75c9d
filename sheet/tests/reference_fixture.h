// Two open documents for the reference and name tests. "Book" is current,
// on its sheet id 0, with four sheets whose tab order differs from their
// ids (id: name, position): 0 "Sheet1" 0, 1 "My Sheet" 2, 2 "It's" 1,
// 3 "Data" 3. "Other Book" has the sheets "Alpha" and "Beta". The commands
// file is loaded so that name definitions compile.
#ifndef VORLA_SHEET_TESTS_REFERENCE_FIXTURE_H
#define VORLA_SHEET_TESTS_REFERENCE_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "sheet/document.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

// A LenString built from a C string, for arguments.
struct Text {
  explicit Text(const std::string &s) {
    bytes.assign(s.size() + 2, 0);
    bytes[0] = static_cast<LenString>(s.size());
    std::copy(s.begin(), s.end(), bytes.begin() + 1);
  }
  operator const LenString *() const { return bytes.data(); }
  std::vector<LenString> bytes;
};

inline std::string text_of(const LenString *s) {
  return s == nullptr ? std::string("<null>")
                      : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class ReferenceDocumentTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    saved_error_ = pending_error;

    make_document(&book_, "Book", {"Sheet1", "My Sheet", "It's", "Data"}, {0, 2, 1, 3});
    make_document(&other_, "Other Book", {"Alpha", "Beta"}, {0, 1});
    book_.next = &other_;
    doc_list = &book_;
    current_document = &book_;
    current_sheet = 0;
    current_row = 4;
    current_column = 2;
    clear_error();
  }

  void TearDown() override {
    for (WorksheetDocument *d : {&book_, &other_}) free_member_document(d);
    pending_error = saved_error_;
  }

  // Sheet id i gets names[i] and positions[i].
  static void make_document(WorksheetDocument *d, const char *name,
                            const std::vector<const char *> &names,
                            const std::vector<int> &positions) {
    *d = WorksheetDocument{};
    d->stream.base_name = pstr_dup(Text(name));
    d->reference_style = REF_STYLE_A1;
    size_t n = names.size();
    d->sheet_index = static_cast<SheetIndexEntry *>(mem_alloc_zero(n * sizeof(SheetIndexEntry)));
    d->sheets = static_cast<SheetRecord *>(mem_alloc_zero(n * sizeof(SheetRecord)));
    for (size_t id = 0; id < n; id++) {
      d->sheet_index[id].name = pstr_dup(Text(names[id]));
      d->sheet_index[id].position = static_cast<int16_t>(positions[id]);
      d->sheets[positions[id]].sheet_id = static_cast<int16_t>(id);
      d->sheets[positions[id]].last_row = -1;
    }
    d->sheet_index_count = d->sheet_count = static_cast<uint16_t>(n);
    d->current_sheet = 0;
  }

  static void clear_error() {
    pending_error.pending_code = 0;
    pending_error.error_count = 0;
  }

  DocumentStateGuard saved_cell_;
  WorksheetDocument book_{}, other_{};
  PendingError saved_error_{};
};

#endif
