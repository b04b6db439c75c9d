// The template table: every structure the serializer stores, as (count,
// field code) pairs closed by a 0. The bytes are the format's truth: a
// changed template changes the files. Stored in documents: do not
// renumber or reorder the pairs.
#include <cstring>

#include "docfile/serializer.h"
#include "foundation/precondition.h"

namespace {

// Short names of the codes, so each row reads like its field list.
enum : uint8_t {
  // Each alias takes its value from the serializer's own constant, so a row cannot drift from the
  // code that walks it. The underlying type is uint8_t because codes and counts share one byte
  // array, and a constant above 255 would not compile here.
  SKIP = REC_SKIP,
  BYTE = REC_BYTE,
  I16 = REC_INT16,
  I32 = REC_INT32,
  REAL = REC_REAL,
  RAW4 = REC_RAW4,
  RAW8 = REC_RAW8,
  RAW8V = REC_RAW8_INT16,
  STYLE = REC_STYLE,
  FONT = REC_FONT,
  FSTYLE = REC_FRAMED_STYLE,
  POINT = REC_POINT,
  RECT = REC_RECT,
  POINT16 = REC_POINT16,
  RECT16 = REC_RECT16,
  NAME16 = REC_NAME16,
  OHEAD = REC_OBJECT_HEAD,
  CHEAD = REC_CONTROL_HEAD,
  POINTS = REC_POINTS,
  CHART = REC_CHART,
  PICT = REC_PICTURE,
  TEXT = REC_TEXT,
  FIVE16 = REC_FIVE16,
  RAW4P = REC_RAW4_PAIR,
  ITEMS = REC_ITEMS,
  ITEMS24 = REC_ITEMS24,
  SCRIPT = REC_SCRIPT,
  TBTEXT = REC_TEXTBOX_TEXT,
  PRINTER = REC_PRINT_PRINTER,
  TWOPTS = REC_TWO_POINTS,
  OLDPRN = REC_OLD_PRINTER,
  DREF = REC_DATAREF,
  I32_16 = REC_INT32_16,
  ZERO = REC_ZERO,
  HBLOCK = REC_HEADER_BLOCK,
  RECT16P = REC_RECT16_PLAIN,
  RECTOLD = REC_RECT_OLD,
  OBSOL8 = REC_OBSOLETE8,
  LFONT = REC_LITERAL_FONT,
  I32X3 = REC_THREE_INT32,
  RLIST = REC_REAL_LIST,
  U16_8 = REC_UINT16_8,
  LBLOCK = REC_LIST_BLOCK,
  PELEM = REC_PICTURE_ELEMENT,
  NAMED = REC_NAMED_ITEM,
  SKIP4I32 = REC_SKIP4_INT32,
  ENTRYOLD = REC_ENTRY_OLD,
  ENTRY = REC_ENTRY,
  NONE = REC_NONE,
  CEND = REC_CONTROL_END,
};

// Building blocks
const uint8_t t_style[] = {2, RAW8, 1, RAW8V, 2, I32_16, 0};
// By the sizes the chart tests check, version 3 stores this in 48 bytes: 34 for the STYLE, 10 for
// the DREF, 2 for the I16 and 2 for the two BYTEs. The four NONE add nothing to the file.
const uint8_t t_framed_style[] = {1, STYLE, 4, NONE, 1, DREF, 1, I16, 2, BYTE, 0};
const uint8_t t_two_points[] = {2, POINT, 0};
const uint8_t t_one_point[] = {1, POINT, 0};
const uint8_t t_print_printer[] = {1, RECT, 1, POINT, 3, I16, 0};
const uint8_t t_header_block[] = {1, RECT, 1, RECT16, 6, I16, 1, NAMED, 2, I16, 0};
// The eight I16 stand in one run here. In t_header_block a NAMED item comes after the sixth, so
// the last two sit at another place in the file and the templates cannot stand in for each other.
const uint8_t t_header_block_old[] = {1, RECTOLD, 1, RECT16P, 8, I16, 2, ZERO, 0};
const uint8_t t_literal_font[] = {1, OBSOL8, 1, FONT, 0};
const uint8_t t_literal_list[] = {1, TEXT, 1, LFONT, 0};
// Four reals of 8 bytes make 32, the size the chart tests count for one light.
const uint8_t t_four_reals[] = {4, REAL, 0};
const uint8_t t_picture_element[] = {1, PELEM, 0};
const uint8_t t_item_old[] = {1, TEXT, 2, BYTE, 1, I16, 0};
// Starts with the same three pairs as t_item_old and then goes on with two more texts and an I16.
// A reader that picks the wrong one of the two loses its place from the second item on.
const uint8_t t_item[] = {1, TEXT, 2, BYTE, 1, I16, 4, NONE, 2, TEXT, 1, I16, 0};
const uint8_t t_item_width[] = {1, I32_16, 0};
const uint8_t t_list_block_old[] = {1, I16, 0};
const uint8_t t_list_block[] = {2, I16, 1, RECT16, 1, I32_16, 0};
const uint8_t t_text_run[] = {1, FONT, 0};
const uint8_t t_text_para[] = {1, I32, 4, I32_16, 1, I16, 2, BYTE, 0};
const uint8_t t_text_para_item[] = {1, I32_16, 2, BYTE, 0};
const uint8_t t_text_line[] = {1, I32, 1, I16, 0};
const uint8_t t_text_mark[] = {2, I32, 1, I16, 0};

// Drawing objects: the head by version, then each kind's fields
const uint8_t t_object_head_1[] = {16, BYTE, 1, I32, 4, BYTE, 1, RECT16, 1, I16, 10, ZERO, 0};
// One I16 more and two ZERO fewer than t_object_head_1: 2 + 10 and 4 + 8 both come to 12 bytes, so
// the head keeps its length. A new field here has to take its room from the ZERO run in the same
// way.
const uint8_t t_object_head_2[] = {16, BYTE, 1, I32, 4, BYTE, 1, RECT16, 2, I16, 8, ZERO, 0};
const uint8_t t_object_head_10[] = {16, BYTE, 1, I32, 4, BYTE, 1, RECT16, 4, I16, 1, SCRIPT, 0};
// Kinds 2 and 11 are a head with no fields of their own. Their rows still have to exist, because a
// null key in the kind table makes reading the kind fail.
const uint8_t t_object_2[] = {1, OHEAD, 0};
const uint8_t t_object_4[] = {1, OHEAD, 1, I16, 2, SKIP, 1, CHART, 0};
// Two keys lead here, "object-kind-5" and "object-any". A change made for kind 5 also changes what
// is stored under the other key.
const uint8_t t_object_5[] = {1, OHEAD, 1, RAW8, 1, RAW8V, 2, I16, 0};
const uint8_t t_object_6[] = {1, OHEAD, 1, RAW8, 1, RAW8V, 1, POINT, 2, I16, 0};
const uint8_t t_object_7[] = {1, OHEAD, 1, RAW8, 1, RAW8V, 0};
const uint8_t t_object_8[] = {1, OHEAD, 1, STYLE, 0};
// The three I16 take 6 bytes, and the 2 SKIP pass over two more in memory before the point list.
// SKIP puts nothing in the file, as the chart head's 310 bytes in the tests show.
const uint8_t t_object_9[] = {1, OHEAD, 1, RAW8, 1, RAW8V, 3, I16, 2, SKIP, 1, POINTS, 0};
const uint8_t t_object_10[] = {1, OHEAD, 1, PICT, 0};
const uint8_t t_object_11[] = {1, OHEAD, 0};

// Controls: the head by version, then each type's fields and the end
#define CONTROL_HEAD_COMMON \
  2, TEXT, 1, SCRIPT, 1, STYLE, 1, RAW8, 4, NONE, 2, FONT, 1, RAW4, 1, I16, 6, BYTE
// The three control heads share the macro's fields and differ in the tail. Here the tail is 24
// ZERO, the room later heads fill with fields. An edit to the macro changes the stored form of all
// three versions at once.
const uint8_t t_control_head_2[] = {CONTROL_HEAD_COMMON, 4, NONE, 24, ZERO, 0};
const uint8_t t_control_head_3[] = {
    CONTROL_HEAD_COMMON, 4, NONE, 1, TEXT, 1, RAW8, 1, I16, 10, ZERO, 0};
// Six I16 take the place of t_control_head_3's one I16 and 10 ZERO: 6 * 2 = 2 + 10 = 12 bytes. The
// fields before them are the same in both.
const uint8_t t_control_head_10[] = {CONTROL_HEAD_COMMON, 4, NONE, 1, TEXT, 1, RAW8, 6, I16, 0};
#undef CONTROL_HEAD_COMMON
// Serves the control types without fields of their own: 0, 10, 16, 17 and 18 in both type tables
// below. Like the other control templates it opens with CHEAD and closes with CEND.
const uint8_t t_control_only[] = {1, CHEAD, 1, CEND, 0};
// Also stored under the key "script-text", so a change for control type 1 changes the scripts'
// text as well.
const uint8_t t_control_1[] = {1, CHEAD, 1, I16,  2, SKIP, 4, I32,    6, I16,  6, I32_16,
                               5, I16,   2, BYTE, 4, NONE, 1, TBTEXT, 1, CEND, 0};
const uint8_t t_control_2[] = {1, CHEAD, 4, I16, 1, RECT16, 1, ITEMS, 1, CEND, 0};
// The 12 SKIP cover what t_control_2 stores as two more I16 and a RECT16: 4 + 8 = 12 bytes. The
// item list then starts at the same place in memory for both forms, though the old file holds
// fewer bytes.
const uint8_t t_control_2_old[] = {1, CHEAD, 2, I16, 12, SKIP, 1, ITEMS, 1, CEND, 0};
const uint8_t t_control_3[] = {1, CHEAD, 2, I16, 1, RECT16, 4, NONE, 1, ITEMS, 1, CEND, 0};
// The same exchange as in type 2: one I16 and a RECT16 are missing from the old file, 2 + 8 = 10
// bytes, and SKIP passes over their place.
const uint8_t t_control_3_old[] = {1, CHEAD, 1, I16, 10, SKIP, 4, NONE, 1, ITEMS, 1, CEND, 0};
const uint8_t t_control_4[] = {1, CHEAD, 4, SKIP, 6, REAL, 1, BYTE, 1, CEND, 0};
const uint8_t t_control_5[] = {1, CHEAD, 4, SKIP, 5, REAL, 3, I16, 1, BYTE, 1, CEND, 0};
const uint8_t t_control_6[] = {1, CHEAD, 4, SKIP, 4, REAL, 1, I16, 1, CEND, 0};
// Differs from t_control_15 by the LBLOCK after the items. The two are easily confused, and a
// missing or extra LBLOCK shifts all that follows the control.
const uint8_t t_control_7[] = {1, CHEAD, 3, I16, 1, U16_8, 1, ITEMS, 1, LBLOCK, 1, CEND, 0};
const uint8_t t_control_8[] = {1, CHEAD, 1, I16, 2, SKIP, 1, RAW4, 1, CEND, 0};
const uint8_t t_control_9[] = {1, CHEAD, 4, I16, 1, RECT16, 1, ITEMS, 1, CEND, 0};
const uint8_t t_control_9_old[] = {1, CHEAD, 4, I16, 8, SKIP, 1, ITEMS, 1, CEND, 0};
const uint8_t t_control_11[] = {1, CHEAD, 1, TEXT, 2, I16, 1, CEND, 0};
const uint8_t t_control_12[] = {1, CHEAD, 2, RAW4, 1, I16, 1, CEND, 0};
const uint8_t t_control_13[] = {1, CHEAD, 2, RAW4, 6, I16, 1, RECT16, 1, ITEMS24, 1, CEND, 0};
// The old form has three I16 and 14 ZERO where t_control_13 has six I16 and a RECT16: 6 + 14 = 12
// + 8 = 20 bytes.
const uint8_t t_control_13_old[] = {1, CHEAD, 2, RAW4, 3, I16, 14, ZERO, 1, ITEMS24, 1, CEND, 0};
const uint8_t t_control_14[] = {1, CHEAD, 1, RAW4, 1, I16, 1, CEND, 0};
const uint8_t t_control_15[] = {1, CHEAD, 3, I16, 1, U16_8, 1, ITEMS, 1, CEND, 0};

// The older chart engine (versions up to 3). The version-3 axis and
// fourth block each end with one field more than the old ones.
const uint8_t t_chart_head[] = {2,   FSTYLE, 3,    STYLE, 1,      RAW8, 1,   RAW8V, 7,    DREF, 1,
                                I16, 2,      SKIP, 1,     I32_16, 8,    I16, 2,     BYTE, 0};
// The chart tests count 50 bytes for this block in version 2 and 64 in version 3 from this one
// template. An I32_16 takes 2 bytes in the old file and 4 in the new, and a STYLE, which holds two
// of them, takes 30 or 34. So version 2 gives 30 + 6 + 10 + 2 + 2 = 50.
const uint8_t t_chart_block_1[] = {1, STYLE, 3, I16, 2, SKIP, 5, I32_16, 1, I16, 2, BYTE, 0};
const uint8_t t_chart_axis_old[] = {3, REAL,   1, FSTYLE, 3, RAW8V, 4, NONE, 1, OBSOL8,
                                    2, I32_16, 2, I16,    2, SKIP,  7, BYTE, 0};
// The eighth BYTE is the added field. In version 3 the fields come to 24 + 48 + 30 + 2 + 8 + 4 + 8
// = 124 bytes. The old template in version 2 gives 24 + 42 + 30 + 2 + 4 + 4 + 7 = 113.
const uint8_t t_chart_axis[] = {3, REAL,   1, FSTYLE, 3, RAW8V, 4, NONE, 1, OBSOL8,
                                2, I32_16, 2, I16,    2, SKIP,  8, BYTE, 0};
const uint8_t t_chart_block_2[] = {3, I16, 2, BYTE, 1, NONE, 0};
const uint8_t t_chart_block_3[] = {7, I16, 0};
// The tests' 68 bytes for version 2 are used up by the other fields: 10 + 24 + 20 + 14. The RLIST
// therefore takes no bytes there, while in version 3 it takes 12 before its entries.
const uint8_t t_chart_block_4_old[] = {1, RLIST, 5, I16, 2, SKIP, 3, RAW8, 2, RAW8V, 7, I16, 0};
const uint8_t t_chart_block_4[] = {1, RLIST, 5, I16, 2, SKIP, 3, RAW8, 2, RAW8V, 8, I16, 0};
const uint8_t t_chart_series[] = {1, RAW8, 1, RAW4P, 2, RAW8V, 4, NONE, 3, DREF, 0};
// The fourth DREF is the series' own name. In the version 3 tests a series is this template's 76
// bytes and t_chart_point's 13, together 89. In version 2 it is 60 + 13 = 73, with three
// references of 8 bytes.
const uint8_t t_chart_series_marked[] = {1, RAW8, 1, RAW4P, 2, RAW8V, 4, NONE, 4, DREF, 0};
const uint8_t t_chart_point[] = {5, I16, 3, BYTE, 0};

// The native worksheet file
const uint8_t t_doc_header_1[] = {1,     REAL,    2,    FSTYLE, 1,    STYLE,  1,   RAW8, 4,
                                  RAW8V, 4,       NONE, 1,      FONT, 4,      I32, 1,    HBLOCK,
                                  10,    RECT16P, 27,   I16,    2,    NAME16, 0};
const uint8_t t_doc_header_2[] = {2, REAL,   2,  FSTYLE,  1,  STYLE, 1, RAW8,   4, RAW8V,
                                  4, NONE,   1,  FONT,    4,  I32,   1, TWOPTS, 1, TEXT,
                                  1, HBLOCK, 10, RECT16P, 33, I16,   2, NAME16, 0};
// Serves both "doc-header-3" and "doc-header-10", so the two versions cannot be changed apart
// without a second array. Against header 2 it has three more REAL and two more I16, no styles, and
// RECT16 instead of RECT16P.
const uint8_t t_doc_header_3[] = {5, REAL, 1, RAW8,   4,  RAW8V,  1,  FONT, 4, I32,    1, TWOPTS,
                                  1, TEXT, 1, HBLOCK, 10, RECT16, 35, I16,  2, NAME16, 0};
const uint8_t t_pair16[] = {2, I16, 0};
const uint8_t t_triple16[] = {3, I16, 0};
const uint8_t t_six16[] = {6, I16, 0};
const uint8_t t_short_long[] = {1, I16, 2, SKIP, 1, I32_16, 0};
const uint8_t t_one_text[] = {1, TEXT, 0};
const uint8_t t_format_entry[] = {1, RAW8, 2, RAW4, 1, I32, 4, NONE, 2, TEXT, 2, I16, 0};
// The same fields as t_format_entry and one I32 at the end, so the two forms agree up to that last
// field.
const uint8_t t_format_entry_long[] = {1, RAW8, 2, RAW4, 1, I32, 4, NONE,
                                       2, TEXT, 2, I16,  1, I32, 0};
const uint8_t t_print_config[] = {1, PRINTER, 0};
const uint8_t t_print_config_oldest[] = {1, OLDPRN, 0};
const uint8_t t_sheet_name_oldest[] = {1, ENTRYOLD, 0};
const uint8_t t_sheet_name[] = {1, ENTRY, 0};
const uint8_t t_window_block[] = {1, RECT16, 2, FSTYLE, 2, I16, 0};

// Scripts and page setups
const uint8_t t_script_header[] = {1, RECT, 1, PRINTER, 2, I16, 1, NAMED, 1, I16, 0};
const uint8_t t_page_setup[] = {3, TEXT, 1, STYLE, 1, RECT, 5, I16, 2, BYTE, 5, I16, 0};

// Compiled help files: writer and reader sides of the same bytes
const uint8_t t_help_header[] = {12, BYTE, 28, I32, 0};
const uint8_t t_help_pair_read[] = {2, I32, 0};
// The reader takes two I32 in a row, 8 bytes. The writer's first number sits 4 bytes further on in
// memory, which SKIP4I32 passes over before it stores the number. The file bytes must stay equal
// on both sides, so change the two templates together.
const uint8_t t_help_pair_write[] = {1, SKIP4I32, 1, I32, 0};
const uint8_t t_help_topic_read[] = {4, I32, 1, I32, 2, I16, 1, I32, 4, BYTE, 0};
// Without the skips this is t_help_topic_read: five I32, two I16, one I32 and four BYTE, 32 bytes
// in the file. The skips fit the writer's wider memory layout and must not be copied to the
// reader's template.
const uint8_t t_help_topic_write[] = {4, SKIP4I32, 1, I32,  2, I16,  4, SKIP,
                                      1, I32,      8, SKIP, 4, BYTE, 0};
// One template serves both directions here: 6 bytes in the file, with 2 more passed over in
// memory.
const uint8_t t_help_link[] = {1, I32, 1, I16, 2, SKIP, 0};
const uint8_t t_help_entry_read[] = {3, I32, 2, I16, 0};
const uint8_t t_help_entry_write[] = {3, SKIP4I32, 2, I16, 0};
const uint8_t t_help_style[] = {1, RAW4, 1, I16, 2, BYTE, 2, I16, 0};

// One row per key, in table order: the keys' list and the lookup are
// both built from it.
#define TEMPLATE_ROWS                             \
  X("style", t_style)                             \
  X("framed-style", t_framed_style)               \
  X("two-points", t_two_points)                   \
  X("one-point", t_one_point)                     \
  X("print-printer", t_print_printer)             \
  X("header-block", t_header_block)               \
  X("header-block-old", t_header_block_old)       \
  X("literal-font", t_literal_font)               \
  X("literal-list", t_literal_list)               \
  X("four-reals", t_four_reals)                   \
  X("picture-element", t_picture_element)         \
  X("item-old", t_item_old)                       \
  X("item", t_item)                               \
  X("item-width", t_item_width)                   \
  X("list-block-old", t_list_block_old)           \
  X("list-block", t_list_block)                   \
  X("text-run", t_text_run)                       \
  X("text-para", t_text_para)                     \
  X("text-para-item", t_text_para_item)           \
  X("text-line", t_text_line)                     \
  X("text-mark", t_text_mark)                     \
  X("object-head-1", t_object_head_1)             \
  X("object-head-2", t_object_head_2)             \
  X("object-head-10", t_object_head_10)           \
  X("object-kind-2", t_object_2)                  \
  X("object-kind-4", t_object_4)                  \
  X("object-kind-5", t_object_5)                  \
  X("object-kind-6", t_object_6)                  \
  X("object-kind-7", t_object_7)                  \
  X("object-kind-8", t_object_8)                  \
  X("object-kind-9", t_object_9)                  \
  X("object-kind-10", t_object_10)                \
  X("object-kind-11", t_object_11)                \
  X("control-head-2", t_control_head_2)           \
  X("control-head-3", t_control_head_3)           \
  X("control-head-10", t_control_head_10)         \
  X("control-only", t_control_only)               \
  X("control-type-1", t_control_1)                \
  X("control-type-2", t_control_2)                \
  X("control-type-2-old", t_control_2_old)        \
  X("control-type-3", t_control_3)                \
  X("control-type-3-old", t_control_3_old)        \
  X("control-type-4", t_control_4)                \
  X("control-type-5", t_control_5)                \
  X("control-type-6", t_control_6)                \
  X("control-type-7", t_control_7)                \
  X("control-type-8", t_control_8)                \
  X("control-type-9", t_control_9)                \
  X("control-type-9-old", t_control_9_old)        \
  X("control-type-11", t_control_11)              \
  X("control-type-12", t_control_12)              \
  X("control-type-13", t_control_13)              \
  X("control-type-13-old", t_control_13_old)      \
  X("control-type-14", t_control_14)              \
  X("control-type-15", t_control_15)              \
  X("chart-head", t_chart_head)                   \
  X("chart-block-1", t_chart_block_1)             \
  X("chart-axis-old", t_chart_axis_old)           \
  X("chart-axis", t_chart_axis)                   \
  X("chart-block-2", t_chart_block_2)             \
  X("chart-block-3", t_chart_block_3)             \
  X("chart-block-4-old", t_chart_block_4_old)     \
  X("chart-block-4", t_chart_block_4)             \
  X("chart-series", t_chart_series)               \
  X("chart-series-marked", t_chart_series_marked) \
  X("chart-point", t_chart_point)                 \
  X("doc-header-1", t_doc_header_1)               \
  X("doc-header-2", t_doc_header_2)               \
  X("doc-header-3", t_doc_header_3)               \
  X("doc-header-10", t_doc_header_3)              \
  X("pair16", t_pair16)                           \
  X("triple16", t_triple16)                       \
  X("six16", t_six16)                             \
  X("short-long", t_short_long)                   \
  X("one-text", t_one_text)                       \
  X("format-entry", t_format_entry)               \
  X("format-entry-long", t_format_entry_long)     \
  X("print-config", t_print_config)               \
  X("print-config-oldest", t_print_config_oldest) \
  X("sheet-name-oldest", t_sheet_name_oldest)     \
  X("sheet-name", t_sheet_name)                   \
  X("window-block", t_window_block)               \
  X("object-any", t_object_5)                     \
  X("script-header", t_script_header)             \
  X("script-text", t_control_1)                   \
  X("page-setup", t_page_setup)                   \
  X("help-header", t_help_header)                 \
  X("help-pair-read", t_help_pair_read)           \
  X("help-pair-write", t_help_pair_write)         \
  X("help-topic-read", t_help_topic_read)         \
  X("help-topic-write", t_help_topic_write)       \
  X("help-link", t_help_link)                     \
  X("help-entry-read", t_help_entry_read)         \
  X("help-entry-write", t_help_entry_write)       \
  X("help-style", t_help_style)                   \
  /* end */

}  // namespace

// Each row expands to its key and a comma, so the nullptr that follows closes the list. Callers
// can walk the keys up to that null without a count, in the order of the rows.
#define X(key, pairs) key,
const char *const rec_template_keys[] = {TEMPLATE_ROWS nullptr};
#undef X

// Compares the key with each row in turn and returns the first match. The result points to a
// constant array that lives as long as the program, so the caller neither frees nor changes it.
const uint8_t *rec_template(const char *key) {
#define X(row_key, pairs) {row_key, pairs},
  // Built from the same rows as the key list, so every key in that list is found here. A new
  // template needs its array and one X row, and no second list has to be kept in step.
  static const struct {
    const char *key;
    const uint8_t *pairs;
  } rows[] = {TEMPLATE_ROWS};
#undef X
  // Has to come before the loop, because strcmp cannot take a null string.
  PRECONDITION(key != nullptr, nullptr);
  for (const auto &row : rows) {
    if (std::strcmp(row.key, key) == 0) return row.pairs;
  }
  // An unknown key gives null, not an empty template, so a misspelt key can be told from a
  // structure without fields.
  return nullptr;
}

// Kind and type tables: the key of each kind's or type's full template,
// null where the kind has none (reading such a kind fails).
const char *const rec_object_kind_keys[REC_OBJECT_KINDS] = {
    nullptr,         nullptr,         "object-kind-2",  nullptr,
    "object-kind-4", "object-kind-5", "object-kind-6",  "object-kind-7",
    "object-kind-8", "object-kind-9", "object-kind-10", "object-kind-11"};
// The index is the control type, so the order of the entries is part of the format. Each key must
// also have a row in the template table, or the lookup by that key gives null.
const char *const rec_control_type_keys[REC_CONTROL_TYPES] = {
    "control-only",    "control-type-1",  "control-type-2",  "control-type-3",  "control-type-4",
    "control-type-5",  "control-type-6",  "control-type-7",  "control-type-8",  "control-type-9",
    "control-only",    "control-type-11", "control-type-12", "control-type-13", "control-type-14",
    "control-type-15", "control-only",    "control-only",    "control-only"};
// Differs from the table above at types 2, 3, 9 and 13, the ones with an "-old" template. A new
// type goes into both tables at the same index.
const char *const rec_control_type_keys_old[REC_CONTROL_TYPES] = {
    "control-only",    "control-type-1",      "control-type-2-old", "control-type-3-old",
    "control-type-4",  "control-type-5",      "control-type-6",     "control-type-7",
    "control-type-8",  "control-type-9-old",  "control-only",       "control-type-11",
    "control-type-12", "control-type-13-old", "control-type-14",    "control-type-15",
    "control-only",    "control-only",        "control-only"};
