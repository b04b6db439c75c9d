// Reading one file into a new worksheet document by what the file is: the
// program's own signatures (worksheet, script, help), then Lotus, Excel,
// DIF, SYLK, HTML and plain text, each given to its reader; then the
// document's window and the notices of its access.
#ifndef VORLA_DOCFILE_DETECT_FILE_TYPE_H
#define VORLA_DOCFILE_DETECT_FILE_TYPE_H

#include <cstdint>

#include "foundation/pstring.h"

struct OpenRequest;
struct TextImportOptions;
struct WorksheetDocument;

// Results of detect_file_type.
enum { DETECT_FAILED = 0, DETECT_READ = 1, DETECT_SCRIPT = 2 };

// What the last detection found the file to be.
enum FileFormat : int16_t {
  FORMAT_NONE,
  FORMAT_NATIVE,
  FORMAT_SCRIPT,
  FORMAT_HELP,
  FORMAT_LOTUS,
  FORMAT_EXCEL,
  FORMAT_DIF,
  FORMAT_SYLK,
  FORMAT_HTML,
  FORMAT_TEXT,
};
extern FileFormat detected_format;

// Kinds of the signature table.
enum SignatureKind : int16_t { SIGNATURE_WORKSHEET, SIGNATURE_SCRIPT, SIGNATURE_HELP };
struct FileSignature {
  const char *text;  // 12 characters
  SignatureKind kind;
  int16_t version;  // 1, 2, 3 or 10
  bool runtime;     // a runtime variant
};
// The signature the first `available` bytes of a file carry, in the
// table's order; null when none (fewer than 12 bytes never match).
const FileSignature *file_signature_match(const uint8_t *head, int available);

// The Excel BOF kind of the first 8 bytes (1 BIFF2, 2 BIFF3, 3 BIFF4
// worksheet, 4 BIFF4 workbook, 5 BIFF5/8 or a compound document, 0 none)
// and the Lotus BOF kind of the first 6 (1 to 4, 0 none).
int excel_file_kind(const uint8_t *bytes);
int lotus_bof_kind(const uint8_t *bytes);

// Gives an imported document one page setup, selected and made its only
// one. 0 when it cannot be made.
int doc_init_page_setup(WorksheetDocument *document);

// The open statement that replays a text import of `path` with
// `options` (null: plain), for the macro recorder: the path and the list's
// texts as quoted literals. 0 when it does not fit in `size` bytes.
int import_command_text(const LenString *path, const TextImportOptions *options, char *out,
                        int size);

// Reads the file `path` into a new document that becomes the current
// document. `pass` 0 the main file, 1 a linked document to be shown, 2
// one read for its values only; from the request: the import kind (0
// decides by content, 1 to 6 imports text with its options), the type
// code (-32768 any type, else a file type: a script or help file is then
// refused, error 623), the window's rectangle and masks and the password.
// Gives DETECT_READ (with a window at passes 0 and 1), DETECT_SCRIPT (a
// script file at pass 0: the caller loads it) or DETECT_FAILED, leaving
// no half-read document. A document read forgets the request's rectangle.
// On success the options stay with the caller.
int detect_file_type(const LenString *path, int pass, OpenRequest *request);

#endif
