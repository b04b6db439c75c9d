// The drawing objects' stand-ins, in one place so that later work finds
// them: the window layer's current control, controls with item lists and
// cell links, and copying objects replace them.
#include "foundation/memory.h"
#include "graphics/pict_record.h"
#include "objects/control.h"
#include "objects/control_item_readers.h"
#include "objects/control_items.h"
#include "objects/control_link.h"
#include "objects/control_sheet_link.h"
#include "objects/object_copy.h"
#include "objects/object_list.h"
#include "objects/object_select.h"

// No window holds a current control.
int control_item_read(int, int, ValueRecord *) { return 67; }

// Objects and controls carry no scripts yet.
ScriptObject *draw_object_script(const DrawObject *) { return nullptr; }

// Controls keep their state until their values are built.
int ctl_set_state_from_number(ControlRecord *, double) { return 0; }

// Drawing objects are not copied yet: cells travel through the clipboard,
// objects stay where they are.
int objects_copy_selection(const int16_t *, const int16_t *, WorksheetDocument *, const int16_t *,
                           const SelectionItem *, const int16_t *, const int16_t *,
                           WorksheetDocument *, const int16_t *, SelectionItem *) {
  return 1;
}

// No object is made: the template it would have taken over is freed.
int create_object_from_template(const int16_t *, const int16_t *, const uint8_t *, int,
                                void *template_data, int) {
  auto *picture = static_cast<PictRecord *>(template_data);
  if (picture != nullptr) pict_free(picture);
  mem_free_and_null(&picture);
  return 0;
}

// Selected objects and text take no attribute statement yet: the cells of
// the selection are changed, the objects keep their look.
int apply_text_format_to_selection(const uint8_t *) { return 1; }
