// Inside the axes: the size lists of a window's document, the unit rules
// of a window and the scratch block in which axes are built.
#ifndef VORLA_SHEETWIN_AXIS_IMPL_H
#define VORLA_SHEETWIN_AXIS_IMPL_H

#include <cstdint>

struct AxisEntry;
struct SheetAxis;
struct SizeRun;
struct WindowRecord;
struct WorksheetWindowTail;

// A size list and its run count; count 0 when the window has none.
struct SizeList {
  const SizeRun *runs;
  int count;
};

SizeList axis_size_list(const WindowRecord *window, int is_row);
// The size in twips of `index` (never negative); an index no run covers
// has the size of a new document's rows or columns.
int32_t axis_twips_of(SizeList list, int index, int is_row);
// A size in twips in the window's device units.
int32_t axis_device_size(WindowRecord *window, int32_t twips, int is_row);
// Port pixels of a length in the window's device units.
int32_t axis_port_pixels(WindowRecord *window, int32_t device, int is_row);
// A size in twips in the window's port pixels: the pixels one index of
// that size spans.
int32_t axis_pixels_of_twips(WindowRecord *window, int32_t twips, int is_row);
// The reference resolution of the current worksheet window (this one when
// there is none).
int32_t axis_reference_dpi(WindowRecord *window, int is_row);
// The window's axis in that direction, or null for other windows.
SheetAxis *axis_of(WindowRecord *window, int is_row);
// Whether `axis` is the window's row axis (an axis of neither direction:
// whether `size` measures rows).
int axis_is_row(WindowRecord *window, const SheetAxis *axis, int32_t (*size)(WindowRecord *, int));
// The place of `fraction` inside an index of size `s` with a trailing
// grid line of `g`, `base` being the unit before the index.
int64_t axis_place(int64_t base, int64_t s, int64_t g, int fraction);
// The shared block in which an axis is built once its own array is full.
AxisEntry *axis_shared_entries();

#endif
