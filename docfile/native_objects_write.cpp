// Writing the drawing objects of a list (records 14 and 15): each object
// by its kind's template, a hosted control after its object, a group's
// members after the group and a record 15 after them.
#include "docfile/docio.h"
#include "docfile/native_writer.h"
#include "docfile/object_bindings.h"
#include "docfile/object_file_hooks.h"
#include "docfile/serializer.h"
#include "sheet/draw_object.h"
#include "sheet/picture_record.h"

namespace {

// Stored bytes of an object's head, and of what each kind adds to it.
constexpr uint32_t HEAD_BYTES = 36;
constexpr uint32_t CHART_BYTES = 38;
constexpr uint32_t LINE_BYTES = 58;
constexpr uint32_t ARC_BYTES = 66;
constexpr uint32_t ARC_BYTES_OLD = 62;
constexpr uint32_t KIND7_BYTES = 54;
constexpr uint32_t KIND8_BYTES = 70;
constexpr uint32_t KIND8_BYTES_OLD = 66;
constexpr uint32_t POLYGON_BYTES = 60;
constexpr uint32_t POINT_BYTES = 8;
constexpr uint32_t POINT_BYTES_OLD = 4;
// A picture's count, flags and size, and each element's length and kind.
constexpr uint32_t PICTURE_HEAD_BYTES = 12;
constexpr uint32_t ELEMENT_HEAD_BYTES = 6;

bool is_old(int version) { return version <= NATIVE_V2; }

// What a picture stores: from version 3 its head and every element (only
// the stored file data when that is all it keeps); before, its first
// element alone.
uint32_t picture_stored_size(const PictRecord *picture, int version) {
  const PictElement *first = picture->elements;
  if (is_old(version)) return first == nullptr ? 0 : ELEMENT_HEAD_BYTES + first->length;
  uint32_t size = PICTURE_HEAD_BYTES;
  const bool stored_only = picture->flags & PICT_STORED_ONLY;
  for (const PictElement *e = first; e != nullptr; e = e->next) {
    if (!stored_only || e->kind == PICT_KIND_STORED) size += ELEMENT_HEAD_BYTES + e->length;
  }
  return size;
}

// The record length of an object by its kind; 0 for a kind that has no
// template.
uint32_t object_length(DrawObject *object, int version) {
  switch (object->type) {
    case OBJECT_CONTROL_HOST:
      return HEAD_BYTES + object_file_hooks.control_record_size(
                              static_cast<const ControlRecord *>(object->data), version);
    case OBJECT_CHART:
      return CHART_BYTES;
    case OBJECT_LINE:
      return LINE_BYTES;
    case OBJECT_ARC:
      return is_old(version) ? ARC_BYTES_OLD : ARC_BYTES;
    case OBJECT_KIND_7:
      return KIND7_BYTES;
    case OBJECT_KIND_8:
      return is_old(version) ? KIND8_BYTES_OLD : KIND8_BYTES;
    case OBJECT_POLYGON:
      return POLYGON_BYTES +
             object_point_count(object) * (is_old(version) ? POINT_BYTES_OLD : POINT_BYTES);
    case OBJECT_PICTURE:
      return HEAD_BYTES + picture_stored_size(&object->picture, version);
    case OBJECT_GROUP:
      return HEAD_BYTES;
    default:
      return 0;
  }
}

int write_object(DrawObject *object, int version) {
  const RecBinding *binding = object_kind_binding(object->type);
  const uint32_t length = object_length(object, version);
  if (binding == nullptr || length == 0) return 0;
  if (!rec_write_struct(NREC_OBJECT, object, binding, 1, length, static_cast<uint16_t>(version))) {
    return 0;
  }
  switch (object->type) {
    case OBJECT_CONTROL_HOST:
      return object_file_hooks.write_control(static_cast<const ControlRecord *>(object->data),
                                             rec_io.write_callback, version);
    case OBJECT_GROUP:
      return write_object_list(static_cast<DrawObject *>(object->data), version) &&
             rec_write_header(NREC_GROUP_END, 0, 0, 0);
    default:
      return 1;
  }
}

}  // namespace

int write_object_list(DrawObject *list, int version) {
  for (DrawObject *object = list; object != nullptr; object = object->next) {
    // Objects deleted by an undoable cut are not part of the document.
    if (object->type & OBJECT_DELETED) continue;
    if (!write_object(object, version)) return 0;
  }
  return 1;
}
