/*
 * Decodes a names statement, passes it to the matching sheet command and marks the document
 * changed if that succeeded. Texts are read in order through one cursor, and each && chain stops
 * at the first failure, so no name is touched after a text that did not decode.
 */
#include "script/names_command.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/pstring.h"
#include "script/args.h"
#include "sheet/document.h"
#include "sheet/names.h"
#include "sheet/reference.h"
#include "sheet/sheets.h"

int exec_names_command(const unsigned char *args) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  const unsigned char *cursor = args + 1;
  LenString first[REF_TOKEN_SIZE], second[REF_TOKEN_SIZE];
  int ok = 0;
  switch (args[0]) {
    case NAME_ACTION_DEFINE:
      // Define takes its two texts in the reverse of statement order, unlike rename.
      ok = arg_as_string(&cursor, first) && arg_as_string(&cursor, second) &&
           names_define_command(second, first);
      break;
    case NAME_ACTION_DELETE:
      ok = arg_as_string(&cursor, first) && names_delete_command(first);
      break;
    case NAME_ACTION_RENAME:
      ok = arg_as_string(&cursor, first) && arg_as_string(&cursor, second) &&
           names_rename_command(first, second);
      break;
    case NAME_ACTION_FROM_LABELS:
      // The argument here is one raw byte, not a text, so it is read without a decoder.
      ok = names_from_labels_command(*cursor);
      break;
    default:
      report_error(ERR_WRONG_ARGUMENT_KIND);
      return 0;
  }
  if (ok) doc_mark_changed(document, -1, true);
  return ok;
}
