// The editor-settings block a script keeps for its editor window: the
// window record, the text-box record (its settings without its text), one
// record per page setup and, when there are any, the printer settings,
// written one after the other by the record serializer at the script's
// format version into a block in memory.
#include "objects/script_settings_block.h"

#include <cstring>
#include <utility>

#include "docfile/page_setup_record.h"
#include "docfile/serializer.h"
#include "foundation/byteorder.h"
#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/script_object.h"
#include "script/script_window.h"
#include "sheet/page_setup.h"
#include "sheet/print_config.h"

namespace {

// The window record: the rectangle in twips, the window's print
// configuration, the window code, the settings word, no named item and
// the page-setup count (template "script-header").
struct WindowSettingsFile {
  RecRect rect;
  PrintConfig print;
  int16_t window_code;
  int16_t settings;
  int16_t named_item;
  int16_t page_setup_count;
};
const RecSlot window_settings_slots[] = {
    REC_FIELD(WindowSettingsFile, rect),        REC_FIELD(WindowSettingsFile, print),
    REC_FIELD(WindowSettingsFile, window_code), REC_FIELD(WindowSettingsFile, settings),
    REC_FIELD(WindowSettingsFile, named_item),  REC_FIELD(WindowSettingsFile, page_setup_count),
};
const RecBinding window_settings_binding = {
    "script-header", window_settings_slots,
    sizeof window_settings_slots / sizeof window_settings_slots[0], sizeof(WindowSettingsFile)};

constexpr int16_t DEFAULT_WINDOW_CODE = 7;
// A block names at most this many page setups.
constexpr int16_t PAGE_SETUPS_MAX = 1000;
// Items some writers put before the page setups: a 16-bit tag and a
// 32-bit value below this limit, skipped by the reader.
constexpr uint16_t SKIPPED_ITEM_TAG = 0x8018;
constexpr uint32_t SKIPPED_ITEM_LIMIT = 0xffffff;
constexpr int32_t SKIPPED_ITEM_BYTES = 6;
// The block starts with room for this much and grows by the step.
constexpr int32_t BLOCK_START = 2048 + REC_MARGIN;
constexpr int32_t BLOCK_STEP = 2048;

// The serializer's output goes into a block that grows as it fills; its
// input comes from a whole block. The serializer's own state is put back
// when the scope ends.
class BlockMedium {
 public:
  BlockMedium() : saved_(rec_io) { current_ = this; }
  ~BlockMedium() {
    rec_io = saved_;
    current_ = nullptr;
    mem_free_and_null(&staging_);
    mem_free_and_null(&block_);
  }
  BlockMedium(const BlockMedium &) = delete;
  BlockMedium &operator=(const BlockMedium &) = delete;

  bool start_output() {
    staging_ = static_cast<uint8_t *>(mem_alloc_raw(BLOCK_START));
    block_ = static_cast<uint8_t *>(mem_alloc_raw(BLOCK_START));
    if (staging_ == nullptr || block_ == nullptr) return false;
    capacity_ = BLOCK_START;
    rec_io.out_buffer = rec_io.out_pos = staging_;
    rec_io.out_threshold = BLOCK_START - REC_MARGIN;
    rec_io.write_callback = write;
    return true;
  }
  // Hands the block over to the caller (null when empty).
  void take_output(uint8_t **out, int32_t *length) {
    *length = length_;
    *out = nullptr;
    if (length_ > 0) std::swap(*out, block_);
  }

  void start_input(const uint8_t *block, int32_t length) {
    rec_io.in_buffer = rec_io.in_pos = const_cast<uint8_t *>(block);
    rec_io.in_filled = static_cast<uint32_t>(length);
    rec_io.in_at_end = 1;
    rec_io.read_callback = read;
  }
  static int32_t unread() {
    return static_cast<int32_t>(rec_io.in_filled - (rec_io.in_pos - rec_io.in_buffer));
  }

 private:
  static int write(const uint8_t *bytes, int32_t count) {
    BlockMedium &m = *current_;
    if (int64_t{m.length_} + count > INT32_MAX) return 0;
    int32_t wanted = m.capacity_;
    while (wanted < m.length_ + count) wanted += BLOCK_STEP;
    if (wanted != m.capacity_ &&
        !mem_resize(&m.block_, static_cast<size_t>(m.capacity_), static_cast<size_t>(wanted)))
      return 0;
    m.capacity_ = wanted;
    std::memcpy(m.block_ + m.length_, bytes, static_cast<size_t>(count));
    m.length_ += count;
    rec_io.out_pos = rec_io.out_buffer;
    return 1;
  }
  static int read(uint8_t *destination, int32_t count) {
    if (destination == nullptr || count > unread()) return 0;
    std::memcpy(destination, rec_io.in_pos, static_cast<size_t>(count));
    rec_io.in_pos += count;
    return 1;
  }

  static inline BlockMedium *current_ = nullptr;
  RecIoState saved_;
  uint8_t *staging_ = nullptr;
  uint8_t *block_ = nullptr;
  int32_t capacity_ = 0;
  int32_t length_ = 0;
};

// The box's settings as a text box with an empty text: its styles,
// rulers, margins and flags, one run of its first style.
int write_text_box_settings(const ControlRecord *box, int version) {
  ControlRecord copy = *box;
  TextEditState &text = copy.text;
  static char empty[1] = {'\0'};
  StyleRun runs[2] = {{0, text.run_count > 0 ? text.runs[0].style : int16_t{0}}, {0, -1}};
  text.text = empty;
  text.masked_text = nullptr;
  text.length = text.sel_start = text.sel_end = text.anchor = 0;
  text.capacity = 1;
  text.runs = runs;
  text.run_count = 1;
  text.refs = nullptr;
  text.ref_count = 0;
  return ctl_write(&copy, rec_io.write_callback, version);
}

// Writes the settings and the box at `version`; *printer tells whether
// printer settings were written.
int write_settings(const ScriptEditorSettings &s, const ControlRecord *box, int version,
                   bool *printer) {
  WindowSettingsFile file{};
  file.rect = {s.rect_twips[0], s.rect_twips[1], s.rect_twips[2], s.rect_twips[3]};
  if (s.printer != nullptr) file.print = *s.printer;
  file.window_code = s.window_code != 0 ? s.window_code : DEFAULT_WINDOW_CODE;
  file.page_setup_count = s.page_setup_count;
  const auto v = static_cast<uint16_t>(version);
  if (!rec_write_struct(0, &file, &window_settings_binding, 1, 0, v) ||
      !write_text_box_settings(box, version))
    return 0;
  const PageSetup *setup = s.page_setups;
  for (int i = 0; i < s.page_setup_count && setup != nullptr; i++, setup = setup->next) {
    if (!page_setup_write_fields(setup, 0, 0, version)) return 0;
  }
  *printer = s.printer != nullptr && s.printer->printer_size > 0;
  return !*printer || print_config_write_printer(s.printer, rec_io.write_callback, version);
}

void skip_foreign_items() {
  while (BlockMedium::unread() >= SKIPPED_ITEM_BYTES &&
         le_get_u16(rec_io.in_pos) == SKIPPED_ITEM_TAG &&
         le_get_u32(rec_io.in_pos + 2) < SKIPPED_ITEM_LIMIT)
    rec_io.in_pos += SKIPPED_ITEM_BYTES;
}

// The page setups in their stored order.
bool read_page_setups(ScriptEditorSettings *s, int16_t count, int version) {
  PageSetup **tail = &s->page_setups;
  for (int i = 0; i < count; i++) {
    PageSetup *setup = page_setup_read_fields(version);
    if (setup == nullptr) return false;
    *tail = setup;
    tail = &setup->next;
    s->page_setup_count++;
  }
  return true;
}

// The printer settings after the page setups; when they cannot be read
// the printer fields are cleared and the script no longer claims them.
void read_printer(ScriptEditorSettings *s, WindowSettingsFile *file, ScriptObject *script) {
  PrintConfig config = file->print;
  config.printer_record = nullptr;
  if (script->header_flags & SCRIPT_HDR_PRINT_SETTINGS) {
    if (!print_config_read_printer(&config, rec_io.read_callback)) {
      script->header_flags &= static_cast<uint16_t>(~SCRIPT_HDR_PRINT_SETTINGS);
      config.printer_size = 0;
      config.printer_kind = 0;
    }
  } else {
    config.printer_size = 0;
  }
  s->printer = static_cast<PrintConfig *>(mem_alloc_zero(sizeof(PrintConfig)));
  if (s->printer != nullptr)
    *s->printer = config;
  else
    mem_free_and_null(&config.printer_record);
}

}  // namespace

int settings_block_encode(const ScriptEditorSettings *settings, const ControlRecord *box,
                          int version, uint8_t **out, int32_t *length, bool *printer) {
  BlockMedium medium;
  if (!medium.start_output() || !write_settings(*settings, box, version, printer)) return 0;
  medium.take_output(out, length);
  return 1;
}

int settings_block_decode(ScriptObject *script, ScriptEditorSettings *s, ControlRecord **box) {
  BlockMedium medium;
  medium.start_input(script->settings, script->settings_length);
  const auto v = static_cast<uint16_t>(script->version);
  WindowSettingsFile file{};
  if (!rec_read_struct(&file, &window_settings_binding, 1, v)) return 0;
  if (file.page_setup_count < 0 || file.page_setup_count > PAGE_SETUPS_MAX) return 0;
  s->rect_twips[0] = file.rect.a;
  s->rect_twips[1] = file.rect.b;
  s->rect_twips[2] = file.rect.c;
  s->rect_twips[3] = file.rect.d;
  s->window_code = file.window_code;
  s->settings = static_cast<uint16_t>(file.settings);
  *box = ctl_read(rec_io.read_callback, script->version);
  if (*box == nullptr || (*box)->type != CONTROL_TEXT_BOX) return 0;
  skip_foreign_items();
  if (!read_page_setups(s, file.page_setup_count, script->version)) return 0;
  read_printer(s, &file, script);
  return 1;
}

void settings_block_free_box(ControlRecord **box) { ctl_destroy(nullptr, box); }
