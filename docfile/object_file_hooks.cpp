#include "docfile/object_file_hooks.h"

#include "sheet/draw_object.h"

namespace {

ControlRecord *no_control(RecReadCallback, int) { return nullptr; }
// One template fits every variant-code signature: the extra argument types are named in the table,
// and 0 reports failure.
template <typename... Args>
int refused(RecCall *, Args...) {
  return 0;
}
const RecBinding *no_binding(int) { return nullptr; }
int not_written(const ControlRecord *, RecWriteCallback, int) { return 0; }
int32_t no_size(const ControlRecord *, int) { return 0; }
ScriptObject *own_script(const DrawObject *object) { return object->script; }
void links_as_stored(WorksheetDocument *) {}

}  // namespace

// Entries follow the struct's declaration order, as designated initializers require; one left out
// would be a null pointer.
const ObjectFileHooks object_file_quiet_hooks = {
    .read_control = no_control,
    .write_control = not_written,
    .control_head_write = refused<ControlRecord *>,
    .control_head_read = refused<ControlRecord *>,
    .control_end_write = refused<>,
    .control_end_read = refused<>,
    .items_write = refused<>,
    .items_read = refused<>,
    .widths_write = refused<>,
    .widths_read = refused<>,
    .list_block_write = refused<ControlListBlock *>,
    .list_block_read = refused<ControlListBlock *>,
    .textbox_write = refused<const TextEditState *>,
    .textbox_read = refused<TextEditState *>,
    .control_head_binding = no_binding,
    .control_record_size = no_size,
    .object_script = own_script,
    .settle_controls = links_as_stored,
};

// A changeable copy, defined after its source so that the source is initialized first.
ObjectFileHooks object_file_hooks = object_file_quiet_hooks;
