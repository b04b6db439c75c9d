// The layout of an external-function entry's data block as the native
// file and its conversions read it (sheet/links.h keeps the table): the
// module number, the length byte L (counting the bytes after it), the
// kind byte, for procedures (kinds other than 0) the argument byte and
// the attribute byte, then the name; a typed value may follow the block.
#ifndef VORLA_DOCFILE_EXTERNAL_DESCRIPTORS_H
#define VORLA_DOCFILE_EXTERNAL_DESCRIPTORS_H

#include <cstdint>

struct WorksheetDocument;

// Byte offsets in the data block. Stored in documents: do not renumber.
enum : int {
  EXTERNAL_AT_MODULE = 0,
  EXTERNAL_AT_LENGTH = 1,
  EXTERNAL_AT_KIND = 2,
  EXTERNAL_AT_ARGS = 3,
  EXTERNAL_AT_ATTRIBUTES = 4,
  EXTERNAL_GLOBAL_NAME_AT = 3,
  EXTERNAL_PROCEDURE_NAME_AT = 5,
};
// The attribute bit of a procedure that takes the calling context.
constexpr uint8_t EXTERNAL_ATTRIBUTE_CONTEXT = 0x40;

// Whether an entry of the document's external-function table is a
// procedure that takes the calling context (kind bits set, attribute bit
// 0x40): such a document is calculated again after it is opened or
// renamed.
bool doc_has_context_procedures(const WorksheetDocument *document);

#endif
