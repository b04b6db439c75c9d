// What opening a document needs of the windows above it: a worksheet
// window on a document, another window on a view's document, showing a
// sheet in a view, a script editor; and, to read a document again, the
// file type of the window showing a view and dropping that window. The windows install the real
// entries at start-up; until then (and in a program without windows) no window opens.
#ifndef VORLA_DOCFILE_WINDOW_OPEN_HOOKS_H
#define VORLA_DOCFILE_WINDOW_OPEN_HOOKS_H

#include <cstdint>

#include "foundation/pstring.h"

struct ScriptObject;
struct SheetView;
struct WorksheetDocument;

// A window rectangle in twips: left, top, width and height.
struct WindowRect {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

// Creation flags a worksheet window keeps.
constexpr uint32_t SHEETWIN_FLAG_MASK = 0x17F0;
// The file-type code that means the window's stored default.
constexpr int SHEETWIN_DEFAULT_TYPE = -32768;

struct WindowOpenHooks {
  // Opens a worksheet window on `document` at `rect` (null: the default
  // place) with creation `flags` and `type_code`, and makes it current.
  // The view it shows, or null with the error posted and nothing
  // half-made left.
  SheetView *(*open_view)(WorksheetDocument *document, const WindowRect *rect, uint32_t flags,
                          int type_code);
  // Another window on the document of `view`, with the flags and file
  // type of the window showing `view`; as open_view. Error "no
  // document" when no worksheet window shows `view` (or it is null).
  SheetView *(*open_another)(SheetView *view, const WindowRect *rect);
  // Shows sheet `position` in `view`; 0 when it cannot.
  int (*show_sheet)(SheetView *view, int position);
  // The file-type code the window showing `view` was opened with, or
  // `none` when no worksheet window shows it.
  int (*type_code)(const SheetView *view, int none);
  // Drops the window showing `view`, its view with it; the front
  // worksheet window's document becomes current.
  void (*drop_view)(SheetView *view);
  // Opens a script editor titled `name` for the file `path` or the script
  // in *slot, as script_open_window (sheetwin/script_editor.h) does: 1,
  // or 0 with the error posted.
  int (*open_script)(const LenString *name, const LenString *path, WorksheetDocument *document,
                     ScriptObject **slot, int creation_code, const int32_t *rect, int type_code,
                     uint32_t set_mask, uint32_t clear_mask);
};

extern WindowOpenHooks window_open_hooks;

// The defaults, as before start-up.
extern const WindowOpenHooks window_open_quiet_hooks;

#endif
