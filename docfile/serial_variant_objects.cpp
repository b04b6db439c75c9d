// Drawing objects: the head by version, the switch to the kind's
// template on reading, and a polygon's points.
#include "docfile/object_bindings.h"
#include "docfile/serial_variant.h"
#include "sheet/draw_object.h"

int rvar_object_head_write(RecCall *call, DrawObject *object) {
  call->object = object;
  ObjectHeadFile head;
  object_head_to_file(object, &head);
  return rvar_nested_write(call, &head, object_head_binding(call->version), 1);
}

// Reading continues with the template of the kind just read; a kind
// without one (0, 1, 3, above 11) fails.
int rvar_object_head_read(RecCall *call, DrawObject *object) {
  call->object = object;
  ObjectHeadFile head{};
  int ok = rvar_nested_read(call, &head, object_head_binding(call->version), 1);
  object_head_from_file(&head, object);  // the object owns what was read
  if (!ok) return 0;
  const RecBinding *binding = object_kind_binding(object->type);
  if (binding == nullptr) return 0;
  rec_switch_binding(call, binding);
  return 1;
}

// The count is the polygon's point count, stored before the points.
int rvar_points_write(RecCall *call, uint8_t *field) {
  auto *object = static_cast<DrawObject *>(call->object);
  const RecPoint *points = *reinterpret_cast<RecPoint **>(field);
  int count = object != nullptr ? object_point_count(object) : 0;
  if (count < 0 || (count > 0 && points == nullptr)) return 0;
  return rvar_nested_write(call, points, &rvar_one_point_binding, count);
}

int rvar_points_read(RecCall *call, uint8_t *field) {
  auto *object = static_cast<DrawObject *>(call->object);
  auto **slot = reinterpret_cast<RecPoint **>(field);
  *slot = nullptr;
  if (object == nullptr) return 0;
  int count = object_point_count(object);
  // A point takes 8 bytes (4 in old versions).
  if (count < 0 || !rec_input_has(call, uint64_t(count) * (call->version <= 2 ? 4 : 8))) return 0;
  if (!rvar_alloc_array(reinterpret_cast<void **>(slot), count, sizeof(RecPoint))) return 0;
  return rvar_nested_read(call, *slot, &rvar_one_point_binding, count);
}
