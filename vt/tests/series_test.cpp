/*
 * Checks what a series answers after its defaults, setters, chart type and stack have acted on it,
 * how it is copied and stored, and which painter a chart type gets. Most tests take a series from
 * Owned, which has already run SetDefaults, and those about notifications attach a Watcher
 * afterwards, so that only later changes count. In the stacking tests the running totals live in
 * the shared stack and not in the series, so each result depends on the calls before it until a
 * reset. The storage tests load a series from its bytes and expect every shortened copy to fail.
 */
#include "vt/plot/series.h"

#include <gtest/gtest.h>

#include <cstring>

#include "foundation/mem_fault.h"
#include "vt/base/status.h"
#include "vt/plot/stub_plot_painter.h"
#include "vt/plot/surface_desc.h"
#include "vt/tests/vt_fixture.h"

namespace {

class Series : public vt_test::VtTest {};

// Counts what a series tells its observers.
struct Watcher : VtObserverLink {
  int updates = 0;
  int lastWhat = -1;
  const VtClassInfo *lastSender = nullptr;
  // The data is left unread, so one watcher can serve events whatever the length of their record.
  void Update(VtObserverLink *, const VtClassInfo *sender, int what, intptr_t) override {
    updates++;
    lastWhat = what;
    lastSender = sender;
  }
};

// A series with the start-up defaults, owned by the test.
struct Owned {
  VtRef<VtSeries> ref;
  // Adopt takes over the creator's reference, so the series is released when the Owned goes out of
  // scope.
  Owned() {
    ref.Adopt(vt_new<VtSeries>());
    ref->SetDefaults();
  }
  // Like a pointer, a const Owned still gives a series that can be changed.
  VtSeries *operator->() const { return ref.Get(); }
  VtSeries &operator*() const { return *ref.Get(); }
};

TEST_F(Series, ClassesAreRegisteredWithTheirSchemas) {
  const struct {
    const char *name;
    int schema;
  } cases[] = {
      {"VtSeries", 2}, {"VtSeriesStack", 1}, {"VtStubPlotPainter", 1}, {"VtSurfaceDesc", 1}};
  for (const auto &c : cases) {
    VtClassInfo *record = FindClassInfo(c.name);
    ASSERT_NE(record, nullptr) << c.name;
    EXPECT_EQ(record->schemaVersion, c.schema) << c.name;
    VtObjectRef made;
    // The object is made through the record found by name, and its own class name must lead back
    // to the same entry.
    made.Adopt(record->factory());
    ASSERT_NE(made.Get(), nullptr) << c.name;
    EXPECT_STREQ(made->GetClassName(), c.name);
  }
}

TEST_F(Series, DefaultsAreEachTypesDefaultMethod) {
  Owned s;
  for (int type = 0; type < kVtChartTypeCount; type++) {
    EXPECT_EQ(s->GetMethodId(type), method_table_get(type)->GetDefaultMethodId()) << type;
  }
  // The types just below and just past the table answer -1, so a caller can ask with an unchecked
  // type.
  EXPECT_EQ(s->GetMethodId(-1), -1);
  EXPECT_EQ(s->GetMethodId(kVtChartTypeCount), -1);
  EXPECT_EQ(s->GetLabelLeader(), 1);
}

TEST_F(Series, DefaultsPlaceASeriesAtItsIndexAndClearWhatItHeld) {
  Owned s;
  VtRef<VtSeriesStack> stack;
  stack.Adopt(vt_new<VtSeriesStack>());
  // The setters move the series away from its defaults, so the second SetDefaults has something to
  // undo. The index is the one value it keeps: position 9 becomes 3, and the slot and cluster
  // index follow the same 3.
  s->SetIndex(3);
  s->SetPosition(9);
  s->SetStacked(2);
  s->SetHidden(-1);
  s->SetLayoutFlags(3);
  s->SetStack(stack.Get());
  s->SetLabelOffset(VtPoint2i(5, 5));
  EXPECT_EQ(s->SetDefaults(), VT_OK);
  EXPECT_EQ(s->GetPosition(), 3);
  EXPECT_EQ(s->GetSlot(), 3);
  EXPECT_EQ(s->GetClusterIndex(), 3);
  EXPECT_EQ(s->IsStacked(), 0);
  EXPECT_FALSE(s->IsHidden());
  EXPECT_EQ(s->HasLayoutFlagA(), 0);
  EXPECT_EQ(s->GetStack(), nullptr);
  // The count leaves out the creator's reference, which the test still holds, so 0 means that the
  // series has let go of the stack.
  EXPECT_EQ(stack->GetRefCount(), 0);
  EXPECT_EQ(s->GetLabelOffset().x, 0);
  EXPECT_EQ(s->GetBrush().pattern, 1);
  EXPECT_EQ(s->GetLinePen().style, 9);
  EXPECT_EQ(s->GetLinePen().width, 40.0f);
  // Point -1 asks for the default point pen, whose width of 5 is separate from the line pen's 40.
  EXPECT_EQ(s->GetPointPen(-1).width, 5.0f);
}

TEST_F(Series, ChartTypeMakesAMethodAndComputeNeedsOne) {
  Owned s;
  EXPECT_EQ(s->GetMethod(), nullptr);
  EXPECT_EQ(s->GetMethodColumns(), 0);
  EXPECT_EQ(s->AddToAxisRanges(nullptr, nullptr), VT_WRONG_DIRECTION);
  EXPECT_EQ(s->SetChartType(-1), VT_OUT_OF_RANGE);
  EXPECT_EQ(s->SetChartType(kVtChartTypeCount), VT_OUT_OF_RANGE);
  // A refused type leaves the series as it was, here still without a method.
  EXPECT_EQ(s->GetMethod(), nullptr);
  ASSERT_EQ(s->SetChartType(14), VT_OK);  // a 2D pie draws in its painter
  ASSERT_NE(s->GetMethod(), nullptr);
  EXPECT_EQ(s->GetMethod()->GetRefCount(), 0);  // the series' own
  EXPECT_EQ(s->GetMethodColumns(), 1);
  // The plain method cannot compute; its answer is the series' answer.
  EXPECT_EQ(s->AddToAxisRanges(nullptr, nullptr), VT_NOT_SUPPORTED);
  // A bar method without a plot has nothing to feed.
  ASSERT_EQ(s->SetChartType(1), VT_OK);
  // This is the same status as without any method, now given because there is no plot. The status
  // alone does not tell the two cases apart.
  EXPECT_EQ(s->AddToAxisRanges(nullptr, nullptr), VT_WRONG_DIRECTION);
}

// The variant is the current method's: 0 for bars and steps, -1 for
// lines, areas and the plain method of a pie; 0 without a method.
TEST_F(Series, TheMethodVariantIsTheCurrentMethods) {
  Owned s;
  EXPECT_EQ(s->GetMethodVariant(), 0);
  const struct { int type, variant; } cases[] = {{1, 0}, {7, 0}, {3, -1}, {5, -1}, {14, -1}};
  for (const auto &c : cases) {
    // One series runs through all the types, so each answer must come from the method made last
    // and not from an earlier one.
    ASSERT_EQ(s->SetChartType(c.type), VT_OK) << c.type;
    EXPECT_EQ(s->GetMethodVariant(), c.variant) << c.type;
  }
}

TEST_F(Series, StyleChangesNotifyOnlyWhenAnIdChanges) {
  Owned s;
  Watcher w;
  ASSERT_EQ(w.Attach(s.ref.Get()), VT_OK);
  s->SetSeriesStyle(-1);  // every set gives its default: nothing changes
  EXPECT_EQ(w.updates, 0);
  s->SetSeriesStyle(5);  // the 3D combination turns to its line
  EXPECT_EQ(w.updates, 1);
  // The change kind sits above the low byte and the event code in it.
  EXPECT_EQ(w.lastWhat, (kVtSeriesLayout << 8) | VT_SERIES_CHANGED);
  EXPECT_EQ(w.lastSender, &VtSeries::classInfo);
  // Type 8 takes the line style 5 while bar type 0 keeps its 0. The watcher hears one update for
  // the whole call, not one for each type.
  EXPECT_EQ(s->GetMethodId(8), 5);
  EXPECT_EQ(s->GetMethodId(0), 0);  // a bar type leaves a line style alone
  // The ids already stand where style 5 puts them, so the count stays at 1.
  s->SetSeriesStyle(5);
  EXPECT_EQ(w.updates, 1);
  w.Detach(s.ref.Get());
}

TEST_F(Series, EachSetterNotifiesOncePerChange) {
  // The value 1 differs from every default in the table, so the first call has to notify and the
  // second has to be silent. The point label location is set for the series and read through point
  // 3, which has no override and falls back to it.
  const struct {
    const char *name;
    void (*set)(VtSeries &, int);
    int (*get)(const VtSeries &);
  } cases[] = {
      {"position", [](VtSeries &s, int v) { s.SetPosition(v); },
       [](const VtSeries &s) { return s.GetPosition(); }},
      {"stacked", [](VtSeries &s, int v) { s.SetStacked(v); },
       [](const VtSeries &s) { return s.IsStacked(); }},
      {"hidden", [](VtSeries &s, int v) { s.SetHidden(v); },
       [](const VtSeries &s) { return static_cast<int>(s.IsHidden()); }},
      {"legend hidden", [](VtSeries &s, int v) { s.SetLegendHidden(v); },
       [](const VtSeries &s) { return static_cast<int>(s.IsLegendHidden()); }},
      {"label location", [](VtSeries &s, int v) { s.SetLabelLocation(v); },
       [](const VtSeries &s) { return s.GetLabelLocation(); }},
      {"point label location", [](VtSeries &s, int v) { s.SetPointLabelLocation(-1, v); },
       [](const VtSeries &s) { return s.GetPointLabelLocation(3); }},
      {"label offset", [](VtSeries &s, int v) { s.SetLabelOffset(VtPoint2i(v, -v)); },
       [](const VtSeries &s) { return s.GetLabelOffset().x; }},
  };
  for (const auto &c : cases) {
    Owned s;
    Watcher w;
    ASSERT_EQ(w.Attach(s.ref.Get()), VT_OK);
    c.set(*s, 1);
    c.set(*s, 1);
    EXPECT_EQ(w.updates, 1) << c.name;
    EXPECT_EQ(c.get(*s), 1) << c.name;
    w.Detach(s.ref.Get());
  }
}

TEST_F(Series, PointLabelsAndTheSeriesLabelAreApart) {
  Owned s;
  s->SetLabelLocation(7);
  s->SetLabelOffset(VtPoint2i(40, -20));
  // Setting the location for all points with -1 leaves the series label at 7, and the series
  // label's offset does not show up on a point.
  s->SetPointLabelLocation(-1, 2);
  EXPECT_EQ(s->GetLabelLocation(), 7);
  EXPECT_EQ(s->GetPointLabelLocation(0), 2);
  EXPECT_EQ(s->GetPointLabelOffset(0).x, 0);
  EXPECT_EQ(s->GetLabelOffset().y, -20);
  EXPECT_EQ(s->GetLabelLeader(), 1);
  // The defaults differ as well: the series label has leader 1, the point labels 0.
  EXPECT_EQ(s->GetPointLabelLeader(0), 0);
  s->ResetLabelOffsets();
  EXPECT_EQ(s->GetLabelOffset().x, 0);
  EXPECT_EQ(s->GetLabelOffset().y, 0);
}

TEST_F(Series, OrderIsPositionThenStackThenIndex) {
  // position, stacked, index of a and of b; sign of a against b.
  const struct {
    // Later keys count only when the earlier ones are equal. In the second case position 1 comes
    // before 2 although nothing is stacked there against 9. In the fourth the positions match, so
    // stacked 1 comes before 2 despite index 5 against 0.
    int pa, sa, ia, pb, sb, ib, sign;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 2, 9, 0, -1}, {2, 0, 0, 1, 0, 9, 1}, {1, 1, 5, 1, 2, 0, -1},
      {1, 2, 0, 1, 1, 5, 1}, {1, 1, 3, 1, 1, 4, -1}, {1, 1, 4, 1, 1, 3, 1},
  };
  for (const auto &c : cases) {
    Owned a, b;
    a->SetPosition(c.pa);
    a->SetStacked(c.sa);
    a->SetIndex(c.ia);
    b->SetPosition(c.pb);
    b->SetStacked(c.sb);
    b->SetIndex(c.ib);
    const int got = a->Compare(b.ref.Get());
    // Only the sign of the result is relied on: a difference of -3 would become 0 - 1 = -1.
    EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.pa << c.sa << c.ia;
    // Two separate series count as equal here when position, stacking and index all match.
    EXPECT_EQ(a->IsEqual(b.ref.Get()), c.sign == 0);
  }
}

TEST_F(Series, CopyTakesAttributesNotTheMethod) {
  Owned a, b;
  a->SetSeriesStyle(5);
  a->SetPosition(3);
  a->SetHidden(-1);
  a->SetIndex(7);
  ASSERT_EQ(a->SetChartType(1), VT_OK);
  EXPECT_EQ(b->CopyFrom(a.ref.Get()), VT_OK);
  EXPECT_EQ(b->GetMethodId(8), 5);
  EXPECT_EQ(b->GetPosition(), 3);
  EXPECT_TRUE(b->IsHidden());
  EXPECT_EQ(b->GetIndex(), 7);
  // The source had a bar method, but the copy has none until its own SetChartType makes one.
  EXPECT_EQ(b->GetMethod(), nullptr);
  VtRef<VtSurfaceDesc> other;
  other.Adopt(vt_new<VtSurfaceDesc>());
  EXPECT_EQ(b->CopyFrom(other.Get()), VT_INCOMPATIBLE);
}

TEST_F(Series, LayoutFlagsAnswerMinusOneOrZero) {
  const struct {
    // Bit 0 answers as A and bit 1 as B, with -1 for set. Flags of 7 give the same answers as 3,
    // since the third bit belongs to neither.
    int flags, a, b;
  } cases[] = {{0, 0, 0}, {1, -1, 0}, {2, 0, -1}, {3, -1, -1}, {7, -1, -1}};
  for (const auto &c : cases) {
    Owned s;
    s->SetLayoutFlags(c.flags);
    EXPECT_EQ(s->HasLayoutFlagA(), c.a) << c.flags;
    EXPECT_EQ(s->HasLayoutFlagB(), c.b) << c.flags;
  }
}

TEST_F(Series, SeriesOfOneStackAddUpPointByPoint) {
  VtRef<VtSeriesStack> stack;
  stack.Adopt(vt_new<VtSeriesStack>());
  Owned s[3];
  for (Owned &o : s) o->SetStack(stack.Get());
  EXPECT_EQ(stack->GetRefCount(), 3);
  // Holding a stack is not enough to be in it: the answer turns true only once the stack itself is
  // set to stacking.
  EXPECT_FALSE(s[0]->IsInStack());
  stack->SetStacking(true);
  EXPECT_TRUE(s[2]->IsInStack());
  // A reset through one member clears the totals for all of them and returns the number of points
  // made ready.
  ASSERT_EQ(s[0]->ResetStack(2), 2);
  EXPECT_DOUBLE_EQ(s[0]->AccumulateValue(0, 1.5), 1.5);
  // The total of point 0 is shared by the three series: 1.5 + 2 = 3.5, and then 3.5 - 0.5 = 3.
  EXPECT_DOUBLE_EQ(s[1]->AccumulateValue(0, 2), 3.5);
  EXPECT_DOUBLE_EQ(s[2]->AccumulateValue(0, -0.5), 3);
  EXPECT_DOUBLE_EQ(s[2]->AccumulateValue(1, 4), 4);  // points keep their own totals
  // Without this reset the next value would land on the 3 left by the earlier calls and give 5.
  ASSERT_EQ(s[1]->ResetStack(2), 2);
  EXPECT_DOUBLE_EQ(s[1]->AccumulateValue(0, 2), 2);
  ASSERT_EQ(s[1]->ResetStack(0), 0);
  EXPECT_EQ(stack->GetPointCount(), 0);
  Owned lone;
  // A series without a stack gets its value back unchanged, and its reset answers 0 points
  // whatever number is asked for.
  EXPECT_DOUBLE_EQ(lone->AccumulateValue(0, 9), 9);
  EXPECT_EQ(lone->ResetStack(5), 0);
}

TEST_F(Series, AccumulateTotalRunsOneTotalPerIndex) {
  VtRef<VtSeriesStack> stack;
  stack.Adopt(vt_new<VtSeriesStack>());
  const double values[] = {2, -5, 4}, totals[] = {2, -3, 1};
  for (int i = 0; i < 3; i++) {
    double v = values[i];
    // The value goes in and the running total comes out in the same variable: 2, then 2 - 5 = -3,
    // then -3 + 4 = 1.
    stack->AccumulateTotal(0, &v);
    EXPECT_DOUBLE_EQ(v, totals[i]) << i;
  }
}

// Signed stacking keeps negative values on a total of their own.
TEST_F(Series, StackedSegmentsRunFromBaseToTop) {
  VtRef<VtSeriesStack> stack;
  stack.Adopt(vt_new<VtSeriesStack>());
  const struct {
    double value, low, high;
  } ordered[] = {{3, 0, 3}, {-2, -2, 0}, {4, 3, 7}, {-1, -3, -2}};
  for (const auto &c : ordered) {
    double low = -99, high = -99;
    stack->AccumulateOrdered(2, c.value, &low, &high);
    EXPECT_DOUBLE_EQ(low, c.low) << c.value;
    EXPECT_DOUBLE_EQ(high, c.high) << c.value;
  }
  // Index 10 of an empty stack makes entries up to it; the rest stay
  // empty until used, and Reset fills them with zeros.
  VtRef<VtSeriesStack> fresh;
  fresh.Adopt(vt_new<VtSeriesStack>());
  double v = 1, top = 0;
  fresh->Accumulate(10, &v, nullptr, &top);
  // Entries run from 0 to the index used, so index 10 makes 11 of them.
  EXPECT_EQ(fresh->GetPointCount(), 11);
  // The reset cuts the 11 entries to 4, which leaves index 3 as the last one for the call below.
  EXPECT_EQ(fresh->Reset(4), 4);
  v = -2;
  fresh->Accumulate(3, &v, nullptr, &top);  // no base: negative values join the positive total
  EXPECT_DOUBLE_EQ(top, -2);
  double base = 7;
  fresh->Accumulate(-1, &v, &base, &top);  // no entry: the value passes through
  EXPECT_DOUBLE_EQ(base, -2);
  EXPECT_DOUBLE_EQ(top, -2);
}

TEST_F(Series, AStackWithoutMemoryPassesTheValueThrough) {
  VtRef<VtSeriesStack> stack;
  stack.Adopt(vt_new<VtSeriesStack>());
  double v = 5, base = -1, top = -1;
  // Armed after the stack exists, so the failure falls on the entries needed for index 3 and not
  // on the stack itself.
  mem_fault_arm(1, false);
  stack->Accumulate(3, &v, &base, &top);
  EXPECT_EQ(mem_fault_disarm(), 1);
  EXPECT_DOUBLE_EQ(base, 5);
  EXPECT_DOUBLE_EQ(top, 5);
  double w = 2;
  // A total that had kept the 5 would give 7 here.
  stack->AccumulateTotal(3, &w);  // the totals stayed 0
  EXPECT_DOUBLE_EQ(w, 2);
}

// What a series holds comes back from its stored form, and is stored
// again byte for byte; the load notifies no one.
TEST_F(Series, ASeriesRoundTripsItsStoredForm) {
  Owned s;
  s->SetPosition(3);
  s->SetStacked(1);
  s->SetHidden(-1);
  s->SetLegendHidden(-1);
  s->SetSecondAxis(-1);
  s->SetLabelLocation(7);
  s->SetLabelOffset(VtPoint2i(5, -6));
  s->SetPointLabelLocation(-1, 2);
  s->SetBrush(VtBrush::Solid(VtColor(10, 20, 30)));
  // Position 3, index 4, slot 2 and cluster index 1 all differ, so a load that mixed up two of
  // them would be noticed.
  s->SetIndex(4);
  s->SetSlot(2);
  s->SetClusterIndex(1);
  s->SetBarSides(6);
  s->SetBarTaper(0.5f);
  VtMarker marker;
  marker.symbol = 3;
  s->SetMarker(-1, marker);
  VtRef<VtSeries> loaded;
  loaded.Adopt(static_cast<VtSeries *>(reload(s.ref.Get(), &VtSeries::classInfo)));
  ASSERT_NE(loaded.Get(), nullptr);
  EXPECT_EQ(loaded->GetPosition(), 3);
  EXPECT_EQ(loaded->IsStacked(), 1);
  EXPECT_TRUE(loaded->IsHidden());
  EXPECT_TRUE(loaded->IsLegendHidden());
  EXPECT_EQ(loaded->GetLabelLocation(), 7);
  EXPECT_EQ(loaded->GetLabelOffset(), VtPoint2i(5, -6));
  EXPECT_EQ(loaded->GetPointLabelLocation(0), 2);
  EXPECT_TRUE(loaded->GetBrush().IsSame(s->GetBrush()));
  EXPECT_EQ(loaded->GetIndex(), 4);
  EXPECT_EQ(loaded->GetSlot(), 2);
  EXPECT_EQ(loaded->GetClusterIndex(), 1);
  EXPECT_EQ(loaded->GetLabelLeader(), 1);
  EXPECT_EQ(loaded->GetBarSides(), 6);
  EXPECT_EQ(loaded->GetBarTaper(), 0.5f);
  // The marker was set for the series with -1. Point 0 has no record, so it answers that stored
  // default.
  EXPECT_EQ(loaded->GetPointMarker(0).symbol, 3);
  for (int type = 0; type < kVtChartTypeCount; type++)
    EXPECT_EQ(loaded->GetMethodId(type), s->GetMethodId(type)) << type;
  EXPECT_TRUE(loaded->IsEqual(s.ref.Get()));
  // The method is not stored: the chart's type makes it again.
  EXPECT_EQ(loaded->GetMethod(), nullptr);
}

TEST_F(Series, EveryCutOfAStoredSeriesFailsItsLoad) {
  Owned s;
  // With point records, overrides and a label override's backdrop.
  ASSERT_EQ(s->SetPointOffset(1, 0.5f), VT_OK);
  ASSERT_EQ(s->SetPointBrush(2, VtBrush::Solid(VtColor(1, 2, 3))), VT_OK);
  VtRef<VtBackdrop> backdrop;
  backdrop.Adopt(vt_new<VtBackdrop>());
  ASSERT_EQ(s->SetPointLabelBackdrop(2, backdrop.Get()), VT_OK);
  const vt_test::Bytes bytes = store(s.ref.Get());
  // Runs from no bytes at all to one byte short of the full form, which is left out because it is
  // a valid series.
  for (size_t cut = 0; cut < bytes.size(); cut++) {
    // Starts as VT_OK, so the load has to report the failure itself. It must also return no
    // object, not one filled up to the cut.
    int status = VT_OK;
    VtObjectRef loaded;
    loaded.Adopt(load(vt_test::Bytes(bytes.begin(), bytes.begin() + static_cast<long>(cut)),
                      &VtSeries::classInfo, &status));
    EXPECT_NE(status, VT_OK) << cut;
    EXPECT_EQ(loaded.Get(), nullptr) << cut;
  }
}

TEST_F(Series, ASurfaceDescriptionRoundTripsEmpty) {
  VtRef<VtSurfaceDesc> desc;
  desc.Adopt(vt_new<VtSurfaceDesc>());
  // Starts at -1, so the VT_OK expected below can only have been written by the store.
  int status = -1;
  const vt_test::Bytes bytes = store(desc.Get(), &status);
  ASSERT_EQ(status, VT_OK);
  VtObjectRef loaded;
  loaded.Adopt(load(bytes, &VtSurfaceDesc::classInfo, &status));
  ASSERT_EQ(status, VT_OK);
  ASSERT_NE(loaded.Get(), nullptr);
  EXPECT_TRUE(loaded->IsA(&VtSurfaceDesc::classInfo));
  // An equal type could still hide a lost field, so the loaded object is stored again and its
  // bytes are compared with the first ones.
  EXPECT_EQ(store(loaded.Get()), bytes);
}

TEST_F(Series, StubPaintersKnowTheirTypeAndDrawAsTold) {
  // type, drawn in 3D; other types have no painter.
  const struct {
    int type;
    bool is3d;
  } cases[] = {{0, true},   {1, false},  {8, true},   {9, false},  {13, true},
               {14, false}, {15, true},  {16, false}, {20, false}, {22, true},
               {23, true},  {24, false}, {25, true},  {26, true}};
  for (const auto &c : cases) {
    VtRef<VtStubPlotPainter> painter;
    painter.Adopt(VtStubPlotPainter::CreateForType(c.type));
    ASSERT_NE(painter.Get(), nullptr) << c.type;
    EXPECT_EQ(painter->GetChartType(), c.type);
    EXPECT_EQ(painter->Is3D(), c.is3d) << c.type;
    EXPECT_TRUE(painter->CanDraw(nullptr));
    // CanDraw follows this switch, which is on in a new painter. It is asked with a null argument
    // both times.
    painter->SetCanDraw(false);
    EXPECT_FALSE(painter->CanDraw(nullptr));
  }
  // Types below and past the table give no painter, so a caller has to check for null.
  EXPECT_EQ(VtStubPlotPainter::CreateForType(-1), nullptr);
  EXPECT_EQ(VtStubPlotPainter::CreateForType(kVtChartTypeCount), nullptr);
}

}  // namespace
