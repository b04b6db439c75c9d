// What the open path shares while it runs: the open request (the window
// rectangle, option masks and password of the open command, and the
// text-import options it carries), the kind marks of the file just detected, and the
// answers of the questions the open path asks as script text.
#ifndef VORLA_DOCFILE_OPEN_STATE_H
#define VORLA_DOCFILE_OPEN_STATE_H

#include <cstdint>

#include "docfile/window_open_hooks.h"
#include "foundation/pstring.h"
#include "sheet/import_options.h"

struct ScriptObject;

// The longest document password an open statement gives.
constexpr int OPEN_PASSWORD_MAX = 15;
// What one open asks for. The open command builds it from its options and
// hands it down through open_document and detect_file_type, so a question
// that runs an open statement of its own leaves it alone.
struct OpenRequest {
  const LenString *path = nullptr;        // none with OPEN_REFRESH_LINKS
  ScriptObject **result_slot = nullptr;   // receives a script file's loaded script
  int flags = 0;                          // OPEN_ALL_LINKED, OPEN_REFRESH_LINKS, ...
  int import_kind = 0;                    // 0 by content, 1 to 6 text with `options`
  int type_code = SHEETWIN_DEFAULT_TYPE;  // the default: any type
  int script_mode = 1;                    // 1 plain open, 0 open as a type
  TextImportOptions *options = nullptr;   // not owned
  // The window rectangle given with the command; the main file's window
  // only: linked documents take the cascade position.
  WindowRect rect{};
  bool rect_given = false;
  // The option masks. Low 16 bits: window creation flags; high 16 bits:
  // the document's flag word.
  uint32_t set_mask = 0;
  uint32_t clear_mask = 0xFFFFFFFF;
  // The document password given with the command (empty: none), for the
  // main file only. Never logged or shown.
  LenString password[OPEN_PASSWORD_MAX + 2] = {};
};

// Set-mask bits that script_open_flags computes.
enum : uint32_t {
  OPEN_SCRIPT_EDIT = 0x100000,  // open a script file in an editor
  OPEN_SCRIPT_RUN = 0x200000,   // load and run it
  OPEN_OPTION_O = 0x4000,       // edit rather than run (letter O)
};
// Reduces the request's set mask to the window bits and adds how a script
// file is opened: edited in recovery mode, else by `mode` (non-zero: the
// set mask's O bit edits; 0: the clear mask's O bit edits), plus the F and
// P letters' bits.
void script_open_flags(OpenRequest *request, int mode);
// A script-editor window titled `name` for the file `path` (null: a new
// script) or the script in *slot, at the request's rectangle with its
// masks and `type_code`. script_open_window's result.
int open_script_editor(const OpenRequest *request, const LenString *name, const LenString *path,
                       ScriptObject **slot, int type_code);

// Kind marks of the file last detected (0 none; worksheet: 1 native or a
// linked foreign file, 2 a foreign main file). The runtime-file mark is
// the reader's (native_runtime_file_mark).
extern int16_t open_mark_worksheet;
extern int16_t open_mark_script;
extern int16_t open_mark_help;

// Questions

// The answer to a question: a number, or a text (a LenString, empty for
// none).
struct QuestionAnswer {
  double number;
  LenString text[PSTR_MAX_LEN + 2];
};
// Runs a question's script text (fixed separators) and takes the value it
// leaves into *answer; keeps *answer (the batch answer) when the text
// leaves none. 0 when the run failed. Tests replace it to answer as a
// user would.
extern int (*open_question_runner)(const char *text, QuestionAnswer *answer);
int open_question_script(const char *text, QuestionAnswer *answer);
// Formats message `n` with the texts (each quoted as a script literal)
// into `out` (`size` bytes). 0 when a text is too long to quote.
int open_question_format(char *out, int size, int n, const LenString *first,
                         const LenString *second);
// Asks question `n` about one or two texts: *answer starts as the batch
// answer. 0 when a text cannot be quoted or the run failed.
int open_question_ask(int n, const LenString *first, const LenString *second,
                      QuestionAnswer *answer);

#endif
