// Cut, copy and paste of a worksheet window's cells and objects, and the
// copy engine behind them: hidden documents holding a copy of a selection,
// rendered as text or a picture only when another program asks.
#ifndef VORLA_SHEET_CLIPBOARD_H
#define VORLA_SHEET_CLIPBOARD_H

#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/selection.h"

struct DrawObject;
struct PictRecord;
struct WorksheetDocument;

// The text exchanged with other programs.
struct ClipboardTextBuffer {
  uint32_t capacity;       // bytes allocated; 0 when there is no buffer
  uint32_t read_position;  // next byte for clipboard_read_line
  uint32_t length;         // bytes used
  char *bytes;             // owned; freed after each exchange
};

// The hidden document "CLIPWS" holding what the last cut or copy took;
// null when the program holds no cut or copied data.
extern WorksheetDocument *clipboard_document;
// What the clipboard document holds: one cell range per copied range at
// its place in the source sheet, then one object item per copied object.
extern SelectionItem clipboard_selection;
// The document the last cut erased its cells from; null after a copy,
// taken over by the undo record and cleared by every paste.
extern WorksheetDocument *clipboard_cut_source;
// The position of the front window's sheet at the last copy.
extern int16_t clipboard_source_sheet;
// The mode every block copy of sel_list_copy_blocks runs with: the paste
// type while a paste runs, 10 while a selection is copied for saving,
// else 0.
extern int16_t clipboard_paste_mode;
// The type of the last paste from the clipboard document (for its redo).
extern int16_t clipboard_last_paste_type;
extern ClipboardTextBuffer clipboard_text;

// The clipboard statement in a worksheet window: sub-command 0 cut, 1
// copy, 2 paste (the next byte the paste type). 1 done, 0 failed.
int clipboard_command(const uint8_t *block);
// Pastes with `type` (0 to 10; 8 acts as 0, 7 does nothing).
int16_t clipboard_paste(int type);

// Builds a hidden document named `name` holding the front worksheet
// window's selection and stores it in `*store` (a document there before is
// freed); `selection` receives what was copied. 1, or 0 with `*store`
// null.
int16_t clipboard_copy_selection(WorksheetDocument **store, SelectionItem *selection,
                                 const LenString *name);
// Pastes the cells and objects `list` names in `source` into the front
// window's selection; `cut_source` is the document a cut erased them from,
// or null.
int16_t clipboard_paste_into_selection(WorksheetDocument *source, SelectionItem *list,
                                       WorksheetDocument *cut_source);
// Copies every cell range of `source` (in `source_document`, its current
// sheet) into the ranges of `dest` (rebuilt) in `dest_document` on
// `dest_sheet` (-2: the current sheet), each shifted by its offset from
// the anchor cell; objects go along while the paste mode is 0 or 10.
int16_t sel_list_copy_blocks(const SelectionItem *source, WorksheetDocument *source_document,
                             SelectionItem *dest, WorksheetDocument *dest_document, int dest_sheet,
                             int anchor_row, int anchor_column);
// The rows and columns every cell range and object of `list` spans; with
// `fractions` (first row, last row, first column, last column) also the
// fraction bytes of the edges, whole cells when any cell range was seen.
void sel_list_bounds(const SelectionItem *list, int16_t rows[2], int16_t columns[2],
                     uint8_t *fractions);
// Writes the text of the cells `list` spans in `document` (its current
// sheet) through `writer`, the walker's state kept; range_write_text's
// result.
int sel_list_write_text(const SelectionItem *list, WorksheetDocument *document,
                        int (*writer)(const LenString *text));
// Renders what `list` spans in `document` as a picture of `picture_kind`;
// render_range_picture's status and record.
int16_t sel_list_render_picture(const SelectionItem *list, WorksheetDocument *document,
                                int picture_kind, PictRecord **picture);

// Hands the clipboard's content of `kind` (1 text, 2 pixmap, 3 EPS, 4 EPS
// with preview) to the X side; nothing when it holds none of that kind.
void clipboard_convert(int kind);
void clipboard_convert_text();
void clipboard_convert_picture(int kind);
// Appends a piece of text (at most 255 bytes) to the text buffer, growing
// it twofold when full. 1, or 0 when memory ran out.
int clipboard_text_append(const LenString *piece);
// Moves the buffer into a new block of `capacity` bytes. 1, or 0 with the
// old buffer kept.
int clipboard_text_grow(uint32_t capacity);
// The next line of the text buffer (CR, LF or CR LF ended), cut out in
// place and NUL-terminated: 1, or 0 when no line is left.
int clipboard_read_line(char **line);
// A chart object, or a group holding one: with `relink`, re-links its
// ranges to `document` (1 when a chart was re-linked); without, 1 when
// the object is or holds a chart.
int16_t object_relink_charts(WorksheetDocument *document, DrawObject *object, int relink);
// The charts among the objects of `list` (a copy in `document`) take
// their data from the copy's own cells. Which kinds of item the list
// holds: bit 0 cells, bit 1 objects.
int sel_list_relink_charts(WorksheetDocument *document, const SelectionItem *list);

#endif
