// Output contexts: their push and pop around a script's drawing handler,
// suspension around other drawing, and attribute clauses into them.
#include "graphics/output_context.h"

#include <cstdint>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "graphics/device.h"
#include "graphics/gfx_state.h"
#include "graphics/octx_view.h"
#include "graphics/output_context_impl.h"
#include "graphics/paint_context.h"
#include "graphics/port.h"

// Keeps a chain of drawing contexts, each record holding its own font, shape, view and shading,
// and puts these attributes onto the device. A push saves the graphics state, makes a new record
// current and adds a clip; a pop takes these back and leaves drawing suspended until
// gfx_context_apply resumes the outer context. Around other drawing, gfx_context_end pushes a
// graphics state that gfx_context_apply pops, so the two must stay paired. The shared switch
// gfx_mapping_on is cleared before font, pen and fill are set.
OutputContext *current_output_context = nullptr;
int16_t gfx_context_depth = 0;
int32_t current_arrow_size = OCTX_ARROW_SIZE;
int16_t screen_dpi_horizontal = 96;
int16_t screen_dpi_vertical = 96;

namespace {

// The context gets its own copy of the default light table.
bool copy_shading(ValuesAttr *to, const ValuesAttr *from) {
  *to = *from;
  // The struct copy also took the default table's address. It is dropped before anything can fail,
  // since free_context would otherwise free the table of the defaults.
  to->entries = nullptr;
  if (from->entries == nullptr || from->entry_count == 0) {
    to->entry_count = 0;
    return true;
  }
  // Each entry is four doubles, so with 8-byte doubles three entries take 96 bytes.
  const size_t bytes = sizeof(double[4]) * from->entry_count;
  void *table = mem_alloc_zero(bytes);
  if (table == nullptr) return false;
  std::memcpy(table, from->entries, bytes);
  to->entries = static_cast<double(*)[4]>(table);
  return true;
}

// The defaults of a new context: the attribute statement's default font,
// shape, 3D view and shading. False when memory runs out.
bool take_defaults(OutputContext *c) {
  const DefaultAttributes &d = attr_defaults;
  c->font = d.font;
  // The copied name pointer still belongs to the defaults, so it is replaced by a duplicate at
  // once; this also keeps it away from free_context when the duplicate fails.
  c->font.name = pstr_dup(d.font.name != nullptr ? d.font.name : attr_default_font_name);
  if (c->font.name == nullptr) return false;
  c->shape = d.box;
  c->view = d.view;
  c->picture_mode = 2;
  c->saved_arrow_size = OCTX_ARROW_SIZE;
  return copy_shading(&c->shading, &d.values);
}

// Works on a half-built record too: the record starts zeroed, so a name or table not yet made is
// null.
void free_context(OutputContext **c) {
  if (*c == nullptr) return;
  mem_free_and_null(&(*c)->font.name);
  values_attr_free(&(*c)->shading);
  mem_free_and_null(c);
}

// The pen's line-style byte rides in the top byte of its second colour.
ColorSpec pen_background(const LineAttr &line) {
  ColorSpec background = line.color.second;
  background.flag = line.style;
  return background;
}

void set_font(const OutputContext *c) {
  const FontRequest request{c->font.color, c->font.size, 0, static_cast<uint8_t>(c->font.style),
                            c->font.name};
  dev_ops->set_font(&request);
}

void set_pen(const OutputContext *c) {
  dev_ops->set_pen(c->shape.line.color.first, pen_background(c->shape.line), c->shape.line.width);
}

void set_fill(const OutputContext *c) {
  dev_ops->set_fill(c->shape.color.first, c->shape.color.second);
}

// The mapping goes back on only when a local mapping exists, so a clause read while there is none
// leaves it off.
void restore_mapping_switch() { gfx_mapping_on = gfx_local_mapping != nullptr ? 1 : 0; }

// Undoes the first steps of a push that failed.
int abandon_push(OutputContext *record, OutputContext *previous) {
  free_context(&record);
  current_output_context = previous;
  gfx_context_depth--;
  gfx_pop_state();
  return 0;
}

}  // namespace

int push_output_context(int32_t top, int32_t left, int32_t bottom, int32_t right) {
  // Nothing to draw on without a device table.
  if (dev_ops == nullptr || right <= left || bottom <= top) return 0;
  OutputContext *previous = current_output_context;
  if (!gfx_push_state()) return 0;
  gfx_context_depth++;
  auto *record = static_cast<OutputContext *>(mem_alloc_zero(sizeof(OutputContext)));
  if (record == nullptr) return abandon_push(record, previous);
  record->rect = Rect{top, left, bottom, right};
  // The record must be current before octx_reset_mapping, which works on the current context and
  // fails without one.
  current_output_context = record;
  if (!octx_reset_mapping(&record->rect) || !take_defaults(record))
    return abandon_push(record, previous);
  record->previous = previous;
  current_arrow_size = OCTX_ARROW_SIZE;
  // The rectangle is in the caller's coordinates, so the clip is set with the mapping off; it goes
  // on once the clip is in place.
  gfx_mapping_on = 0;
  set_font(record);
  set_pen(record);
  set_fill(record);
  dev_ops->push_clip();
  dev_ops->clip_rect(top, left, bottom, right);
  gfx_mapping_on = 1;
  return 1;
}

int pop_output_context() {
  if (OutputContext *c = current_output_context) {
    OutputContext *previous = c->previous;
    if (c->is_3d) octx_view_shading_off();
    // The bound is inclusive: the context's own clip comes on top of those the statements pushed,
    // so clip_depth 2 pops three.
    for (int i = 0; i <= c->clip_depth; i++) dev_ops->pop_clip();
    free_context(&c);
    current_output_context = previous;
  }
  gfx_context_depth = 0;
  return gfx_pop_state();
}

void gfx_context_end() {
  // A second suspension returns here, so it does not push another graphics state that no
  // resumption would pop.
  if (gfx_context_depth == 0) return;
  OutputContext *c = current_output_context;
  if (c != nullptr) {
    // The arrow size lives in a global while the context draws; it is kept in the record so that
    // other contexts can change the global meanwhile.
    c->saved_arrow_size = current_arrow_size;
    if (c->is_3d) octx_view_shading_off();
  }
  gfx_context_depth = 0;
  gfx_mapping_on = 0;
  gfx_push_state();
}

void gfx_context_apply() {
  OutputContext *c = current_output_context;
  if (c == nullptr) return;
  current_arrow_size = c->saved_arrow_size;
  // The state pushed at suspension goes first, so that the attributes are applied to the context's
  // own state.
  gfx_pop_state();
  octx_apply_attributes(c);
  gfx_context_depth++;
}

void octx_apply_attributes(OutputContext *c) {
  gfx_mapping_on = 0;
  set_font(c);
  set_pen(c);
  set_fill(c);
  octx_apply_mapping(c);
}

int gfx_set_context_attribute(const uint8_t *clause, AttributeReader read) {
  OutputContext *c = current_output_context;
  if (c == nullptr) return 0;
  // No slots for alignment, number formats and plain colours: a context
  // skips those clauses.
  const AttributeSlots slots = {&c->font,    &c->shape,        nullptr,    nullptr,
                                nullptr,     nullptr,          &c->marker, &c->view,
                                &c->shading, &c->picture_mode, nullptr};
  if (clause == nullptr) return read(nullptr, &slots);
  // The reader moves this copy of the pointer, so clause[0] still gives the kind byte afterwards.
  const uint8_t *cursor = clause;
  const int result = read(&cursor, &slots);
  if (result == 0) return 0;
  gfx_mapping_on = 0;
  // Only the attribute that the clause changed goes to the device. Other kinds, such as the
  // marker, just stay in the record.
  switch (clause[0]) {
    case 0:
      set_fill(c);
      break;
    case 1:
      set_pen(c);
      break;
    case 3:
      set_font(c);
      break;
    case 7:
      // In 2D the new view is only recorded; octx_apply_view uses it once the context is 3D.
      if (c->is_3d) octx_apply_view(c);
      break;
    case 11:
      if (c->is_3d) octx_apply_shading(c);
      break;
    default:
      break;
  }
  restore_mapping_switch();
  return result;
}

BorderStyle octx_border_style(const BoxAttr *shape) {
  BorderStyle style{};
  style.fill = shape->color.first;
  style.fill_background = shape->color.second;
  // The flag bytes of the second colours carry styles: the frame style here, the shape's
  // byte_value for the shadow below.
  style.fill_background.flag = shape->style;
  style.shadow = COLOR_BLACK;
  style.shadow_background = color_spec(0xffffff, shape->byte_value);
  style.line = shape->line.color.first;
  style.line_background = shape->line.color.second;
  style.line_width = shape->line.width;
  style.shadow_h = shape->values[0];
  style.shadow_v = shape->values[1];
  return style;
}

void upd_invalidate_window(WindowRecord *window) {
  if (window == nullptr || update_ops == nullptr || update_ops->invalidate == nullptr) return;
  Port *saved = current_port;
  device_set_port(window);
  // The corners are inclusive and run top, left, bottom, right: a port 200 wide and 100 high gives
  // 0, 0, 99, 199.
  if (current_port != nullptr)
    update_ops->invalidate(0, 0, current_port->height - 1, current_port->width - 1);
  if (saved != nullptr && dev_ops != nullptr && dev_ops->set_port != nullptr)
    dev_ops->set_port(saved);
}

void octx_apply_view(const OutputContext *c) {
  const View3dAttr &v = c->view;
  const OctxView view{v.rotation, v.elevation, v.percents[0], v.percents[1], v.distance};
  // The view is set before the shading, which is applied again after every change of view.
  octx_view_set(&c->box_origin, &c->box_extent, &view, c->keep_aspect);
  octx_apply_shading(c);
}

void octx_apply_shading(const OutputContext *c) {
  const ValuesAttr &s = c->shading;
  // Without a table the count is passed as 0, whatever the record says.
  octx_view_shading(s.real, s.code, s.entries != nullptr ? s.entry_count : 0, s.entries);
}
