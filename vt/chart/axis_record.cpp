// An axis as the old chart record holds it, converted field by field.
#include <cmath>
#include <iterator>

#include "vt/base/vt_memory.h"
#include "vt/chart/axis.h"
#include "vt/chart/axis_painter.h"
#include "vt/graphics/backdrop.h"

namespace {

// The glue's scale codes: library scale type 0..5 to stored code, and
// stored code 0..4 to scale type. They are not inverse: types 3 to 5
// come back as other types. Indexes outside the tables mean linear.
constexpr uint8_t kCodeOfScaleType[] = {0, 2, 1, 1, 0, 4};
// Codes and types swap 1 and 2, so types 0 to 2 survive a round trip. Type 3 is stored as 1 and
// reads back as 2; type 5 is stored as 4 and reads back as 0.
constexpr int kScaleTypeOfCode[] = {0, 2, 1, 3, 0};

uint8_t scale_code(int type) {
  return type >= 0 && type < static_cast<int>(std::size(kCodeOfScaleType)) ? kCodeOfScaleType[type]
                                                                           : 0;
}

int scale_type(uint8_t code) {
  return code < std::size(kScaleTypeOfCode) ? kScaleTypeOfCode[code] : VT_SCALE_LINEAR;
}

// The host pen is cleared first, so nothing from the record's earlier pen stays in a field that
// ToHostPen does not set.
void write_pen(const VtPen &pen, HostPen *host) {
  *host = HostPen{};
  pen.ToHostPen(host);
}

void read_pen(const HostPen &host, VtPen *pen) { pen->FromHostPen(&host); }

// Saturates instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536.
int16_t to_short(int value) {
  return static_cast<int16_t>(value < INT16_MIN   ? INT16_MIN
                              : value > INT16_MAX ? INT16_MAX
                                                  : value);
}

uint8_t to_byte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > UINT8_MAX ? UINT8_MAX : value);
}

// Halves round away from zero, so 2.5 gives 3; a NaN or an infinity gives 0.
int32_t to_twips(float value) {
  return std::isfinite(value) ? static_cast<int32_t>(std::lround(value)) : 0;
}

}  // namespace

void VtAxis::ToAxisRecord(ChartAxis *record) const {
  record->minimum = GetMinimum();
  record->maximum = GetMaximum();
  record->log_base = logBase;

  // An axis title's rotation is its vertical flag.
  const int16_t rotation = record->title.rotation;
  // The title conversion gets the whole title part, so the rotation read before it is put back
  // after it. A title with neither link nor text leaves the record's rotation as it was.
  title.ToTitleRecord(&record->title);
  record->title.rotation = rotation;
  const bool hasText =
      title.GetTextLink() != nullptr || (title.GetText() != nullptr && !title.GetText()->IsEmpty());
  if (hasText) record->title.rotation = title.GetOrientation() != 0 ? 1 : 0;

  write_pen(linePen, &record->line_pen);
  write_pen(majorGridPen, &record->major_grid_pen);
  write_pen(minorGridPen, &record->minor_grid_pen);
  record->tick_length = to_twips(tickLength);
  record->major_divisions = to_short(GetMajorDivisions());
  record->minor_divisions = to_short(GetMinorDivisions());
  record->decimals = to_short(painter ? painter->GetDecimals() : -1);
  const int valueScale = IsValueScale();
  // The answer is used three ways: 0 stores position 1 and source 1, a negative one stores 1 and
  // 2, a positive one stores 2 and 2.
  record->label_position = valueScale <= 0 ? 1 : 2;
  record->label_source = valueScale == 0 ? 1 : 2;
  record->scale_type = scale_code(scaleType);
  record->fixed_scale = fixedScale == -1 ? 1 : 0;
  // Hidden wins over the tick style: a hidden axis stores 0 even when it has ticks.
  record->display = hidden != 0 ? 0 : tickStyle != 0 ? 2 : 1;
  record->tick_style = to_byte(tickStyle);
  record->label_option = to_byte(labelInterval);
}

void VtAxis::FromAxisRecord(const ChartAxis &record) {
  SetDisplayMode(record.display);
  VtTextBlock &block = title;
  // Writing stores 1 for any orientation but 0, so a title with orientation 1 comes back with 2.
  block.SetOrientation(record.title.rotation != 0 ? 2 : 0);
  // The record's backdrop needs an object to be read into. If none can be allocated, the backdrop
  // is skipped and the rest of the axis is still read.
  if (block.GetBackdrop() == nullptr) {
    VtRef<VtBackdrop> made;
    made.Adopt(vt_new<VtBackdrop>());
    if (made) block.SetBackdrop(made.Get());
  }
  if (block.GetBackdrop() != nullptr) block.GetBackdrop()->FromHostBackdrop(&record.title.backdrop);
  VtPen pen;
  read_pen(record.line_pen, &pen);
  SetLinePen(pen);
  read_pen(record.major_grid_pen, &pen);
  SetMajorGridPen(pen);
  read_pen(record.minor_grid_pen, &pen);
  SetMinorGridPen(pen);
  const int type = scale_type(record.scale_type);
  SetScaleType(type);
  // A percent scale is never made fixed, whatever the record's flag says.
  SetFixedScale(record.fixed_scale != 0 && type != VT_SCALE_PERCENT ? -1 : 0);
  // A base that is not a finite number leaves the axis's base.
  if (std::isfinite(record.log_base) && std::fabs(record.log_base) < 1e9) {
    // The bound of 1e9 keeps the cast within int; the fraction is dropped, so 2.7 gives 2.
    SetLogBase(static_cast<int>(record.log_base));
  }
  SetTickLength(static_cast<float>(record.tick_length));
  SetFixedMinimum(record.minimum);
  SetFixedMaximum(record.maximum);
  SetMajorDivisions(record.major_divisions);
  SetMinorDivisions(record.minor_divisions);
  SetTickStyle(record.tick_style);
  SetLabelInterval(record.label_option);
}
