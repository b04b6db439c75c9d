// The chart's element list: base, axis and data elements in drawing
// order, and the plot painter drawing them.
#include "vt/chart/chart_element.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/hooks.h"
#include "vt/base/status.h"
#include "vt/chart/axis.h"
#include "vt/chart/chart.h"
#include "vt/lib/btree.h"
#include "vt/plot/plot.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/tests/render_fixture.h"

namespace vt_test {
namespace {

// Stands in for a series' data element: any chart element that is
// neither a base nor an axis. Writes what it is asked into a log.
class LoggedElement : public VtChartElement {
 public:
  // The log is borrowed, so it must outlive the element. The clip answer is what BeginClip hands
  // back to the painter; anything but VT_OK plays an element that refuses its clip.
  LoggedElement(std::string elementName, std::vector<std::string> *callLog, float order = 0.0f,
                int clip = VT_OK)
      : VtChartElement(order), name(std::move(elementName)), calls(callLog), clipAnswer(clip) {}
  // A data element's side of the kinds' order mirrors the base's and the
  // axes'.
  int Compare(const VtObject *other) const override {
    // Bases and axes hold the rule for their place against data, so the question is turned round
    // and the answer negated. Both directions then agree by construction, which a sorted list
    // needs.
    if (other->IsA(&VtBaseElement::classInfo) || other->IsA(&VtAxisElement::classInfo)) {
      return -other->Compare(this);
    }
    return VtChartElement::Compare(other);
  }
  // The entry is written before the answer is given, so a refused clip still shows in the log. A
  // refusal is read from the "draw" and "end" entries that do not follow it.
  int BeginClip(VtRenderDriverBase &, VtChartPlot *) override {
    calls->push_back("clip " + name);
    return clipAnswer;
  }
  void Draw(VtRenderDriverBase &, int) override { calls->push_back("draw " + name); }
  void EndClip(VtRenderDriverBase &, VtChartPlot *) override { calls->push_back("end " + name); }
  void DrawLabels(VtRenderDriverBase &, int pass, int) override {
    calls->push_back("labels " + name + " " + std::to_string(pass));
  }

  std::string name;
  std::vector<std::string> *calls;
  int clipAnswer;
};

// Holds one axis per id and a list sorted by the elements' own Compare. Tests set the axes up
// through axis(), insert through add() and read the outcome with order() or position().
class ChartElementTest : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The array is indexed by the axis id itself, so the highest id, VT_AXIS_Y2, has to stay below
    // the array's size of 5.
    for (int id = VT_AXIS_X; id <= VT_AXIS_Y2; id++) {
      axes[id].Adopt(vt_new<VtAxis>());
      axes[id]->Attach(nullptr, id);
    }
  }

  // Facing answer and whether the axis is marked by a user crossing.
  VtAxis *axis(int id, int facing, bool marked = false) {
    // There is one axis per id and it is changed in place. A second call with the same id
    // therefore also alters the axis that earlier elements were made with.
    axes[id]->SetLabelsFacing(facing);
    axes[id]->SetCrossesSet(marked ? -1 : 0);
    return axes[id].Get();
  }
  // Adds the element to the list, which then holds the only reference.
  template <typename T>
  T *add(T *element) {
    // The creation reference is given back once the list has its own. The returned pointer is good
    // only until the list drops the element, for example in RemoveAll.
    EXPECT_EQ(list.AddObject(element), VT_OK);
    element->Release();
    return element;
  }
  std::vector<const VtObject *> order() const {
    std::vector<const VtObject *> out;
    VtPosition at = nullptr;
    for (VtObject *o = list.GetFirst(&at); o != nullptr; o = list.GetNext(&at)) out.push_back(o);
    return out;
  }
  // An object that is not in the list gets the list's size, one past the last real position.
  int position(const VtObject *o) const {
    const auto all = order();
    return static_cast<int>(std::find(all.begin(), all.end(), o) - all.begin());
  }

  // Members are destroyed in reverse order, so the list and its elements go before the axes those
  // elements were made with.
  VtRef<VtAxis> axes[5];
  VtBtree list;
  std::vector<std::string> calls;
};

// The whole order here is Y axis element, floor, X axis element, data. The Y axis answers 0 to the
// facing test and the X axis -1.
TEST_F(ChartElementTest, TheFloorDrawsBeforeAxesWhoseLabelsFaceAwayAndAfterTheOthers) {
  // A facing test that answered non-zero puts the floor first.
  auto *base = add(vt_new<VtBaseElement>());
  auto *away = add(vt_new<VtAxisElement>(axis(VT_AXIS_X, -1), 0, 0.0f));
  auto *toward = add(vt_new<VtAxisElement>(axis(VT_AXIS_Y, 0), 0, 0.0f));
  auto *data = add(vt_new<LoggedElement>("data", &calls));
  EXPECT_LT(position(toward), position(base));
  EXPECT_LT(position(base), position(away));
  EXPECT_LT(position(base), position(data));
  // The answers are checked as exactly -1 and 1, not just by sign, and from both sides, so neither
  // class can disagree with the other about the same pair.
  EXPECT_EQ(base->Compare(away), -1);
  EXPECT_EQ(away->Compare(base), 1);
  EXPECT_EQ(base->Compare(toward), 1);
  EXPECT_EQ(toward->Compare(base), -1);
}

// An axis element comes after data only when its facing answer is non-zero and it is marked as
// well. Facing 1 without the mark gives -1, and so does the mark with facing 0.
TEST_F(ChartElementTest, AxesAgainstDataByFacingAndMark) {
  struct Case {
    int facing;
    bool marked;
    int axisFirst;  // the axis element's answer against the data element
  } cases[] = {
      {0, false, -1},
      {0, true, -1},
      {1, false, -1},
      {1, true, 1},
      // A true answer of -1 counts as 1.
      {-1, false, -1},
      {-1, true, 1},
  };
  for (const Case &c : cases) {
    VtRef<VtAxisElement> a;
    a.Adopt(vt_new<VtAxisElement>(axis(VT_AXIS_Y, c.facing, c.marked), 0, 0.0f));
    VtRef<LoggedElement> d;
    d.Adopt(vt_new<LoggedElement>("data", &calls));
    EXPECT_EQ(a->Compare(d.Get()), c.axisFirst) << c.facing << " " << c.marked;
  }
}

// The rules apply in turn: different facing decides first, then a mark on just one of two axes
// answering 1, then the id. With X and Y both marked the marks cancel out, and the id rule,
// reversed for X, gives 1.
TEST_F(ChartElementTest, AxesAmongThemselves) {
  struct Case {
    int idA, facingA;
    bool markedA;
    int idB, facingB;
    bool markedB;
    int answer;
  } cases[] = {
      // Facing alike: by id, reversed when one is the X axis.
      {VT_AXIS_Y, 0, false, VT_AXIS_Y2, 0, false, -1},
      {VT_AXIS_Y2, 0, false, VT_AXIS_Z, 0, false, 1},
      {VT_AXIS_X, 0, false, VT_AXIS_Y, 0, false, 1},
      {VT_AXIS_Z, -1, false, VT_AXIS_X, -1, false, -1},
      // Both answering 1: the one marked alone comes after.
      {VT_AXIS_Y, 1, true, VT_AXIS_Y2, 1, false, 1},
      {VT_AXIS_Y, 1, false, VT_AXIS_Y2, 1, true, -1},
      {VT_AXIS_X, 1, true, VT_AXIS_Y, 1, true, 1},
      // Facing differently: by the facing answers.
      {VT_AXIS_Y, -1, false, VT_AXIS_X, 0, false, 1},
      {VT_AXIS_X, 1, false, VT_AXIS_Y, 0, false, 1},
  };
  // The two ids of a case always differ, so setting up the second axis leaves the first untouched.
  // Negating the expected answer covers the opposite direction.
  for (const Case &c : cases) {
    VtRef<VtAxisElement> a, b;
    a.Adopt(vt_new<VtAxisElement>(axis(c.idA, c.facingA, c.markedA), 0, 0.0f));
    b.Adopt(vt_new<VtAxisElement>(axis(c.idB, c.facingB, c.markedB), 0, 0.0f));
    EXPECT_EQ(a->Compare(b.Get()), c.answer) << c.idA << " against " << c.idB;
    EXPECT_EQ(b->Compare(a.Get()), -c.answer) << c.idB << " against " << c.idA;
  }
}

TEST_F(ChartElementTest, EveryMixOfKindsSortsIntoOneConsistentOrder) {
  // Every facing answer and mark on each of the four axes, three elements
  // of each at different depths, among a base and data: each pair in
  // list order must compare below 0. A cycle among the rules breaks that.
  const int settings[][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {-1, 0}, {-1, 1}};
  // The number is read as four base-6 digits, one per axis, lowest digit first. Combination 8 is 1
  // * 6 + 2: the X axis takes settings[2], {1, 0}, the next id settings[1], {0, 1}, and the other
  // two settings[0].
  for (int combination = 0; combination < 6 * 6 * 6 * 6; combination++) {
    add(vt_new<VtBaseElement>());
    for (int id = VT_AXIS_X, rest = combination; id <= VT_AXIS_Y2; id++, rest /= 6) {
      const int *s = settings[rest % 6];
      VtAxis *a = axis(id, s[0], s[1] != 0);
      for (int depth = 0; depth < 3; depth++) {
        // The order values are id, id + 2 and id + 4 modulo 5, so they differ within an axis and
        // do not simply rise with insertion. An id of 2 gives 2, 4 and 1.
        add(vt_new<VtAxisElement>(a, 0, static_cast<float>((depth * 7 + id) % 5)));
      }
    }
    for (int i = 0; i < 3; i++) add(vt_new<LoggedElement>("data", &calls, static_cast<float>(i)));
    const auto all = order();
    // One base, four axes with three elements each, and three data elements make 16.
    ASSERT_EQ(all.size(), 16u);
    for (size_t i = 0; i < all.size(); i++) {
      // Every pair is compared, not just neighbours: with a cycle among the rules, each neighbour
      // could look right while elements further apart contradict the list.
      for (size_t j = i + 1; j < all.size(); j++) {
        ASSERT_LT(all[i]->Compare(all[j]), 0) << combination << ": " << i << " " << j;
        ASSERT_GT(all[j]->Compare(all[i]), 0) << combination << ": " << j << " " << i;
      }
    }
    // The list must be empty before the next round changes the axes, because the elements' order
    // depends on those settings and a list sorted under the old ones would no longer match them.
    list.RemoveAll();
  }
}

// Both axis elements share the Y axis, so facing, mark and id cannot separate them and the order
// value decides: 500 before 10. The data elements follow the same rule, 2 before 1, behind the
// axis elements.
TEST_F(ChartElementTest, TheGreaterOrderValueFirstAndOneAxisByOrder) {
  auto *near = add(vt_new<VtAxisElement>(axis(VT_AXIS_Y, 0), 0, 10.0f));
  auto *far = add(vt_new<VtAxisElement>(axis(VT_AXIS_Y, 0), 0, 500.0f));
  auto *dataNear = add(vt_new<LoggedElement>("near", &calls, 1.0f));
  auto *dataFar = add(vt_new<LoggedElement>("far", &calls, 2.0f));
  EXPECT_EQ(order(), (std::vector<const VtObject *>{far, near, dataFar, dataNear}));
}

TEST_F(ChartElementTest, EqualOrdersKeepOneOrderWhateverTheInsertion) {
  // Made in one sequence, added in several: the list comes out the same,
  // the newest first, and no two elements compare equal.
  std::vector<VtChartElement *> made;
  for (int i = 0; i < 40; i++) {
    made.push_back(i % 2 == 0 ? static_cast<VtChartElement *>(
                                    vt_new<VtAxisElement>(axis(VT_AXIS_Z, 0), 0, 0.0f))
                              : vt_new<LoggedElement>("d", &calls));
  }
  // RemoveAll drops the list's references, and without this extra one the pointers in made would
  // dangle after the first round.
  for (VtChartElement *e : made) e->AddRef();  // kept over the lists' removals
  std::vector<VtChartElement *> expected;
  // Even indexes are axis elements, which precede data at facing 0. Within each kind the later
  // made comes first, so the list runs 38, 36 down to 0, then 39, 37 down to 1.
  for (int i = 38; i >= 0; i -= 2) expected.push_back(made[i]);
  for (int i = 39; i >= 1; i -= 2) expected.push_back(made[i]);
  for (int round = 0; round < 3; round++) {
    std::vector<VtChartElement *> insertion = made;
    if (round == 1) std::reverse(insertion.begin(), insertion.end());
    if (round == 2) std::rotate(insertion.begin(), insertion.begin() + 17, insertion.end());
    for (VtChartElement *e : insertion) ASSERT_EQ(list.AddObject(e), VT_OK);
    ASSERT_EQ(list.GetCount(), 40);
    const auto got = order();
    EXPECT_TRUE(std::equal(got.begin(), got.end(), expected.begin())) << "round " << round;
    list.RemoveAll();
  }
  for (size_t i = 0; i < made.size(); i++) {
    EXPECT_EQ(made[i]->Compare(made[i]), 0);
    EXPECT_TRUE(made[i]->IsEqual(made[i]));
    if (i > 0) {
      EXPECT_FALSE(made[i]->IsEqual(made[i - 1]));
    }
  }
  // The first loop returns the reference added above, the second the one from creation, which
  // frees the elements.
  for (VtChartElement *e : made) e->Release();
  for (VtChartElement *e : made) e->Release();
}

TEST_F(ChartElementTest, ClassesAndCopies) {
  VtRef<VtAxisElement> a;
  a.Adopt(vt_new<VtAxisElement>(axis(VT_AXIS_X, 0), 7, 0.0f));
  VtRef<VtBaseElement> base;
  base.Adopt(vt_new<VtBaseElement>());
  VtAxis plainAxis;
  // The source's class is checked before anything else: a source of the right class is answered
  // with "not supported", one of another class with "incompatible".
  EXPECT_EQ(a->CopyFrom(a.Get()), VT_NOT_SUPPORTED);
  EXPECT_EQ(a->CopyFrom(base.Get()), VT_INCOMPATIBLE);
  EXPECT_EQ(base->CopyFrom(base.Get()), VT_NOT_SUPPORTED);
  EXPECT_EQ(base->CopyFrom(&plainAxis), VT_INCOMPATIBLE);
  EXPECT_FALSE(a->IsPersistent());
  EXPECT_EQ(a->Clone(), nullptr);  // copying is not supported
  // Against other objects the classes' order, both ways.
  EXPECT_EQ(a->Compare(&plainAxis), -plainAxis.Compare(a.Get()));
  EXPECT_NE(base->Compare(&plainAxis), 0);
  // Every axis element's name makes a plain axis element.
  for (const char *name :
       {"VtAxisElement", "VtAxisLineElement", "VtAxisLabelElement", "VtAxisTitleElement"}) {
    VtClassInfo *record = FindClassInfo(name);
    ASSERT_NE(record, nullptr) << name;
    // The factory returns an object the caller owns, hence the Release at the end of each round.
    VtObject *made = record->factory();
    ASSERT_NE(made, nullptr) << name;
    EXPECT_EQ(made->GetClassInfo(), &VtAxisElement::classInfo) << name;
    EXPECT_TRUE(made->IsKindOf(&VtChartElement::classInfo)) << name;
    made->Release();
  }
  VtAxisLineElement line(axis(VT_AXIS_X, 0), VtBox3f(), 0.0f);
  EXPECT_EQ(line.GetClassInfo(), &VtAxisElement::classInfo) << "a part answers as its kind";
  EXPECT_EQ(FindClassInfo("VtChartElement")->factory, nullptr);
}

// Draws through the chart's own element list, not the list of the base fixture, and reads the
// sequence of calls from the shared log.
class ElementDrawTest : public ChartElementTest {
 protected:
  void SetUp() override {
    ChartElementTest::SetUp();
    chart.Adopt(vt_new<VtChart>());
    plot.Adopt(vt_new<VtChartPlot>());
    painter = VtStubPlotPainter::CreateForType(1);
    ASSERT_NE(painter, nullptr);
  }
  void TearDown() override {
    // The elements go first, while the painter, plot and axes they were made with still exist.
    chart->GetElementList()->RemoveAll();
    painter->Release();
    plot.Reset();
    chart.Reset();
    ChartElementTest::TearDown();
  }
  LoggedElement *element(const char *name, float order, int clip = VT_OK) {
    auto *e = vt_new<LoggedElement>(name, &calls, order, clip);
    EXPECT_EQ(chart->GetElementList()->AddObject(e), VT_OK);
    e->Release();
    return e;
  }

  VtRef<VtChart> chart;
  VtRef<VtChartPlot> plot;
  VtChartPlotPainter *painter = nullptr;
};

// All shapes come before any label. The element that refuses its clip gets neither Draw nor
// EndClip, yet its labels are still drawn in its place in the order.
TEST_F(ElementDrawTest, ShapesInOrderThenLabelsOfPassZero) {
  element("near", 1.0f);
  element("far", 2.0f);
  element("clipped", 1.5f, VT_NOT_SUPPORTED);
  painter->DrawElements(driver, VtRect2f(), plot.Get(), chart.Get());
  EXPECT_EQ(calls, (std::vector<std::string>{"clip far", "draw far", "end far", "clip clipped",
                                             "clip near", "draw near", "end near", "labels far 0",
                                             "labels clipped 0", "labels near 0"}));
}

// An axis element that writes its drawing into the log.
class LoggedAxisElement : public VtAxisElement {
 public:
  LoggedAxisElement(VtAxis *axis, std::vector<std::string> *callLog)
      : VtAxisElement(axis, 0, 0.0f), calls(callLog) {}
  void Draw(VtRenderDriverBase &, int) override { calls->push_back("draw axis"); }
  std::vector<std::string> *calls;
};

// Both conditions are needed to hide the axis element: chart type 23 and a shown setting of 0. The
// painter stays the one made for type 1, so the decision follows the chart and plot at drawing
// time.
TEST_F(ElementDrawTest, ASurfaceWhosePlotHidesItsAxesDrawsNoAxisElement) {
  struct Case {
    int chartType, axesShown;
    bool drawn;
  } cases[] = {{23, 0, false}, {23, -1, true}, {1, 0, true}};
  for (const Case &c : cases) {
    calls.clear();
    chart->GetElementList()->RemoveAll();
    chart->SetChartType(c.chartType);
    plot->SetSurfaceAxesShown(c.axesShown);
    auto *e = vt_new<LoggedAxisElement>(axis(VT_AXIS_X, 0), &calls);
    ASSERT_EQ(chart->GetElementList()->AddObject(e), VT_OK);
    e->Release();
    element("data", 0.0f);
    painter->DrawElements(driver, VtRect2f(), plot.Get(), chart.Get());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw axis"), c.drawn ? 1 : 0)
        << c.chartType << " " << c.axesShown;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "draw data"), 1);
  }
}

// The lambda installed as the poll hook captures nothing, so the flag it reads has to live at
// namespace scope.
bool user_interrupted = false;

// Asks the host to report an interrupt once it has drawn.
class InterruptingElement : public LoggedElement {
 public:
  using LoggedElement::LoggedElement;
  void Draw(VtRenderDriverBase &driver, int mode) override {
    LoggedElement::Draw(driver, mode);
    user_interrupted = true;
  }
};

TEST_F(ElementDrawTest, AUserInterruptStopsTheDrawing) {
  // The hooks are global, so they are kept here and put back after drawing; otherwise later tests
  // would go on polling this flag, which the drawing leaves true.
  const FoundationHooks saved = foundation_hooks;
  foundation_hooks.poll_interrupt = [] { return user_interrupted; };
  user_interrupted = false;
  auto *first = vt_new<InterruptingElement>("first", &calls, 2.0f);
  ASSERT_EQ(chart->GetElementList()->AddObject(first), VT_OK);
  first->Release();
  element("second", 1.0f);
  painter->DrawElements(driver, VtRect2f(), plot.Get(), chart.Get());
  foundation_hooks = saved;
  // The interrupted element still gets its EndClip, so no clip stays open. The second element is
  // never begun and the label pass does not run.
  EXPECT_EQ(calls, (std::vector<std::string>{"clip first", "draw first", "end first"}));
}

// A painter whose backdrop (floor and walls) writes into the log.
class FloorPainter : public VtStubPlotPainter {
 public:
  explicit FloorPainter(std::vector<std::string> *callLog) : calls(callLog) {}
  void DrawBackdrop(VtRenderDriverBase &, const VtRect2f &, VtChartPlot *) override {
    calls->push_back("floor");
  }
  std::vector<std::string> *calls;
};

TEST_F(ElementDrawTest, TheBaseElementOfThePainterDrawsThePlotsFloor) {
  auto *floor = vt_new<FloorPainter>(&calls);
  // The plot keeps its own reference, which is why floor can still be used after the Release
  // below.
  ASSERT_EQ(plot->SetPainter(chart.Get(), floor), VT_OK);
  floor->Release();
  VtChartElement *base = floor->CreateBaseElement(chart.Get(), plot.Get());
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(base->IsA(&VtBaseElement::classInfo));
  // A count of 0 stands for the single reference the caller holds, given back below once the list
  // has the element.
  EXPECT_EQ(base->GetRefCount(), 0);
  ASSERT_EQ(chart->GetElementList()->AddObject(base), VT_OK);
  base->Release();
  element("data", 5.0f);
  // The base draws first although the data element has an order value of 5: kind is decided before
  // order values are looked at.
  floor->DrawElements(driver, VtRect2f(), plot.Get(), chart.Get());
  EXPECT_EQ(calls, (std::vector<std::string>{"floor", "clip data", "draw data", "end data",
                                             "labels data 0"}));
}

}  // namespace
}  // namespace vt_test
