#include "formula/formula_refs.h"

#include <gtest/gtest.h>

#include <string>

#include "formula/tests/deps_fixture.h"
#include "sheet/links.h"
#include "sheet/names.h"
#include "sheet/reference.h"

namespace {

class FormulaRefsTest : public DepsTest {
 protected:
  const RefList *refs_of(const char *cell, int sheet = 0) {
    CellSlot *s = slot(cell, sheet);
    if (s == nullptr || !cell_is_formula(s->state)) return nullptr;
    CellImage image{};
    cell_unpack(s, &image);
    return formula_refs(doc_, image.formula);
  }
  // Every entry of the list decoded at (sheet, row, column); skipped ones
  // come out with document null.
  std::vector<RangeRef> decode(const RefList *list, int sheet, int row, int column) {
    std::vector<RangeRef> out;
    RefListCursor cursor = reflist_begin(list);
    while (cursor.at != cursor.end) {
      RangeRef r{};
      if (!reflist_next(&cursor, doc_, sheet, row, column, 0, &r)) r.document = nullptr;
      out.push_back(r);
    }
    return out;
  }
};

TEST_F(FormulaRefsTest, AFormulaWithoutReferencesHasAnEmptyList) {
  ASSERT_EQ(enter("A1", "=pi()*2"), 1);
  const RefList *list = refs_of("A1");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->length, 0);
}

TEST_F(FormulaRefsTest, RelativePartsFollowTheCellTheListIsDecodedFor) {
  ASSERT_EQ(enter("C3", "=A1+$B$2+sum(A1..$B5)"), 1);
  const RefList *list = refs_of("C3");
  ASSERT_NE(list, nullptr);
  struct Case {
    int row;
    int16_t a1_row, range_last_row;
  } cases[] = {
      {2, 0, 4},            // C3 itself
      {3, 1, 5},            // C4, a cell sharing the record
      {0, 0x7ffe, 0x7ffe},  // C1: above row 0 wraps in 15 bits (rows put in order)
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<RangeRef> refs = decode(list, 0, c.row, 2);
    ASSERT_EQ(refs.size(), 3u);
    EXPECT_EQ(refs[0].first_row, c.a1_row);
    EXPECT_EQ(refs[0].first_column, 0);
    EXPECT_EQ(refs[1].first_row, 1);  // $B$2 stays
    EXPECT_EQ(refs[1].first_column, 1);
    EXPECT_EQ(refs[2].last_row, c.range_last_row);
    EXPECT_EQ(refs[2].first_column, 0);
    EXPECT_EQ(refs[2].last_column, 1);
    for (const RangeRef &r : refs) {
      EXPECT_EQ(r.document, doc_);
      EXPECT_EQ(r.first_sheet, 0);
    }
  }
}

TEST_F(FormulaRefsTest, NamingCellsCountsRangesWhereTheListIsDecoded) {
  struct Case {
    const char *formula;  // entered at C3
    int row;              // decoded for C(row + 1)
    bool names_eight;
  } cases[] = {
      {"=A1+$B$2+C9", 2, false},
      {"=sum(A1..A7)", 2, false},
      {"=sum(A1..A8)", 2, true},
      {"=sum(A1..B4)", 2, true},  // two columns of four
      {"=sum(A1..C2)+sum(A1..C2)", 2, false},
      // A relative end against an absolute one: put in order as decoding
      // does, the range grows with the distance.
      {"=sum(A2..$A$4)", 2, false},
      {"=sum(A2..$A$4)", 9, false},
      {"=sum(A2..$A$4)", 12, true},
      {"=sum(A1..A$2)", 0, true},               // above row 0 wraps: nearly the whole column
      {"=sum(Sheet2!A1..Sheet3!A2)", 2, true},  // other sheets count whatever their size
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.formula) + " at row " + std::to_string(c.row));
    ASSERT_EQ(enter("C3", c.formula), 1);
    const RefList *list = refs_of("C3");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reflist_names_cells(list, c.row, 2, 8), c.names_eight);
  }
}

// A list whose answer cannot change with its cell is asked once per
// formula; the answer must then be the one every cell would get.
TEST_F(FormulaRefsTest, TheSpanIsFixedOnlyWhenEveryCellGetsTheSameAnswer) {
  struct Case {
    const char *formula;  // entered at C3
    RefListSpan span;
  } cases[] = {
      {"=A1+$B$2+C9", REFLIST_SPAN_NEVER},
      {"=sum($A$1..$A$7)+A1", REFLIST_SPAN_NEVER},
      {"=sum($A$1..$A$8)", REFLIST_SPAN_FIXED},
      {"=sum($A$1..$A$8)+A1", REFLIST_SPAN_FIXED},            // a relative cell is never large
      {"=sum(A1..A2)+sum($A$1..$B$4)", REFLIST_SPAN_ALWAYS},  // the absolute one is large
      {"=sum($A$1..$A$8)+Sheet2!A1", REFLIST_SPAN_ALWAYS},    // another sheet's entry
      {"=sum(A1..A2)+sum($A$1..$A$2)", REFLIST_SPAN_BY_CELL},
      {"=sum(A2..$A$4)", REFLIST_SPAN_BY_CELL},  // one relative corner
      {"=sum(Sheet2!A1..Sheet3!A2)", REFLIST_SPAN_ALWAYS},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.formula);
    ASSERT_EQ(enter("C3", c.formula), 1);
    const RefList *list = refs_of("C3");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(reflist_span(list, 8), c.span);
    if (c.span == REFLIST_SPAN_BY_CELL) continue;
    for (int row : {0, 2, 9, 30000}) {
      EXPECT_EQ(reflist_names_cells(list, row, 2, 8),
                c.span == REFLIST_SPAN_ALWAYS || c.span == REFLIST_SPAN_FIXED)
          << row;
    }
  }
}

TEST_F(FormulaRefsTest, SheetQualifiedReferencesNameTheirSheets) {
  ASSERT_EQ(enter("A1", "=Sheet3!B2+sum(Sheet2!A1..Sheet3!C4)"), 1);
  std::vector<RangeRef> refs = decode(refs_of("A1"), 0, 0, 0);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].first_sheet, 2);
  EXPECT_EQ(refs[0].last_sheet, 2);
  EXPECT_EQ(refs[0].first_row, 1);
  EXPECT_EQ(refs[1].first_sheet, 1);
  EXPECT_EQ(refs[1].last_sheet, 2);
  EXPECT_EQ(refs[1].last_row, 3);
  EXPECT_EQ(refs[1].last_column, 2);
}

TEST_F(FormulaRefsTest, ReferencesThroughLinksReachTheOpenDocumentOnly) {
  ASSERT_EQ(new_test_document("Other", 2, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter("A1", "=Other:B2+Gone:A1"), 1);
  std::vector<RangeRef> refs = decode(refs_of("A1"), 0, 0, 0);
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].document, other_);
  EXPECT_EQ(refs[0].first_sheet, other_->sheets[0].sheet_id);
  EXPECT_EQ(refs[0].first_row, 1);
  EXPECT_EQ(refs[1].document, nullptr);  // neither open nor copied: skipped
}

TEST_F(FormulaRefsTest, DecodingThroughALinkClearsItsMarkWhenAsked) {
  ASSERT_EQ(new_test_document("Other", 1, &other_), 1);
  other_->next = doc_list;
  doc_list = other_;
  ASSERT_EQ(enter("A1", "=Other:B2"), 1);
  ASSERT_GE(doc_->link_count, 1);
  doc_->links[0].flags |= DOC_LINK_RECALC_MARK;
  RefListCursor cursor = reflist_begin(refs_of("A1"));
  RangeRef r{};
  ASSERT_EQ(reflist_next(&cursor, doc_, 0, 0, 0, 1, &r), 1);
  EXPECT_FALSE(doc_->links[0].flags & DOC_LINK_RECALC_MARK);
}

TEST_F(FormulaRefsTest, ANameIsRegisteredOnceForAllItsUsers) {
  LenString name[16], reference[32];
  ASSERT_EQ(name_define(to_pstr("Total", name), to_pstr("A1..A3", reference)), 1);
  for (const char *cell : {"C1", "C2", "C3"}) ASSERT_EQ(enter(cell, "=sum(Total)"), 1);
  std::vector<RangeRef> refs = decode(refs_of("C1"), 0, 0, 2);
  ASSERT_EQ(refs.size(), 1u);
  EXPECT_EQ(refs[0].first_sheet, REFLIST_NAME_SHEET);
  RangeRef range{};
  ASSERT_EQ(scan_formula_refs(&range, doc_, refs[0].last_sheet, 0), 1);
  EXPECT_EQ(range.last_row, 2);
  EXPECT_EQ(doc_->names[refs[0].last_sheet]->usage, 3);
  EXPECT_EQ(dependents("A2"), 1);
  ASSERT_EQ(enter("C1", "0"), 1);
  ASSERT_EQ(enter("C2", "0"), 1);
  EXPECT_EQ(dependents("A2"), 1);
  ASSERT_EQ(enter("C3", "0"), 1);
  EXPECT_EQ(dependents("A2"), 0);
  EXPECT_EQ(doc_->names[refs[0].last_sheet]->usage, 0);
}

TEST_F(FormulaRefsTest, FreeingAListLeavesTheSlotEmpty) {
  ASSERT_EQ(enter("A1", "=B1"), 1);
  CellImage image{};
  cell_unpack(slot("A1"), &image);
  ASSERT_NE(formula_refs(doc_, image.formula), nullptr);
  formula_free_refs(doc_, image.formula);
  EXPECT_EQ(formula_refs(doc_, image.formula), nullptr);
  // Collecting again makes the same list.
  ASSERT_EQ(formula_collect_refs(doc_, image.formula), 1);
  ASSERT_NE(formula_refs(doc_, image.formula), nullptr);
  EXPECT_EQ(formula_refs(doc_, image.formula)->length, 5);
}

}  // namespace
