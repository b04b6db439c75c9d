// The printer record a print configuration carries as document data:
// copied, freed and stored with documents and scripts.
#include "sheet/print_config.h"

#include <algorithm>
#include <cstring>

#include "foundation/memory.h"

namespace {

// The stored form: five little-endian 16-bit fields, then the name as a
// NUL-terminated text filling the rest.
constexpr int kStoredFields = 5;
// The fields take bytes 0 to 9, which leaves 266 - 10 = 256 bytes for the name.
constexpr int kStoredNameAt = 2 * kStoredFields;
constexpr int kStoredSize = PRINTER_RECORD_STORED_SIZE;
static_assert(sizeof(PrinterRecord) == kStoredSize, "a record is stored in as many bytes");

// The value goes through uint16_t so that a negative one splits cleanly: -2 is 0xfffe, stored as
// fe ff, and get_u16 joins the bytes to -2 again.
void put_u16(uint8_t *at, int16_t value) {
  at[0] = uint8_t(uint16_t(value) & 0xff);
  at[1] = uint8_t(uint16_t(value) >> 8);
}

int16_t get_u16(const uint8_t *at) { return int16_t(at[0] | (at[1] << 8)); }

void record_to_stored(const PrinterRecord *record, uint8_t *stored) {
  const int16_t fields[kStoredFields] = {record->paper_number, record->orientation,
                                         record->resolution, record->printer_index, record->marker};
  for (int i = 0; i < kStoredFields; i++) put_u16(stored + 2 * i, fields[i]);
  // Clearing the whole text first supplies the NUL and keeps leftover scratch bytes out of the
  // file: a name of 3 characters fills bytes 10 to 12, and 13 to 265 stay zero.
  std::memset(stored + kStoredNameAt, 0, kStoredSize - kStoredNameAt);
  // 255 characters fill the text; the last byte stays its NUL.
  const int length = std::min<int>(record->name[0], kStoredSize - kStoredNameAt - 1);
  std::memcpy(stored + kStoredNameAt, record->name + 1, size_t(length));
}

void record_from_stored(const uint8_t *stored, PrinterRecord *record) {
  int16_t *fields[kStoredFields] = {&record->paper_number, &record->orientation,
                                    &record->resolution, &record->printer_index, &record->marker};
  for (int i = 0; i < kStoredFields; i++) *fields[i] = get_u16(stored + 2 * i);
  // A damaged name without its NUL is read to the end of the record.
  const uint8_t *name = stored + kStoredNameAt;
  const int room = kStoredSize - kStoredNameAt;
  const void *nul = std::memchr(name, 0, size_t(room));
  const int length = nul != nullptr ? int(static_cast<const uint8_t *>(nul) - name) : room;
  // Without a NUL the length comes to 256, which would wrap to 0 in the length byte, so it is
  // capped at 255.
  record->name[0] = uint8_t(std::min(length, PSTR_MAX_LEN));
  std::memcpy(record->name + 1, name, record->name[0]);
}

}  // namespace

PrinterRecord *print_config_record(const PrintConfig *config) {
  // The size is checked along with the kind because the cast below relies on a full PrinterRecord.
  // A matching configuration without an attachment also gives null, the pointer being passed on as
  // it is.
  if (config == nullptr || config->printer_kind != PRINTER_KIND_PAPER ||
      config->printer_size != int16_t(sizeof(PrinterRecord)))
    return nullptr;
  return reinterpret_cast<PrinterRecord *>(config->printer_record);
}

void print_config_free_printer(PrintConfig *config) { mem_free_and_null(&config->printer_record); }

int print_config_copy_printer(PrintConfig *destination, const PrintConfig *source) {
  uint8_t *copy = nullptr;
  const int size = source->printer_record != nullptr ? source->printer_size : 0;
  // The copy is made before the destination's record is freed, so a failure changes nothing and
  // copying a configuration onto itself works. With no source record the size becomes 0 and the
  // copy null, while the kind is still taken over.
  if (size > 0 &&
      !mem_dup_block(source->printer_record, reinterpret_cast<void **>(&copy), size_t(size)))
    return 0;
  mem_free_and_null(&destination->printer_record);
  destination->printer_record = copy;
  destination->printer_kind = source->printer_kind;
  destination->printer_size = int16_t(size);
  return 1;
}

// The result is either `record` itself or `scratch`, so it lasts only as long as the one it points
// to. For a kind-8 record `scratch` needs room for 266 bytes.
const uint8_t *printer_record_stored(int kind, int size, const uint8_t *record, uint8_t *scratch) {
  if (kind != PRINTER_KIND_PAPER || size != kStoredSize) return record;
  record_to_stored(reinterpret_cast<const PrinterRecord *>(record), scratch);
  return scratch;
}

void printer_record_from_stored(int kind, int size, uint8_t *record) {
  if (kind != PRINTER_KIND_PAPER || size != kStoredSize) return;
  uint8_t stored[kStoredSize];
  // The conversion needs a copy to read from, since it writes over the same bytes: the name's
  // characters move from byte 10 to byte 11 to make room for the length.
  std::memcpy(stored, record, sizeof stored);
  record_from_stored(stored, reinterpret_cast<PrinterRecord *>(record));
}

int print_config_write_printer(const PrintConfig *config, PrinterWriteCallback write, int) {
  // Having no record to write counts as success.
  if (config->printer_size <= 0) return 1;
  if (config->printer_record == nullptr) return 0;
  uint8_t scratch[kStoredSize];
  return write(printer_record_stored(config->printer_kind, config->printer_size,
                                     config->printer_record, scratch),
               config->printer_size);
}

// The caller sets printer_size and printer_kind beforehand, as both steer the reading. The old
// record is freed first and is gone even when the reading fails.
int print_config_read_printer(PrintConfig *config, PrinterReadCallback read) {
  mem_free_and_null(&config->printer_record);
  if (config->printer_size < 0) return 0;
  if (config->printer_size == 0) return 1;
  auto *bytes = static_cast<uint8_t *>(mem_alloc_zero(size_t(config->printer_size)));
  if (bytes == nullptr) return 0;
  if (!read(bytes, config->printer_size)) {
    mem_free_and_null(&bytes);
    return 0;
  }
  printer_record_from_stored(config->printer_kind, config->printer_size, bytes);
  // Attached only once completely read and converted, so a failed read leaves the pointer null.
  config->printer_record = bytes;
  return 1;
}
