/*
 * Ties structures in memory to the stored templates, which are picked by a text key. Each slot
 * table lists where a field lies, how large it is and how often it repeats, and a binding joins
 * such a table to its key and the size of the whole structure. The readers and writers of the
 * variant codes hand these bindings to rvar_nested_read and rvar_nested_write. The tables are
 * constant and hold no state, but the order of their slots matters, as slots carry no names to
 * match by.
 */
#include <cstddef>

#include "docfile/serial_variant.h"
#include "sheet/control_record.h"
#include "sheet/picture_record.h"
#include "sheet/print_config.h"

// `slots` must be a real array, since the count comes from its size: three entries in
// print_printer_slots give 3. `Type` must be the structure the offsets were taken from.
#define BINDING(key, slots, Type) \
  RecBinding { key, slots, sizeof(slots) / sizeof(slots[0]), sizeof(Type) }

namespace {

// The whole structure is one slot at offset 0, not one slot for each member.
constexpr RecSlot one_point_slots[] = {RecSlot{0, sizeof(RecPoint), 1}};
constexpr RecSlot picture_element_slots[] = {RecSlot{0, sizeof(PictElement), 1}};
// Covers only part of PrintConfig; the other members are not reached through this binding. The
// last slot takes three 16-bit values in a row, 6 bytes from printer_size on.
constexpr RecSlot print_printer_slots[] = {
    RecSlot{offsetof(PrintConfig, margins), sizeof(RecRect), 1},
    RecSlot{offsetof(PrintConfig, resolution_v), sizeof(RecPoint), 1},
    RecSlot{offsetof(PrintConfig, printer_size), sizeof(int16_t), 3}};
// Takes just the first of the words, 2 bytes, where list_block_slots covers the array, the
// rectangle and the row height.
constexpr RecSlot list_block_old_slots[] = {
    RecSlot{offsetof(ControlListBlock, words), sizeof(int16_t), 1}};
constexpr RecSlot list_block_slots[] = {REC_ARRAY(ControlListBlock, words),
                                        REC_FIELD(ControlListBlock, rect),
                                        REC_FIELD(ControlListBlock, row_height)};
// Shared so that the old and the new item begin with the same four slots in the same order.
#define ITEM_COMMON                                                                \
  REC_FIELD(ControlTextItem, text), REC_FIELD(ControlTextItem, mnemonic_position), \
      REC_FIELD(ControlTextItem, mnemonic), REC_FIELD(ControlTextItem, flags)
constexpr RecSlot item_old_slots[] = {ITEM_COMMON};
// The newer fields follow the common ones, which makes seven slots against the old form's four.
constexpr RecSlot item_slots[] = {ITEM_COMMON, REC_FIELD(ControlTextItem, second_text),
                                  REC_FIELD(ControlTextItem, third_text),
                                  REC_FIELD(ControlTextItem, level)};
#undef ITEM_COMMON
constexpr RecSlot item_width_slots[] = {REC_FIELD(ControlWidthItem, width)};
// The text box's tables under the templates that store them: a style as
// a font, a ruler as a paragraph with its tab items, a style run as
// (start, 16-bit value) and a live reference as a mark.
constexpr RecSlot text_style_slots[] = {RecSlot{0, sizeof(FontSpec), 1}};
// The four values fill one repeated slot, so the table has five slots for eight numbers.
constexpr RecSlot text_ruler_slots[] = {
    REC_FIELD(RvarTextRuler, start), REC_ARRAY(RvarTextRuler, values),
    REC_FIELD(RvarTextRuler, item_count), REC_FIELD(RvarTextRuler, alignment),
    REC_FIELD(RvarTextRuler, spacing_mode)};
constexpr RecSlot text_ruler_item_slots[] = {REC_FIELD(RvarRulerItem, position),
                                             REC_FIELD(RvarRulerItem, kind),
                                             REC_FIELD(RvarRulerItem, fill)};
constexpr RecSlot text_run_slots[] = {REC_FIELD(StyleRun, start), REC_FIELD(StyleRun, style)};
constexpr RecSlot text_ref_slots[] = {REC_FIELD(LiveRef, start), REC_FIELD(LiveRef, end),
                                      REC_FIELD(LiveRef, formula)};
constexpr RecSlot literal_list_slots[] = {REC_FIELD(RvarLiteralList, text),
                                          REC_FIELD(RvarLiteralList, font)};

}  // namespace

// The extern declarations in the header make these constants visible to other sources; const alone
// would keep them local.
const RecBinding rvar_one_point_binding = BINDING("one-point", one_point_slots, RecPoint);
const RecBinding rvar_picture_element_binding =
    BINDING("picture-element", picture_element_slots, PictElement);
const RecBinding rvar_print_printer_binding =
    BINDING("print-printer", print_printer_slots, PrintConfig);
const RecBinding rvar_list_block_old_binding =
    BINDING("list-block-old", list_block_old_slots, ControlListBlock);
const RecBinding rvar_list_block_binding =
    BINDING("list-block", list_block_slots, ControlListBlock);
const RecBinding rvar_item_old_binding = BINDING("item-old", item_old_slots, ControlTextItem);
const RecBinding rvar_item_binding = BINDING("item", item_slots, ControlTextItem);
const RecBinding rvar_item_width_binding =
    BINDING("item-width", item_width_slots, ControlWidthItem);
// Keys and variable names do not run in parallel: the style uses "text-run", while
// rvar_text_run_binding uses "text-line".
const RecBinding rvar_text_style_binding = BINDING("text-run", text_style_slots, FontSpec);
const RecBinding rvar_text_ruler_binding = BINDING("text-para", text_ruler_slots, RvarTextRuler);
const RecBinding rvar_text_ruler_item_binding =
    BINDING("text-para-item", text_ruler_item_slots, RvarRulerItem);
const RecBinding rvar_text_run_binding = BINDING("text-line", text_run_slots, StyleRun);
const RecBinding rvar_text_ref_binding = BINDING("text-mark", text_ref_slots, LiveRef);
const RecBinding rvar_literal_list_binding =
    BINDING("literal-list", literal_list_slots, RvarLiteralList);

// A new binding goes in before the closing null, where a walk over the list ends.
const RecBinding *const rvar_all_bindings[] = {
    &rvar_one_point_binding,      &rvar_picture_element_binding, &rvar_print_printer_binding,
    &rvar_list_block_old_binding, &rvar_list_block_binding,      &rvar_item_old_binding,
    &rvar_item_binding,           &rvar_item_width_binding,      &rvar_text_style_binding,
    &rvar_text_ruler_binding,     &rvar_text_ruler_item_binding, &rvar_text_run_binding,
    &rvar_text_ref_binding,       &rvar_literal_list_binding,    nullptr};
