// Saving what is selected in the front worksheet window to a file of its
// own: as EPS (plain, with a preview, or wrapped in lines of text that
// say where it came from), as tab-separated text, as GIF or as HTML. The
// selection is first copied, values only, into the hidden document
// "SELECTWS" by the clipboard's copy engine.
#ifndef VORLA_SHEET_SAVE_SELECTION_H
#define VORLA_SHEET_SAVE_SELECTION_H

#include <cstddef>
#include <cstdint>

#include "foundation/pstring.h"
#include "sheet/selection.h"

struct WorksheetDocument;

// Format codes (the script form's format byte). Compiled into scripts: do
// not renumber.
enum : int {
  SAVE_SELECTION_EPS = 0,
  SAVE_SELECTION_EPS_PREVIEW = 1,
  SAVE_SELECTION_EPS_WRAPPED = 2,
  SAVE_SELECTION_TEXT = 3,
  SAVE_SELECTION_GIF = 4,
  SAVE_SELECTION_HTML = 6,
};

// Forms of save_selection_command: the save statement's sub-commands.
enum : int { SAVE_SELECTION_SCRIPT_FORM = 6, SAVE_SELECTION_DIALOG_FORM = 7 };

// The hidden copy of the last saved selection and what it holds (one cell
// range per copied range at its place in the source, then one item per
// object); rebuilt by every save.
extern WorksheetDocument *save_selection_document;
extern SelectionItem save_selection_list;
// The list position (in the full list of six formats) the dialog offers
// first: the one chosen last.
extern int16_t save_selection_choice;
// The result of the last script-form save.
extern int16_t save_selection_result;

// Copies the front window's selection and writes it to `name` in
// `format`. 1 written; 0 failed (error posted) or cancelled. EPS formats
// need the PostScript device, which is not built: error 35.
int save_selection_to_file(const LenString *name, int format);
// Appends a piece to the text save's buffer, writing the buffer out first
// (each CR as the stream's line end) when the piece would not fit. 1, or
// 0 after a failed write (the stream error reported).
int save_text_buffered(const LenString *piece);
// The EPS text wrapped for the wrapped-EPS format: header lines naming
// the file, the document and the selection, then the EPS with every line
// after "&" and each LF written as backslash and "n", then the closing
// lines; lines end in LF. A new NUL-terminated block the caller frees, or
// null when memory runs out (error 21).
char *eps_wrap_text(const char *eps, int32_t eps_length, const LenString *file_path,
                    const LenString *document_path, const char *selection_text);

#endif
