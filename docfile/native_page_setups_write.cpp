// Writing the page-setup groups of a native file: per page setup the
// setup (record 24), its printer data, its layout (record 24) and the
// layout's manual page breaks (record 3).
#include <algorithm>

#include "data/messages.h"
#include "docfile/docio.h"
#include "docfile/native_page_setups.h"
#include "docfile/native_writer.h"
#include "docfile/page_setup_record.h"
#include "docfile/serializer.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"

namespace {

// Bytes of a stored manual break (two 16-bit words).
constexpr uint32_t MANUAL_BREAK_BYTES = 4;
// Zero bytes that stand in for printer data a setup lacks.
constexpr int32_t ZERO_PIECE = 64;

// The printer data: the record in its stored form, or zeros when the
// setup has a size but no record.
int write_printer_data(const PageSetup *setup) {
  const int32_t size = setup->printer_size;
  if (size <= 0) return 1;
  if (setup->printer_record != nullptr) {
    uint8_t scratch[PRINTER_RECORD_STORED_SIZE];
    return rec_io.write_callback(
        printer_record_stored(setup->printer_kind, size, setup->printer_record, scratch), size);
  }
  static const uint8_t zeros[ZERO_PIECE] = {};
  for (int32_t done = 0; done < size; done += ZERO_PIECE) {
    if (!rec_io.write_callback(zeros, std::min(ZERO_PIECE, size - done))) return 0;
  }
  return 1;
}

int write_layout(const PageLayout *layout, int version) {
  static const PageLayout empty{};
  if (layout == nullptr) layout = &empty;
  const int count = layout->manual_break_count > 0 && layout->manual_breaks != nullptr
                        ? layout->manual_break_count
                        : 0;
  PageLayout stored = *layout;
  stored.manual_break_count = static_cast<int16_t>(count);
  if (!page_layout_write_fields(&stored, NREC_PAGE_SETUP, page_layout_stored_size(version),
                                version)) {
    return 0;
  }
  return rec_write_struct(NREC_MANUAL_BREAKS, layout->manual_breaks, &manual_break_binding,
                          static_cast<int16_t>(count), count * MANUAL_BREAK_BYTES,
                          static_cast<uint16_t>(version)) != 0;
}

// Below version 10 the current sheet's setup goes out under the generic
// name (written from a copy: the setup keeps its own name).
int write_renamed(const PageSetup *setup, int version) {
  PageSetup renamed = *setup;
  renamed.name = const_cast<LenString *>(msg_lookup(MSG_GENERIC_SETUP));
  return page_setup_write_group(&renamed, version);
}

}  // namespace

int page_setup_write(const PageSetup *setup, int version) {
  const uint32_t printer_bytes = setup->printer_size > 0 ? setup->printer_size : 0;
  const uint32_t length = page_setup_stored_size(setup, version) + printer_bytes;
  return page_setup_write_fields(setup, NREC_PAGE_SETUP, length, version) &&
         write_printer_data(setup);
}

int page_setup_write_group(const PageSetup *setup, int version) {
  return page_setup_write(setup, version) && write_layout(setup->layout, version);
}

int page_setup_count_default(WorksheetDocument *document) {
  int count = page_setup_current_sheet(document) != nullptr ? 1 : 0;
  int i = 0;
  for (PageSetup *s = document->page_setups; s != nullptr && i < document->page_setup_count;
       s = s->next, i++) {
    if (!page_setup_is_per_sheet(s->name)) count++;
  }
  return count;
}

int page_setup_write_all(WindowRecord *, WorksheetDocument *document, int version) {
  if (version < NATIVE_V3) return 1;
  PageSetup *current = version < NATIVE_V10 ? page_setup_current_sheet(document) : nullptr;
  int i = 0;
  for (PageSetup *s = document->page_setups; s != nullptr && i < document->page_setup_count;
       s = s->next, i++) {
    int ok = 1;
    if (version >= NATIVE_V10 || !page_setup_is_per_sheet(s->name)) {
      ok = page_setup_write_group(s, version);
    } else if (s == current) {
      ok = write_renamed(s, version);
    }
    if (!ok) return 0;
  }
  return 1;
}
