#include "docfile/open_after_read.h"

#include <cstdint>

#include "docfile/docio.h"
#include "docfile/object_file_hooks.h"
#include "docfile/save_document.h"
#include "sheet/doc_autosave.h"
#include "sheet/document.h"
#include "sheet/line_styles.h"
#include "sheet/page_setup.h"
#include "sheet/print_config.h"
#include "sheet/repaint.h"
#include "sheet/sheets.h"

namespace {

// Files before version 4 may set the top bit of this pattern byte, which
// later versions do not give a meaning.
constexpr uint8_t OLD_PATTERN_TOP_BIT = 0x80;

// Version 1 stored no extents: the current sheet has them made again.
void remake_extents(WorksheetDocument *document) {
  const int position = sheet_position(document, document->current_sheet);
  if (position >= 0 && position < document->sheet_count)
    document->sheets[position].change_flags |= CHANGE_EXTENTS;
}

// Versions 1 and 2 keep their print settings in the print configuration:
// where the page sits (centred or top left), margins and print flags
// become the page setup's.
void old_print_settings_to_setup(WorksheetDocument *document) {
  PageSetup *setup = document->page_setups;
  if (setup == nullptr) return;
  const PrintConfig &config = document->print_config;
  setup->placement =
      (config.options & PRINT_OPTION_CENTRED) != 0 ? PLACEMENT_CENTRED : PLACEMENT_TOP_LEFT;
  page_setup_from_print_config(&config, setup);
}

}  // namespace

void open_after_native_read(WorksheetDocument *document, int version) {
  if (version == NATIVE_V1) remake_extents(document);
  if (version < NATIVE_V10) {
    document->line_styles[LINE_PAGE_BREAK].color.flag &= static_cast<uint8_t>(~OLD_PATTERN_TOP_BIT);
  }
  if (version <= NATIVE_V2) old_print_settings_to_setup(document);
  document->file_backed = 1;
  doc_retitle_scripts(document);
  object_file_hooks.settle_controls(document);
  doc_arm_autosave(document);
}
