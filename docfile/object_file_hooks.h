// What reading and writing a native document needs of the sheet's
// drawing objects and controls above it: a control's record read and
// written whole, the serializer's variant codes of controls and text
// boxes, a control's stored length, the control head's binding, freeing object lists (which the
// windows showing them must forget), the script an object runs, and,
// once the whole document is in memory, the controls it read listening
// again (their linked cells and the cell ranges their items come from).
// The objects install the entries at start-up (objects_install_file_hooks,
// objects/object_file_install.h); until then (a program without objects)
// no control is read or written, object lists are not freed, and links
// stay as stored.
#ifndef VORLA_DOCFILE_OBJECT_FILE_HOOKS_H
#define VORLA_DOCFILE_OBJECT_FILE_HOOKS_H

#include <cstdint>

#include "docfile/serializer.h"

struct ControlListBlock;
struct ControlRecord;
struct DrawObject;
struct RecCall;
struct ScriptObject;
struct TextEditState;
struct WorksheetDocument;

struct ObjectFileHooks {
  // A control's record through `read`: a new control, or null when the
  // record is damaged or memory is short (ctl_read, objects/control.h).
  ControlRecord *(*read_control)(RecReadCallback read, int version);
  // Writes a control's record through `write`. 1 or 0 (ctl_write).
  int (*write_control)(const ControlRecord *control, RecWriteCallback write, int version);
  // The variant codes of controls (18 the head, 253 the end of its
  // old-layout changes, 25 and 26 the item lists, 44 the list block) and
  // of text boxes (28), as the serializer's other codes
  // (docfile/serial_variant.h): 1 or 0.
  int (*control_head_write)(RecCall *call, ControlRecord *control);
  int (*control_head_read)(RecCall *call, ControlRecord *control);
  int (*control_end_write)(RecCall *call);
  int (*control_end_read)(RecCall *call);
  int (*items_write)(RecCall *call);
  int (*items_read)(RecCall *call);
  int (*widths_write)(RecCall *call);
  int (*widths_read)(RecCall *call);
  int (*list_block_write)(RecCall *call, ControlListBlock *block);
  int (*list_block_read)(RecCall *call, ControlListBlock *block);
  int (*textbox_write)(RecCall *call, const TextEditState *text);
  int (*textbox_read)(RecCall *call, TextEditState *text);
  // The binding of a control's head in `version`, or null
  // (control_head_binding, objects/control_head.h).
  const RecBinding *(*control_head_binding)(int version);
  // The exact stored length of a control's record (object_record_size).
  int32_t (*control_record_size)(const ControlRecord *control, int version);
  // The script an object runs (for a control host its control's), or null
  // (draw_object_script).
  ScriptObject *(*object_script)(const DrawObject *object);
  // Makes the links of every control on the document's sheets live.
  void (*settle_controls)(WorksheetDocument *document);
};

extern ObjectFileHooks object_file_hooks;

// The defaults, as before start-up.
extern const ObjectFileHooks object_file_quiet_hooks;

#endif
