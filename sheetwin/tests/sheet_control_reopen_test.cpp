// Sheet controls of a document saved and opened again: the check box
// linked to its cell, the list box fed by a range and the scroll bar that
// only writes its cell behave as when they were placed: editing the cells
// updates them, they write their cells, and rows inserted move the links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "docfile/object_file_hooks.h"
#include "docfile/open_document.h"
#include "docfile/open_state.h"
#include "foundation/errors.h"
#include "foundation/tests/pstr_util.h"
#include "objects/control.h"
#include "objects/control_items.h"
#include "objects/control_list_range.h"
#include "objects/control_ops.h"
#include "objects/control_sheet_link.h"
#include "objects/control_value.h"
#include "objects/object_file_install.h"
#include "objects/object_list.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "script/arg_attributes.h"
#include "script/run_script.h"
#include "sheet/cell_entry.h"
#include "sheet/cell_storage.h"
#include "sheet/cell_store.h"
#include "sheet/insert_delete.h"
#include "sheet/oprec.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/layout.h"
#include "sheetwin/selection.h"
#include "sheetwin/tests/sheet_command_fixture.h"
#include "sheetwin/worksheet_window.h"
#include "shell/window_kinds.h"

namespace {

// Controls are placed by script statements on the fixture's document, which is then saved as a
// copy in a temporary directory and opened as a second document, read_. From there the checks look
// at read_: helpers find its controls by type, type into its cells and insert rows in it. Opening
// switches current_document and current_sheet to read_, so a test must finish placing controls
// before it calls save_and_open, and teardown has to switch back. The object file hooks are global
// too, and are swapped in for each test and restored after it.
constexpr int LAST = 0x7fff;

class SheetControlReopenTest : public SheetCommandTest {
 protected:
  void SetUp() override {
    SheetCommandTest::SetUp();
    lay_out_for_objects();
    // Copied before the install below overwrites the global hooks, so that TearDown can put them
    // back.
    saved_hooks_ = object_file_hooks;
    objects_install_file_hooks();
    // mkdtemp replaces the X characters in place, so the template must be a writable array and not
    // a pointer to a literal.
    char dir[] = "/tmp/vorla_reopen_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    // read_ stays null when a test fails before its copy is opened. Otherwise the windows showing
    // the document are forgotten before it is freed, so none is left pointing at it. The loop asks
    // for the first window again each time because forgetting one changes the answer.
    if (read_ != nullptr) {
      while (WindowRecord *w = first_window_showing(read_)) worksheet_window_forget(w);
      doc_free(read_, 1);
    }
    object_file_hooks = saved_hooks_;
    sheetwin_clear_selection(window_);
    // save_and_open left this pointing at read_, which has just been freed.
    current_document = doc_;
    objects_free_list(doc_object_list(doc_));
    doc_objects_changed(doc_);
    oprec_end(0);
    SheetCommandTest::TearDown();
    ASSERT_EQ(std::system(("rm -rf '" + dir_ + "'").c_str()), 0);
  }
  void run(const std::string &statement) {
    // Cleared first so that an error left by an earlier statement is not blamed on this one.
    pending_error = PendingError{};
    run_script_text(statement.c_str());
    EXPECT_EQ(pending_error.pending_code, 0) << statement;
  }
  // Saves a copy of the document and opens it as a second document.
  void save_and_open() {
    const std::string path = dir_ + "/linked.vpd";
    run("SAVE COPY 10 AS \"" + path + "\"");
    LenString buf[PSTR_MAX_LEN + 2];
    OpenRequest request{.path = to_pstr(path, buf)};
    ASSERT_EQ(open_document(&request), 1) << pending_error.pending_code;
    // The copy is recognised by its file name, and doc_ is skipped explicitly so the original can
    // never be taken for it.
    for (WorksheetDocument *d = doc_list; d != nullptr; d = d->next)
      if (d != doc_ && from_pstr(d->stream.base_name) == "linked.vpd") read_ = d;
    ASSERT_NE(read_, nullptr);
    ASSERT_NE(first_window_showing(read_), nullptr);
    current_document = read_;
    current_sheet = read_->current_sheet;
  }
  // The control of the given type on the read document's sheet.
  ControlRecord *read_control(uint8_t type) const {
    // Searches the first sheet only and returns the first match, so a test should place no more
    // than one control of each type. The object's type is tested before c->type is read, since
    // data is a ControlRecord only for a control host.
    for (DrawObject *o = read_->sheets[0].objects; o != nullptr; o = o->next) {
      auto *c = static_cast<ControlRecord *>(o->data);
      if (o->type == OBJECT_CONTROL_HOST && c != nullptr && c->type == type) return c;
    }
    return nullptr;
  }
  // Row and column count from zero: 0, 2 is C1 and 1, 4 is E2.
  void enter_read(int row, int column, const char *typed) {
    LenString buf[PSTR_MAX_LEN + 2];
    EntryRequest request{};
    request.range = {static_cast<int16_t>(row),
                     static_cast<int16_t>(row),
                     static_cast<int16_t>(column),
                     static_cast<int16_t>(column),
                     read_,
                     read_->current_sheet,
                     read_->current_sheet};
    request.text = to_pstr(typed, buf);
    ASSERT_EQ(enter_cell(&request), 1) << typed;
    entry_release_held(nullptr);
  }
  double read_number(int row, int column) {
    // A start value no test expects, so a call that stores nothing makes the comparison fail
    // instead of passing by chance.
    double v = -12345;
    cell_number_value(read_, read_->current_sheet, row, column, &v);
    return v;
  }
  static std::vector<std::string> items(ControlRecord *c) {
    std::vector<std::string> out;
    for (int i = 0; i < ctl_item_count(c); i++) out.push_back(from_pstr(c->items[i].text));
    return out;
  }
  void insert_rows(int first, int last) {
    const int16_t rows[2] = {static_cast<int16_t>(first), static_cast<int16_t>(last)};
    // Columns 0 to LAST span the whole width, so entire rows are inserted and cells in every
    // column move down.
    const int16_t columns[2] = {0, LAST};
    const int16_t sheets[2] = {read_->current_sheet, read_->current_sheet};
    ASSERT_EQ(sheet_insert_delete(rows, columns, read_, sheets, 1, 0), 1);
  }

  std::string dir_;
  WorksheetDocument *read_ = nullptr;
  ObjectFileHooks saved_hooks_{};
};

TEST_F(SheetControlReopenTest, ControlsReadFromAFileFollowTheirCells) {
  enter("E1", "x");
  enter("E2", "y");
  enter("E3", "z");
  run("CONTROL CHECKBOXES \"on\" ON A1..B2");
  run("CONTROL LINK C1 BOTH");
  run("CONTROL DESELECT");
  run("CONTROL LIST \"a\" ON A4..B6");
  run("CONTROL ITEMS FROM E1..E3");
  run("CONTROL DESELECT");
  run("CONTROL SCROLLBAR ON A8..B9");
  run("CONTROL LINK C8 OUTPUT");
  run("CONTROL DESELECT");
  save_and_open();
  ControlRecord *check = read_control(CONTROL_CHECK_GROUP);
  ControlRecord *list = read_control(CONTROL_LIST_BOX);
  ControlRecord *bar = read_control(CONTROL_SCROLL_BAR);
  ASSERT_TRUE(check != nullptr && list != nullptr && bar != nullptr);
  EXPECT_GE(check->link_listener, 0);
  EXPECT_GE(bar->link_listener, 0);
  EXPECT_EQ(items(list), (std::vector<std::string>{"x", "y", "z"}));
  // Has to come before the first enter_read, as the edits below change the document.
  EXPECT_EQ(read_->modified, 0) << "listening again is no change";

  // Editing the linked cell updates the check box; the source range
  // refills the list.
  enter_read(0, 2, "1");
  EXPECT_NE(check->items[0].flags & ITEM_ON, 0);
  enter_read(0, 2, "0");
  EXPECT_EQ(check->items[0].flags & ITEM_ON, 0);
  enter_read(1, 4, "w");
  EXPECT_EQ(items(list), (std::vector<std::string>{"x", "w", "z"}));

  // The check box writes its cell.
  ctl_set_state_from_number(check, 1, nullptr);
  sheetwin_make_current(first_window_showing(read_));
  EXPECT_EQ(sheetctl_store_value(check), 1);
  // C1 held 0 from the earlier entry, so a 1 here can only have come from the check box.
  EXPECT_EQ(read_number(0, 2), 1);

  // Rows inserted above move every link and the range.
  insert_rows(0, 1);
  // Two rows go in above row 0, so each row index grows by 2: C1 from 0 to 2, C8 from 7 to 9, and
  // the range E1..E3 from 0..2 to 2..4.
  EXPECT_EQ(check->linked_row, 2);
  EXPECT_EQ(bar->linked_row, 9);
  const int16_t *range = ctl_list_range_bounds(list);
  EXPECT_EQ(range[0], 2);
  EXPECT_EQ(range[1], 4);
  // The box is still on from the state set above, so turning it off through C3 shows that it
  // listens at the cell's new place, beyond having its stored row updated.
  enter_read(2, 2, "0");
  EXPECT_EQ(check->items[0].flags & ITEM_ON, 0);
}

TEST_F(SheetControlReopenTest, ATextBoxKeepsTheFontSetForNewObjects) {
  const FontSpec saved = attr_defaults.font;
  LenString name[PSTR_MAX_LEN + 2];
  // The font name points into the local buffer, so the saved default must be put back before this
  // function returns.
  attr_defaults.font = {color_spec(0x0000ff, PATTERN_SOLID), 14, 1, to_pstr("Times", name)};
  run("CONTROL TEXTBOX ON A1..B3");
  // Restored before the copy is opened, so the Times 14 found afterwards comes from the file and
  // not from the current defaults.
  attr_defaults.font = saved;
  run("CONTROL DESELECT");
  save_and_open();
  ControlRecord *box = read_control(CONTROL_TEXT_BOX);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text_font.size, 14);
  EXPECT_EQ(box->text_font.style_bits, 1);
  ASSERT_NE(box->text_font.font_name, nullptr);
  EXPECT_EQ(from_pstr(box->text_font.font_name), "Times");
}

}  // namespace
