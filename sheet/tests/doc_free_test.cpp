// Releasing cell content and freeing whole documents: counts, shared
// formulas, the library commands of a closing document and its file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "formula/compile.h"
#include "formula/vm_statements.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "foundation/stream.h"
#include "foundation/table_room.h"
#include "foundation/tests/pstr_util.h"
#include "script/run_script.h"
#include "sheet/cell_release.h"
#include "sheet/cell_store.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/format_intern.h"
#include "sheet/format_table.h"
#include "sheet/formula_table.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/object_list_free.h"
#include "sheet/page_setup.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/tests/model_fixture.h"

// The script runner, as this test sees it: the texts a closing document
// runs, and the run-time check switches while each runs.
std::vector<std::string> scripts_run;
// Entry n belongs to text n in scripts_run.
std::vector<uint32_t> flags_while_running;

// Stands outside the unnamed namespace because the code under test must link to it. It only
// records the text and reports success; nothing is run.
int run_script_text(const char *text) {
  scripts_run.emplace_back(text);
  flags_while_running.push_back(vm_check_switches);
  return 1;
}

namespace {

// Zeroed memory from the program's own allocator, so that doc_free can give back what a test hangs
// into a document.
template <typename T>
T *block(size_t count = 1) {
  return static_cast<T *>(mem_alloc_zero(count * sizeof(T)));
}

// Each test gets a registered document of three sheets as the current one. The helpers store
// through store_cell, so the counts, shared formulas and style uses are those of real entries.
class DocFreeTest : public BuiltCommandsTest {
 protected:
  void SetUp() override {
    // These lists are global and would otherwise carry over from the test before.
    scripts_run.clear();
    flags_while_running.clear();
    ASSERT_EQ(doc_new_registered(pstr_temp("Book"), 1, &doc_, 0, 0, 3), 1);
    // Calls such as name_define take no document and work on the current one, so it must be set
    // before a test uses them.
    current_document = doc_;
    current_sheet = 0;
    current_row = current_column = 0;
  }

  void TearDown() override {
    // A test that frees the document with unlinking must set doc_ to null afterwards, or it would
    // be freed a second time here.
    if (doc_ != nullptr) doc_free(doc_, 1);
  }

  // Stores a value of `kind` into the cell (sheet id `sheet`).
  void store_number(int sheet, int row, int column, double value, uint16_t style = 0) {
    CellImage tmpl{};
    tmpl.value.number = value;
    tmpl.style = style;
    ASSERT_EQ(store_cell(doc_, sheet, row, column, nullptr, &tmpl, STORE_NUMBER, 0), 1);
  }
  void store_text(int sheet, int row, int column, const std::string &text) {
    CellImage tmpl{};
    const LenString *s = pstr_temp(text);
    // The first unit of a LenString is its length, so s[0] is the length passed along.
    ASSERT_EQ(store_cell(doc_, sheet, row, column, s, &tmpl, STORE_TEXT, s[0]), 1);
  }
  void store_error(int sheet, int row, int column, uint16_t code) {
    CellImage tmpl{};
    tmpl.value.error = code;
    ASSERT_EQ(store_cell(doc_, sheet, row, column, nullptr, &tmpl, STORE_ERROR, 0), 1);
  }
  void store_datum(int sheet, int row, int column, const char *bytes) {
    CellImage tmpl{};
    char copy[64];
    std::snprintf(copy, sizeof copy, "%s", bytes);
    tmpl.value.datum = copy;
    tmpl.extra = 1;
    ASSERT_EQ(store_cell(doc_, sheet, row, column, nullptr, &tmpl, STORE_DATUM, 0), 1);
  }
  void store_formula(int sheet, int row, int column, const char *text) {
    int length = compile_formula_text(text);
    ASSERT_GT(length, 0) << text;
    // The compiler leaves its code in a shared buffer and returns the length. The code is copied
    // out before anything else can compile over it.
    std::vector<uint8_t> code(compile_code_start, compile_code_start + length);
    CellImage tmpl{};
    ASSERT_EQ(store_cell(doc_, sheet, row, column, code.data(), &tmpl, STORE_FORMULA, code.size()),
              1);
  }

  CellSlot *slot(int sheet, int row, int column) {
    return cell_slot_find(doc_, sheet, row, column);
  }

  // A style entry of the document with one use per cell that will take it.
  int add_style(const char *font) {
    int n = doc_->format_count;
    // Room for entry n must exist before it is written, since the table may move when it grows.
    EXPECT_EQ(mem_reserve(&doc_->formats, n + 1, &doc_->format_room, FORMAT_TABLE_MAX), 1);
    // The entry starts with no uses; storing a cell with this style raises ref_count to 1.
    doc_->formats[n] = FormatEntry{};
    doc_->formats[n].font_name = pstr_dup(pstr_temp(font));
    doc_->format_count++;
    return n;
  }

  // An external function of `module` whose library asks (or not) to be
  // unloaded when the document closes.
  void add_external(const std::string &module, const std::string &name, bool unload) {
    LenString descriptor[256];
    // The length counts what follows it: kind, argument count, a zero and the name. For "calc"
    // that is 3 + 4 = 7, with the name in units 4 to 7.
    descriptor[0] = static_cast<LenString>(3 + name.size());
    descriptor[1] = EXTERNAL_PROCEDURE;
    descriptor[2] = 2;  // argument count known: not resolved now
    descriptor[3] = 0;
    std::memcpy(descriptor + 4, name.data(), name.size());
    LenString module_name[256];
    // One more than the name's size, for the length in front.
    std::memcpy(module_name, pstr_temp(module), module.size() + 1);
    ASSERT_EQ(doc_register_external_function(doc_, module_name, descriptor), 1);
    // Registering leaves the new entry's index in doc_current_external, so the unload mark must be
    // set before another function is registered.
    if (unload) doc_->externals[doc_current_external].data[4] |= 0x40;
  }

  WorksheetDocument *doc_ = nullptr;
  DocumentStateGuard saved_cell_;
};

// Two cells with the same text share one formula record. Removing one must lower its use count and
// the cell counts of both document and sheet, and leave the record to the other cell.
TEST_F(DocFreeTest, RemovingAFormulaCellDropsItsUsesAndCounts) {
  store_formula(0, 0, 0, "1+2");
  store_formula(0, 1, 0, "1+2");  // shares the record
  ASSERT_EQ(doc_->cell_count, 2);
  ASSERT_EQ(doc_->formula_cell_count, 2);
  CellSlot *s = slot(0, 0, 0);
  ASSERT_NE(s, nullptr);
  // Read before the removal, while the slot still names its formula.
  unsigned index = s->formula;
  ASSERT_EQ(formula_record(doc_, index)->use_count, 2);
  // Both fields are given values of their own so that the test can see them survive the removal.
  s->dep_link = 77;
  s->link_flags = CELL_LINK_RECALC;

  cell_remove_content(doc_, s, 0, 0, 0, 0);
  EXPECT_EQ(formula_record(doc_, index)->use_count, 1);
  EXPECT_EQ(doc_->formula_cell_count, 1);
  EXPECT_EQ(doc_->sheet_index[0].formula_cell_count, 1);
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 1);
  // The cell reads as absent but keeps what references to it need.
  EXPECT_EQ(s->state, 0);
  EXPECT_EQ(s->dep_link, 77);
  EXPECT_EQ(s->link_flags, CELL_LINK_RECALC);
  cell_lookup(doc_, 0, 0, 0);
  EXPECT_EQ(cell_lookup_state.image.state, 0);

  // An empty slot changes no count.
  cell_remove_content(doc_, s, 0, 0, 0, 0);
  EXPECT_EQ(doc_->cell_count, 1);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 1);
}

TEST_F(DocFreeTest, RemovingTextsDatumsAndStylesGivesThemBack) {
  int style = add_style("Times");
  store_number(1, 3, 4, 2.5, static_cast<uint16_t>(style));
  store_text(1, 3, 5, "a long text of many characters");
  store_datum(1, 3, 6, "bytes");
  ASSERT_EQ(doc_->formats[style].ref_count, 1);
  ASSERT_EQ(doc_->sheet_index[1].cell_count, 3);
  // Columns 4, 5 and 6 hold the number with the style, the long text and the datum.
  for (int column = 4; column <= 6; column++) {
    cell_remove_content(doc_, slot(1, 3, column), 1, 1, 3, column);
  }
  EXPECT_EQ(doc_->formats[style].ref_count, 0);
  EXPECT_EQ(doc_->sheet_index[1].cell_count, 0);
  EXPECT_EQ(doc_->cell_count, 0);
  // The slot can still be found after the removal. Its pointers must be null, or closing the
  // document would free the same blocks again.
  EXPECT_EQ(slot(1, 3, 5)->value.long_text, nullptr);
  EXPECT_EQ(slot(1, 3, 6)->value.datum, nullptr);
}

// Unlike a removal, taking a value leaves an occupied cell counted, because the caller is about to
// put a new value in. The old style and text are given back at once.
TEST_F(DocFreeTest, TakeValueReadiesACellForANewValue) {
  const int style = add_style("Times");
  store_number(0, 2, 2, 1.0, static_cast<uint16_t>(style));
  store_text(0, 2, 4, "a long text of many characters");
  cell_take_value(doc_, slot(0, 2, 2), 0, 0, 2, 2);
  EXPECT_EQ(doc_->formats[style].ref_count, 0);  // the old style is given back
  EXPECT_EQ(slot(0, 2, 2)->style, 0);
  cell_take_value(doc_, slot(0, 2, 4), 0, 0, 2, 4);
  EXPECT_EQ(slot(0, 2, 4)->value.long_text, nullptr);
  // The caller has to set the new state itself. The two cells stored above are still counted as 2.
  slot(0, 2, 4)->state = CELL_NUMBER;
  EXPECT_EQ(doc_->cell_count, 2);

  // An empty cell is counted.
  ASSERT_NE(cell_slot_obtain(doc_, 0, 2, 3), nullptr);
  // The slot was obtained but holds nothing, so this call raises the counts from 2 to 3.
  cell_take_value(doc_, slot(0, 2, 3), 0, 0, 2, 3);
  EXPECT_EQ(doc_->cell_count, 3);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 3);
  slot(0, 2, 3)->state = CELL_NUMBER;
  // A null slot is accepted and ignored.
  cell_take_value(doc_, nullptr, 0, 0, 9, 9);
}

TEST_F(DocFreeTest, ReleasingAnImageLowersCountsAndClearsIt) {
  store_text(0, 0, 0, "ten chars!");
  cell_lookup(doc_, 0, 0, 0);
  // A copy, because cell_lookup_state is shared and the next lookup overwrites it.
  CellImage image = cell_lookup_state.image;
  // The slot gives its content to the image, as an entry's previous
  // content does.
  CellSlot *s = slot(0, 0, 0);
  const CellSlot empty{};
  // From here the image alone holds the text. Were the slot to keep it too, releasing the image
  // and closing the document would free it twice.
  cell_slot_move_content(s, &empty);
  cell_release_image_content(doc_, 0, &image);
  EXPECT_EQ(image.state, 0);
  EXPECT_EQ(image.format, 0);
  EXPECT_EQ(doc_->cell_count, 0);
  EXPECT_EQ(doc_->sheet_index[0].cell_count, 0);
  // A null image is accepted as well.
  cell_release_image_content(doc_, 0, nullptr);
}

// With 0 the document stays open and keeps its name and its three sheets, while cells, names,
// formulas and formats go. TearDown then frees the same record with 1, so the emptied record must
// stand a second pass.
TEST_F(DocFreeTest, FreeWithoutUnlinkEmptiesTheRecord) {
  store_number(0, 0, 0, 1);
  store_formula(2, 100, 3, "A1*2");
  ASSERT_EQ(name_define(pstr_temp("Total"), pstr_temp("A1..B2")), 1);
  doc_free(doc_, 0);
  EXPECT_TRUE(doc_is_open(doc_));
  EXPECT_EQ(doc_->sheet_count, 3);
  EXPECT_EQ(doc_->cell_count, 0);
  EXPECT_EQ(doc_->sheet_index[2].cell_count, 0);
  // Row 100 held the formula cell on the third sheet; its row storage must be gone, not merely
  // emptied.
  EXPECT_EQ(doc_->sheets[2].rows[100], nullptr);
  EXPECT_EQ(doc_->names, nullptr);
  EXPECT_EQ(doc_->name_count, 0);
  EXPECT_EQ(doc_->formulas, nullptr);
  EXPECT_EQ(doc_->formats, nullptr);
  EXPECT_EQ(doc_->recalc_phase, RECALC_CLOSING);
  EXPECT_EQ(pstr_compare(doc_name(doc_), pstr_temp("Book")), 0);
}

// Fills each kind of table the document owns, so that a block doc_free misses shows up as a leak.
// A new owned field should get a line here.
TEST_F(DocFreeTest, FreeingEverythingLeavesNothingBehind) {
  // Cells of every kind on two sheets, shared formulas and styles.
  int style = add_style("Courier");
  // Two texts are stored, one short and one longer than nine characters, next to an error, a datum
  // and formulas.
  store_number(0, 0, 0, 42, static_cast<uint16_t>(style));
  store_text(0, 0, 1, "short");
  store_text(0, 0, 2, "a text longer than nine characters");
  store_error(0, 1, 0, 7);
  store_datum(0, 1, 1, "raw datum bytes");
  // The same text twice gives one shared formula record with two uses, which must be freed once.
  store_formula(0, 2, 0, "A1+1");
  store_formula(0, 3, 0, "A1+1");
  store_formula(1, 5000, 30, "SUM(A1..B2)");
  CellImage blank{};
  blank.state = CELL_BLANK;
  blank.style = static_cast<uint16_t>(style);
  // The blank cell is built by hand and not through store_cell, so the style use and both cell
  // counts are raised here too. Without that the freeing would lower totals that were never
  // raised.
  CellSlot *blank_slot = cell_slot_obtain(doc_, 1, 7, 7);
  ASSERT_NE(blank_slot, nullptr);
  cell_pack(&blank, blank_slot);
  doc_format_addref(doc_, style);
  doc_->cell_count++;
  doc_->sheet_index[1].cell_count++;
  // Names, links with a shadow document, referrers, external functions.
  ASSERT_EQ(name_define(pstr_temp("Total"), pstr_temp("A1..B2")), 1);
  ASSERT_EQ(name_define(pstr_temp("Corner"), pstr_temp("C3")), 1);
  ASSERT_EQ(doc_find_or_add_link(doc_, pstr_temp("Elsewhere")), 1);
  // The link owns this shadow document, so closing must free it along with the link.
  doc_->links[doc_current_link].shadow = doc_new_record(nullptr, pstr_temp("/tmp/Elsewhere"));
  ASSERT_NE(doc_->links[doc_current_link].shadow, nullptr);
  // The referrer is a document of its own: it must outlive doc_ and is freed separately at the
  // end.
  WorksheetDocument *other = nullptr;
  ASSERT_EQ(doc_new_registered(pstr_temp("Other"), 1, &other, 0, 0, 1), 1);
  ASSERT_EQ(doc_add_referrer(doc_, other), 1);
  add_external("Lib", "calc", false);
  // Owned blocks of every other table.
  doc_->font_names = block<LenString *>(1);
  doc_->font_names[0] = pstr_dup(pstr_temp("Helvetica"));
  doc_->font_name_count = 1;
  doc_->library_names = block<DocLibraryName>(1);
  doc_->library_names[0].name = pstr_dup(pstr_temp("libx"));
  doc_->library_name_count = 1;
  doc_->number_formats = block<uint8_t *>(1);
  doc_->number_formats[0] = block<uint8_t>(8);
  doc_->number_format_count = doc_->number_format_room = 1;
  doc_->parameters = block<DocParameters>();
  doc_->parameters->kind = 4;
  doc_->parameters->data = block<uint8_t>(16);
  doc_->title_block = block<uint8_t>(8);
  doc_->name_block = block<uint8_t>(8);
  doc_->parameter_tail = block<uint8_t>(8);
  doc_->owned_block = block<uint8_t>(8);
  doc_->sort_keys = block<int16_t>(3);
  doc_->range_list = block<SheetBounds>(2);
  ASSERT_EQ(pstr_assign(&doc_->autosave_file, pstr_temp("backup")), 1);
  doc_->print_config.printer_record = block<uint8_t>(266);
  doc_->sheets[0].repaint.next = block<RepaintArea>();
  doc_->sheets[1].objects = block<DrawObject>();
  ASSERT_EQ(sheet_make_own_page_setup(current_document, 1), 1);

  doc_free(doc_, 1);
  EXPECT_FALSE(doc_is_open(doc_));
  doc_ = nullptr;
  // The one external function was added without the unload mark, so closing runs no script.
  EXPECT_TRUE(scripts_run.empty());
  doc_free(other, 1);
  // The leak checker of the sanitizer build finds anything left.
}

// The document's object list mirrors the current sheet's record, which
// owns it: loading a sheet's settings brings its objects, and closing after
// a record gave its list back frees nothing twice.
TEST_F(DocFreeTest, TheDocumentsObjectsFollowTheSheetLoadedAndAreFreedOnce) {
  ASSERT_GE(doc_->sheet_count, 3);
  doc_->sheets[0].objects = block<DrawObject>();
  doc_->sheets[1].objects = block<DrawObject>();
  // The order matters: the last load leaves doc_->objects on sheet 0's list. Had it ended on sheet
  // 1, the mirror would point to the list that is freed next.
  for (int position : {1, 2, 0}) {  // ending on the current sheet
    doc_load_sheet_settings(doc_, position);
    EXPECT_EQ(doc_->objects, doc_->sheets[position].objects) << position;
  }
  // Passes the record's own field, so it is the sheet's list that is given back and not the
  // document's mirror.
  objects_free_list(&doc_->sheets[1].objects);
  // The sanitizer build reports a second free of the mirrored list.
  doc_free(doc_, 1);
  doc_ = nullptr;
}

// Two functions of one library lead to a single unload, and a library without the mark is left
// alone. The unloads come in the order in which the libraries were registered.
TEST_F(DocFreeTest, ClosingRunsEachLibraryUnloadOnceWithTheNameQuoted) {
  const std::string hostile = "x\"; QUIT; \"";  // quotes and a statement separator
  add_external(hostile, "first", true);
  add_external(hostile, "second", true);
  add_external("Plain", "third", true);
  add_external("Kept", "fourth", false);
  // A value that is neither 0 nor the default: the switches must read 0 while each script runs and
  // return to exactly this afterwards.
  vm_check_switches = 0x1234;
  doc_free(doc_, 1);
  doc_ = nullptr;
  // Each quote inside the name is doubled, so the whole name stays one string and QUIT is not run
  // as a statement. The three quotes at the end are one doubled quote and the closing one.
  EXPECT_EQ(scripts_run, (std::vector<std::string>{"UNLOAD LIBRARY \"x\"\"; QUIT; \"\"\"",
                                                   "UNLOAD LIBRARY \"Plain\""}));
  EXPECT_EQ(flags_while_running, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(vm_check_switches, 0x1234u);
  // The switches are global, so later tests need the default back.
  vm_check_switches = VM_CHECK_DEFAULT;
}

// The document's file when the document closes: only a file the program
// made for it and never wrote goes.
TEST_F(DocFreeTest, OnlyAnUnwrittenFileOfOurOwnIsDeleted) {
  // A writable array, because mkdtemp puts the real name in place of the X's.
  char dir_template[] = "/tmp/vorla_docfree_XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  // Both conditions must hold before a file is deleted: the document is marked as having created
  // it, and it is empty. The third case has the mark but holds four bytes, so it stays.
  struct Case {
    const char *name;
    bool ours;
    const char *content;
    bool survives;
  } cases[] = {
      {"users_empty.vpd", false, "", true},
      {"ours_unwritten.vpd", true, "", false},
      {"ours_but_filled.vpd", true, "data", true},
      {"users_filled.vpd", false, "data", true},
  };
  for (const Case &c : cases) {
    std::string path = std::string(dir_template) + "/" + c.name;
    // Opening for writing creates the file, so an empty content still leaves a file of length 0 on
    // disk.
    FILE *f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(c.content, f);
    std::fclose(f);
    WorksheetDocument *d = nullptr;
    ASSERT_EQ(doc_new_registered(pstr_temp(path), 1, &d, 0, 0, 1), 1);
    // The stream is opened so that the document has its file open when it closes.
    ASSERT_EQ(stream_open(&d->stream), IO_OK) << path;
    d->created_unwritten = c.ours ? 1 : 0;
    doc_free(d, 1);
    struct stat st;
    // stat returns 0 only while the file is still there.
    EXPECT_EQ(stat(path.c_str(), &st) == 0, c.survives) << c.name;
    // Clears away the survivors, since rmdir removes only an empty directory. For the file already
    // deleted this call simply fails.
    std::remove(path.c_str());
  }
  rmdir(dir_template);
}

}  // namespace
