// The variant codes' dispatch and the steps they share.
#include "docfile/serial_variant.h"

#include "docfile/chart_dataref.h"
#include "docfile/object_file_hooks.h"
#include "foundation/memory.h"
#include "sheet/control_record.h"
#include "sheet/draw_object.h"
#include "sheet/picture_record.h"
#include "sheet/print_config.h"

// Codes whose slot is a pointer give the pointer's size, not that of the data behind it:
// REC_POINTS gives 8 where pointers take 8 bytes. Each size has to match the type that
// rec_variant_write and rec_variant_read cast the field to, since they do not check it again.
int32_t rec_variant_slot_size(uint8_t code) {
  switch (code) {
    case REC_OBJECT_HEAD:
      return sizeof(DrawObject);
    case REC_CONTROL_HEAD:
      return sizeof(ControlRecord);
    case REC_POINTS:
      return sizeof(RecPoint *);
    case REC_CHART:
      return sizeof(void *);
    case REC_PICTURE:
      return sizeof(PictRecord);
    case REC_ITEMS:
      return sizeof(ControlTextItem *);
    case REC_ITEMS24:
      return sizeof(ControlWidthItem *);
    case REC_SCRIPT:
      return sizeof(ScriptObject *);
    case REC_TEXTBOX_TEXT:
      return sizeof(TextEditState);
    case REC_PRINT_PRINTER:
    case REC_OLD_PRINTER:
      return sizeof(PrintConfig);
    case REC_DATAREF:
      return sizeof(DataRef);
    case REC_LIST_BLOCK:
      return sizeof(ControlListBlock);
    case REC_PICTURE_ELEMENT:
      return sizeof(PictElement);
    case REC_NAMED_ITEM:
      return sizeof(int16_t);
    case REC_ENTRY_OLD:
    case REC_ENTRY:
      return sizeof(RecEntry);
    case REC_CONTROL_END:
      return 0;
    default:
      return -1;
  }
}

// The commit comes first so that bytes already put by the outer call land ahead of the nested
// structures. The count is narrowed to 16 bits for the nested call, so it must not exceed 32767.
int rvar_nested_write(RecCall *call, const void *data, const RecBinding *binding, int count) {
  if (!rec_commit(call)) return 0;
  // Tested after the commit, so a count of 0 still passes the pending bytes on.
  if (count <= 0) return 1;
  int ok = rec_write_struct(0, data, binding, static_cast<int16_t>(count), 0, call->version);
  // The nested call moves the shared output position. The outer call keeps its own copy in
  // call->out and has to take the new one up, or its next put would go to the old place.
  call->out = rec_io.out_pos;
  return ok;
}

// A count of 0 or less succeeds and leaves the data untouched. The same 16-bit limit holds as for
// the write.
int rvar_nested_read(RecCall *call, void *data, const RecBinding *binding, int count) {
  if (count <= 0) return 1;
  return rec_read_struct(data, binding, static_cast<int16_t>(count), call->version);
}

// The bytes go straight to the callback, so the commit must run first to keep them behind what was
// put earlier.
int rvar_write_outside(RecCall *call, const void *bytes, int32_t count) {
  if (!rec_commit(call)) return 0;
  if (count <= 0) return 1;
  int ok = rec_io.write_callback(static_cast<const uint8_t *>(bytes), count);
  // Taken up even when the callback failed, so the call and rec_io agree on the position.
  call->out = rec_io.out_pos;
  return ok;
}

// Success has to be read from the result, not from the pointer: a count of 0 gives 1 with a null
// array.
int rvar_alloc_array(void **out, int count, size_t size) {
  *out = nullptr;
  // Must come before the cast to size_t, where -1 would turn into the largest size there is.
  if (count < 0) return 0;
  if (count == 0) return 1;
  *out = mem_alloc_zero(static_cast<size_t>(count) * size);
  return *out != nullptr;
}

// Casts the untyped field to the slot type of its code and hands it to that code's writer.
// REC_ITEMS, REC_ITEMS24 and REC_CONTROL_END pass on the call alone, without the field. A new code
// needs a case here, in rec_variant_read and in rec_variant_slot_size.
int rec_variant_write(RecCall *call, uint8_t code, uint8_t *field) {
  switch (code) {
    case REC_OBJECT_HEAD:
      return rvar_object_head_write(call, reinterpret_cast<DrawObject *>(field));
    case REC_CONTROL_HEAD:
      return object_file_hooks.control_head_write(call, reinterpret_cast<ControlRecord *>(field));
    case REC_POINTS:
      return rvar_points_write(call, field);
    case REC_CHART:
      return rvar_chart_write(call, field);
    case REC_PICTURE:
      return rvar_picture_write(call, reinterpret_cast<PictRecord *>(field));
    case REC_ITEMS:
      return object_file_hooks.items_write(call);
    case REC_ITEMS24:
      return object_file_hooks.widths_write(call);
    case REC_SCRIPT:
      return rvar_script_write(call, reinterpret_cast<ScriptObject **>(field));
    case REC_TEXTBOX_TEXT:
      return object_file_hooks.textbox_write(call, reinterpret_cast<TextEditState *>(field));
    case REC_PRINT_PRINTER:
      return rvar_printer_write(call, reinterpret_cast<PrintConfig *>(field));
    case REC_OLD_PRINTER:
      return 1;  // read only: nothing is stored
    case REC_DATAREF:
      return rvar_dataref_write(call, reinterpret_cast<DataRef *>(field));
    case REC_LIST_BLOCK:
      return object_file_hooks.list_block_write(call, reinterpret_cast<ControlListBlock *>(field));
    case REC_PICTURE_ELEMENT:
      return rvar_picture_element_write(call, reinterpret_cast<PictElement *>(field));
    case REC_NAMED_ITEM:
      return rvar_named_item_write(call, reinterpret_cast<int16_t *>(field));
    case REC_ENTRY_OLD:
      return 1;  // read only
    case REC_ENTRY:
      return rvar_entry_write(call, reinterpret_cast<RecEntry *>(field));
    case REC_CONTROL_END:
      return object_file_hooks.control_end_write(call);
    default:
      // An unknown code fails the write, so no structure goes out with a field silently left out.
      return 0;
  }
}

// Mirrors rec_variant_write case by case, except for REC_OLD_PRINTER and REC_ENTRY_OLD: these have
// readers here while their write stores nothing, so a structure written under them cannot be read
// back under them.
int rec_variant_read(RecCall *call, uint8_t code, uint8_t *field) {
  switch (code) {
    case REC_OBJECT_HEAD:
      return rvar_object_head_read(call, reinterpret_cast<DrawObject *>(field));
    case REC_CONTROL_HEAD:
      return object_file_hooks.control_head_read(call, reinterpret_cast<ControlRecord *>(field));
    case REC_POINTS:
      return rvar_points_read(call, field);
    case REC_CHART:
      return rvar_chart_read(call, field);
    case REC_PICTURE:
      return rvar_picture_read(call, reinterpret_cast<PictRecord *>(field));
    case REC_ITEMS:
      return object_file_hooks.items_read(call);
    case REC_ITEMS24:
      return object_file_hooks.widths_read(call);
    case REC_SCRIPT:
      return rvar_script_read(call, reinterpret_cast<ScriptObject **>(field));
    case REC_TEXTBOX_TEXT:
      return object_file_hooks.textbox_read(call, reinterpret_cast<TextEditState *>(field));
    case REC_PRINT_PRINTER:
      return rvar_printer_read(call, reinterpret_cast<PrintConfig *>(field));
    case REC_OLD_PRINTER:
      return rvar_old_printer_read(call, reinterpret_cast<PrintConfig *>(field));
    case REC_DATAREF:
      return rvar_dataref_read(call, reinterpret_cast<DataRef *>(field));
    case REC_LIST_BLOCK:
      return object_file_hooks.list_block_read(call, reinterpret_cast<ControlListBlock *>(field));
    case REC_PICTURE_ELEMENT:
      return rvar_picture_element_read(call, reinterpret_cast<PictElement *>(field));
    case REC_NAMED_ITEM:
      return rvar_named_item_read(call, reinterpret_cast<int16_t *>(field));
    case REC_ENTRY_OLD:
      return rvar_entry_old_read(call, reinterpret_cast<RecEntry *>(field));
    case REC_ENTRY:
      return rvar_entry_read(call, reinterpret_cast<RecEntry *>(field));
    case REC_CONTROL_END:
      return object_file_hooks.control_end_read(call);
    default:
      // The stored length of an unknown code's data is not known, so it cannot be stepped over and
      // the read has to stop.
      return 0;
  }
}
