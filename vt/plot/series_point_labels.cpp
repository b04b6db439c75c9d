// The labels of a series' points: the series' settings hold for every
// point without a label override; a point's label block takes the looks
// of its override or of the series' template.
#include <charconv>

#include "data/messages.h"
#include "vt/base/status.h"
#include "vt/base/vt_memory.h"
#include "vt/chart/chart.h"
#include "vt/chart/chart_data_source.h"
#include "vt/plot/chart_method.h"
#include "vt/plot/series.h"

namespace {

constexpr int kMessageLimit = 128;

// Content flags of a point label's text, in the order they are joined.
enum : int { kValueText = 1, kPercentText = 2, kSeriesNameText = 4, kCategoryText = 8 };

// fraction x 100 with two decimals whatever the numeric locale.
void append_percentage(VtString *text, double fraction) {
  // A fraction of 0.125 becomes 12.5 and is written as "12.50"; the sign after it comes from the
  // message table, not from the code.
  char digits[64];
  const auto done =
      std::to_chars(digits, digits + sizeof digits, fraction * 100, std::chars_format::fixed, 2);
  // to_chars writes no terminating zero, so the length is taken from the end pointer it returns.
  text->AppendBytes(digits, static_cast<int>(done.ptr - digits));
  VtString message;
  message.LoadMessage(MSG_PERCENT_SIGN, kMessageLimit);
  text->AppendString(&message);
}

// Appends a part, on a line of its own after the first.
void append_part(VtString *text, const VtString *part, int *parts) {
  // The counter goes up even for a null part. A missing name therefore still takes its line, and a
  // caller can pass null just to get the line break.
  if ((*parts)++ > 0) text->AppendText("\r\n");
  if (part != nullptr) text->AppendString(part);
}

}  // namespace

// Starts an override from the series' present values, so that making one does not by itself change
// the label's look. The backdrop is left to the caller, because cloning it can fail and this
// method has no status to return.
void VtSeries::InitLabelOverride(VtSeriesPointLabel *made) const {
  made->location = pointLabelLocation;
  made->contents = pointLabelContents;
  made->leader = pointLabelLeader;
  made->customText = 0;
  made->placement = pointLabelTemplate.GetPlacement();
  made->font.CopyFrom(&const_cast<VtSeriesLabel &>(pointLabelTemplate).GetFont());
}

// Gives the override of point n, making the record and the override when they are absent. The
// override is built in a local reference and attached only when complete, so a failure leaves no
// half-filled one on the record. A negative n ends with the VT_BAD_INDEX of GetPointRecord, which
// is why the setters handle the series case before calling this.
int VtSeries::GetPointLabelRecord(int n, VtSeriesPointLabel **out) {
  *out = nullptr;
  VtSeriesPoint *record = nullptr;
  const int status = GetPointRecord(n, &record);
  if (status != VT_OK) return status;
  if (!record->labelOverride) {
    VtRef<VtSeriesPointLabel> made;
    made.Adopt(vt_new<VtSeriesPointLabel>());
    if (made.Get() == nullptr) return VT_NO_MEMORY;
    InitLabelOverride(made.Get());
    if (VtBackdrop *shared = pointLabelTemplate.GetBackdrop()) {
      // The override gets a clone of its own, so that changes made to it do not reach the
      // template's backdrop.
      made->backdrop.Adopt(static_cast<VtBackdrop *>(shared->Clone()));
      if (!made->backdrop) return VT_NO_MEMORY;
    }
    record->labelOverride.Assign(made.Get());
  }
  *out = record->labelOverride.Get();
  return VT_OK;
}

// Serves the setters when n is negative: `field` is one of the series' own label settings. The
// template is applied again even when the value is the same; the result only tells the caller
// whether to notify.
bool VtSeries::SetSeriesLabelSetting(int32_t *field, int value) {
  const bool changed = *field != value;
  *field = value;
  ApplyPointLabelTemplate();
  return changed;
}

int VtSeries::GetPointLabelLocation(int n) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  return own != nullptr ? own->location : pointLabelLocation;
}

int VtSeries::SetPointLabelLocation(int n, int code) {
  // A negative n sets the series' value. Points with an override keep theirs, since the getters
  // look there first.
  if (n < 0) {
    if (SetSeriesLabelSetting(&pointLabelLocation, code)) NotifyChanged(kVtSeriesRedraw);
    return VT_OK;
  }
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  if (status != VT_OK) return status;
  // Choosing a location also drops an offset set by hand. With an offset of (5, 0), setting the
  // same code again is therefore still a change, and it clears the offset.
  const bool moved = own->offset.x != 0 || own->offset.y != 0;
  if (own->location == code && !moved) return VT_OK;
  own->location = code;
  own->offset = VtPoint2i();
  NotifyPointLabelChanged(n, kVtSeriesRedraw);
  return VT_OK;
}

void VtSeries::GetPointLabelContents(int n, int *customMark, int *flags) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  *customMark = own != nullptr ? own->customText : 0;
  *flags = own != nullptr ? own->contents : pointLabelContents;
}

int VtSeries::SetPointLabelContents(int n, int customMark, int flags) {
  if (n < 0) {
    if (SetSeriesLabelSetting(&pointLabelContents, flags)) NotifyChanged(kVtSeriesLabelContents);
    return VT_OK;
  }
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  // A failure and an unchanged value leave by the same return; in the second case the status is
  // VT_OK.
  if (status != VT_OK || (own->customText == customMark && own->contents == flags)) return status;
  own->customText = customMark;
  own->contents = flags;
  NotifyPointLabelChanged(n, kVtSeriesLooks);
  return VT_OK;
}

int VtSeries::GetPointLabelLeader(int n) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  return own != nullptr ? own->leader : pointLabelLeader;
}

int VtSeries::SetPointLabelLeader(int n, int kind) {
  if (n < 0) {
    if (SetSeriesLabelSetting(&pointLabelLeader, kind)) NotifyChanged(kVtSeriesLooks);
    return VT_OK;
  }
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  if (status != VT_OK || own->leader == kind) return status;
  own->leader = kind;
  NotifyPointLabelChanged(n, kVtSeriesLooks);
  return VT_OK;
}

const VtFont &VtSeries::GetPointLabelFont(int n) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  return own != nullptr ? own->font : const_cast<VtSeriesLabel &>(pointLabelTemplate).GetFont();
}

int VtSeries::SetLabelFont(int n, const VtFont &font) {
  if (n < 0) {
    // Compared before SetFont, because afterwards the two would no longer show a difference.
    const bool changed = pointLabelTemplate.GetFont().IsSame(&font) == 0;
    pointLabelTemplate.SetFont(font);
    ApplyPointLabelTemplate();
    if (changed) NotifyChanged(kVtSeriesLooks);
    return VT_OK;
  }
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  if (status != VT_OK) return status;
  // The record cannot be null here, as GetPointLabelRecord has just found or made it. The font is
  // held twice, in the override and in the text block, and the call is skipped only when both
  // already match.
  VtSeriesLabel &block = FindPoint(n)->label;
  if (own->font.IsSame(&font) != 0 && block.GetFont().IsSame(&font) != 0) return VT_OK;
  own->font.CopyFrom(&font);
  block.SetFont(font);
  NotifyPointLabelChanged(n, kVtSeriesLooks);
  return VT_OK;
}

VtBackdrop *VtSeries::GetPointLabelBackdrop(int n) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  return own != nullptr ? own->backdrop.Get() : pointLabelTemplate.GetBackdrop();
}

int VtSeries::SetPointLabelBackdrop(int n, VtBackdrop *backdrop) {
  if (n < 0) {
    const bool changed = pointLabelTemplate.GetBackdrop() != backdrop;
    pointLabelTemplate.SetBackdrop(backdrop);
    ApplyPointLabelTemplate();
    if (changed) NotifyChanged(kVtSeriesLooks);
    return VT_OK;
  }
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  // Backdrops are compared by pointer: another object with equal contents counts as a change.
  if (status != VT_OK || own->backdrop.Get() == backdrop) return status;
  // The override refers to the caller's backdrop itself, unlike the clone made when an override is
  // first created.
  own->backdrop.Assign(backdrop);
  FindPoint(n)->label.SetBackdrop(backdrop);
  NotifyPointLabelChanged(n, kVtSeriesLooks);
  return VT_OK;
}

const VtTextPlacement &VtSeries::GetPointLabelPlacement(int n) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  return own != nullptr ? own->placement : pointLabelTemplate.GetPlacement();
}

int VtSeries::SetPointLabelPlacement(int n, const VtTextPlacement &placement) {
  if (n < 0) {
    const bool changed = !(pointLabelTemplate.GetPlacement() == placement);
    pointLabelTemplate.SetPlacement(placement);
    ApplyPointLabelTemplate();
    if (changed) NotifyPointLabelChanged(-1, kVtSeriesLooks);
    return VT_OK;
  }
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  if (status != VT_OK || own->placement == placement) return status;
  // The placement goes into the override, which the getter reads, and into the block, which holds
  // the text; the two must be kept in step.
  own->placement = placement;
  FindPoint(n)->label.SetPlacement(placement);
  NotifyPointLabelChanged(n, kVtSeriesLooks);
  return VT_OK;
}

VtPoint2i VtSeries::GetPointLabelOffset(int n) const {
  const VtSeriesPointLabel *own = GetPointLabelOverride(n);
  return own != nullptr ? own->offset : VtPoint2i();
}

VtPoint2i VtSeries::GetPointLabelAnchor(int n) const {
  const VtSeriesPoint *record = FindPoint(n);
  return record != nullptr ? record->labelAnchor : VtPoint2i();
}

// The block's position is the anchor plus the offset: an anchor of (100, 40) with an offset of (5,
// -3) gives (105, 37). It must be called after either of them changes, as both setters do; without
// a record it does nothing.
void VtSeries::PlacePointLabel(int n) {
  VtSeriesPoint *record = FindPoint(n);
  if (record != nullptr) record->label.SetPosition(record->labelAnchor + GetPointLabelOffset(n));
}

// An offset belongs to one point. There is no series-wide form, so a negative n fails with
// VT_BAD_INDEX.
int VtSeries::SetPointLabelOffset(int n, VtPoint2i point) {
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  if (status != VT_OK) return status;
  if (own->offset == point) return VT_OK;
  own->offset = point;
  PlacePointLabel(n);
  NotifyPointLabelChanged(n, kVtSeriesRedraw);
  return VT_OK;
}

int VtSeries::SetPointLabelAnchor(int n, VtPoint2i point) {
  VtSeriesPoint *record = nullptr;
  // The anchor lies in the record and not in the override, so setting it leaves the point
  // following the series' label settings.
  const int status = GetPointRecord(n, &record);
  if (status != VT_OK) return status;
  if (record->labelAnchor == point) return VT_OK;
  record->labelAnchor = point;
  PlacePointLabel(n);
  NotifyPointLabelChanged(n, kVtSeriesRedraw);
  return VT_OK;
}

// Sets a text by hand. The mark of -1 makes UpdatePointLabelText leave it alone until
// SetPointLabelContents stores a mark of 0 or ClearPointLabels drops the override.
int VtSeries::SetPointLabelText(int n, VtString *text) {
  VtSeriesPointLabel *own = nullptr;
  const int status = GetPointLabelRecord(n, &own);
  if (status != VT_OK) return status;
  FindPoint(n)->label.SetText(text);
  own->customText = -1;
  own->contents = 0;
  NotifyPointLabelChanged(n, kVtSeriesLooks);
  return VT_OK;
}

VtString *VtSeries::GetPointLabelText(int n) const {
  const VtSeriesPoint *record = FindPoint(n);
  return record != nullptr ? record->label.GetText() : nullptr;
}

// Brings the looks of the point's block up to date before handing it out; its text and position
// are not touched. Without a record the result is the series' template itself, so a change made
// through the reference then affects the series.
VtSeriesLabel &VtSeries::GetPointLabelBlock(int n) {
  VtSeriesPoint *record = FindPoint(n);
  if (record == nullptr) return pointLabelTemplate;
  VtSeriesLabel &block = record->label;
  if (const VtSeriesPointLabel *own = record->labelOverride.Get()) {
    block.SetBackdrop(own->backdrop.Get());
    block.SetFont(own->font);
    block.SetPlacement(own->placement);
  } else {
    block.SetBackdrop(pointLabelTemplate.GetBackdrop());
    block.SetFont(pointLabelTemplate.GetFont());
    block.SetPlacement(pointLabelTemplate.GetPlacement());
  }
  return block;
}

// Each record's block holds looks of its own, so a change to the template must be passed on to
// them here. Points without a record need nothing, and those with an override keep their own
// looks.
void VtSeries::ApplyPointLabelTemplate() {
  for (int i = 0; i < points.GetSize(); i++) {
    VtSeriesPoint *record = FindPoint(i);
    if (record == nullptr || record->labelOverride) continue;
    record->label.SetBackdrop(pointLabelTemplate.GetBackdrop());
    record->label.SetFont(pointLabelTemplate.GetFont());
    record->label.SetPlacement(pointLabelTemplate.GetPlacement());
  }
}

// Returns a new string that the caller must adopt; null means only that memory ran out. Without a
// source or grid the name starts out empty.
VtString *VtSeries::GetCategoryName(VtChartDataSource *source, int n) const {
  VtString *text = vt_new<VtString>();
  if (text == nullptr) return nullptr;
  VtDataGrid *grid = source != nullptr ? source->GetGrid() : nullptr;
  if (grid != nullptr) grid->GetCategoryName(n, text, -1);
  TrimName(text, n);
  return text;
}

int VtSeries::UpdatePointLabelText(VtChart *owner, VtChartPlot *plot, VtChartDataSource *source,
                                   int n, double, double fraction) {
  VtSeriesPoint *record = nullptr;
  // The text is stored in the record's block, so a record is made here even for a point that
  // otherwise follows the series.
  int status = GetPointRecord(n, &record);
  if (status != VT_OK) return status;
  int custom = 0, flags = 0;
  GetPointLabelContents(n, &custom, &flags);
  // Any mark other than 0 protects the present text, and the call still counts as a success.
  if (custom != 0) return VT_OK;
  VtRef<VtString> text;
  text.Adopt(vt_new<VtString>());
  if (!text) {
    // The old text is removed when no new one can be built, so the label does not go on showing
    // outdated contents.
    record->label.SetText(nullptr);
    return VT_NO_MEMORY;
  }
  // Starts as the block's present colour. The chart method receives its address and may replace it
  // while making the value text; the result is written back below.
  VtColor colour = record->label.GetFontColor();
  int parts = 0;
  // The order of the lines is fixed by these tests, not by the flag values: series name, category,
  // value, percentage. Flags of 9, that is 1 + 8, give the category on the first line and the
  // value on the second.
  if ((flags & kSeriesNameText) != 0) {
    VtRef<VtString> part;
    part.Adopt(GetSeriesName());
    append_part(text.Get(), part.Get(), &parts);
  }
  if ((flags & kCategoryText) != 0) {
    VtRef<VtString> part;
    part.Adopt(GetCategoryName(source, n));
    append_part(text.Get(), part.Get(), &parts);
  }
  if ((flags & kValueText) != 0) {
    VtString part;
    // Without a source or a method the value stays empty, but it still takes its line.
    if (source != nullptr && method)
      method->GetPointLabelText(plot, this, source, n, &colour, &part);
    append_part(text.Get(), &part, &parts);
  }
  if ((flags & kPercentText) != 0) {
    // Passing null adds only the line break, if one is due; the percentage is then appended
    // straight to the text.
    append_part(text.Get(), nullptr, &parts);
    append_percentage(text.Get(), fraction);
  }
  if (owner != nullptr) record->label.SetMeasureOption(owner->GetLabelTextOption());
  record->label.SetFontColor(colour);
  record->label.SetText(text.Get());
  return status;
}

// A negative n collects the outlines of all points. Labels whose location is 0 are left out,
// whether that comes from the override or from the series.
void VtSeries::AppendPointLabelOutlines(int n, VtPath2i *path) const {
  const int first = n < 0 ? 0 : n;
  const int end = n < 0 ? points.GetSize() : n + 1;
  for (int i = first; i < end; i++) {
    const VtSeriesPoint *record = FindPoint(i);
    if (record != nullptr && GetPointLabelLocation(i) != 0)
      path->AppendPath(record->label.GetOutline(), 0, 1);
  }
}
