/*
 * Gives the chart's selections their shared behaviour: comparing, hit testing, showing handles,
 * dragging and formatting. Handle points are computed when first drawn and kept in handlePoints,
 * which HitHandles also reads, until ClearOutline empties them; code that moves an item must
 * therefore clear them. A press runs through SetSelected and, for movable items in layout editing,
 * BeginDrag, which hands the mouse to a drag or resize manager. Moved or SetBounds later turns the
 * pixel change between startBounds and bounds into twips for the section and brings the select
 * manager back.
 */
#include "vt/chart/selection_item.h"

#include <cstdlib>

#include "sheet/draw_object.h"
#include "vt/base/host_hooks.h"
#include "vt/base/status.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_section.h"
#include "vt/chart/select_manager.h"
#include "vt/graphics/backdrop.h"
#include "vt/graphics/display_driver.h"
#include "vt/graphics/render_driver.h"
#include "vt/plot/plot.h"
#include "vt/window/mouse_manager.h"
#include "vt/window/window.h"

VT_ABSTRACT(VtChartItemSelection)

namespace {

// The host's handle looks and its toggling mode.
constexpr int kLookHollowSquare = 0;
constexpr int kLookSolidSquare = 1;
constexpr int kHandleToggle = 1;
// Resolution assumed when a driver reports none.
constexpr int kDefaultDpi = 96;

// Each axis is tested on its own, so the reach around a handle is a square with its edges
// included.
bool near_point(VtPoint2i p, int x, int y) {
  return std::abs(p.x - x) <= kVtHandleTolerance && std::abs(p.y - y) <= kVtHandleTolerance;
}

int sign_of(int64_t v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Keeps the divisions in PixelsToTwips away from zero and negative resolutions.
int positive_dpi(int dpi) { return dpi > 0 ? dpi : kDefaultDpi; }

}  // namespace

// A null chart is never attached and leaves Ok() false, so callers may pass the result of
// GetChart() unchecked and test Ok() before touching the chart.
VtAttachedDrivers::VtAttachedDrivers(VtChart *chart)
    : chart(chart), ok(chart != nullptr && chart->AttachDrivers() == VT_OK) {}

VtAttachedDrivers::~VtAttachedDrivers() {
  if (chart != nullptr) chart->DetachDrivers();
}

// When the drivers cannot be attached, display is left unset, and the destructor then has no mode
// to restore.
VtXorDrawing::VtXorDrawing(VtChart *chart) : attached(chart) {
  if (!attached.Ok()) return;
  display = chart->GetDisplayDriver();
  savedMode = display->GetXorMode();
  inXor = display->SetXorMode(kVtXorMode) != 0;
}

// The body runs before the attached member is destroyed, so the saved mode is restored while the
// drivers are still held.
VtXorDrawing::~VtXorDrawing() {
  if (display != nullptr) display->SetXorMode(savedMode);
}

// Equality needs exactly the same class, which is also what makes the cast for CompareFields
// valid.
bool VtChartItemSelection::IsEqual(const VtObject *other) const {
  if (other == nullptr || other->GetClassInfo() != GetClassInfo()) return false;
  return CompareFields(static_cast<const VtChartItemSelection *>(other)) == 0;
}

// Null sorts before any selection, and class decides before fields do, so CompareFields sees only
// objects whose classes compare equal.
int VtChartItemSelection::Compare(const VtObject *other) const {
  if (other == nullptr) return 1;
  const int byClass = VtClassInfo::Compare(GetClassInfo(), other->GetClassInfo());
  if (byClass != 0 || !other->IsKindOf(&VtChartItemSelection::classInfo)) return byClass;
  return CompareFields(static_cast<const VtChartItemSelection *>(other));
}

// The source must be of this object's own class or one derived from it, so an override that calls
// this first may cast the source to its own type once VT_OK comes back.
int VtChartItemSelection::CopyFrom(const VtObject *source) {
  if (source == nullptr || !source->IsKindOf(GetClassInfo())) return VT_INCOMPATIBLE;
  const auto *other = static_cast<const VtChartItemSelection *>(source);
  CopyState(*other);
  section = other->section;
  tagCode = other->tagCode;
  pointHit = other->pointHit;
  return VT_OK;
}

int VtChartItemSelection::CompareFields(const VtChartItemSelection *other) const {
  return CompareItem(other);
}

// Charts by their creation number, sections by class: both the same in
// every run, where addresses are not.
int VtChartItemSelection::CompareItem(const VtSelection *other) const {
  const auto *them = static_cast<const VtChartItemSelection *>(other);
  const VtChart *mine = GetChart();
  const VtChart *theirs = them->GetChart();
  if (mine != theirs) {
    if (mine == nullptr || theirs == nullptr) return mine == nullptr ? -1 : 1;
    // The unsigned numbers are made signed before subtracting, so that charts 3 and 5 give -2 and
    // thus -1; an unsigned difference would wrap to a huge value.
    return sign_of(static_cast<int64_t>(mine->GetCreationNumber()) -
                   static_cast<int64_t>(theirs->GetCreationNumber()));
  }
  // Only the same section object ends here, but two sections of one class also compare as 0
  // further down. Subclasses add their own fields by overriding CompareFields.
  if (section == them->section) return 0;
  if (section == nullptr || them->section == nullptr) return section == nullptr ? -1 : 1;
  return sign_of(VtClassInfo::Compare(section->GetClassInfo(), them->section->GetClassInfo()));
}

VtChartPlot *VtChartItemSelection::GetPlotSection() const {
  return static_cast<VtChartPlot *>(vt_cast_check(section, &VtChartPlot::classInfo));
}

VtChart *VtChartItemSelection::GetChart() const {
  return static_cast<VtChart *>(vt_cast_check(window, &VtChart::classInfo));
}

void VtChartItemSelection::Deactivate() {
  VtSelection::Deactivate();
  ClearOutline();
}

// Nothing is drawn for a hidden section or without drivers, and handlesShown then keeps its value.
// The highlight setup must come before DrawHandles, because the handle points are computed through
// the driver's transform.
void VtChartItemSelection::ShowHandles() {
  if (section != nullptr && section->IsShown() == 0) return;
  VtChart *chart = GetChart();
  VtXorDrawing drawing(chart);
  if (!drawing.Ok()) return;
  VtRenderDriver *render = chart->GetRenderDriver();
  SetupHighlightDriver(render);
  DrawHandles(render);
  handlesShown = -1;
}

// The points are dropped only after the base has hidden the handles; the next showing computes
// them from the item's current place.
void VtChartItemSelection::HideHandles() {
  VtSelection::HideHandles();
  ClearOutline();
}

int VtChartItemSelection::GetPointerShape() const {
  const VtChart *chart = GetChart();
  if (chart != nullptr && chart->IsLayoutEditing() != 0) return VtSelection::GetPointerShape();
  return VT_POINTER_DEFAULT;
}

int VtChartItemSelection::Open() {
  const VtChart *chart = GetChart();
  if (chart == nullptr || chart->IsLayoutEditing() == 0) return VT_NOT_ENABLED;
  return VtSelection::Open();
}

// The host is told before the selection changes, and only for an extending press. Select is
// virtual, so the subclass's event can still cancel, and its status is returned.
int VtChartItemSelection::SetSelected(bool extend) {
  VtChart *chart = GetChart();
  if (chart == nullptr || chart->IsSelectionEnabled() == 0) return VT_NOT_ENABLED;
  if (extend) vt_host_hooks.chart_glue_on_chart_selected(chart);
  return Select(extend);
}

void VtChartItemSelection::Refresh() { ClearOutline(); }

void VtChartItemSelection::ClearOutline() { handlePoints.Clear(); }

void VtChartItemSelection::DrawDragFeedback(const VtRect2i &rect, VtPoint2i delta) {
  VtSelection::DrawDragFeedback(rect, delta);
  VtChart *chart = GetChart();
  VtXorDrawing drawing(chart);
  if (!drawing.Ok()) return;
  // The dragged rectangle may have been pulled past its opposite edge, so a normalized copy is
  // drawn. In XOR mode, drawing the same outline a second time removes it.
  VtRect2i outline = rect;
  outline.Normalize();
  chart->GetDisplayDriver()->DrawRect(outline, VtBrush::Null, GetHandlePen());
}

bool VtChartItemSelection::HitTest(VtPoint2i point) { return HitHandles(point); }

// Works on the points left by the last DrawHandles, so a selection whose handles were not drawn,
// or were cleared, is never hit. Coordinates are truncated, so a handle at 10.7 is tested at 10.
bool VtChartItemSelection::HitHandles(VtPoint2i point) {
  hitPart = VT_HIT_BODY;
  for (uint32_t i = 0; i < handlePoints.GetCount(); i++) {
    const VtPoint2f h = handlePoints.GetPoint(i);
    if (near_point(point, static_cast<int>(h.x), static_cast<int>(h.y))) {
      hitPart = VT_HIT_MOVE_HANDLE;
      break;
    }
  }
  return hitPart != VT_HIT_BODY;
}

bool VtChartItemSelection::HitParts(VtPoint2i point) {
  VtChart *chart = GetChart();
  // Stays at its default when no drivers can be had; the tests below then run on that rectangle.
  VtRect2i r;
  {
    VtAttachedDrivers attached(chart);
    if (attached.Ok()) r = GetItemRect(chart->GetRenderDriver());
  }
  const int xm = (r.min.x + r.max.x) / 2;
  const int ym = (r.min.y + r.max.y) / 2;
  // Corners before edge midpoints: the first near one wins.
  const struct {
    // Part numbers are 1 top, 2 bottom, 3 right, 4 left, 5 bottom right, 6 bottom left, 7 top
    // right and 8 top left. For a rectangle from (10, 20) to (110, 60) the middles are 60 and 40,
    // so a press at (60, 20) gives 1 and one at (10, 40) gives 4.
    int x, y, part;
  } order[] = {{r.min.x, r.min.y, 8}, {r.min.x, r.max.y, 6}, {r.max.x, r.max.y, 5},
               {r.max.x, r.min.y, 7}, {xm, r.min.y, 1},      {xm, r.max.y, 2},
               {r.min.x, ym, 4},      {r.max.x, ym, 3}};
  hitPart = VT_HIT_BODY;
  for (const auto &candidate : order) {
    if (near_point(point, candidate.x, candidate.y)) {
      hitPart = candidate.part;
      break;
    }
  }
  // A miss also leaves VT_HIT_BODY in hitPart, so the part means something only when this returns
  // true. A point slightly outside the rectangle still counts when it is near a handle.
  return hitPart != VT_HIT_BODY || r.Contains(point);
}

VtRect2i VtChartItemSelection::SectionPixels(VtRenderDriverBase *driver) const {
  if (section == nullptr || driver == nullptr) return VtRect2i();
  const VtRect2f &model = section->GetRect();
  VtRect2f pixels(driver->TransformPoint2(model.min), driver->TransformPoint2(model.max));
  // Model y grows upwards and pixel y downwards, so the transformed corners can come out swapped
  // and are put in order.
  pixels.Normalize();
  return VtRect2iFromFloat(pixels);
}

VtRect2i VtChartItemSelection::GetItemRect(VtRenderDriverBase *driver) {
  return SectionPixels(driver);
}

// Gives the same eight places that HitParts tests, four corners and then four edge middles; a
// change to one must be made in the other, or handles will not be hit where they are seen.
void VtChartItemSelection::ComputeHandlePoints(VtRenderDriverBase *driver, VtPath2i *path) {
  const VtRect2i r = GetItemRect(driver);
  const int xm = (r.min.x + r.max.x) / 2;
  const int ym = (r.min.y + r.max.y) / 2;
  const VtPoint2i points[] = {{r.min.x, r.min.y}, {r.min.x, r.max.y}, {r.max.x, r.max.y},
                              {r.max.x, r.min.y}, {xm, r.min.y},      {xm, r.max.y},
                              {r.min.x, ym},      {r.max.x, ym}};
  for (const VtPoint2i &p : points) path->AddPoint(VtPoint2fFromInt(p));
}

// Points computed outside the section are neither shown nor hit.
void VtChartItemSelection::DrawHandles(VtRenderDriverBase *driver) {
  // Points are computed only when none are kept, so that drawing again toggles the handles at
  // exactly the same places. Without a section nothing is computed here.
  if (handlePoints.GetCount() == 0 && section != nullptr) {
    VtPath2i computed;
    ComputeHandlePoints(driver, &computed);
    const VtRect2f box = VtRect2fFromInt(SectionPixels(driver));
    for (uint32_t i = 0; i < computed.GetCount(); i++)
      if (box.Contains(computed.GetPoint(i))) handlePoints.AddPoint(computed.GetPoint(i));
  }
  for (uint32_t i = 0; i < handlePoints.GetCount(); i++) DrawHandle(handlePoints.GetPoint(i));
}

// A chart whose sheet object is locked shows hollow handles.
void VtChartItemSelection::DrawHandle(VtPoint2f point) {
  if (window == nullptr) return;
  const VtChart *chart = GetChart();
  const DrawObject *object = chart != nullptr ? chart->GetHostObject() : nullptr;
  const bool locked = object != nullptr && (object->flags & OBJECT_LOCKED) != 0;
  // Handle points are relative to the window, while the host draws from its own origin, so the
  // window's origin is added.
  const VtPoint2i at = window->GetOrigin() + VtPoint2iFromFloat(point);
  int32_t box[4];
  vt_host_hooks.draw_selection_handle(at.x, at.y, locked ? kLookHollowSquare : kLookSolidSquare,
                                      kHandleToggle, box);
}

void VtChartItemSelection::SetupHighlightDriver(VtRenderDriverBase *driver) {
  if (section != nullptr && driver != nullptr) section->SetupDriver(*driver);
}

int VtChartItemSelection::BeginDrag() {
  // Subclasses set up their drag data here, before a manager takes over the mouse.
  PrepareDrag();
  // The part found by the last hit test picks the manager, so hitPart must be current. The casts
  // give both branches the common type that the conditional needs.
  VtMouseManager *manager = vt_hit_part_resizes(hitPart)
                                ? static_cast<VtMouseManager *>(vt_resize_manager())
                                : static_cast<VtMouseManager *>(vt_drag_manager());
  if (window == nullptr) return VT_MISSING_PART;
  const int status = window->SetMouseManager(manager);
  // Limits are the whole window, starting at zero and not at the window's origin.
  limits = VtRect2i(VtPoint2i::Zero, window->GetExtent());
  return status;
}

void VtChartItemSelection::MakeSelectManagerCurrent() {
  if (window != nullptr) window->SetMouseManager(vt_ch_select_manager());
}

// There are 1440 twips to the inch, so at 96 dpi a pixel is 15 twips, and a delta of (10, 4) gives
// (150, -60). The sign of y changes because the model's y grows upwards.
VtPoint2f VtChartItemSelection::PixelsToTwips(VtPoint2i delta) {
  VtPoint2i dpi(kDefaultDpi, kDefaultDpi);
  VtChart *chart = GetChart();
  VtAttachedDrivers attached(chart);
  if (attached.Ok()) dpi = chart->GetDisplayDriver()->GetResolution();
  return VtPoint2f(static_cast<float>(delta.x) * 1440.0f / positive_dpi(dpi.x),
                   -static_cast<float>(delta.y) * 1440.0f / positive_dpi(dpi.y));
}

void VtChartItemSelection::Moved() {
  // Comes before the test for movement, so that a press released without moving also gives the
  // mouse back.
  MakeSelectManagerCurrent();
  const VtPoint2i delta = bounds.min - startBounds.min;
  if (section != nullptr && (delta.x != 0 || delta.y != 0)) {
    const VtPoint2f by = PixelsToTwips(delta);
    const VtRect2f &old = section->GetRect();
    // Both corners shift by the same amount, so the size is kept. At 96 dpi a move of 10 pixels
    // right and 4 down adds (150, -60) to each.
    section->SetRect(VtRect2f(old.min + by, old.max + by));
  }
  ClearOutline();
}

// Screen top and bottom are the model's maximum and minimum y, so the
// vertical deltas swap corners and change sign before scaling.
int VtChartItemSelection::SetBounds(const VtRect2f &rect, int changed) {
  if (changed != 0 && section != nullptr) {
    // The -1 cancels the sign change inside PixelsToTwips, so both factors are positive: (15, 15)
    // at 96 dpi.
    const VtPoint2f scale = PixelsToTwips(VtPoint2i(1, -1));
    const VtRect2i &from = startBounds;
    const VtRect2i &to = bounds;
    // If the bottom edge goes from pixel 60 to 64 at 96 dpi, low.y is (60 - 64) * 15 = -60: the
    // model's minimum y drops by 60 twips, and the top stays in place.
    const VtPoint2f low(static_cast<float>(to.min.x - from.min.x) * scale.x,
                        static_cast<float>(from.max.y - to.max.y) * scale.y);
    const VtPoint2f high(static_cast<float>(to.max.x - from.max.x) * scale.x,
                         static_cast<float>(from.min.y - to.min.y) * scale.y);
    const VtRect2f &old = section->GetRect();
    section->SetRect(VtRect2f(old.min + low, old.max + high));
  }
  MakeSelectManagerCurrent();
  VtSelection::SetBounds(rect, changed);
  ClearOutline();
  return VT_OK;
}

// The answer for an item without an identity; CanAddSelection lets such a selection in, and
// GetSelectedItem passes the status on.
int VtChartItemSelection::GetItemId(ChartItemId *) const { return VT_NO_ITEM; }

int VtChartItemSelection::CheckItem() const { return VT_NO_ITEM; }

void VtChartItemSelection::GetDescriptionText(char *out, int size) {
  if (out != nullptr && size > 0) out[0] = '\0';
}

// Takes over the press points, the state and the three rectangles; section, tag code and hit part
// are not touched.
void VtChartItemSelection::CopyPressState(const VtChartItemSelection &them) {
  pressPoint = them.pressPoint;
  previousPoint = them.previousPoint;
  currentPoint = them.currentPoint;
  state = them.state;
  startBounds = them.startBounds;
  lastBounds = them.lastBounds;
  bounds = them.bounds;
}

void VtChartItemSelection::SetPicked() {
  VtChart *chart = GetChart();
  if (chart == nullptr) return;
  chart->SetPickedSelection(this);
  ResetRects();
}

void VtChartItemSelection::ResetRects() {
  VtChart *chart = GetChart();
  VtAttachedDrivers attached(chart);
  if (!attached.Ok()) return;
  bounds = GetItemRect(chart->GetRenderDriver());
  // Equal rectangles mean a zero delta, so Moved leaves the section alone until a drag has changed
  // bounds.
  startBounds = bounds;
}

int VtChartItemSelection::SelectWithEvent(int event, int16_t *record, int cancelField,
                                          bool extend) {
  VtChart *chart = GetChart();
  if (chart == nullptr) return VT_MISSING_PART;
  // Cleared before the event fires, so that only the handler can cancel; the caller's record must
  // reach at least to index cancelField.
  record[cancelField] = 0;
  chart->FireEvent(event, record);
  if (record[cancelField] != 0) return VT_NOTHING_DONE;
  // The base is named explicitly because overrides of Select may end up here, and a virtual call
  // would come straight back to them.
  return VtSelection::Select(extend);
}

int VtChartItemSelection::PressMovable(bool extend) {
  // Named explicitly because overrides of SetSelected call PressMovable, and a virtual call would
  // recurse. When the selection fails or is cancelled, its status is returned and no drag begins.
  const int status = VtChartItemSelection::SetSelected(extend);
  const VtChart *chart = GetChart();
  if (status != VT_OK || chart == nullptr || chart->IsLayoutEditing() == 0) return status;
  return BeginDrag();
}

int VtChartItemSelection::GetItemBackdrop(VtBackdrop *out) {
  if (section == nullptr) return VT_MISSING_PART;
  out->Assign(section->GetBackdropRef());
  return VT_OK;
}

void VtChartItemSelection::SetItemBackdrop(const VtBackdrop &backdrop) {
  if (section != nullptr) section->SetBackdrop(backdrop);
}

// Both ends are virtual, so a subclass that redirects GetItemBackdrop and SetItemBackdrop
// redirects the formatting setters built on this one too. The change is made to a copy and then
// set as a whole; if no backdrop can be read, nothing is set.
template <typename F>
void VtChartItemSelection::ChangeBackdrop(F change) {
  VtBackdrop copy;
  if (GetItemBackdrop(&copy) != VT_OK) return;
  change(copy);
  SetItemBackdrop(copy);
}

void VtChartItemSelection::SetFillColor(const VtColor &color) {
  ChangeBackdrop([&](VtBackdrop &b) { b.fill.brush.foreground = color; });
}
void VtChartItemSelection::SetFillBackColor(const VtColor &color) {
  ChangeBackdrop([&](VtBackdrop &b) { b.fill.brush.background = color; });
}
void VtChartItemSelection::SetFillPattern(int16_t pattern) {
  ChangeBackdrop([&](VtBackdrop &b) { b.fill.brush.pattern = pattern; });
}
void VtChartItemSelection::SetLineColor(const VtColor &color) {
  ChangeBackdrop([&](VtBackdrop &b) { b.frame.pen.colour = color; });
}
void VtChartItemSelection::SetLineBackColor(const VtColor &color) {
  ChangeBackdrop([&](VtBackdrop &b) { b.frame.pen.backColour = color; });
}
void VtChartItemSelection::SetLineWidth(int width) {
  ChangeBackdrop([&](VtBackdrop &b) { b.frame.pen.width = static_cast<float>(width); });
}
void VtChartItemSelection::SetLineValueC(int16_t value) {
  ChangeBackdrop([&](VtBackdrop &b) { b.frame.pen.pattern = value; });
}
// Selector 3 the shadow style, 28 the frame style, 32 the frame's shown
// word; others set the copy back unchanged.
void VtChartItemSelection::SetBackdropValue(int16_t selector, int16_t value) {
  ChangeBackdrop([&](VtBackdrop &b) {
    if (selector == 3) b.shadow.style = value;
    if (selector == 28) b.frame.style = value;
    if (selector == 32) b.frame.shown = value;
  });
}
// Selector 1 sets x, 2 sets y and 3 sets both, so selector 3 with value 40 gives the offset (40,
// 40). Any other selector sets the copy back unchanged.
void VtChartItemSelection::SetShadowOffset(int selector, int value) {
  ChangeBackdrop([&](VtBackdrop &b) {
    if (selector == 1 || selector == 3) b.shadow.offset.x = static_cast<float>(value);
    if (selector == 2 || selector == 3) b.shadow.offset.y = static_cast<float>(value);
  });
}
void VtChartItemSelection::SetShadowColor(const VtColor &color) {
  ChangeBackdrop([&](VtBackdrop &b) { b.shadow.brush.foreground = color; });
}
void VtChartItemSelection::SetShadowBackColor(const VtColor &color) {
  ChangeBackdrop([&](VtBackdrop &b) { b.shadow.brush.background = color; });
}
void VtChartItemSelection::SetShadowPattern(int16_t pattern) {
  ChangeBackdrop([&](VtBackdrop &b) { b.shadow.brush.pattern = pattern; });
}
void VtChartItemSelection::SetShadowValue(int16_t value) {
  ChangeBackdrop([&](VtBackdrop &b) { b.shadow.intensity = value; });
}
