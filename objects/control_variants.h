// The variant codes of a native document that hold controls and text
// boxes, which the record serializer reaches through the object file hooks
// (docfile/object_file_hooks.h).
#ifndef VORLA_OBJECTS_CONTROL_VARIANTS_H
#define VORLA_OBJECTS_CONTROL_VARIANTS_H

#include <cstdint>

struct ControlListBlock;
struct ControlRecord;
struct RecCall;
struct TextEditState;

// Controls (control_variants.cpp): codes 18, 25, 26, 44 and 253.
int rvar_control_head_write(RecCall *call, ControlRecord *control);
int rvar_control_head_read(RecCall *call, ControlRecord *control);
int rvar_control_end_write(RecCall *call);
int rvar_control_end_read(RecCall *call);
int rvar_items_write(RecCall *call);
int rvar_items_read(RecCall *call);
int rvar_widths_write(RecCall *call);
int rvar_widths_read(RecCall *call);
int rvar_list_block_write(RecCall *call, ControlListBlock *block);
int rvar_list_block_read(RecCall *call, ControlListBlock *block);

// Text boxes (textbox_variant.cpp): code 28, the text and its tables: the
// characters (the real ones of a masked text), the styles, the rulers, the
// style runs (the sentinel not stored) and the live references. A stored
// capacity is at most one growth step beyond the length and at most the
// limit.
constexpr int32_t TEXT_GROWTH_STEP = 256;
constexpr int32_t TEXT_CAPACITY_LIMIT = 1 << 24;
int rvar_textbox_write(RecCall *call, const TextEditState *text);
int rvar_textbox_read(RecCall *call, TextEditState *text);

#endif
