// A chart section: one rectangular part of a chart (title, footnote,
// legend, plot) with a shown flag, a docking place along the chart's
// edges or a free rectangle, a margin, a spacing and a backdrop around a
// content that the derived class measures, arranges and draws. The chart
// lays its sections out one after another, each taking its place from the
// region the earlier ones left free, and hears every change that moves
// them as change code 32.
//
// Stored form: short margin, short spacing, the placement (short version
// 1, int shown, the rectangle as four doubles, short position), the
// backdrop as an object reference, then the VtObject part.
#ifndef VORLA_VT_CHART_CHART_SECTION_H
#define VORLA_VT_CHART_CHART_SECTION_H

#include <cstdint>

#include "vt/base/archive.h"
#include "vt/base/geometry.h"
#include "vt/base/object.h"
#include "vt/graphics/backdrop.h"
#include "vt/lib/observer.h"
#include "vt/window/selection.h"

class VtChart;
class VtChItemTag;
class VtRenderDriverBase;
class VtWindow;

// Docking places, for a chart region whose y axis points up.
enum VtSectionPosition : int {
  VT_SECTION_TOP_LEFT = 0,
  VT_SECTION_TOP = 1,
  VT_SECTION_TOP_RIGHT = 2,
  VT_SECTION_LEFT = 3,
  VT_SECTION_RIGHT = 4,
  VT_SECTION_BOTTOM_LEFT = 5,
  VT_SECTION_BOTTOM = 6,
  VT_SECTION_BOTTOM_RIGHT = 7,
  VT_SECTION_FREE = 8,  // a rectangle set by SetRect or a mouse move
};

// The change code of everything that moves or resizes a section.
constexpr int16_t VT_SECTION_LAYOUT_CHANGED = 32;
constexpr int VT_SECTION_TAG = 20144;

// Shown flag, position and rectangle (chart units).
class VtSectionPlacement {
 public:
  VtSectionPlacement() = default;
  VtSectionPlacement(const VtSectionPlacement &) = default;
  VtSectionPlacement &operator=(const VtSectionPlacement &) = default;
  virtual ~VtSectionPlacement() = default;

  // A version of 2 or more is refused with 1108, the placement unread.
  virtual int Read(VtArchive &archive);
  virtual int Write(VtArchive &archive) const;
  bool IsSame(const VtSectionPlacement &other) const {
    return shown == other.shown && position == other.position && rect == other.rect;
  }

  int32_t shown = -1;  // any nonzero value: shown
  int32_t position = VT_SECTION_TOP;
  VtRect2f rect;
};

class VtChartSection : public VtObject, public VtObserverLink {
  VT_CLASS(VtChartSection)

 public:
  VtChartSection();
  ~VtChartSection() override;

  int ReadContents(VtArchive &archive, int schema) override;
  int WriteContents(VtArchive &archive) override;
  // Same class and CompareSection 0.
  bool IsEqual(const VtObject *other) const override;
  int Compare(const VtObject *other) const override;
  // Margin, spacing, placement, both flags and backdrop of any section;
  // 1114 for another class. The selection is not copied.
  int CopyFrom(const VtObject *source) override;
  bool IsPersistent() const override { return true; }
  // A null sender stands for the section's own class.
  void Notify(int what, intptr_t data, const VtClassInfo *sender) override;

  virtual int CompareSection(const VtChartSection *other) const;
  virtual VtSelection *CreateSelection();
  virtual void DrawContents(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart);
  // The plot clears its elements here.
  virtual void ClearLayout(VtChart *chart);
  virtual int16_t GetSpacing() const { return spacing; }
  virtual void ArrangeContent(VtRenderDriverBase &driver, const VtRect2f &content, VtChart *chart);
  // The size the content takes of `available`; the base takes it all.
  virtual int MeasureContent(VtRenderDriverBase &driver, VtPoint2f available, VtChart *chart,
                             VtPoint2f *size);
  // The title, footnote, legend and plot tell their observers.
  virtual void SectionChanged(int16_t change);
  virtual void Draw(VtRenderDriverBase &driver, VtChart *chart);
  virtual int GetTagCode() const { return VT_SECTION_TAG; }
  // The selection made for `window`: 0, or 1100 when none can be made.
  virtual int AttachSelection(VtWindow *window);
  // Takes its place in `free` and leaves the rest there; the measure
  // status.
  virtual int Layout(VtRenderDriverBase &driver, VtRect2f *free, VtChart *chart);
  virtual void SetupDriver(VtRenderDriverBase &driver);
  virtual void SetBackdrop(const VtBackdrop &next);
  // The shown flag stays. 0.
  virtual int SetDefaults();

  void SetShown(int value);
  int IsShown() const { return placement.shown; }
  void SetPosition(int value);
  int GetPosition() const { return placement.position; }
  // At the left, the right or in a free rectangle.
  bool IsVerticalPosition() const {
    return placement.position == VT_SECTION_LEFT || placement.position == VT_SECTION_RIGHT ||
           placement.position == VT_SECTION_FREE;
  }
  void SetMargin(int16_t value);
  int16_t GetMargin() const { return margin; }
  void SetSpacing(int16_t value);
  void SetRect(const VtRect2f &rect);
  const VtRect2f &GetRect() const { return placement.rect; }
  void SetPlacement(const VtSectionPlacement &next);
  const VtSectionPlacement &GetPlacement() const { return placement; }
  VtBackdrop &GetBackdropRef() { return backdrop; }
  const VtBackdrop &GetBackdropRef() const { return backdrop; }
  // Scales a free rectangle from the old chart rectangle to the new one;
  // every section lays itself out again.
  void Rescale(const VtRect2f &oldChart, const VtRect2f &newChart);
  // 1 after ClearLayout when a flag is clear, else 0.
  int NeedsLayout(VtChart *chart);
  int IsLayoutValid() const { return layoutValid; }
  void SetLayoutValid(int value) { layoutValid = value; }
  int IsContentValid() const { return contentValid; }
  void SetContentValid(int value) { contentValid = value; }
  VtSelection *GetSelection() const { return selection.Get(); }
  void ActivateSelection();
  // Names the section's selection in the tag and opens it on the driver;
  // false (nothing opened) without a selection.
  bool OpenItemTag(VtRenderDriverBase &driver, VtChItemTag *tag);
  // The rectangle less the backdrop's room and the spacing.
  VtRect2f GetContentRect(VtRenderDriverBase &driver) const;

 protected:
  // Both flags clear, then SectionChanged(32).
  void Invalidate();
  // For defaults that have already told the observers.
  void SetPlacementQuietly(int position, int shown) {
    placement.position = position;
    placement.shown = shown;
  }

 private:
  // min: left and bottom, max: right and top.
  VtRect2f Insets() const;
  void PlaceDocked(const VtRect2f &inner, VtPoint2f size, VtRect2f *free);
  void ArrangeIfNeeded(VtRenderDriverBase &driver, VtChart *chart);
  // Draw's work inside the section's item tag.
  void DrawTagged(VtRenderDriverBase &driver, VtChart *chart);

  int16_t margin = 120;
  int16_t spacing = 120;
  VtSectionPlacement placement;
  VtBackdrop backdrop;
  int32_t contentValid = 0;
  int32_t layoutValid = 0;
  VtRef<VtSelection> selection;
};

#endif
