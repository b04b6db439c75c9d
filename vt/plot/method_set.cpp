/*
 * Turns a chart type and a series style into a drawing method. A table holds one method set per
 * chart type; the set resolves the style to a method id, and chart_method_create builds the method
 * for that id. Some resolvers leave the id untouched for a style they do not know, so the caller
 * has to put a usable id in it beforehand. The table is shared by the whole program and has no
 * lock of its own.
 */
#include "vt/plot/method_set.h"

#include "vt/base/vt_memory.h"
#include "vt/plot/area_method.h"
#include "vt/plot/bar_method.h"
#include "vt/plot/bubble_method.h"
#include "vt/plot/hilo_method.h"
#include "vt/plot/line_method.h"
#include "vt/plot/polar_method.h"
#include "vt/plot/step_method.h"
#include "vt/plot/xy_method.h"
#include "vt/plot/xyz_method.h"

namespace {

// Entries are null until registered. The table only borrows the sets, so each must outlive its use
// here.
VtChartMethodSet *method_table[kVtChartTypeCount] = {};

bool in_range(int value, int low, int high) { return value >= low && value <= high; }

// Ids of one dimension's families, for the combination types.
struct MethodFamily {
  int bar, line, area, step, twoValueBar;
};
// The values follow the field order of MethodFamily, so moving a field there means moving its
// number here.
constexpr MethodFamily kFamily3d = {0, 5, 7, 9, 27};
constexpr MethodFamily kFamily2d = {1, 6, 8, 10, 28};

// The family's id for the style, or -1 for a style of no family.
int family_method(const MethodFamily &family, int style) {
  // Style 13 gives the line id, which is 5 in the 3D family and 6 in the 2D one.
  if (in_range(style, 0, 4)) return family.bar;
  if (style == 5 || style == 6 || style == 13) return family.line;
  if (style == 7 || style == 8 || style == 14) return family.area;
  if (style == 9 || style == 10) return family.step;
  if (in_range(style, 27, 31)) return family.twoValueBar;
  // 0 is a real id, that of the 3D bars, so failure needs a negative value.
  return -1;
}

}  // namespace

void VtChartMethodSet::ResolveMethodId(int, int &methodId) const {
  methodId = GetDefaultMethodId();
}

VtChartMethod *VtChartMethodSet::chart_method_create(int methodId) const {
  // Ids whose drawing methods are not built yet give a plain method.
  if (bar_method_is_bar(methodId)) return bar_method_create(methodId);
  if (methodId == 15) return vt_new<VtBubble2dMethod>();
  if (methodId >= 16 && methodId <= 20) return hilo_method_create(methodId);
  if (line_method_is_line(methodId)) return line_method_create(methodId);
  if (area_method_is_area(methodId)) return area_method_create(methodId);
  if (step_method_is_step(methodId)) return step_method_create(methodId);
  if (methodId == 11) return vt_new<VtXYMethod>();
  if (methodId == 34) return xyz_method_create(methodId);
  if (polar_method_is_polar(methodId)) return polar_method_create(methodId);
  return vt_new<VtChartMethod>();
}

void VtBarMethodSet::ResolveMethodId(int style, int &methodId) const {
  // Any other style leaves methodId as the caller set it.
  if (in_range(style, 0, 4) || style == -1) methodId = GetDefaultMethodId();
  if (in_range(style, 27, 31)) methodId = twoValue;
}

void VtCombo3dMethodSet::ResolveMethodId(int style, int &methodId) const {
  const int id = style == -1 ? GetDefaultMethodId() : family_method(kFamily3d, style);
  // A style of no family keeps the caller's id here, while the 2D set falls back to its default.
  if (id >= 0) methodId = id;
}

void VtCombo2dMethodSet::ResolveMethodId(int style, int &methodId) const {
  const int id = family_method(kFamily2d, style);
  methodId = id >= 0 ? id : GetDefaultMethodId();
}

void VtHiLoMethodSet::ResolveMethodId(int style, int &methodId) const {
  if (in_range(style, 16, 20) || style == 26) {
    // For these styles the style number is itself the method id.
    methodId = style;
    return;
  }
  VtCombo2dMethodSet::ResolveMethodId(style, methodId);
}

void VtRadarMethodSet::ResolveMethodId(int style, int &methodId) const {
  if (style == 5 || style == 6 || style == 13 || style == -1) methodId = 13;
  if (style == 7 || style == 8 || style == 14) methodId = 14;
}

void method_table_register(VtChartMethodSet *set, int chartType) {
  // A type out of range is ignored without notice, and a second set for the same type replaces the
  // first.
  if (in_range(chartType, 0, kVtChartTypeCount - 1)) method_table[chartType] = set;
}

VtChartMethodSet *method_table_get(int chartType) {
  // Null means either a type out of range or one with no set registered.
  return in_range(chartType, 0, kVtChartTypeCount - 1) ? method_table[chartType] : nullptr;
}
