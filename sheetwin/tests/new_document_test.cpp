// New worksheet documents: the defaults of a new document and addresses
// never given twice.
#include "sheetwin/new_document.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/messages.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/tests/pstr_util.h"
#include "sheet/document.h"
#include "sheet/tests/model_fixture.h"
#include "sheetwin/page_setup.h"

namespace {

// Reads the length byte and then that many characters; null gives an empty string, so a missing
// name fails a comparison instead of crashing.
std::string text_of(const LenString *s) {
  return s == nullptr ? std::string() : std::string(reinterpret_cast<const char *>(s + 1), s[0]);
}

class NewDocumentTest : public BuiltCommandsTest {
 protected:
  DocumentStateGuard state_;
};

TEST_F(NewDocumentTest, AFullDocumentGetsTheDefaultsOfANewDocument) {
  struct Case {
    int no_page_setup, setups;
  };
  // The flag is negative: 0 gives the document one page setup, 1 gives it none.
  for (const Case c : {Case{0, 1}, Case{1, 0}}) {
    WorksheetDocument *d = doc_new_worksheet(pstr_temp("plan.ws"), 1, 0, c.no_page_setup, 2);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text_of(d->autosave_file), text_of(msg_lookup(MSG_AUTOSAVE_FILE)));
    // The comparison above would also hold if the message itself were a bare wildcard, so both
    // wildcards are ruled out here.
    EXPECT_NE(text_of(d->autosave_file), "*");
    EXPECT_NE(text_of(d->autosave_file), "*.*");
    EXPECT_DOUBLE_EQ(d->autosave_interval, 1.0 / 288);
    EXPECT_EQ(d->autosave_armed, 0);
    EXPECT_EQ(d->view.view_flags, 0x0904);
    EXPECT_EQ(d->view.zoom, 100);
    EXPECT_EQ(d->file_version, 10);
    EXPECT_EQ(d->grid_width, 5);
    EXPECT_EQ(d->sheet_count, 2);
    EXPECT_EQ(d->page_setup_count, c.setups);
    doc_free(d, 1);
  }
}

TEST_F(NewDocumentTest, WithoutFullOnlyTheNameAndSheets) {
  WorksheetDocument *d = doc_new_worksheet(pstr_temp("Clip"), 0, 0, 1, 1);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->autosave_file, nullptr);
  EXPECT_EQ(d->page_setups, nullptr);
  EXPECT_EQ(d->sheet_count, 1);
  doc_free(d, 1);
}

TEST_F(NewDocumentTest, ADocumentMadeAfterAnotherWasFreedHasANewAddress) {
  // Holds addresses of freed documents, which are only compared and never followed. Each document
  // is freed before the next is made, so a plain allocator could hand the same block out again;
  // insert then reports false in its second member.
  std::set<const void *> seen;
  for (int i = 0; i < 60; i++) {
    WorksheetDocument *d = doc_new_worksheet(pstr_temp("Book"), 1, 0, 1, 1);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(seen.insert(d).second) << "address given twice at " << i;
    doc_free(d, 1);
  }
  // The records themselves are unique too.
  WorksheetDocument *a = doc_alloc_unique(1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(seen.count(a), 0u);
  // This is a bare record from doc_alloc_unique, so it is released as plain memory and not through
  // doc_free.
  mem_free_and_null(&a);
}

}  // namespace
