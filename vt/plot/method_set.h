// Method sets: one per chart type, giving the type its default method id
// and turning a series' generic style into the type's method id. The
// chart library's start-up enters one set per chart type in the method
// table, from one explicit list; the sets live to the end of the run.
#ifndef VORLA_VT_PLOT_METHOD_SET_H
#define VORLA_VT_PLOT_METHOD_SET_H

#include "vt/plot/chart_method.h"

// Chart type codes run 0..26.
constexpr int kVtChartTypeCount = 27;

class VtChartMethodSet {
 public:
  VtChartMethodSet() = default;
  VtChartMethodSet(const VtChartMethodSet &) = delete;
  VtChartMethodSet &operator=(const VtChartMethodSet &) = delete;
  virtual ~VtChartMethodSet() = default;

  virtual int GetDefaultMethodId() const { return -1; }
  // The type's method id for the style; the base gives its default
  // whatever the style.
  virtual void ResolveMethodId(int style, int &methodId) const;

  // A new method for the id (count 0), a plain one for an id without a
  // drawing method of its own; null when memory runs out. The set itself
  // is not consulted.
  VtChartMethod *chart_method_create(int methodId) const;
};

// A type with one usable method: the base mapping with its own default.
class VtSingleMethodSet : public VtChartMethodSet {
 public:
  explicit VtSingleMethodSet(int id) : defaultId(id) {}
  int GetDefaultMethodId() const override { return defaultId; }

 private:
  int defaultId;
};

// Bar types: styles 0..4 and -1 give the one-value bar of the kind, 27..31
// its two-value bar; other styles leave the id as it was.
class VtBarMethodSet : public VtSingleMethodSet {
 public:
  VtBarMethodSet(int id, int twoValueId) : VtSingleMethodSet(id), twoValue(twoValueId) {}
  void ResolveMethodId(int style, int &methodId) const override;

 private:
  int twoValue;
};

// 3D combination: each style family gives its 3D method, -1 the bar, other
// styles leave the id as it was.
class VtCombo3dMethodSet : public VtSingleMethodSet {
 public:
  VtCombo3dMethodSet() : VtSingleMethodSet(0) {}
  void ResolveMethodId(int style, int &methodId) const override;
};

// 2D combination: each style family gives its 2D method, every other
// style the default.
class VtCombo2dMethodSet : public VtSingleMethodSet {
 public:
  explicit VtCombo2dMethodSet(int id = 1) : VtSingleMethodSet(id) {}
  void ResolveMethodId(int style, int &methodId) const override;
};

// High-low keeps its own family's styles (16..20) and dates (26); the rest
// map as the 2D combination's with 16 for the default.
class VtHiLoMethodSet : public VtCombo2dMethodSet {
 public:
  VtHiLoMethodSet() : VtCombo2dMethodSet(16) {}
  void ResolveMethodId(int style, int &methodId) const override;
};

// Radar: line styles and -1 give the radar line, area styles the radar
// area, other styles leave the id as it was.
class VtRadarMethodSet : public VtSingleMethodSet {
 public:
  VtRadarMethodSet() : VtSingleMethodSet(13) {}
  void ResolveMethodId(int style, int &methodId) const override;
};

// Enters the set in the method table under the chart type (0..26).
void method_table_register(VtChartMethodSet *set, int chartType);
// The set of the chart type, or null for a type outside 0..26 or none.
VtChartMethodSet *method_table_get(int chartType);

#endif
