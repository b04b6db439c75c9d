// Record 0, the document header: its templates by version, reading it
// into the document (the old layouts through a scratch record), asking
// for the password, sizing every table from its counts, and writing it
// once per sheet in version 10.
#include <cstdlib>
#include <cstring>

#include "data/messages.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "docfile/native_writer.h"
#include "docfile/page_setup_record.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/document.h"
#include "sheet/page_setup.h"
#include "sheet/sheets.h"

namespace {

// Bindings

constexpr RecSlot header_slots[] = {
    REC_ARRAY(DocHeaderFile, reals),     REC_FIELD(DocHeaderFile, settings),
    REC_ARRAY(DocHeaderFile, groups),    REC_FIELD(DocHeaderFile, font),
    REC_ARRAY(DocHeaderFile, words32),   REC_FIELD(DocHeaderFile, page),
    REC_FIELD(DocHeaderFile, text),      REC_FIELD(DocHeaderFile, block),
    REC_ARRAY(DocHeaderFile, ranges),    REC_ARRAY(DocHeaderFile, words),
    REC_ARRAY(DocHeaderFile, passwords),
};
constexpr RecBinding header_3_binding = {"doc-header-3", header_slots,
                                         sizeof header_slots / sizeof header_slots[0],
                                         sizeof(DocHeaderFile)};
constexpr RecBinding header_10_binding = {"doc-header-10", header_slots,
                                          sizeof header_slots / sizeof header_slots[0],
                                          sizeof(DocHeaderFile)};

// Version 1 has one real, no page geometry and no text, and 27 words.
constexpr RecSlot header_old_1_slots[] = {
    RecSlot{offsetof(DocHeaderOld, reals), sizeof(double), 1},
    REC_ARRAY(DocHeaderOld, layout),
    REC_FIELD(DocHeaderOld, print_style),
    REC_FIELD(DocHeaderOld, settings),
    REC_ARRAY(DocHeaderOld, groups),
    REC_FIELD(DocHeaderOld, font),
    REC_ARRAY(DocHeaderOld, words32),
    REC_FIELD(DocHeaderOld, block),
    REC_ARRAY(DocHeaderOld, ranges),
    RecSlot{offsetof(DocHeaderOld, words), sizeof(int16_t), 27},
    REC_ARRAY(DocHeaderOld, passwords),
};
constexpr RecSlot header_old_2_slots[] = {
    REC_ARRAY(DocHeaderOld, reals),       REC_ARRAY(DocHeaderOld, layout),
    REC_FIELD(DocHeaderOld, print_style), REC_FIELD(DocHeaderOld, settings),
    REC_ARRAY(DocHeaderOld, groups),      REC_FIELD(DocHeaderOld, font),
    REC_ARRAY(DocHeaderOld, words32),     REC_FIELD(DocHeaderOld, page),
    REC_FIELD(DocHeaderOld, text),        REC_FIELD(DocHeaderOld, block),
    REC_ARRAY(DocHeaderOld, ranges),      REC_ARRAY(DocHeaderOld, words),
    REC_ARRAY(DocHeaderOld, passwords),
};
constexpr RecBinding header_old_1_binding = {
    "doc-header-1", header_old_1_slots, sizeof header_old_1_slots / sizeof header_old_1_slots[0],
    sizeof(DocHeaderOld)};
constexpr RecBinding header_old_2_binding = {
    "doc-header-2", header_old_2_slots, sizeof header_old_2_slots / sizeof header_old_2_slots[0],
    sizeof(DocHeaderOld)};

// A password field holds at most 15 characters; more is damage.
constexpr int PASSWORD_MAX = 15;

// Reading

// Reads the header of `version` into *header: old layouts through a
// scratch record moved as their tables say. 1 or 0 (what was read is
// freed).
int read_header_fields(DocHeaderFile *header, int version, WorksheetDocument *document,
                       int16_t *break_count) {
  header_from_document(header, document, nullptr);
  header->font.name = nullptr;  // borrowed by header_from_document: not the header's
  header->text = nullptr;
  if (version >= NATIVE_V3) {
    if (rec_read_struct(header, header_binding(version), 1, static_cast<uint16_t>(version))) {
      return 1;
    }
    header_file_free(header);
    return 0;
  }
  DocHeaderOld old{};
  int ok = rec_read_struct(&old, header_old_binding(version), 1, static_cast<uint16_t>(version));
  if (ok) header_from_old(header, &old, version, document, break_count);
  header_old_free(&old);
  if (!ok) header_file_free(header);
  return ok;
}

// Versions 1 and 2 keep two view bits in the flags word that later
// versions keep in a word of their own; the drawing word follows the
// program's switch.
enum : uint16_t { VIEW_FLAGS_PRE_SHEETS = 0x8000 };
void adjust_old_view(ViewState *view, int version) {
  if (version <= NATIVE_V2) {
    view->drawing_flags = getenv("VL_W1DPF") != nullptr ? 6 : 0;
    view->doc_type = 0;
    view_take_window_bits(view);
  }
  if (version < NATIVE_V10) view->view_flags |= VIEW_FLAGS_PRE_SHEETS;
}

// Old versions keep the print layout in the header: the page setup's
// layout takes the document's copies.
void old_layout_to_setup(WorksheetDocument *document) {
  PageSetup *setup = document->page_setups;
  if (setup == nullptr || setup->layout == nullptr) return;
  setup->layout->header = document->header_band;
  setup->layout->footer = document->footer_band;
  setup->layout->reference_style = document->reference_style;
}

bool passwords_sound(const DocHeaderFile &header) {
  return header.passwords[0][0] <= PASSWORD_MAX && header.passwords[1][0] <= PASSWORD_MAX;
}

}  // namespace

int header_old_page_setup(WorksheetDocument *document) {
  PageSetup *setup = page_setup_create(PAGE_SETUP_WORKSHEET, msg_lookup(MSG_DEFAULT_SETUP));
  if (setup == nullptr) return 0;
  setup->next = document->page_setups;
  document->page_setups = setup;
  document->page_setup_count = 1;
  doc_save_sheet_settings(document, 0);
  return 1;
}

const RecBinding *header_binding(int version) {
  return version >= NATIVE_V10 ? &header_10_binding : &header_3_binding;
}

const RecBinding *header_old_binding(int version) {
  return version == NATIVE_V1 ? &header_old_1_binding : &header_old_2_binding;
}

int nrec_read_header(NativeReadState *state, const RecordHeader *) {
  WorksheetDocument *document = state->target;
  const int version = state->version;
  const int position = version >= NATIVE_V10 ? state->sheet_position : 0;
  if (document->sheets == nullptr || position < 0 || position >= document->sheet_count) return 0;
  // The first header of a document empties it of what it was made with:
  // every table is sized from the header's counts.
  const bool first = state->tables_owner != document;
  if (first) {
    doc_free(document, 0);
    state->tables_owner = document;
  }
  // 1. Old versions: the default page setup.
  if (first && version <= NATIVE_V2 && !header_old_page_setup(document)) return 0;
  // 2. The fields, moved into the document.
  DocHeaderFile header;
  int16_t break_count = document->manual_break_count;
  if (!read_header_fields(&header, version, document, &break_count)) return 0;
  // Damaged passwords never reach the document, which recovery may keep.
  if (!passwords_sound(header)) {
    header_file_free(&header);
    return 0;
  }
  HeaderCounts counts;
  header_to_document(&header, document, &counts, version == NATIVE_V3);
  header_file_free(&header);
  counts.manual_breaks = break_count;
  if (version == NATIVE_V3) document->deps_state = 1;
  // 3. The counts are made again from what is read.
  document->cell_count = 0;
  document->formula_cell_count = 0;
  // 4, 5. The view words and print layout of old layouts.
  adjust_old_view(&document->view, version);
  if (version <= NATIVE_V2) old_layout_to_setup(document);
  // 6. The password, at the first header that has one.
  if (state->first_header && document->passwords[0][0] != 0) {
    state->first_header = 0;
    if (!header_ask_password(document, state->password)) {
      native_reader_errors++;
      return 0;
    }
  }
  // 7, 8. The tables, and the sheet's settings and row table.
  if (!header_size_tables(document, &counts, first)) return 0;
  if (!header_size_sheet(document, &counts, position, version)) return 0;
  if (version >= NATIVE_V10) state->sheet_position++;
  return 1;
}

// Writing

namespace {

// The header's length is what its template makes of it (the font name,
// the text and the named item vary).
int write_by_template(const void *data, const RecBinding *binding, int version) {
  const int32_t length = rec_measure(data, binding, static_cast<uint16_t>(version));
  return length > 0 &&
         rec_write_struct(NREC_HEADER, data, binding, 1, static_cast<uint32_t>(length),
                          static_cast<uint16_t>(version));
}

int write_one_header(WorksheetDocument *document, const SheetRecord *sheet, int version) {
  DocHeaderFile header;
  header_from_document(&header, document, sheet);
  if (version >= NATIVE_V3) return write_by_template(&header, header_binding(version), version);
  DocHeaderOld old;
  header_to_old(&header, &old, document);
  return write_by_template(&old, header_old_binding(version), version);
}

}  // namespace

int nrec_write_headers(WorksheetDocument *document, int version) {
  if (document->sheets == nullptr || !formula_table_trim(document)) return 0;
  const int current = sheet_position(document, document->current_sheet);
  if (version < NATIVE_V10) {
    return write_one_header(document, current >= 0 ? &document->sheets[current] : nullptr, version);
  }
  doc_save_sheet_settings(document, current);
  int ok = 1;
  for (int p = 0; ok && p < document->sheet_count; p++) {
    if (sheet_absent_at(document, p)) continue;
    doc_load_sheet_settings(document, p);
    ok = write_one_header(document, &document->sheets[p], version);
  }
  doc_load_sheet_settings(document, current);
  return ok;
}
