// What the model asks of the printing above it: printing, previewing or
// paginating a worksheet document, and rendering a range of its cells as
// a picture (for the clipboard and saved selections). The print layer's
// entries (print/range_picture.h says what each takes and gives) are
// installed at start-up with the shell's hooks (shell/foundation_hooks.h);
// until then no page window can be made: nothing is printed (0) and a
// range gives no picture (status 2, failed).
#ifndef VORLA_SHEET_PRINT_HOOKS_H
#define VORLA_SHEET_PRINT_HOOKS_H

#include <cstdint>

struct PictRecord;
struct WorksheetDocument;

struct PrintHooks {
  // print_document: 1 done, 0 when nothing could be printed.
  int16_t (*print_document)(WorksheetDocument *document, int kind);
  // render_range_picture: 0 rendered (*picture a new record the caller
  // owns), 1 too large, 2 failed.
  int16_t (*render_range_picture)(const int16_t rows[2], const int16_t columns[2],
                                  WorksheetDocument *document, const int16_t sheets[2],
                                  const uint8_t fractions[4], PictRecord **picture,
                                  int picture_kind);
};

extern PrintHooks print_hooks;

// The quiet defaults, as before start-up.
extern const PrintHooks print_quiet_hooks;

#endif
