// Where a section goes in the chart's free region, and its drawing.
#include <algorithm>

#include "vt/base/status.h"
#include "vt/chart/chart_section.h"
#include "vt/chart/item_tag.h"
#include "vt/graphics/render_driver_base.h"
#include "vt/window/window.h"

namespace {

// Places a section, arranges its content and draws it. Layout docks the section against the free
// region, or keeps a free one where it stands, and cuts the space used out of that region.
// ArrangeIfNeeded then arranges the content inside the insets, and Draw paints backdrop and
// content according to the pick mode. Two flags steer this, layoutValid and contentValid, with 0
// for stale and -1 for done; Rescale clears both.
bool is_empty(const VtRect2f &r) { return r.max.x <= r.min.x || r.max.y <= r.min.y; }

VtRect2f shrink(const VtRect2f &r, const VtRect2f &insets) {
  return VtRect2f(VtPoint2f(r.min.x + insets.min.x, r.min.y + insets.min.y),
                  VtPoint2f(r.max.x - insets.max.x, r.max.y - insets.max.y));
}

VtRect2f frame_insets(const VtBackdrop &backdrop) {
  return VtRect2fFromInt(backdrop.GetFrameInsets());
}

// The largest strip of `free` around `rect`: below, right, left, above;
// an earlier strip wins a tie. A strip past the free region is empty.
VtRect2f largest_strip(const VtRect2f &free, const VtRect2f &rect) {
  // In a free region 100 by 80, a rectangle from (60, 50) to (100, 80) leaves 50 below, area 5000,
  // and 60 to the left, area 4800, so the strip below wins.
  const float below = std::max(0.0f, rect.min.y - free.min.y);
  const float right = std::max(0.0f, free.max.x - rect.max.x);
  const float left = std::max(0.0f, rect.min.x - free.min.x);
  const float above = std::max(0.0f, free.max.y - rect.max.y);
  const VtRect2f strips[] = {
      VtRect2f(free.min, VtPoint2f(free.max.x, free.min.y + below)),
      VtRect2f(VtPoint2f(free.max.x - right, free.min.y), free.max),
      VtRect2f(free.min, VtPoint2f(free.min.x + left, free.max.y)),
      VtRect2f(VtPoint2f(free.min.x, free.max.y - above), free.max),
  };
  const float areas[] = {free.Width() * below, right * free.Height(), left * free.Height(),
                         free.Width() * above};
  int best = 0;
  for (int i = 1; i < 4; i++) {
    if (areas[i] > areas[best]) best = i;
  }
  return strips[best];
}

// Solid black, no line: the whole rectangle picks the section.
const VtBrush kPickBrush = VtBrush::Solid(VtColor::Black);

}  // namespace

// Spacing applies on all four sides, and the backdrop's frame comes on top of it; an empty
// backdrop adds nothing.
VtRect2f VtChartSection::Insets() const {
  const float s = GetSpacing();
  VtRect2f insets(VtPoint2f(s, s), VtPoint2f(s, s));
  if (backdrop.IsEmpty()) return insets;
  const VtRect2f frame = frame_insets(backdrop);
  return VtRect2f(VtPoint2f(frame.min.x + s, frame.min.y + s),
                  VtPoint2f(frame.max.x + s, frame.max.y + s));
}

VtRect2f VtChartSection::GetContentRect(VtRenderDriverBase &) const {
  return shrink(placement.rect, Insets());
}

// Docks a rectangle of `size` against the free region and takes its strip
// away; the rectangle is then clamped to the inner region.
void VtChartSection::PlaceDocked(const VtRect2f &inner, VtPoint2f size, VtRect2f *free) {
  const int code = placement.position;
  if (code < 0 || code > VT_SECTION_BOTTOM_RIGHT) return;
  const float m = margin;
  const float centreX = (free->min.x + free->max.x - size.x) / 2;
  const float centreY = (free->min.y + free->max.y - size.y) / 2;
  // Left and right are singled out; for the top and bottom codes the remainder gives the column.
  const int column = code == VT_SECTION_LEFT ? 0 : code == VT_SECTION_RIGHT ? 2 : code % 5;
  const float left = column == 0   ? free->min.x + m
                     : column == 1 ? centreX
                                   : free->max.x - m - size.x;
  float bottom = centreY;
  if (code <= VT_SECTION_TOP_RIGHT) bottom = free->max.y - m - size.y;
  if (code >= VT_SECTION_BOTTOM_LEFT) bottom = free->min.y + m;
  VtRect2f rect(VtPoint2f(left, bottom), VtPoint2f(left + size.x, bottom + size.y));
  // The cut uses the rectangle before clamping and takes the margin too. With a free top at 80,
  // margin 2 and height 10, the section spans 68 to 78 and the free top drops to 68.
  if (code <= VT_SECTION_TOP_RIGHT) free->max.y = rect.min.y;
  if (code >= VT_SECTION_BOTTOM_LEFT) free->min.y = rect.max.y;
  if (code == VT_SECTION_LEFT) free->min.x = rect.max.x;
  if (code == VT_SECTION_RIGHT) free->max.x = rect.min.x;
  rect.min.x = std::max(rect.min.x, inner.min.x);
  rect.min.y = std::max(rect.min.y, inner.min.y);
  rect.max.x = std::min(rect.max.x, inner.max.x);
  rect.max.y = std::min(rect.max.y, inner.max.y);
  placement.rect = is_empty(rect) ? VtRect2f() : rect;
}

int VtChartSection::Layout(VtRenderDriverBase &driver, VtRect2f *free, VtChart *chart) {
  if (placement.shown == 0) {
    contentValid = -1;
    layoutValid = -1;
    return VT_OK;
  }
  if (layoutValid == 0) {
    // A free section keeps its rectangle and takes space only where it overlaps the free region.
    if (placement.position == VT_SECTION_FREE) {
      if (placement.rect.Intersects(*free)) *free = largest_strip(*free, placement.rect);
    } else {
      const VtRect2f insets = Insets();
      const float m = margin;
      const VtRect2f inner(VtPoint2f(free->min.x + m, free->min.y + m),
                           VtPoint2f(free->max.x - m, free->max.y - m));
      const VtPoint2f around(insets.min.x + insets.max.x, insets.min.y + insets.max.y);
      const VtPoint2f available(inner.Width() - around.x, inner.Height() - around.y);
      VtPoint2f content;
      const int status = MeasureContent(driver, available, chart, &content);
      // Leaves layoutValid at 0, so the next Layout measures again; nothing has been docked yet.
      if (status != VT_OK) return status;
      PlaceDocked(inner, VtPoint2f(content.x + around.x, content.y + around.y), free);
      // A new rectangle means the content must be arranged again, which ArrangeIfNeeded does
      // below.
      contentValid = 0;
    }
    layoutValid = -1;
  }
  ArrangeIfNeeded(driver, chart);
  return VT_OK;
}

void VtChartSection::ArrangeIfNeeded(VtRenderDriverBase &driver, VtChart *chart) {
  if (contentValid != 0) return;
  if (selection.Get() != nullptr) selection->Refresh();
  const VtRect2f content = GetContentRect(driver);
  // With no room the content is not arranged but still marked done, until something clears the
  // flag again.
  if (!is_empty(content)) ArrangeContent(driver, content, chart);
  contentValid = -1;
}

void VtChartSection::SetupDriver(VtRenderDriverBase &driver) { driver.Disable3D(-1); }

void VtChartSection::Draw(VtRenderDriverBase &driver, VtChart *chart) {
  if (placement.shown == 0) return;
  driver.Disable3D(-1);
  VtChItemTag tag(nullptr, GetTagCode());
  const bool tagged = OpenItemTag(driver, &tag);
  DrawTagged(driver, chart);
  if (tagged) vt_end_item(driver, &tag);
}

void VtChartSection::DrawTagged(VtRenderDriverBase &driver, VtChart *chart) {
  const int mode = driver.GetPickMode();
  // Mode 1 draws only the rectangle, mode 2 only the contents, other modes backdrop and contents.
  if (mode == 1) {
    driver.DrawRectF(placement.rect, kPickBrush, VtPen::Null);
    return;
  }
  if (mode != 2) backdrop.Draw(driver, VtRect2iFromFloat(placement.rect));
  if (is_empty(GetContentRect(driver))) return;
  // The clip leaves out the frame but not the spacing, so contents may run into the spacing
  // without painting over the frame.
  const VtRect2f clip =
      backdrop.IsEmpty() ? placement.rect : shrink(placement.rect, frame_insets(backdrop));
  // Leaving here when the push fails keeps PopClip from removing a clip that was never pushed.
  if (is_empty(clip) || driver.PushClipRectF(clip) != VT_OK) return;
  SetupDriver(driver);
  DrawContents(driver, GetContentRect(driver), chart);
  driver.PopClip();
}

void VtChartSection::SetBackdrop(const VtBackdrop &next) {
  if (backdrop.Differs(next) == 0) return;
  // Has to be asked before Assign makes the two equal.
  const int moved = backdrop.GeometryDiffers(next);
  backdrop.Assign(next);
  VtWindow *window = selection.Get() != nullptr ? selection->GetWindow() : nullptr;
  // With the same geometry a repaint is enough; otherwise, or with no window known, Invalidate is
  // called.
  if (moved == 0 && window != nullptr) {
    window->InvalidateAll();
    return;
  }
  Invalidate();
}

// A free rectangle follows the chart's far edge on each axis.
void VtChartSection::Rescale(const VtRect2f &oldChart, const VtRect2f &newChart) {
  if (placement.position == VT_SECTION_FREE) {
    float *low[] = {&placement.rect.min.x, &placement.rect.min.y};
    float *high[] = {&placement.rect.max.x, &placement.rect.max.y};
    const float oldMin[] = {oldChart.min.x, oldChart.min.y};
    const float oldMax[] = {oldChart.max.x, oldChart.max.y};
    const float newMin[] = {newChart.min.x, newChart.min.y};
    const float newMax[] = {newChart.max.x, newChart.max.y};
    for (int axis = 0; axis < 2; axis++) {
      const float d = newMax[axis] - oldMax[axis];
      const float s = oldMax[axis] - oldMin[axis];
      if (d == 0) continue;
      // Without a positive old extent there is no ratio; the rectangle then runs from 0 to s + d.
      if (s > 0) {
        // Old extent 0 to 100 and new 0 to 150 give r = 0.5, so edges at 20 and 40 move to 30 and
        // 60.
        const float r = d / s;
        *low[axis] += *low[axis] * r;
        *high[axis] = newMin[axis] + (*high[axis] - oldMin[axis]) * (1 + r);
      } else {
        *high[axis] = s + d;
        *low[axis] = 0;
      }
    }
  }
  contentValid = 0;
  layoutValid = 0;
}
