// What opening gives a native document once it is read: its automatic
// save armed, its scripts bound to it, revertible; and the time stamps of
// the documents opened together: out of date when their value stamps
// differ, the main document stamped when its links changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docfile/open_document.h"
#include "docfile/open_stamps.h"
#include "docfile/open_state.h"
#include "docfile/tests/open_fixture.h"
#include "formula/bytecode.h"
#include "formula/keyword_index.h"
#include "formula/recalc.h"
#include "formula/tests/script_text_fixture.h"
#include "foundation/date_entry.h"
#include "script/script_object.h"
#include "sheet/formula_table.h"
#include "sheetwin/autosave.h"

namespace {

// A serial time long past: a stamp that "now" never equals.
constexpr double kSavedTime = 36000.5;

class OpenAfterReadTest : public OpenFilesTest {
 protected:
  void TearDown() override {
    open_stamp_setting = 0;
    recalc_switches.pending = 0;
    OpenFilesTest::TearDown();
  }
  int open(const std::string &path) {
    LenString buf[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, buf)};
    return open_document(&request);
  }
  // A native file `name` linking to `links` (file names in the test
  // directory), its stamps set: value stamp, change time.
  std::string stamped(const std::string &name, const std::vector<std::string> &links, double value,
                      double change, int mode = LINKS_FOLLOW) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const std::string &l : links) pairs.emplace_back(l, dir_ + "/" + l);
    return write_native(name, pairs, mode, 10, [&](WorksheetDocument *d) {
      d->document_value = value;
      d->change_time = change;
    });
  }
  static WorksheetDocument *named(const std::string &name) {
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next) {
      if (from_pstr(d->stream.base_name) == name) return d;
    }
    return nullptr;
  }
  static double now() {
    double t = 0;
    now_as_serial(&t);
    return t;
  }
};

// Automatic saving

struct ArmCase {
  const char *name;
  int16_t on;
  const char *file;  // null: none
  double interval;
  bool armed;
};

TEST_F(OpenAfterReadTest, ArmingNeedsTheSwitchAFileAndAPositiveInterval) {
  const ArmCase cases[] = {
      {"all set", 1, "backup", 0.25, true},     {"switch off", 0, "backup", 0.25, false},
      {"no file", 1, nullptr, 0.25, false},     {"empty file", 1, "", 0.25, false},
      {"zero interval", 1, "backup", 0, false}, {"negative interval", 1, "backup", -1, false},
  };
  WorksheetDocument d{};
  for (const ArmCase &c : cases) {
    SCOPED_TRACE(c.name);
    LenString buf[PSTR_MAX_LEN + 2];
    d.autosave_on = c.on;
    d.autosave_file = c.file != nullptr ? to_pstr(c.file, buf) : nullptr;
    d.autosave_interval = c.interval;
    d.autosave_armed = 1;
    d.next_autosave = 0;
    const double before = now();
    doc_arm_autosave(&d);
    EXPECT_EQ(d.autosave_armed, c.armed ? 1 : 0);
    if (c.armed) {
      EXPECT_GE(d.next_autosave, before + c.interval);
      EXPECT_LE(d.next_autosave, now() + c.interval);
    }
  }
}

TEST_F(OpenAfterReadTest, AReadDocumentIsArmedRevertibleAndOwnsItsScript) {
  keyword_index_build();
  const std::string path = write_native("a.vpd", {}, 0, 10, [](WorksheetDocument *d) {
    d->autosave_on = 1;
    d->autosave_interval = 0.5;
    pstr_assign(&d->autosave_file, pstr_temp("*.bak"));
    d->script = compile_script_text("ON RECALCULATED\rPUT 1 INTO A1\rEND RECALCULATED");
  });
  const double before = now();
  ASSERT_EQ(open(path), 1);
  WorksheetDocument *a = named("a.vpd");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->autosave_armed, 1);
  EXPECT_GE(a->next_autosave, before + 0.5);
  EXPECT_EQ(a->file_backed, 1);
  ASSERT_NE(a->script, nullptr);
  EXPECT_EQ(a->script->owner_document, a);
}

TEST_F(OpenAfterReadTest, AutomaticSaveOffLeavesTheDocumentUnarmed) {
  const std::string path = write_native("a.vpd", {}, 0, 10, [](WorksheetDocument *d) {
    d->autosave_on = 0;
    d->autosave_interval = 0.5;
    pstr_assign(&d->autosave_file, pstr_temp("*.bak"));
  });
  ASSERT_EQ(open(path), 1);
  EXPECT_EQ(named("a.vpd")->autosave_armed, 0);
}

// Stamps of documents opened together

TEST_F(OpenAfterReadTest, EqualStampsLeaveEveryDocumentAsSaved) {
  stamped("b.vpd", {"a.vpd"}, 7, kSavedTime);
  ASSERT_EQ(open(stamped("a.vpd", {"b.vpd"}, 7, kSavedTime)), 1);
  for (const char *name : {"a.vpd", "b.vpd"}) {
    SCOPED_TRACE(name);
    ASSERT_NE(named(name), nullptr);
    EXPECT_EQ(named(name)->recalc_needed, 0);
    EXPECT_EQ(named(name)->change_time, kSavedTime);
  }
}

// The linked document changed after the main one was saved: the main
// document takes the time now, and its links with it.
TEST_F(OpenAfterReadTest, ALinkedDocumentChangedSinceGetsTheMainDocumentStamped) {
  stamped("b.vpd", {"a.vpd"}, 7, kSavedTime + 1);
  const double before = now();
  ASSERT_EQ(open(stamped("a.vpd", {"b.vpd"}, 7, kSavedTime)), 1);
  WorksheetDocument *a = named("a.vpd");
  ASSERT_NE(a, nullptr);
  EXPECT_GE(a->change_time, before);
  EXPECT_EQ(a->modified, 1);
  EXPECT_EQ(a->recalc_needed, 1);
  EXPECT_EQ(named("b.vpd")->change_time, a->change_time);
}

TEST_F(OpenAfterReadTest, DifferentValueStampsMakeBothOutOfDate) {
  stamped("b.vpd", {"a.vpd"}, 8, kSavedTime + 1);
  ASSERT_EQ(open(stamped("a.vpd", {"b.vpd"}, 7, kSavedTime)), 1);
  EXPECT_EQ(named("a.vpd")->recalc_needed, 1);
  EXPECT_EQ(named("b.vpd")->recalc_needed, 1);
  EXPECT_EQ(named("a.vpd")->change_time, kSavedTime);  // not stamped
}

// A document already open that links to the one just read, with another
// value stamp: it and every document read are out of date.
TEST_F(OpenAfterReadTest, AnOpenDocumentWithAnotherValueStampMakesAllOutOfDate) {
  ASSERT_EQ(open(stamped("c.vpd", {"a.vpd"}, 9, kSavedTime, LINKS_IGNORE)), 1);
  stamped("b.vpd", {}, 7, kSavedTime);
  ASSERT_EQ(open(stamped("a.vpd", {"b.vpd"}, 7, kSavedTime)), 1);
  ASSERT_EQ(named("c.vpd")->links[0].document, named("a.vpd"));
  for (const char *name : {"a.vpd", "b.vpd", "c.vpd"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(named(name)->recalc_needed, 1);
  }
  EXPECT_EQ(named("a.vpd")->change_time, kSavedTime);
}

TEST_F(OpenAfterReadTest, TheStartUpSettingStampsEveryOpenedMainDocument) {
  open_stamp_setting = 1;
  const double before = now();
  ASSERT_EQ(open(stamped("a.vpd", {}, 7, kSavedTime)), 1);
  EXPECT_GE(named("a.vpd")->change_time, before);
}

// The comparison of a linked document with the main one, the pending
// marks (which files do not keep) included.
struct CompareCase {
  const char *name;
  double values[2];   // value stamps: linked, main
  double changes[2];  // change times
  int16_t pending[2];
  int16_t out_of_date[2];
  bool stamp;
  int16_t out_of_date_after;  // both
};

TEST_F(OpenAfterReadTest, ComparingALinkedDocumentWithTheMainOne) {
  const CompareCase cases[] = {
      {"all equal", {1, 1}, {5, 5}, {0, 0}, {0, 0}, false, 0},
      {"changes differ, nothing pending", {1, 1}, {5, 6}, {0, 0}, {0, 0}, false, 0},
      {"changes differ, the linked one pending", {1, 1}, {5, 6}, {1, 0}, {0, 0}, true, 0},
      {"changes differ, the main one pending", {1, 1}, {5, 6}, {0, 1}, {0, 0}, true, 0},
      {"pending, changes equal", {1, 1}, {5, 5}, {1, 1}, {0, 0}, false, 0},
      {"values differ", {1, 2}, {5, 5}, {0, 0}, {0, 0}, false, 1},
      {"the main one out of date", {1, 1}, {5, 6}, {1, 0}, {0, 1}, false, 1},
  };
  for (const CompareCase &c : cases) {
    SCOPED_TRACE(c.name);
    WorksheetDocument docs[2]{};
    for (int i = 0; i < 2; i++) {
      docs[i].document_value = c.values[i];
      docs[i].change_time = c.changes[i];
      docs[i].recalc_pending = c.pending[i];
      docs[i].recalc_needed = c.out_of_date[i];
    }
    bool stamp = false;
    open_stamps_compare(&docs[0], &docs[1], &stamp);
    EXPECT_EQ(stamp, c.stamp);
    EXPECT_EQ(docs[0].recalc_needed, c.out_of_date_after);
    EXPECT_EQ(docs[1].recalc_needed, c.out_of_date_after);
  }
}

// A formula in use that depends on its document's change stamp asks for
// a background recalculation and the stamp; one nobody uses does not.
TEST_F(OpenAfterReadTest, AFormulaOnTheChangeStampAsksForRecalculation) {
  WorksheetDocument d{};
  FormulaRecord records[2]{};
  FormulaRecord *table[2] = {&records[0], &records[1]};
  d.formulas = table;
  d.formula_slot_count = 2;
  records[0].flags = FORMULA_FLAG_CELLS;
  records[0].use_count = 1;
  records[1].flags = FORMULA_FLAG_DOCUMENT;
  bool stamp = false;
  open_stamps_formulas(&d, &stamp);
  EXPECT_FALSE(stamp);
  EXPECT_EQ(recalc_switches.pending, 0);
  records[1].use_count = 2;
  open_stamps_formulas(&d, &stamp);
  EXPECT_TRUE(stamp);
  EXPECT_EQ(recalc_switches.pending, 1);
}

}  // namespace
