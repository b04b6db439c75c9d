// Opening a worksheet window on a document: its number among the
// document's windows, its view taken from the document, its creation
// flags and file type, and the preparation that makes it current. The
// window's record builds on the view it shows, which the document lists
// (sheet/sheet_view.h); the rest of the record is the window's own.
#ifndef VORLA_SHEETWIN_WORKSHEET_WINDOW_H
#define VORLA_SHEETWIN_WORKSHEET_WINDOW_H

#include <cstdint>

#include "docfile/window_open_hooks.h"
#include "sheet/document.h"
#include "sheet/sheet_view.h"
#include "sheetwin/entry_part.h"
#include "sheetwin/handlers.h"
#include "sheetwin/layout.h"
#include "sheetwin/paint.h"
#include "sheetwin/selection.h"

struct ControlRecord;
struct ObjectItem;
struct WindowRecord;

// What the window keeps of its own beside the view it shows (the model's
// record, sheet/sheet_view.h): layout, painting, events, the entry and
// the objects as shown.
struct WorksheetWindowTail : SheetView {
  WorksheetWindowTail *next_tail;  // every worksheet window's, in one list
  uint16_t flags;                  // creation flags AND SHEETWIN_FLAG_MASK
  int16_t type_code;               // file type: a named (negative) type or a kind
  WindowRect rect;                 // where the window stands
  SheetLayout layout;              // axes, panes, edit bar and tab bar
  SheetPaintPart paint;            // what the painter keeps between calls
  SheetEventPart events;           // what the window's handlers keep
  SheetEntryPart entry;            // the edit line and pointing
  // The worksheet's own text undo slot: the text box, its record, the label.
  ControlRecord *undo_owner;
  void *undo_record;
  int16_t undo_pending;
  ObjectItem *object_items;  // owned: the objects as shown, back to front
};

// Opens a worksheet window on `document`: `rect` or the default rectangle,
// `flags` AND SHEETWIN_FLAG_MASK, `type_code`. A second window on the
// document renumbers the first to 1 and becomes 2; later ones take the
// lowest free number from 1. The window is prepared (sheetwin_prepare_view)
// and its document becomes current. Null (error 21) when it cannot be
// made; nothing half-made remains.
WindowRecord *open_worksheet_window(WorksheetDocument *document, const WindowRect *rect,
                                    uint32_t flags, int type_code);
// Makes the window the current worksheet window and its document, with
// the document's current sheet, the current document.
void sheetwin_prepare_view(WindowRecord *window);
// The model side of a worksheet window (also its record's tail), or null
// for other windows.
WorksheetWindowTail *sheetwin_tail(const WindowRecord *window);
// Makes the window current (any kind; null for none) and, for a worksheet
// window, the view it shows the current view.
void sheetwin_make_current(WindowRecord *window);
// Makes the view of `window` (null: none) the model's front view: the
// registry calls it as it remembers the last worksheet window.
void sheetwin_make_front(WindowRecord *window);
// Drops a worksheet window: its model side and its registration; the
// front worksheet window's document becomes current.
void worksheet_window_forget(WindowRecord *window);
// How many worksheet windows show `document`.
int sheetwin_count_for(const WorksheetDocument *document);

#endif
