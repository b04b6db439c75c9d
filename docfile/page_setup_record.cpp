/*
 * Converts page setups and page layouts between their forms in memory and plain structs that the
 * serializer reads and writes by template. Each struct has a binding that lists its fields as
 * slots. A writer fills a local struct and passes it on with the length and version its caller
 * gives, while a reader lets the serializer fill the struct and then moves or copies the fields
 * out. What the reader does not hand over it releases before returning.
 */
#include "docfile/page_setup_record.h"

#include <cstddef>

#include "data/messages.h"
#include "docfile/serializer.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/page_setup.h"

namespace {

// The fields of the "page-setup" template, as a natural struct: the
// setup's three texts, its page frame as a style block, its margins and
// the five words, two bytes and five words of its options.
struct PageSetupFile {
  // Borrowed from the setup when writing. When reading, the struct owns them until setup_from_file
  // moves them out.
  LenString *texts[3];  // name, printer name, paper name
  RecStyle frame;
  RecRect margins;
  int16_t words[5];
  uint8_t bytes[2];
  int16_t more_words[5];
};

const RecSlot page_setup_slots[] = {
    REC_ARRAY(PageSetupFile, texts),   REC_FIELD(PageSetupFile, frame),
    REC_FIELD(PageSetupFile, margins), REC_ARRAY(PageSetupFile, words),
    REC_ARRAY(PageSetupFile, bytes),   REC_ARRAY(PageSetupFile, more_words),
};
// The slot count and struct size are computed from the declarations, so they follow when a slot or
// a field is added.
const RecBinding page_setup_binding = {"page-setup", page_setup_slots,
                                       sizeof page_setup_slots / sizeof page_setup_slots[0],
                                       sizeof(PageSetupFile)};

// The fields of the "window-block" template: the print range, the header
// and footer bands as framed styles, and two words.
struct PageLayoutFile {
  int16_t print_range[4];
  // Index 0 is the header and index 1 the footer, in both directions.
  TitleRecord bands[2];
  int16_t words[2];  // manual break count, reference style
};

const RecSlot page_layout_slots[] = {
    REC_FIELD(PageLayoutFile, print_range),
    REC_ARRAY(PageLayoutFile, bands),
    REC_ARRAY(PageLayoutFile, words),
};
const RecBinding page_layout_binding = {"window-block", page_layout_slots,
                                        sizeof page_layout_slots / sizeof page_layout_slots[0],
                                        sizeof(PageLayoutFile)};

// Stored bytes of the fixed part of a setup, of a framed style and of a
// layout, by version (old versions store coordinates in 16 bits).
constexpr uint32_t SETUP_FIXED_BYTES = 72;
constexpr uint32_t SETUP_FIXED_BYTES_OLD = 60;
constexpr uint32_t LAYOUT_BYTES = 108;
constexpr uint32_t LAYOUT_BYTES_OLD = 96;
// Versions up to and including 2 use the smaller sizes: 60 instead of 72 for a setup and 96
// instead of 108 for a layout, 12 bytes less in both cases.
constexpr int VERSION_OLD_LAST = 2;

// Stores the low byte first whatever the byte order of the machine: 0x01020304 becomes 04 03 02
// 01, and -2 becomes FE FF FF FF. The shifts work on the unsigned value, so negative words keep
// their bit pattern.
void put_word(uint8_t *raw, int32_t word) {
  const auto u = static_cast<uint32_t>(word);
  for (int i = 0; i < 4; i++) raw[i] = static_cast<uint8_t>(u >> (8 * i));
}

int32_t get_word(const uint8_t *raw) {
  uint32_t u = 0;
  // Each byte is widened to 32 unsigned bits before the shift. A byte of 0x80 or more shifted by
  // 24 as a plain int would not fit.
  for (int i = 0; i < 4; i++) u |= static_cast<uint32_t>(raw[i]) << (8 * i);
  return static_cast<int32_t>(u);
}

// A frame's nine words as a style block: the first six as the three raw
// groups (little-endian), the pen width as the group's value, the last
// two as the style's values.
void style_from_frame(RecStyle *style, const FrameStyle *frame) {
  uint8_t *raws[3] = {style->raw1, style->raw2, style->group.raw};
  // Two words go into each group: i / 2 picks the group and i % 2 the half. Word 3, for example,
  // lands in raw2 at byte 4.
  for (int i = 0; i < 6; i++) put_word(raws[i / 2] + 4 * (i % 2), frame->words[i]);
  style->group.value = frame->words[6];
  style->value1 = frame->words[7];
  style->value2 = frame->words[8];
}

// The exact inverse of style_from_frame. A change to the word order in one must be made in the
// other, or frames come back with their words exchanged.
void frame_from_style(FrameStyle *frame, const RecStyle *style) {
  const uint8_t *raws[3] = {style->raw1, style->raw2, style->group.raw};
  for (int i = 0; i < 6; i++) frame->words[i] = get_word(raws[i / 2] + 4 * (i % 2));
  frame->words[6] = style->group.value;
  frame->words[7] = style->value1;
  frame->words[8] = style->value2;
}

void band_to_file(TitleRecord *file, const PageBand *band) {
  *file = TitleRecord{};
  RecStyle style;
  style_from_frame(&style, &band->frame);
  file->backdrop = rec_backdrop_of(style);
  // The band's source travels as a cell reference, in the order first row, last row, first column,
  // last column. Its last member is null, so the writer has no reference to clear afterwards.
  file->lines = DataRef{band->source[0], band->source[1], band->source[2],
                        band->source[3], DATAREF_CELLS,   nullptr};
  // The title record is reused as a container: its rotation, divisor and placement fields carry
  // the band's reserved, kind and alignment values. band_from_file must undo the same pairing.
  file->rotation = band->reserved;
  file->margin_divisor = band->kind;
  file->placement = band->alignment;
}

void band_from_file(PageBand *band, const TitleRecord *file) {
  const RecStyle style = rec_style_of(file->backdrop);
  frame_from_style(&band->frame, &style);
  // Only the four bounds are copied out. The reference itself stays with the file struct, and
  // page_layout_read_fields clears it.
  const DataRef &lines = file->lines;
  band->source[0] = lines.first_row;
  band->source[1] = lines.last_row;
  band->source[2] = lines.first_col;
  band->source[3] = lines.last_col;
  band->reserved = file->rotation;
  band->kind = file->margin_divisor;
  band->alignment = file->placement;
}

void setup_to_file(PageSetupFile *file, const PageSetup *setup) {
  // The pointers are only lent for the write; the setup keeps its texts, so the struct must not
  // free them.
  file->texts[0] = setup->name;
  file->texts[1] = setup->printer_name;
  file->texts[2] = setup->resolution_name;
  style_from_frame(&file->frame, &setup->page_frame);
  file->margins = {setup->margins[0], setup->margins[1], setup->margins[2], setup->margins[3]};
  const int16_t words[5] = {setup->print_flag_a, setup->print_flag_b, setup->copies,
                            setup->paper_number, setup->layout_option};
  // The view flags are unsigned in the setup but stored as a signed word. The cast back in
  // setup_from_file restores them, so 0x8001 is stored as -32767 and read as 0x8001 again.
  const int16_t more_words[5] = {static_cast<int16_t>(setup->view_flags), setup->zoom, setup->kind,
                                 setup->printer_kind, setup->printer_size};
  for (int i = 0; i < 5; i++) {
    file->words[i] = words[i];
    file->more_words[i] = more_words[i];
  }
  file->bytes[0] = setup->placement;
  file->bytes[1] = setup->spare_flag;
}

// Moves the file's fields into the setup; the texts change owner.
void setup_from_file(PageSetup *setup, PageSetupFile *file) {
  setup->name = file->texts[0];
  setup->printer_name = file->texts[1];
  setup->resolution_name = file->texts[2];
  // Without this the clean-up loop in page_setup_read_fields would free texts that the setup now
  // owns.
  file->texts[0] = file->texts[1] = file->texts[2] = nullptr;
  frame_from_style(&setup->page_frame, &file->frame);
  const RecRect &m = file->margins;
  setup->margins[0] = m.a;
  setup->margins[1] = m.b;
  setup->margins[2] = m.c;
  setup->margins[3] = m.d;
  setup->print_flag_a = file->words[0];
  setup->print_flag_b = file->words[1];
  setup->copies = file->words[2];
  setup->paper_number = file->words[3];
  setup->layout_option = file->words[4];
  setup->placement = file->bytes[0];
  setup->spare_flag = file->bytes[1];
  setup->view_flags = static_cast<uint16_t>(file->more_words[0]);
  setup->zoom = file->more_words[1];
  setup->kind = file->more_words[2];
  setup->printer_kind = file->more_words[3];
  setup->printer_size = file->more_words[4];
}

// One length byte plus the characters: a text of three characters takes 4 bytes, and a null text
// takes 1, the same as an empty one.
uint32_t text_size(const LenString *text) { return text == nullptr ? 1 : text[0] + 1u; }

}  // namespace

uint32_t page_setup_stored_size(const PageSetup *setup, int version) {
  // A name of 5 characters with the other two texts null gives 6 + 1 + 1 + 72 = 80 bytes, or 68
  // for version 2. Changing a text or the version changes the size, so it must be computed for the
  // setup as it is written.
  return text_size(setup->name) + text_size(setup->printer_name) +
         text_size(setup->resolution_name) +
         (version <= VERSION_OLD_LAST ? SETUP_FIXED_BYTES_OLD : SETUP_FIXED_BYTES);
}

int page_setup_write_fields(const PageSetup *setup, uint16_t type, uint32_t length, int version) {
  PageSetupFile file{};
  setup_to_file(&file, setup);
  return rec_write_struct(type, &file, &page_setup_binding, 1, length,
                          static_cast<uint16_t>(version)) != 0;
}

PageSetup *page_setup_read_fields(int version) {
  PageSetupFile file{};
  const int ok = rec_read_struct(&file, &page_setup_binding, 1, static_cast<uint16_t>(version));
  // Allocated only after a successful read, and zeroed so that members the file does not supply
  // start at zero.
  auto *setup = ok ? static_cast<PageSetup *>(mem_alloc_zero(sizeof(PageSetup))) : nullptr;
  if (setup != nullptr) {
    setup_from_file(setup, &file);
    // A setup read without a name takes the default one, so a setup returned from here has a name.
    if (setup->name == nullptr) setup->name = pstr_dup(msg_lookup(MSG_DEFAULT_SETUP));
    // Reached with a null name only when the copy failed. The other texts already belong to the
    // setup, so freeing it releases them too.
    if (setup->name == nullptr) {
      page_setup_free(setup);
      setup = nullptr;
    }
  }
  // Runs on every path. After a failed read or allocation it frees the texts that were read; after
  // a successful move the pointers are null.
  for (LenString *&text : file.texts) mem_free_and_null(&text);
  return setup;
}

uint32_t page_layout_stored_size(int version) {
  // A layout stores no texts of its own, so its size depends on the version alone.
  return version <= VERSION_OLD_LAST ? LAYOUT_BYTES_OLD : LAYOUT_BYTES;
}

int page_layout_write_fields(const PageLayout *layout, uint16_t type, uint32_t length,
                             int version) {
  PageLayoutFile file{};
  const SheetBounds &r = layout->print_range;
  file.print_range[0] = r.first_row;
  file.print_range[1] = r.last_row;
  file.print_range[2] = r.first_column;
  file.print_range[3] = r.last_column;
  band_to_file(&file.bands[0], &layout->header);
  band_to_file(&file.bands[1], &layout->footer);
  file.words[0] = layout->manual_break_count;
  file.words[1] = layout->reference_style;
  return rec_write_struct(type, &file, &page_layout_binding, 1, length,
                          static_cast<uint16_t>(version)) != 0;
}

int page_layout_read_fields(PageLayout *layout, int version) {
  PageLayoutFile file{};
  const int ok = rec_read_struct(&file, &page_layout_binding, 1, static_cast<uint16_t>(version));
  // The caller's layout is changed only after the whole record has been read; on failure it keeps
  // its former contents.
  if (ok) {
    layout->print_range = {file.print_range[0], file.print_range[1], file.print_range[2],
                           file.print_range[3]};
    band_from_file(&layout->header, &file.bands[0]);
    band_from_file(&layout->footer, &file.bands[1]);
    layout->manual_break_count = file.words[0];
    layout->reference_style = file.words[1];
  }
  // Done after a failed read as well, since the references may be partly filled by then.
  for (TitleRecord &band : file.bands) chart_dataref_clear(&band.lines);
  return ok != 0;
}

// The bindings of this file, for the check every binding passes.
const RecBinding *const page_setup_bindings[] = {&page_setup_binding, &page_layout_binding,
                                                 nullptr};
