// Making a drawing object from its kind's template on the current sheet.
#include <cstring>

#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/control.h"
#include "objects/object_copy.h"
#include "objects/object_items.h"
#include "objects/object_select.h"
#include "objects/object_templates.h"
#include "objects/object_tree.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/sheets.h"
#include "sheetwin/entry_window.h"
#include "sheetwin/sheet_window.h"

namespace {

// A line or polygon made anew draws solid: the top byte of the pen's second
// word is its line style.
void reset_line_style(DrawObject *object) { object->pen.raw[7] = 1; }

// Takes over what `source` holds for the object's kind.
void take_kind_data(DrawObject *object, DrawObject *source) {
  // Blocks are moved, not copied: the pointer goes to the object and is cleared in `source`, so
  // free_source_data, which runs next, frees only what was not taken. Words are plain values and
  // stay in `source` too. Other kinds keep what their template gave them.
  switch (object->type) {
    case OBJECT_CONTROL_HOST:
      object->data = source->data;
      source->data = nullptr;
      break;
    case OBJECT_LINE:
      object->words[1] = source->words[1];
      reset_line_style(object);
      break;
    case OBJECT_ARC:
      // create_arc sends the start, the sweep and the centre: quadrant 2 arrives as words 900 and
      // 900, with its centre at the lower right corner of the frame.
      object->words[0] = source->words[0];
      object->words[1] = source->words[1];
      object->arc_point = source->arc_point;
      break;
    case OBJECT_POLYGON:
      object->words[0] = source->words[0];
      // The number of points must travel with the block, since own_points and the drawing size
      // their work by it.
      object->words[2] = source->words[2];
      object->points = source->points;
      source->points = nullptr;
      reset_line_style(object);
      break;
    case OBJECT_PICTURE:
      object->picture = source->picture;
      source->picture = PictRecord{};
      break;
    default:
      break;
  }
}

// What a source that made nothing still owned.
void free_source_data(DrawObject *source) {
  // Kinds made from the template alone pass no source.
  if (source == nullptr) return;
  mem_free_and_null(&source->points);
  pict_free(&source->picture);
}

// A polygon's points belong to it alone: the template's are copied.
bool own_points(DrawObject *object, const DrawObject *model) {
  // Points that came from `source` already belong to the object, and null needs no copy; only a
  // pointer still equal to the template's has to be replaced.
  if (object->points == nullptr || object->points != model->points) return true;
  const auto *shared = object->points;
  // Cleared first, so that a failed copy does not leave the object naming the template's block.
  object->points = nullptr;
  return mem_dup_block(shared, reinterpret_cast<void **>(&object->points),
                       sizeof(RecPoint) * static_cast<size_t>(object->words[2])) != 0;
}

// The object must already be in the document's list: the rebuilt items are what the windows draw
// from, so they have to exist before the redraw is asked for.
void show_new_object(WorksheetDocument *document, DrawObject *object) {
  objsel_select_only(object);
  doc_mark_changed(document, -1, true);
  doc_rebuild_object_items(document);
  objsel_invalidate_in_windows(1);
}

}  // namespace

void object_set_name(DrawObject *object, const LenString *name) {
  uint8_t *stored = object->head_bytes;
  // The whole field is cleared, so a shorter name leaves nothing of the longer one before it. The
  // first byte then holds the length, at most OBJECT_NAME_MAX; a longer name is cut, and a null
  // name is stored as empty.
  std::memset(stored, 0, sizeof object->head_bytes);
  const int length = name == nullptr ? 0 : name[0];
  stored[0] = static_cast<uint8_t>(length < OBJECT_NAME_MAX ? length : OBJECT_NAME_MAX);
  if (stored[0] > 0) std::memcpy(stored + 1, name + 1, stored[0]);
}

// The counter holds the last id given out: at 41 the next object gets 42.
int32_t doc_next_object_id(WorksheetDocument *document) { return ++document->object_counter; }

DrawObject *create_object_from_template(const int16_t rows[2], const int16_t columns[2],
                                        const uint8_t fractions[4], int type, DrawObject *source,
                                        int quiet) {
  const DrawObject *model = object_template(type);
  WorksheetDocument *document = sheet_current_view_document();
  DrawObject *object = nullptr;
  // The duplication is tested last, so a missing template, document or control leaves no block
  // behind.
  if (model == nullptr || document == nullptr ||
      (type == OBJECT_CONTROL_HOST && (source == nullptr || source->data == nullptr)) ||
      !mem_dup_block(model, reinterpret_cast<void **>(&object), sizeof *object)) {
    free_source_data(source);
    return nullptr;
  }
  object->next = nullptr;
  if (source != nullptr) take_kind_data(object, source);
  free_source_data(source);
  if (!own_points(object, model)) {
    pict_free(&object->picture);
    mem_free_and_null(&object);
    return nullptr;
  }
  // The id is taken after the last step that can fail, so an object that is not made uses none up.
  object->id = doc_next_object_id(document);
  object->first_row = rows[0];
  object->last_row = rows[1];
  object->first_column = columns[0];
  object->last_column = columns[1];
  std::memcpy(object->fractions, fractions, sizeof object->fractions);
  if (type == OBJECT_CONTROL_HOST) {
    const auto *control = static_cast<const ControlRecord *>(object->data);
    object_set_name(object, control->label);
  }
  DrawObject **list = doc_object_list(document);
  // The old head is linked behind the new object before the list is pointed at it, which keeps the
  // rest of the list reachable.
  object->next = *list;
  *list = object;
  doc_objects_changed(document);
  if (!quiet) show_new_object(document, object);
  return object;
}

int create_picture_object(const int16_t rows[2], const int16_t columns[2],
                          const uint8_t fractions[4], PictRecord *picture) {
  DrawObject source{};
  // The record's contents move into a local source, so its heap block can go at once while what
  // the record refers to lives on. `picture` must not be null, and the caller's pointer is stale
  // after the call.
  source.picture = *picture;
  mem_free_and_null(&picture);
  return create_object_from_template(rows, columns, fractions, OBJECT_PICTURE, &source, 0) !=
         nullptr;
}
