// The document's script in a native file (record 13): its embedded form
// behind a header with a 32-bit length.
#include <cstdint>

#include "docfile/native_reader_impl.h"
#include "docfile/native_writer.h"
#include "docfile/serializer.h"
#include "foundation/app_option.h"
#include "script/script_file.h"
#include "script/script_object.h"
#include "sheet/document.h"

namespace {

// Load options of a document's script: dispose of the file record, put it
// on the script list, no name needed, one use for the document, and the
// embedded-load bit 0x200. Bit 15 of the application option word keeps it
// off the list.
constexpr uint32_t DOCUMENT_SCRIPT_OPTIONS = 0x259;
constexpr uint32_t DOCUMENT_SCRIPT_OPTIONS_UNLISTED = 0x251;
// The header word of record 13: its length is always 32 bits.
constexpr uint16_t SCRIPT_HEADER_WORD = NREC_LONG | NREC_SCRIPT;
constexpr int SCRIPT_HEADER_BYTES = 6;

// What record 13 still holds: the script's loader reads no further.
uint32_t script_bytes_left;

int read_script_bytes(void *destination, int32_t count) {
  if (count < 0 || static_cast<uint32_t>(count) > script_bytes_left) return 0;
  script_bytes_left -= static_cast<uint32_t>(count);
  return docio_read_bytes(static_cast<uint8_t *>(destination), count);
}

int write_script_bytes(const void *data, int32_t length) {
  return rec_io.write_callback(static_cast<const uint8_t *>(data), length);
}

}  // namespace

int nrec_read_script(NativeReadState *state, const RecordHeader *header) {
  if (header->length > native_bytes_left()) return 0;
  static const LenString no_name[1] = {0};
  const uint32_t options = (app_option_word & APP_OPTION_UNLISTED_SCRIPTS)
                               ? DOCUMENT_SCRIPT_OPTIONS_UNLISTED
                               : DOCUMENT_SCRIPT_OPTIONS;
  script_bytes_left = header->length;
  if (!script_load_into_slot(no_name, options, nullptr, read_script_bytes, &state->target->script,
                             state->version, 0)) {
    return 0;
  }
  return native_skip_body(script_bytes_left);
}

int nrec_write_script(WorksheetDocument *document, int) {
  ScriptObject *script = document->script;
  if (script == nullptr) return 1;
  const auto length = static_cast<uint32_t>(script_file_size(script));
  const uint8_t head[SCRIPT_HEADER_BYTES] = {static_cast<uint8_t>(SCRIPT_HEADER_WORD),
                                             static_cast<uint8_t>(SCRIPT_HEADER_WORD >> 8),
                                             static_cast<uint8_t>(length),
                                             static_cast<uint8_t>(length >> 8),
                                             static_cast<uint8_t>(length >> 16),
                                             static_cast<uint8_t>(length >> 24)};
  return rec_io.write_callback(head, SCRIPT_HEADER_BYTES) &&
         script_write_embedded(script, write_script_bytes);
}
