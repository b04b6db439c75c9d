// The data element base: drawing order (and its tie by creation), the
// stack links, the drawing passes over a stack, label coordinates and
// the base point asked of the element below.
#include "vt/plot/data_element.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vt/base/array.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/lib/btree.h"
#include "vt/plot/series.h"
#include "vt/plot/series_stack.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

// An element that writes down which of its passes ran.
class TracedElement : public VtDataElement {
 public:
  // The trace is borrowed and shared by the elements of a test, so it records the order of the
  // passes across a whole stack.
  TracedElement(std::vector<std::string> *trace, std::string name, VtSeries *series, int point,
                float depth, float order)
      : VtDataElement(nullptr, series, point, depth, order), log(trace), tag(std::move(name)) {}

  // The passes only write their names down. Which of them run, and for which element, is still
  // decided by the base class, and that is what the tests look at.
  void DrawShape(VtRenderDriverBase &) override { log->push_back(tag + " shape"); }
  void DrawLines(VtRenderDriverBase &) override { log->push_back(tag + " lines"); }
  void DrawLabel(VtRenderDriverBase &, int) override { log->push_back(tag + " label"); }
  // The answer carries the element's own point index in x and the point asked for in y, so a test
  // can tell both who answered and what was asked.
  bool GetTopPoint(int point, VtPoint2f *out) const override {
    *out = VtPoint2f(static_cast<float>(GetPointIndex()), static_cast<float>(point));
    return true;
  }
  void SetLabelPass(int pass) { labelPass = pass; }

 private:
  std::vector<std::string> *log;
  std::string tag;
};

// Three series share position 0 and one stack, with levels 0 to 2 from the bottom up. Elements are
// made through add, which links them to those already in the list, so the lower ones must be added
// first.
class DataElementTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    stack.Adopt(vt_new<VtSeriesStack>());
    stack->SetStacking(true);
    for (int k = 0; k < 3; k++) {
      VtSeries *s = vt_new<VtSeries>();
      s->SetIndex(k);
      s->SetDefaults();
      s->SetPosition(0);
      s->SetStacked(k);
      s->SetStack(stack.Get());
      ASSERT_EQ(list.SetAt(k, s), VT_OK);
      s->Release();  // the array holds the only reference now
    }
  }
  VtSeries *series(int k) const { return static_cast<VtSeries *>(list.GetAt(k)); }

  // A new element in the element list (which holds it), linked first.
  TracedElement *add(const std::string &name, int k, int point, float depth = 0, float order = 0) {
    auto *e = vt_new<TracedElement>(&trace, name, series(k), point, depth, order);
    // Linking looks for the elements below among those added so far, so it has to see the list
    // before this element joins it.
    e->LinkToStack(list, elements);
    elements.AddObject(e);
    // The list holds the element from here on, and the returned pointer is good as long as it
    // stays there.
    e->Release();
    return e;
  }

  VtRef<VtSeriesStack> stack;
  VtArray list;
  VtBtree elements;
  std::vector<std::string> trace;
};

// The keys are tried in turn, and the first that differs decides. In the third case the order
// values 0 and 3 would put b first, as in the second, but point -1 takes that key out of the
// comparison.
TEST_F(DataElementTest, DrawingOrderGoesByDepthOrderStackAndPosition) {
  // a against b: -1 draws a first.
  struct Side {
    float depth, order;
    int point, level, position;
  };
  const struct {
    Side a, b;
    int expected;
    const char *why;
  } cases[] = {
      {{9, 0, 0, 0, 0}, {5, 0, 0, 0, 0}, -1, "the farther row first"},
      {{5, 0, 0, 0, 0}, {5, 3, 0, 0, 0}, 1, "then the farther element"},
      {{5, 0, -1, 0, 0}, {5, 3, 0, 0, 0}, -1, "a whole-series element skips the order value"},
      {{5, 3, 0, 1, 0}, {5, 3, 0, 2, 0}, -1, "lower stack members first"},
      {{5, 3, 0, 1, 2}, {5, 3, 0, 1, 1}, -1, "then the higher position"},
  };
  for (const auto &c : cases) {
    VtRef<VtSeries> sa, sb;
    sa.Adopt(vt_new<VtSeries>());
    sb.Adopt(vt_new<VtSeries>());
    sa->SetStacked(c.a.level);
    sa->SetPosition(c.a.position);
    sb->SetStacked(c.b.level);
    sb->SetPosition(c.b.position);
    VtRef<VtDataElement> a, b;
    a.Adopt(vt_new<VtDataElement>(nullptr, sa.Get(), c.a.point, c.a.depth, c.a.order));
    b.Adopt(vt_new<VtDataElement>(nullptr, sb.Get(), c.b.point, c.b.depth, c.b.order));
    EXPECT_EQ(a->Compare(b.Get()), c.expected) << c.why;
    // Swapping the sides must flip the sign, or a sorted list could not rely on the comparison.
    EXPECT_EQ(b->Compare(a.Get()), -c.expected) << c.why;
  }
}

TEST_F(DataElementTest, TiesGoByCreationWhereverTheElementsLie) {
  // Equal in every key: the element made first draws first, whichever
  // way round they enter the list.
  for (bool older_first : {true, false}) {
    VtRef<VtDataElement> older, newer;
    older.Adopt(vt_new<VtDataElement>(nullptr, series(0), 0, 1, 1));
    newer.Adopt(vt_new<VtDataElement>(nullptr, series(0), 0, 1, 1));
    EXPECT_EQ(older->Compare(newer.Get()), -1);
    EXPECT_EQ(newer->Compare(older.Get()), 1);
    // Only an element compared with itself gives 0, so the tree keeps both of two elements with
    // equal keys.
    EXPECT_EQ(older->Compare(older.Get()), 0);
    VtBtree sorted;
    ASSERT_EQ(sorted.AddObject(older_first ? older.Get() : newer.Get()), VT_OK);
    ASSERT_EQ(sorted.AddObject(older_first ? newer.Get() : older.Get()), VT_OK);
    VtPosition at = nullptr;
    EXPECT_EQ(sorted.GetFirst(&at), older.Get());
    EXPECT_EQ(sorted.GetNext(&at), newer.Get());
  }
}

TEST_F(DataElementTest, DataElementsDrawAfterTheBaseAndAnswerOneKind) {
  VtRef<VtDataElement> data;
  data.Adopt(vt_new<VtDataElement>(nullptr, series(0), 0, 1, 1));
  VtRef<VtBaseElement> base;
  base.Adopt(vt_new<VtBaseElement>());
  EXPECT_EQ(data->Compare(base.Get()), 1);
  EXPECT_EQ(base->Compare(data.Get()), -1);
  // The traced class has no class info of its own, so it answers as VtDataElement, and NewInstance
  // makes a plain VtDataElement.
  TracedElement traced(&trace, "t", series(0), 0, 0, 0);
  EXPECT_TRUE(traced.IsA(&VtDataElement::classInfo));
  EXPECT_EQ(traced.GetClassInfo(), &VtDataElement::classInfo);
  // A source of the right class is refused as not supported, one of another class as incompatible.
  EXPECT_EQ(traced.CopyFrom(data.Get()), VT_NOT_SUPPORTED);
  EXPECT_EQ(traced.CopyFrom(base.Get()), VT_INCOMPATIBLE);
  VtRef<VtObject> made;
  made.Adopt(traced.NewInstance());
  EXPECT_STREQ(made->GetClassName(), "VtDataElement");
}

TEST_F(DataElementTest, AnElementAdoptsTheHighestVisibleSeriesBelowIt) {
  TracedElement *a0 = add("a", 0, 0);
  TracedElement *b0 = add("b", 1, 0);
  TracedElement *c0 = add("c", 2, 0);
  // Flags answer -1 for true and 0 for false.
  EXPECT_EQ(a0->IsStacked(), -1) << "others share its position";
  EXPECT_EQ(a0->GetStackedElements().GetCount(), 0) << "level 0 adopts nothing";
  EXPECT_EQ(b0->GetStackedElements().GetCount(), 1);
  EXPECT_EQ(a0->IsStackTop(), 0);
  EXPECT_EQ(b0->IsStackTop(), 0);
  EXPECT_EQ(c0->IsStackTop(), -1);
  VtPosition at = nullptr;
  // Only the series directly below is adopted: c holds b, and b in turn holds a.
  EXPECT_EQ(c0->GetStackedElements().GetFirst(&at), b0);

  // With the middle series hidden the top one stands on the lowest.
  series(1)->SetHidden(1);
  // The hidden middle series is passed over, so the search goes on to series 0, which has an
  // element at point 0 only.
  TracedElement *c1 = add("c", 2, 1);
  TracedElement *c2 = add("c", 2, -1);
  EXPECT_EQ(c1->GetStackedElements().GetCount(), 0) << "no bar of the lowest at point 1";
  at = nullptr;
  EXPECT_EQ(c2->GetStackedElements().GetFirst(&at), a0) << "a whole-series element adopts all";
  EXPECT_EQ(c2->GetStackedElements().GetCount(), 1);
}

TEST_F(DataElementTest, ASeriesOutsideAStackLinksNothing) {
  add("a", 0, 0);
  series(1)->SetPosition(5);
  TracedElement *b = add("b", 1, 0);
  // add has linked it already; this second call is there for its return value. Position 5 is
  // shared with no other series.
  EXPECT_EQ(b->LinkToStack(list, elements), 0);
  EXPECT_EQ(b->IsStacked(), 0);
  stack->SetStacking(false);
  // Series 0 still shares this position, so only the switched-off stacking keeps the element from
  // linking.
  TracedElement *c = add("c", 2, 0);
  EXPECT_EQ(c->IsStacked(), 0) << "a stack of one does not stack";
}

TEST_F(DataElementTest, TheStackTopDrawsItsStacksLinesAndLabels) {
  // Only this label is moved to pass 0; b and c keep the pass they were made with, -1.
  add("a", 0, 0)->SetLabelPass(0);
  add("b", 1, 0);
  TracedElement *top = add("c", 2, 0);
  // Of the shapes the top draws just its own, but it walks the whole stack from the bottom up for
  // the lines and then again for the labels.
  top->Draw(driver, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"c shape", "a lines", "b lines", "c lines", "b label",
                                             "c label"}))
      << "labels of pass -1 only";
  trace.clear();
  top->DrawLabels(driver, 0, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"a label"}));
  trace.clear();
  // Hiding the middle series after linking silences its lines and label, yet the walk still goes
  // through it to a below.
  series(1)->SetHidden(1);
  top->Draw(driver, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"c shape", "a lines", "c lines", "c label"}))
      << "a hidden series draws nothing";
}

TEST_F(DataElementTest, AChildDrawsNothingOfTheStackAndAHiddenSeriesNoShape) {
  TracedElement *a = add("a", 0, 0);
  add("b", 1, 0);
  // Lines and labels are left to the top of the stack, so they are not drawn twice when each
  // element is drawn in turn.
  a->Draw(driver, 0);
  EXPECT_EQ(trace, (std::vector<std::string>{"a shape"}));
  trace.clear();
  series(0)->SetHidden(1);
  a->Draw(driver, 0);
  EXPECT_TRUE(trace.empty());
}

TEST_F(DataElementTest, TheBasePointIsTheTopOfTheElementBelow) {
  // Series 0 gets one element for the whole series and one for point 4, and both become children
  // of b, which covers its whole series.
  add("a", 0, -1);
  add("a", 0, 4);
  TracedElement *whole = add("b", 1, -1);
  VtPoint2f at;
  ASSERT_TRUE(whole->GetBasePoint(3, &at));
  // x = -1 shows that the whole-series child answered, not the one at point 4, and y = 3 that the
  // question was passed on unchanged.
  EXPECT_EQ(at, VtPoint2f(-1, 3)) << "the child for the whole series";
  TracedElement *one = add("c", 2, 4);
  ASSERT_TRUE(one->GetBasePoint(4, &at));
  EXPECT_EQ(at, VtPoint2f(-1, 4)) << "the first child";
  // An element of the lowest series has nothing below it and so no base point to give.
  TracedElement *lone = add("d", 0, 7);
  EXPECT_FALSE(lone->GetBasePoint(7, &at));
}

TEST_F(DataElementTest, LabelCoordinatesFollowThePositionCode) {
  // Spacing 50 (the block's margin); a label 40 wide and 20 high.
  const VtPoint2f size(40, 20);
  // The gap is the spacing plus the label's size along the value axis. Code 1 gives 400 + 50 + 20
  // = 470 beyond the end, code 2 gives 400 - 50 - 20 = 330 inside it, code 3 the middle and code 4
  // gives 0 + 50 + 20 = 70 from the base. A horizontal label counts its width, 400 + 50 + 40 =
  // 490, and an end below the base turns the signs round.
  const struct {
    int code;
    float base, end;
    int horizontal;
    float expected;
  } cases[] = {
      {1, 0, 400, 0, 470},   {2, 0, 400, 0, 330},   {5, 0, 400, 0, 330},  {3, 0, 400, 0, 200},
      {4, 0, 400, 0, 70},    {6, 0, 400, 0, 470},   {1, 0, 400, -1, 490}, {1, 0, -400, 0, -470},
      {4, 0, -400, -1, -90}, {1, 100, 100, 0, 170},  // equal ends take the gap as it is
  };
  VtDataElement element(nullptr, series(0), 0, 0, 0);
  for (const auto &c : cases) {
    // The code is set for point -1, the whole series, and the element at point 0 takes it from
    // there.
    series(0)->SetPointLabelLocation(-1, c.code);
    EXPECT_FLOAT_EQ(element.GetLabelCoordinate(size, c.base, c.end, c.horizontal, 0), c.expected)
        << "code " << c.code << " from " << c.base << " to " << c.end;
  }
}

}  // namespace
}  // namespace vt_test
