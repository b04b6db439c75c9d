// The serializer's variant and linked codes: the slot type each code takes
// in a structure, and the pieces docfile/serial_variant*.cpp share. The
// core (docfile/serializer*.cpp) calls rec_variant_write and
// rec_variant_read (serializer_impl.h) for these codes.
//
// Slot types (what `field` points to):
//   17 REC_OBJECT_HEAD   DrawObject (the whole object, slot offset 0)
//   18 REC_CONTROL_HEAD  ControlRecord (the whole control, slot offset 0)
//   19 REC_POINTS        RecPoint * (the polygon's points)
//   20 REC_CHART         VtChart * (the object's chart)
//   21 REC_PICTURE       PictRecord
//   25 REC_ITEMS         ControlTextItem *
//   26 REC_ITEMS24       ControlWidthItem *
//   27 REC_SCRIPT        ScriptObject *
//   28 REC_TEXTBOX_TEXT  TextEditState
//   29, 31               PrintConfig
//   32 REC_DATAREF       DataRef
//   44 REC_LIST_BLOCK    ControlListBlock
//   45 REC_PICTURE_ELEMENT PictElement
//   47 REC_NAMED_ITEM    int16_t
//   50, 51               RecEntry
//   253                  no slot
#ifndef VORLA_DOCFILE_SERIAL_VARIANT_H
#define VORLA_DOCFILE_SERIAL_VARIANT_H

#include <cstdint>

#include "docfile/serializer_impl.h"

struct ChartRecord;
struct DataRef;
struct ControlListBlock;
struct ControlTextItem;
struct ControlWidthItem;
struct DrawObject;
struct PictElement;
struct PictRecord;
struct PrintConfig;
struct ScriptObject;
struct LiveRef;
struct StyleRun;

// The size of the slot a variant code takes (the size of its slot type),
// 0 for a code that takes no slot, -1 for a code that is not a variant
// one: what rec_binding_check compares a slot with.
int32_t rec_variant_slot_size(uint8_t code);

// Shared steps

// Commits the pending bytes and writes `count` structures (none for 0) by
// `binding` as a nested call; the call continues behind them. 1 or 0.
int rvar_nested_write(RecCall *call, const void *data, const RecBinding *binding, int count);
// Reads `count` structures (none for 0) by `binding` as a nested call.
int rvar_nested_read(RecCall *call, void *data, const RecBinding *binding, int count);
// Hands `count` bytes that lie outside the buffer to the write callback
// (after a commit). 1 or 0.
int rvar_write_outside(RecCall *call, const void *bytes, int32_t count);
// Allocates a zeroed array of `count` entries of `size` bytes into `*out`
// (null for 0). 0 for a negative count or when memory runs out.
int rvar_alloc_array(void **out, int count, size_t size);

// Objects (serial_variant_objects.cpp): codes 17 and 19.
int rvar_object_head_write(RecCall *call, DrawObject *object);
int rvar_object_head_read(RecCall *call, DrawObject *object);
int rvar_points_write(RecCall *call, uint8_t *field);
int rvar_points_read(RecCall *call, uint8_t *field);

// Controls and text boxes: codes 18, 25, 26, 28, 44 and 253, through
// the object file hooks (docfile/object_file_hooks.h).

// Charts (serial_variant_charts.cpp): code 20. Versions 1 to 3 store an
// old chart record: its chart id, then, for a negative id, its body.
int rvar_chart_write(RecCall *call, uint8_t *field);
int rvar_chart_read(RecCall *call, uint8_t *field);
// An old chart record's body: the head, legend, axes, pie, bar and 3D
// groups, then `series_count` series (at most the table's). Writing
// leaves the record as after a read; reading needs a new record
// (chart_record_new) and leaves it to its owner to free. 1 or 0.
int chart_record_write(RecCall *call, ChartRecord *record);
int chart_record_read(RecCall *call, ChartRecord *record);

// Pictures (serial_variant_pictures.cpp): codes 21 and 45.
int rvar_picture_write(RecCall *call, const PictRecord *picture);
int rvar_picture_read(RecCall *call, PictRecord *picture);
int rvar_picture_element_write(RecCall *call, const PictElement *element);
int rvar_picture_element_read(RecCall *call, PictElement *element);

// Print configurations (serial_variant_print.cpp): codes 29 and 31.
int rvar_printer_write(RecCall *call, const PrintConfig *config);
int rvar_printer_read(RecCall *call, PrintConfig *config);
int rvar_old_printer_read(RecCall *call, PrintConfig *config);

// Chart data references (serial_variant_datarefs.cpp): code 32.
int rvar_dataref_write(RecCall *call, const DataRef *ref);
int rvar_dataref_read(RecCall *call, DataRef *ref);

// Named items, entries and scripts (serial_variant_named.cpp): codes 47,
// 50, 51 and 27.
int rvar_named_item_write(RecCall *call, const int16_t *key);
int rvar_named_item_read(RecCall *call, int16_t *key);
int rvar_entry_write(RecCall *call, const RecEntry *entry);
int rvar_entry_read(RecCall *call, RecEntry *entry);
int rvar_entry_old_read(RecCall *call, RecEntry *entry);
int rvar_script_write(RecCall *call, ScriptObject *const *slot);
int rvar_script_read(RecCall *call, ScriptObject **slot);

// Bindings of the variant codes' own templates
// (serial_variant_bindings.cpp).

// A kind-7 data reference's literal list as stored.
struct RvarLiteralList {
  LenString *text;
  RecLiteralFont font;
};
extern const RecBinding rvar_one_point_binding;        // RecPoint
extern const RecBinding rvar_picture_element_binding;  // PictElement
extern const RecBinding rvar_print_printer_binding;    // PrintConfig
extern const RecBinding rvar_list_block_old_binding;   // ControlListBlock
extern const RecBinding rvar_list_block_binding;
extern const RecBinding rvar_item_old_binding;  // ControlTextItem
extern const RecBinding rvar_item_binding;
extern const RecBinding rvar_item_width_binding;  // ControlWidthItem
// A text style as stored (code 10) and a ruler as stored, with the count
// of the tab items that follow it (none are written; read ones are
// dropped).
struct RvarTextRuler {
  int32_t start;
  int32_t values[4];  // left, right and first indents, spacing value
  int16_t item_count;
  uint8_t alignment;
  uint8_t spacing_mode;
};
struct RvarRulerItem {
  int32_t position;
  uint8_t kind;
  uint8_t fill;
};
extern const RecBinding rvar_text_style_binding;       // FontSpec
extern const RecBinding rvar_text_ruler_binding;       // RvarTextRuler
extern const RecBinding rvar_text_ruler_item_binding;  // RvarRulerItem
extern const RecBinding rvar_text_run_binding;         // StyleRun
extern const RecBinding rvar_text_ref_binding;         // LiveRef
extern const RecBinding rvar_literal_list_binding;     // RvarLiteralList
// Every binding above, ended by null.
extern const RecBinding *const rvar_all_bindings[];

#endif
