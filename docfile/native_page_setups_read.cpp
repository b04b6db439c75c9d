// Reading the page-setup groups of a native file: [24, printer data, 24,
// 3] per page setup, then the names that old files give per-sheet setups.
#include "data/messages.h"
#include "docfile/native_page_setups.h"
#include "docfile/native_reader_impl.h"
#include "docfile/page_setup_record.h"
#include "docfile/serializer.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"

namespace {

// Bytes of a stored manual break (two 16-bit words).
constexpr int64_t MANUAL_BREAK_BYTES = 4;

// The header is consumed even when its type differs, so a mismatch can only end the read; the
// caller can't try another type.
int read_header_of_type(uint16_t type, RecordHeader *header) {
  if (!docio_read_record_header(header)) return 0;
  header->type = header->word & NREC_TYPE_MASK;
  return header->type == type;
}

// The number of breaks comes from the layout read just before, not from this record's header. The
// header must be present even when the count is 0.
int read_manual_breaks(PageLayout *layout, int version) {
  RecordHeader header;
  if (!read_header_of_type(NREC_MANUAL_BREAKS, &header)) return 0;
  const int count = layout->manual_break_count;
  // Checked before the allocation, so a damaged count can't ask for more than the file still
  // holds: 3 breaks need 12 bytes left.
  if (count < 0 || count * MANUAL_BREAK_BYTES > native_bytes_left()) return 0;
  if (count == 0) return 1;
  layout->manual_breaks = static_cast<ManualBreak *>(mem_alloc_zero(count * sizeof(ManualBreak)));
  if (layout->manual_breaks == nullptr) return 0;
  return rec_read_struct(layout->manual_breaks, &manual_break_binding, static_cast<int16_t>(count),
                         static_cast<uint16_t>(version)) != 0;
}

// The list keeps file order, and the count moves with it because name lookups are given both.
void append_setup(WorksheetDocument *document, PageSetup *setup) {
  PageSetup **link = &document->page_setups;
  while (*link != nullptr) link = &(*link)->next;
  *link = setup;
  document->page_setup_count++;
}

int rename_setup(PageSetup *setup, const LenString *name) {
  return pstr_assign(&setup->name, name);
}

// An old file names its one worksheet setup with the generic name: the
// setups become the document's default and per-sheet ones again. 0 when
// memory runs short.
int rename_old_setups(WorksheetDocument *document) {
  const LenString *generic = msg_lookup(MSG_GENERIC_SETUP);
  const LenString *default_name = msg_lookup(MSG_DEFAULT_SETUP);
  char format[PSTR_MAX_LEN + 2];
  msg_copy_cstr(MSG_RENAMED_SETUP, format);
  for (PageSetup *setup = document->page_setups; setup != nullptr; setup = setup->next) {
    // Names that already look per-sheet are changed here, so they can't be mistaken for the ones
    // adopt_sheet_setups gives out afterwards. The report doesn't stop the load.
    if (page_setup_is_per_sheet(setup->name)) {
      LenString renamed[PSTR_MAX_LEN + 2];
      format_pstr(renamed, format, setup->name);
      if (!rename_setup(setup, renamed)) return 0;
      report_error(ERR_SETUP_RENAMED);
    } else if (pstr_compare_nocase(setup->name, generic) == 0) {
      if (!rename_setup(setup, default_name)) return 0;
    }
  }
  return 1;
}

// A setup named like a sheet becomes that sheet's own setup.
int adopt_sheet_setups(WorksheetDocument *document) {
  for (int p = 0; p < document->sheet_count; p++) {
    const int id = document->sheets[p].sheet_id;
    // An id outside the sheet index has no entry to mark, so that sheet is passed over.
    if (id < 0 || id >= document->sheet_index_count) continue;
    SheetIndexEntry *entry = &document->sheet_index[id];
    PageSetup *setup =
        entry->name != nullptr
            ? page_setup_find(document->page_setups, document->page_setup_count, entry->name)
            : nullptr;
    if (setup == nullptr) continue;
    LenString name[PSTR_MAX_LEN + 2];
    // Built from the sheet id, as page_setup_current_sheet does when it looks the setup up.
    sheet_own_setup_name(name, id);
    if (!rename_setup(setup, name)) return 0;
    entry->own_setup = 1;
    // Taken after the rename, which may replace the string. The entry shares the setup's name, so
    // a later rename must set it again.
    entry->setup_name = setup->name;
  }
  return 1;
}

// A setup with the generic name is the sign of an old file; without one all names stay as read.
// Renaming must come before adopting, or the fresh per-sheet names would themselves be renamed.
int fix_setup_names(WorksheetDocument *document) {
  const LenString *generic = msg_lookup(MSG_GENERIC_SETUP);
  if (page_setup_find(document->page_setups, document->page_setup_count, generic) == nullptr)
    return 1;
  return rename_old_setups(document) && adopt_sheet_setups(document);
}

// One group whose first header has been read.
int read_group(const RecordHeader *header, int version, WorksheetDocument *document) {
  PageSetup *setup = page_setup_read(header, version);
  if (setup == nullptr) return 0;
  // Linked in before its layout is read, so that if the layout fails read_page_setups frees this
  // setup with the rest of the list.
  append_setup(document, setup);
  return read_page_layout(setup, version);
}

}  // namespace

PageSetup *page_setup_read(const RecordHeader *header, int version) {
  PageSetup *setup = page_setup_read_fields(version);
  if (setup == nullptr) return nullptr;
  const int size = setup->printer_size;
  // The printer data must fit the record's length: with a length of 100, a size of 120 is refused
  // before anything is allocated. Size 0 skips the read, since read_record_bytes returns 0 for it.
  const bool ok =
      size >= 0 && static_cast<uint32_t>(size) <= header->length &&
      (size == 0 || read_record_bytes(&setup->printer_record, static_cast<uint32_t>(size)));
  if (!ok) {
    // No list holds the setup yet, so it has to be freed here.
    page_setup_free(setup);
    return nullptr;
  }
  if (size > 0) printer_record_from_stored(setup->printer_kind, size, setup->printer_record);
  return setup;
}

int read_page_layout(PageSetup *setup, int version) {
  if (setup->layout == nullptr) {
    setup->layout = static_cast<PageLayout *>(mem_alloc_zero(sizeof(PageLayout)));
    if (setup->layout == nullptr) return 0;
  }
  RecordHeader layout_header;
  if (!read_header_of_type(NREC_PAGE_SETUP, &layout_header) ||
      !page_layout_read_fields(setup->layout, version)) {
    return 0;
  }
  return read_manual_breaks(setup->layout, version);
}

int read_page_setups(const RecordHeader *header, int version, WorksheetDocument *document) {
  // The expected count is saved before the old setups are freed, as append_setup counts the new
  // ones. The caller has read the first group's header, so a count of 3 leaves two for the loop,
  // and 0 still reads one.
  const int groups = document->page_setup_count > 1 ? document->page_setup_count : 1;
  page_setup_free_document(document);
  bool ok = read_group(header, version, document) != 0;
  for (int i = 1; ok && i < groups; i++) {
    RecordHeader next;
    ok = read_header_of_type(NREC_PAGE_SETUP, &next) && read_group(&next, version, document);
  }
  if (ok) ok = fix_setup_names(document) != 0;
  // A failure in any group or in the renaming drops all the setups, including those read in full.
  if (!ok) page_setup_free_document(document);
  return ok;
}
