// An axis as the older chart engine's record holds it, converted field by
// field: the record's title style and pens keep the host records' bytes,
// named here one by one.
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
constexpr int kScaleTypeOfCode[] = {0, 2, 1, 3, 0};

uint8_t scale_code(int type) {
  return type >= 0 && type < static_cast<int>(std::size(kCodeOfScaleType)) ? kCodeOfScaleType[type]
                                                                           : 0;
}

int scale_type(uint8_t code) {
  return code < std::size(kScaleTypeOfCode) ? kScaleTypeOfCode[code] : VT_SCALE_LINEAR;
}

void brush_to_raw(const HostBrush &brush, uint8_t raw[8]) {
  raw[0] = brush.foreground[0];
  raw[1] = brush.foreground[1];
  raw[2] = brush.foreground[2];
  raw[3] = brush.pattern;
  raw[4] = brush.background[0];
  raw[5] = brush.background[1];
  raw[6] = brush.background[2];
  raw[7] = brush.flags;
}

void raw_to_brush(const uint8_t raw[8], HostBrush *brush) {
  brush->foreground[0] = raw[0];
  brush->foreground[1] = raw[1];
  brush->foreground[2] = raw[2];
  brush->pattern = raw[3];
  brush->background[0] = raw[4];
  brush->background[1] = raw[5];
  brush->background[2] = raw[6];
  brush->flags = raw[7];
}

void pen_to_raw(const HostPen &pen, RecRaw8Value *raw) {
  raw->raw[0] = pen.colour[0];
  raw->raw[1] = pen.colour[1];
  raw->raw[2] = pen.colour[2];
  raw->raw[3] = pen.pattern;
  raw->raw[4] = pen.back_colour[0];
  raw->raw[5] = pen.back_colour[1];
  raw->raw[6] = pen.back_colour[2];
  raw->raw[7] = pen.style_bits;
  raw->value = pen.width;
}

void raw_to_pen(const RecRaw8Value &raw, HostPen *pen) {
  pen->colour[0] = raw.raw[0];
  pen->colour[1] = raw.raw[1];
  pen->colour[2] = raw.raw[2];
  pen->pattern = raw.raw[3];
  pen->back_colour[0] = raw.raw[4];
  pen->back_colour[1] = raw.raw[5];
  pen->back_colour[2] = raw.raw[6];
  pen->style_bits = raw.raw[7];
  pen->width = raw.value;
}

void backdrop_to_style(const HostBackdrop &backdrop, RecStyle *style) {
  brush_to_raw(backdrop.fill, style->raw1);
  brush_to_raw(backdrop.shadow, style->raw2);
  pen_to_raw(backdrop.frame, &style->group);
  style->value1 = backdrop.offset_x;
  style->value2 = backdrop.offset_y;
}

void style_to_backdrop(const RecStyle &style, HostBackdrop *backdrop) {
  raw_to_brush(style.raw1, &backdrop->fill);
  raw_to_brush(style.raw2, &backdrop->shadow);
  raw_to_pen(style.group, &backdrop->frame);
  backdrop->offset_x = style.value1;
  backdrop->offset_y = style.value2;
}

void write_pen(const VtPen &pen, RecRaw8Value *raw) {
  HostPen host{};
  pen.ToHostPen(&host);
  pen_to_raw(host, raw);
}

void read_pen(const RecRaw8Value &raw, VtPen *pen) {
  HostPen host{};
  raw_to_pen(raw, &host);
  pen->FromHostPen(&host);
}

int16_t to_short(int value) {
  return static_cast<int16_t>(value < INT16_MIN   ? INT16_MIN
                              : value > INT16_MAX ? INT16_MAX
                                                  : value);
}

uint8_t to_byte(int value) {
  return static_cast<uint8_t>(value < 0 ? 0 : value > UINT8_MAX ? UINT8_MAX : value);
}

int32_t to_twips(float value) {
  return std::isfinite(value) ? static_cast<int32_t>(std::lround(value)) : 0;
}

}  // namespace

void VtAxis::ToAxisRecord(ChartAxis *record) const {
  record->minimum = GetMinimum();
  record->maximum = GetMaximum();
  record->log_base = logBase;

  TitleRecord host{};
  style_to_backdrop(record->title.style, &host.backdrop);
  title.ToTitleRecord(&host);
  backdrop_to_style(host.backdrop, &record->title.style);
  record->title.ref = host.ref;
  const bool hasText =
      title.GetTextLink() != nullptr || (title.GetText() != nullptr && !title.GetText()->IsEmpty());
  if (hasText) record->title.value = title.GetOrientation() != 0 ? 1 : 0;

  write_pen(linePen, &record->line_pen);
  write_pen(majorGridPen, &record->major_grid_pen);
  write_pen(minorGridPen, &record->minor_grid_pen);
  record->tick_length = to_twips(tickLength);
  record->major_divisions = to_short(GetMajorDivisions());
  record->minor_divisions = to_short(GetMinorDivisions());
  record->decimals = to_short(painter ? painter->GetDecimals() : -1);
  const int valueScale = IsValueScale();
  record->label_position = valueScale <= 0 ? 1 : 2;
  record->label_source = valueScale == 0 ? 1 : 2;
  record->scale_type = scale_code(scaleType);
  record->fixed_scale = fixedScale == -1 ? 1 : 0;
  record->display = hidden != 0 ? 0 : tickStyle != 0 ? 2 : 1;
  record->tick_style = to_byte(tickStyle);
  record->label_option = to_byte(labelInterval);
}

void VtAxis::FromAxisRecord(const ChartAxis &record) {
  SetDisplayMode(record.display);
  VtTextBlock &block = title;
  block.SetOrientation(record.title.value != 0 ? 2 : 0);
  HostBackdrop host{};
  style_to_backdrop(record.title.style, &host);
  if (block.GetBackdrop() == nullptr) {
    VtRef<VtBackdrop> made;
    made.Adopt(vt_new<VtBackdrop>());
    if (made) block.SetBackdrop(made.Get());
  }
  if (block.GetBackdrop() != nullptr) block.GetBackdrop()->FromHostBackdrop(&host);
  VtPen pen;
  read_pen(record.line_pen, &pen);
  SetLinePen(pen);
  read_pen(record.major_grid_pen, &pen);
  SetMajorGridPen(pen);
  read_pen(record.minor_grid_pen, &pen);
  SetMinorGridPen(pen);
  const int type = scale_type(record.scale_type);
  SetScaleType(type);
  SetFixedScale(record.fixed_scale != 0 && type != VT_SCALE_PERCENT ? -1 : 0);
  // A base that is not a finite number leaves the axis's base.
  if (std::isfinite(record.log_base) && std::fabs(record.log_base) < 1e9) {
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
