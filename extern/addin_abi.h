// The interface between the program and its add-in libraries: what a
// library exports (the entry point "BDMain", or an old-style table
// "boundins" / "builtin_xfcns", and optionally the descriptions
// "ext_funcs"), the notification slots it fills, and the two vectors of
// the program's services and callbacks it receives. Slot orders are the
// interface and never change. Values are the program's ValueRecords (the
// compact 16-byte form while an old-style library's function runs).
#ifndef VORLA_EXTERN_ADDIN_ABI_H
#define VORLA_EXTERN_ADDIN_ABI_H

#include <cstdint>

#include "foundation/pstring.h"
#include "foundation/value.h"

// A function of a library: the result, the arguments and their number. A
// text argument, and a text result the library places itself, is tag 1
// with the address of a LenString in the payload's first bytes
// (addin_value_text); null reads as the empty text.
typedef void (*AddinFunction)(ValueRecord *result, ValueRecord *args, int32_t count);

inline const LenString *addin_value_text(const void *value) {
  const LenString *text;
  __builtin_memcpy(&text, value, sizeof text);
  return text;
}
inline void addin_set_value_text(void *value, const LenString *text) {
  __builtin_memcpy(value, &text, sizeof text);
}

// Function flags: the low byte is the argument count.
enum : uint32_t {
  ADDIN_VARIABLE_COUNT = 0x0800,  // the count is a minimum
  ADDIN_RAW_TEXT = 0x2000,        // texts pass without code-set conversion
};

// What a cell being painted may answer: the program sets `marker` to 1;
// a library that answers changes it (2 swap text and second fill colour,
// 3 second fill colour, 4 text colour, both from the RGB number `value`).
struct AddinCellQuery {
  uint32_t value[2];  // a double, as two words
  int16_t marker;
};

// The eight notification slots of a library, in this order; null slots are
// skipped.
struct AddinNotifySlots {
  void (*recalc_begin)(const LenString *document);
  void (*recalc_end)(const LenString *document);
  void (*idle)();
  void (*edit)(const char *document);
  void (*cell_changed)(const LenString *reference, int32_t one);  // "name:A1"
  void (*document_changed)(const LenString *document);
  void (*cell_query)(AddinCellQuery *answer, const LenString *reference, int32_t value);
  void (*cell_value)(const LenString *reference, const ValueRecord *value);
};

struct AddinServices;
struct AddinCallbacks;

// New style: "BDMain" returns the library's descriptor, or null to refuse.
struct AddinFunctionEntry {
  const char *symbol;
  const LenString *name;
  int16_t flags;  // widened with its sign
};
struct AddinDescriptor {
  int16_t count;
  const char *exit_symbol;
  const AddinFunctionEntry *functions;
};
typedef const AddinDescriptor *(*AddinMain)(const AddinServices *services,
                                            const AddinCallbacks *callbacks,
                                            AddinNotifySlots *slots);

// Old style: "boundins" (or "builtin_xfcns"), ended by a null name. An
// entry named "InitFunction" is called at loading like BDMain; one named
// "ExitFunction" becomes the exit function.
struct AddinTableEntry {
  const char *name;
  int32_t flags;
  const char *symbol;
};

// "ext_funcs", ended by a null name.
struct AddinDescriptionEntry {
  const char *category;     // or null
  const char *name;         // name or signature
  const char *description;  // or null
  int32_t flags;
};

struct AddinInterval {
  int32_t seconds;
  int32_t microseconds;
};

typedef void (*AddinTimerProc)(void *data, unsigned long *id);
typedef void (*AddinInputProc)(void *data, int *descriptor, unsigned long *id);

// The service vector: 34 slots.
struct AddinServices {
  int (*make_array)(ValueRecord *v, int dims, const uint16_t *extents);                    // 0
  int (*store_element)(ValueRecord *a, const uint16_t *subs, const ValueRecord *element);  // 1
  int (*store_number)(ValueRecord *a, const uint16_t *subs, const double *number);         // 2
  int (*store_text)(ValueRecord *a, const uint16_t *subs, const LenString *text);          // 3
  int (*fetch_element)(const ValueRecord *a, const uint16_t *subs, ValueRecord *out);      // 4
  void (*clear_value)(ValueRecord *v);                                                     // 5
  int (*in_range)(const ValueRecord *a, const uint16_t *subs);                             // 6
  void (*set_result_text)(ValueRecord *v, const LenString *text);                          // 7
  unsigned long (*add_timer)(AddinTimerProc proc, const AddinInterval *interval, void *data);
  void (*report_out_of_memory)();                    // 9
  LenString *(*to_system)(const LenString *text);    // 10, allocated
  LenString *(*from_system)(const LenString *text);  // 11, allocated
  int16_t (*last_error_word)();                      // 12
  unsigned long (*add_input)(int descriptor, unsigned long condition, AddinInputProc proc,
                             void *data);                             // 13
  void (*remove_input)(unsigned long id);                             // 14
  char *(*pstr_to_c)(const LenString *src, char *dst);                // 15
  LenString *(*c_to_pstr)(const char *src, LenString *dst);           // 16
  int (*pstr_append)(LenString *dst, const LenString *src);           // 17
  int (*pstr_append_n)(LenString *dst, const LenString *src, int n);  // 18
  int (*pstr_compare)(const LenString *a, const LenString *b);        // 19
  int (*pstr_copy_n)(LenString *dst, const LenString *src, int n);    // 20
  void *(*library_open)(const char *path);                            // 21
  void *(*library_symbol)(void *handle, const char *name);            // 22
  int (*library_close)(void *handle);                                 // 23
  const char *(*library_error)();                                     // 24
  void *(*loaded_library)(const char *name);                          // 25
  void (*remove_timer)(unsigned long id);                             // 26
  uintptr_t interface_word;                                           // 27: 0x310
  const char *product_name;                                           // 28
  const double *product_version;                                      // 29
  void *const *app_shell;                                             // 30: the shell widget
  void (*serial_to_date)(const int32_t *serial, int32_t *day, int32_t *month, int32_t *year);
  int32_t (*date_to_serial)(int32_t day, int32_t month, int32_t year);  // 32
  int (*poll_interrupt)();                                              // 33
};

// Callback slot 22's record of a cell's format, overwritten by each call.
struct AddinCellFormat {
  int32_t number_format;  // the cell's number-format word
  LenString *font_name;   // owned by the program, replaced by the next call
  int32_t font_word;      // the font's colour word
  int32_t font_style;     // bold and italic, 0 to 3
  int32_t font_size;
  int32_t alignment;  // 1, 2, 4 or 8 for the alignment bits 0 to 3
  int32_t marks;      // the cell's display marks
};

// The callback vector: 27 slots. A null document is the current one; a
// sheet of -2 its current sheet.
struct AddinCallbacks {
  int (*cell_value)(const char *reference, ValueRecord *out);  // 0: "name:A1"
  int32_t (*recalc_table_word)(const char *reference);         // 1
  int32_t (*recalc_requested_word)(const char *reference);     // 2
  int32_t (*auto_recalc_word)(const char *reference);          // 3
  void (*mark_cell)(const char *reference);                    // 4
  void (*redraw_range)(const char *reference);                 // 5
  void (*recalc_check)();                                      // 6
  int (*recalc_pending)();                                     // 7
  void (*mark_all)();                                          // 8
  void (*post_event)(const char *name);                        // 9
  void (*run_script)(const char *text);                        // 10
  int (*runtime_edition)();                                    // 11
  int32_t (*add_range_listener)(void *document, int first_sheet, int last_sheet, int first_row,
                                int last_row, int first_column, int last_column, int32_t mask,
                                void *proc, void *data);  // 12
  int32_t (*add_cell_listener)(void *document, int sheet, int row, int column, void *proc,
                               void *data);       // 13
  void (*remove_range_listener)(int32_t handle);  // 14
  void (*remove_cell_listener)(int32_t handle);   // 15
  const char *(*cell_value_text)(ValueRecord *out, void *document, int sheet, int row,
                                 int column);                                           // 16
  int (*enter_cell)(const char *text, void *document, int sheet, int row, int column);  // 17
  void *(*new_document)(const LenString *name, int flags);                              // 18
  void *(*open_document)(const LenString *name, int flags);                             // 19
  int (*find_sheet)(void *document, const LenString *name);                             // 20
  const char *(*cell_entry_text)(void *document, int sheet, int row, int column);       // 21
  int (*cell_format)(const AddinCellFormat **record, void *document, int sheet, int row,
                     int column);                                     // 22
  int (*reserved_23)(void *, void *, void *, void *, void *);         // 23
  int (*size_entry)(int rows, void *document, int sheet, int index);  // 24
  int (*reserved_25)(void *, void *, void *, void *);                 // 25
  int (*display_switches)(int value);                                 // 26
};

#endif
