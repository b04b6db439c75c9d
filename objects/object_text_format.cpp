// An attribute clause on the selected objects of the current worksheet
// window: each object offers the records of what it has (a shape its fill
// colours and pen, a framed box its frame style, a text box its text) and
// the clause changes the one it concerns; so do the document's records
// of the cell ranges, titles, header, footer and page frame selected.
// Without a clause the first object's records are offered for reading, as
// copies that outlive the walk.
#include <cstring>

#include "charts/chart_item_style.h"
#include "charts/chart_object.h"
#include "graphics/port.h"
#include "objects/control.h"
#include "objects/document_format.h"
#include "objects/object_select.h"
#include "objects/object_style.h"
#include "objects/object_tree.h"
#include "objects/text_commands.h"
#include "script/arg_attributes.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/selection.h"
#include "sheetwin/sheet_window.h"
#include "shell/window_registry.h"

namespace {

// Clause kinds that change a text's characters rather than a record.
constexpr uint8_t kTextFontName = 3, kTextFontSize = 4;

// The records an object offers, converted from its fields.
struct ObjectRecords {
  ColorClause color;
  LineAttr line;
  BoxAttr box;
};

// What the last walk without a clause offered: read after it returns.
ObjectRecords offered;

bool is_shape(const DrawObject *object) {
  return object->type == OBJECT_LINE || object->type == OBJECT_ARC ||
         object->type == OBJECT_KIND_7 || object->type == OBJECT_POLYGON;
}

// A clause's pair as an object keeps it: the pattern chosen from the
// palette goes into the first colour's flag byte.
ColorClause clause_of(ColorSpec first, ColorSpec second) {
  return ColorClause{first, second, first.flag};
}

void to_pair(const ColorClause &clause, uint8_t *pair) {
  ColorSpec first = clause.first;
  if (clause.palette_index != object_colour(pair, 0).flag) first.flag = clause.palette_index;
  std::memcpy(pair, &first, sizeof first);
  std::memcpy(pair + 4, &clause.second, sizeof clause.second);
}

void shape_records(const DrawObject *object, ObjectRecords *r) {
  r->color = clause_of(object_colour(object->pen_raw, 0), object_colour(object->pen_raw, 1));
  r->line.width = object->pen.value;
  r->line.color = clause_of(object_colour(object->pen.raw, 0), object_colour(object->pen.raw, 1));
  r->line.style = 0;
}

void store_shape(DrawObject *object, const ObjectRecords &r) {
  to_pair(r.color, object->pen_raw);
  to_pair(r.line.color, object->pen.raw);
  object->pen.value = r.line.width;
}

void box_records(const BorderStyle &style, ObjectRecords *r) {
  r->box.color = ColorClause{style.fill, style.fill_background, 0};
  r->box.style = style.fill_background.flag;
  r->box.line = LineAttr{style.line_width, ColorClause{style.line, style.line_background, 0}, 0};
  r->box.values[0] = static_cast<int16_t>(style.shadow_h);
  r->box.values[1] = static_cast<int16_t>(style.shadow_v);
  r->box.byte_value = style.shadow_background.flag;
}

void store_box(BorderStyle *style, const BoxAttr &box) {
  style->fill = box.color.first;
  style->fill_background = box.color.second;
  style->fill_background.flag = box.style;
  style->line = box.line.color.first;
  style->line_background = box.line.color.second;
  style->line_width = box.line.width;
  style->shadow_h = box.values[0];
  style->shadow_v = box.values[1];
  style->shadow_background.flag = box.byte_value;
}

// Applies the clause (or offers the records, `block` null) to one record
// set through the slots given; 0 when the clause failed.
int apply_slots(const uint8_t *block, ObjectRecords *r, bool shape, bool box) {
  AttributeSlots slots{};
  if (shape) {
    slots.color = &r->color;
    slots.line = &r->line;
  }
  if (box) slots.box = &r->box;
  if (block == nullptr) {
    offered = *r;
    if (shape) {
      slots.color = &offered.color;
      slots.line = &offered.line;
    }
    if (box) slots.box = &offered.box;
    const uint8_t none = 0;
    const uint8_t *cursor = &none;
    return arg_read_attribute(&cursor, &slots);
  }
  const uint8_t *cursor = block;
  return arg_read_attribute(&cursor, &slots);
}

int apply_to_control(DrawObject *object, const uint8_t *block, bool *changed) {
  auto *control = static_cast<ControlRecord *>(object->data);
  if (control == nullptr) return 1;
  device_set_port(current_sheet_window);
  const bool text_clause =
      block != nullptr && (block[0] == kTextFontName || block[0] == kTextFontSize);
  ControlRecord *text = control->type == CONTROL_EMBEDDED_TEXT ? control->part : control;
  if (text_clause && text != nullptr && text->type == CONTROL_TEXT_BOX) {
    const uint8_t *cursor = block;
    *changed = true;
    // Text selected inside the control takes the change alone.
    return exec_text_command(&text->text, &cursor, current_sheet_window->controls.draw_hook);
  }
  ObjectRecords r{};
  box_records(control->frame_style, &r);
  const int done = apply_slots(block, &r, false, true);
  if (block != nullptr && done) {
    store_box(&control->frame_style, r.box);
    *changed = true;
  }
  return done;
}

ColorSpec host_colour(const uint8_t rgb[3], uint8_t flag) {
  return ColorSpec{rgb[0], rgb[1], rgb[2], flag};
}

ColorClause brush_clause(const HostBrush &brush) {
  return clause_of(host_colour(brush.foreground, brush.pattern),
                   host_colour(brush.background, brush.flags));
}

LineAttr pen_line(const HostPen &pen) {
  return LineAttr{
      pen.width,
      clause_of(host_colour(pen.colour, pen.pattern), host_colour(pen.back_colour, pen.style_bits)),
      pen.style_bits};
}

// A chart offers the style of the item selected inside it: its fill and
// pen, and a section's frame.
void chart_records(const ChartItemStyle &style, ObjectRecords *r) {
  if (style.brush != nullptr) r->color = brush_clause(*style.brush);
  if (style.pen != nullptr) r->line = pen_line(*style.pen);
  if (style.backdrop != nullptr) {
    const HostBackdrop &b = *style.backdrop;
    r->box.color = brush_clause(b.fill);
    r->box.style = b.fill.flags;
    r->box.line = pen_line(b.frame);
    r->box.values[0] = static_cast<int16_t>(b.offset_x);
    r->box.values[1] = static_cast<int16_t>(b.offset_y);
    r->box.byte_value = b.shadow.flags;
  }
}

// The clause goes to the items selected inside the chart.
int apply_to_chart(DrawObject *object, const uint8_t *block, bool *changed) {
  VtChart *chart = chart_glue_chart(object);
  if (chart == nullptr) return 1;
  if (block != nullptr) {
    chart_glue_apply_style(chart, block);
    *changed = true;
    return 1;
  }
  ChartItemStyle style;
  chart_glue_get_item_style(chart, &style);
  ObjectRecords r{};
  chart_records(style, &r);
  return apply_slots(nullptr, &r, style.pen != nullptr || style.brush != nullptr,
                     style.backdrop != nullptr);
}

int apply_to_object(DrawObject *object, const uint8_t *block, bool *changed);

int apply_to_members(DrawObject *group, const uint8_t *block, bool *changed) {
  for (auto *m = static_cast<DrawObject *>(group->data); m != nullptr; m = m->next)
    if (!apply_to_object(m, block, changed)) return 0;
  return 1;
}

int apply_to_object(DrawObject *object, const uint8_t *block, bool *changed) {
  if (object->flags & OBJECT_LOCKED) return 1;
  ObjectRecords r{};
  switch (object->type) {
    case OBJECT_CONTROL_HOST:
      return apply_to_control(object, block, changed);
    case OBJECT_GROUP:
      return apply_to_members(object, block, changed);
    case OBJECT_CHART:
      return apply_to_chart(object, block, changed);
    case OBJECT_KIND_8: {
      BorderStyle style = object_box_style(object);
      box_records(style, &r);
      const int done = apply_slots(block, &r, false, true);
      if (block != nullptr && done) {
        store_box(&style, r.box);
        std::memcpy(&object->fill, &style, sizeof style);
        *changed = true;
      }
      return done;
    }
    default:
      break;
  }
  if (!is_shape(object)) return 1;
  shape_records(object, &r);
  const int done = apply_slots(block, &r, true, false);
  if (block != nullptr && done) {
    store_shape(object, r);
    *changed = true;
  }
  return done;
}

}  // namespace

int apply_text_format_to_selection(const uint8_t *block) {
  WindowRecord *window = current_sheet_window;
  if (window == nullptr) return 1;
  WorksheetDocument *document = sheetwin_document(window);
  bool changed = false;
  int result = 1;
  // Without a clause each kind of record is offered once: the first
  // object's, the first document-level item's.
  bool object_offered = false, document_offered = false;
  const DrawObject *previous = nullptr;
  for (const SelectionItem *item = sheetwin_selection(window); item != nullptr && result;
       item = item->next) {
    if (is_document_format_item(item->kind)) {
      if (block == nullptr && document_offered) continue;
      document_offered = true;
      result = apply_text_format_to_document_item(document, item->kind, block, &changed);
      continue;
    }
    DrawObject *object = selected_object(item, true);
    if (object == nullptr || (block == nullptr && object_offered)) continue;
    // A chart stands once for each item selected inside it; a relative
    // rotation must turn it once.
    if (object == previous && object->type == OBJECT_CHART) continue;
    previous = object;
    object_offered = true;
    result = apply_to_object(object, block, &changed);
  }
  if (block != nullptr && changed) objsel_invalidate_in_windows(1);
  return result;
}
