/*
 * Checks how a chart type and a series style lead to a drawing method. A type picks its set
 * through method_table_get, the set turns a style into a method id with ResolveMethodId, and
 * chart_method_create makes an object for an id. ResolveMethodId writes through a reference, so a
 * style that the type does not map leaves the caller's id standing. The last two tests cover the
 * plain VtChartMethod, made from an id or from its class record, which declines the optional
 * features.
 */
#include "vt/plot/method_set.h"

#include <gtest/gtest.h>

#include "vt/base/status.h"
#include "vt/plot/chart_method.h"
#include "vt/tests/vt_fixture.h"

namespace {

class MethodSets : public vt_test::VtTest {};

// The id a type's set gives for a style, starting from `before`.
int resolved(int type, int style, int before) {
  // The starting id matters: it comes back unchanged when the set has no answer for the style.
  // Callers pass 99, which is not among the expected ids, so "left alone" cannot be mistaken for a
  // result.
  int id = before;
  method_table_get(type)->ResolveMethodId(style, id);
  return id;
}

TEST_F(MethodSets, EveryChartTypeHasItsSetWithItsDefault) {
  // Indexed by chart type. Ids may repeat: types 1 and 9 both default to 1, and types 25 and 26
  // both to 34.
  const int defaults[kVtChartTypeCount] = {0,  1,  5,  6,  7,  8,  9,  10, 0,  1,  2,  3,  4, 23,
                                           24, 25, 11, 12, 13, 15, 16, 21, 22, 32, 33, 34, 34};
  for (int type = 0; type < kVtChartTypeCount; type++) {
    // An assertion rather than an expectation, since the next line calls through the pointer.
    ASSERT_NE(method_table_get(type), nullptr) << type;
    EXPECT_EQ(method_table_get(type)->GetDefaultMethodId(), defaults[type]) << type;
  }
  // One step outside either end of the table gives null, so a caller with an unchecked type has to
  // test the result.
  EXPECT_EQ(method_table_get(-1), nullptr);
  EXPECT_EQ(method_table_get(kVtChartTypeCount), nullptr);
}

TEST_F(MethodSets, StyleMinusOneGivesEveryTypeItsDefault) {
  for (int type = 0; type < kVtChartTypeCount; type++) {
    // Starting from 99 shows that the default is really written and not just left over.
    EXPECT_EQ(resolved(type, -1, 99), method_table_get(type)->GetDefaultMethodId()) << type;
  }
}

TEST_F(MethodSets, StylesMapByTypeOrLeaveTheIdAlone) {
  // type, style, id before, id after; 99 marks "left as it was".
  const struct {
    // Types differ in what they do with a style they do not map: style 11 leaves 99 in place for
    // type 8, but gives type 9 its default 1 and type 20 its default 16.
    int type, style, before, after;
  } cases[] = {
      {0, 5, 99, 99},   {0, 3, 99, 0},    {0, 29, 99, 27},  {1, 0, 99, 1},    {1, 31, 99, 28},
      {1, 12, 99, 99},  {10, 4, 99, 2},   {10, 27, 99, 29}, {11, 2, 99, 3},   {11, 30, 99, 30},
      {12, 1, 99, 4},   {12, 28, 99, 31}, {12, 32, 99, 99}, {2, 27, 99, 5},   {3, 0, 99, 6},
      {8, 5, 99, 5},    {8, 13, 99, 5},   {8, 8, 99, 7},    {8, 14, 99, 7},   {8, 10, 99, 9},
      {8, 27, 99, 27},  {8, 2, 99, 0},    {8, 11, 99, 99},  {8, 26, 99, 99},  {9, 5, 99, 6},
      {9, 6, 99, 6},    {9, 7, 99, 8},    {9, 9, 99, 10},   {9, 31, 99, 28},  {9, 11, 99, 1},
      {9, 26, 99, 1},   {18, 6, 99, 13},  {18, 14, 99, 14}, {18, 0, 99, 99},  {18, 9, 99, 99},
      {20, 16, 99, 16}, {20, 19, 99, 19}, {20, 20, 99, 20}, {20, 26, 99, 26}, {20, 0, 99, 1},
      {20, 5, 99, 6},   {20, 27, 99, 28}, {20, 11, 99, 16}, {20, 21, 99, 16}, {20, -1, 99, 16},
      {13, 0, 99, 23},  {14, 5, 99, 24},  {16, 0, 99, 11},  {19, 0, 99, 15},  {25, 0, 99, 34},
      {11, 5, 99, 99},  {11, 14, 99, 99}, {10, 9, 99, 99},  {21, 5, 99, 21},  {21, 2, 99, 21},
      {22, 30, 99, 22}, {17, 6, 99, 12},  {17, 2, 99, 12},  {18, 7, 99, 14},  {18, 2, 99, 99},
      {20, 18, 99, 18}, {20, 2, 99, 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(resolved(c.type, c.style, c.before), c.after)
        << "type " << c.type << " style " << c.style;
  }
}

TEST_F(MethodSets, PlainMethodsAnswerTheBaseContract) {
  // These ids have no class of their own here: some are defaults of types, such as 23 for type 13,
  // while -1, 35 and 1000 lie outside the table of defaults. Each still yields an object, never
  // null.
  for (int id : {23, 24, 25, 32, 33, -1, 35, 1000}) {
    VtChartMethod *method = method_table_get(0)->chart_method_create(id);
    ASSERT_NE(method, nullptr) << id;
    EXPECT_EQ(method->GetRefCount(), 0);
    // The object does not remember the id it was asked for: a request for 23 also reports -1.
    EXPECT_EQ(method->GetMethodId(), -1) << id;
    EXPECT_EQ(method->variant, -1);
    EXPECT_EQ(method->columnCount, 1);
    EXPECT_FALSE(method->SupportsSecondAxis() || method->GetStackFlag1() ||
                 method->GetStackFlag2() || method->HasXValues() || method->IsAuxiliarySeries() ||
                 method->IsStackable() || method->TakesClusterSlot());
    EXPECT_EQ(method->ComputeSeries(nullptr, nullptr, nullptr, 0), VT_NOT_SUPPORTED);
    EXPECT_STREQ(method->GetClassName(), "VtChartMethod");
    // A new object starts at count 0, so this single Release without an AddRef destroys it.
    method->Release();
  }
}

TEST_F(MethodSets, APlainMethodIsMadeByItsClassRecord) {
  const VtClassInfo *record = FindClassInfo("VtChartMethod");
  ASSERT_NE(record, nullptr);
  VtObject *made = record->factory();
  ASSERT_NE(made, nullptr);
  // IsA compares the exact class, so a factory that made a derived object would fail here.
  EXPECT_TRUE(made->IsA(&VtChartMethod::classInfo));
  VtObject *another = made->NewInstance();
  ASSERT_NE(another, nullptr);
  EXPECT_TRUE(another->IsA(&VtChartMethod::classInfo));
  made->Release();
  another->Release();
}

}  // namespace
