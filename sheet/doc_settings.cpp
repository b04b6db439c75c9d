// The document settings statement. Passwords are kept in clear text in
// their slots, as the native file stores them: they are never logged or
// shown, and the bytes of an earlier, longer password do not linger.
#include "sheet/doc_settings.h"

#include <cstring>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/picture.h"
#include "foundation/stream.h"
#include "sheet/arg_readers.h"
#include "sheet/doc_autosave.h"
#include "sheet/document.h"
#include "sheet/format_table.h"
#include "sheet/page_setup.h"
#include "sheet/repaint.h"
#include "sheet/row_table.h"
#include "sheet/sheets.h"
#include "sheet/window_helpers.h"

namespace {

// A text argument that may be a password: wiped when it goes.
struct SecretText {
  LenString text[PSTR_MAX_LEN + 2] = {0};
  ~SecretText() { explicit_bzero(text, sizeof text); }
};

// Password slot k (0 opens the document, 1 opens it read-only) with its
// access flag. A password longer than a slot holds is refused, not cut:
// the reader compares typed passwords whole, so a cut one would lock the
// owner out.
int set_password(WorksheetDocument *d, const SheetArgReaders *readers, const uint8_t **cursor) {
  const int slot = readers->raw_byte(cursor);
  SecretText password;
  if (!readers->as_string(cursor, password.text)) return 0;
  const uint8_t flag = readers->raw_byte(cursor);
  if (slot > 1) {
    report_error(ERR_BAD_ITEM_CODE);
    return 0;
  }
  if (d->restricted_access != 0) return 0;
  if (password.text[0] > PASSWORD_MAX_CHARS) {
    report_error(ERR_BAD_ITEM_CODE);
    return 0;
  }
  LenString *stored = d->passwords[slot];
  std::memset(stored, 0, sizeof d->passwords[slot]);
  std::memcpy(stored, password.text, password.text[0] + 1u);
  stored[PASSWORD_FLAG_BYTE] = flag;
  return 1;
}

// The reference style of the document and of its current page setup;
// the windows are laid out again only when it changes.
int set_reference_style(WorksheetDocument *d, int style) {
  if (style == d->reference_style) return 1;
  d->reference_style = static_cast<int16_t>(style);
  if (d->page_setups != nullptr && d->page_setups->layout != nullptr)
    d->page_setups->layout->reference_style = static_cast<int16_t>(style);
  if (SheetRecord *record = sheet_record_of(d, d->current_sheet); record != nullptr)
    record->change_flags |= CHANGE_CELLS;
  repaint_hooks.relayout_windows(d);
  return 1;
}

// Whether a style of the document shows numbers by `picture`. An entry
// whose last reference went is free, not a style (entry 0, the default,
// always counts).
bool picture_used_by_style(const WorksheetDocument *d, const LenString *picture) {
  for (int i = 0; i < d->format_count; i++) {
    const FormatEntry &style = d->formats[i];
    if (i > 0 && style.ref_count <= 0) continue;
    if (style.picture != nullptr && pstr_compare(style.picture, picture) == 0) return true;
  }
  return false;
}

// Removes a number format from the document's list; one a style uses
// stays (1265), one the list lacks is 1279. A text that does not compile
// as a picture does nothing.
int delete_number_format(WorksheetDocument *d, const SheetArgReaders *readers,
                         const uint8_t **cursor) {
  LenString picture[PSTR_MAX_LEN + 2];
  if (!readers->as_string(cursor, picture)) return 0;
  if (compile_format_picture(picture) != PICTURE_COMPILED) return 0;
  if (picture_used_by_style(d, picture)) {
    report_error(ERR_FORMAT_USED_BY_STYLE);
    return 0;
  }
  const int count = d->number_format_count;
  for (int i = 0; i < count; i++) {
    if (d->number_formats[i] == nullptr || pstr_compare(d->number_formats[i], picture) != 0)
      continue;
    mem_free_and_null(&d->number_formats[i]);
    std::memmove(&d->number_formats[i], &d->number_formats[i + 1],
                 size_t(count - 1 - i) * sizeof d->number_formats[0]);
    d->number_formats[count - 1] = nullptr;
    d->number_format_count = static_cast<uint16_t>(count - 1);
    return 1;
  }
  report_error(ERR_NO_SUCH_FORMAT);
  return 0;
}

int set_autosave_interval(WorksheetDocument *d, const SheetArgReaders *readers,
                          const uint8_t **cursor) {
  double days = 0;
  if (!readers->as_real(cursor, &days)) return 0;
  if (!(days > 0)) {
    report_error(ERR_BAD_ITEM_CODE);
    return 0;
  }
  d->autosave_interval = days;
  doc_arm_autosave(d);
  return 1;
}

int set_autosave_file(WorksheetDocument *d, const SheetArgReaders *readers,
                      const uint8_t **cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!readers->as_string(cursor, name)) return 0;
  if (!is_valid_filename(name) || !pstr_assign(&d->autosave_file, name)) {
    report_error(ERR_SCRIPT_EMPTY_NAME);  // the name is not valid
    return 0;
  }
  doc_arm_autosave(d);
  return 1;
}

int make_setting(WorksheetDocument *d, int setting, const SheetArgReaders *readers,
                 const uint8_t **cursor) {
  switch (setting) {
    case DOC_SETTING_OPTIONS:
      d->option_word = readers->raw_byte(cursor);
      return 1;
    case DOC_SETTING_PASSWORD:
      return set_password(d, readers, cursor);
    case DOC_SETTING_PROTECTION:
      d->protection = readers->raw_byte(cursor);
      return 1;
    case DOC_SETTING_REFERENCES:
      return set_reference_style(d, readers->raw_byte(cursor));
    case DOC_SETTING_DELETE_FORMAT:
      return delete_number_format(d, readers, cursor);
    case DOC_SETTING_AUTOSAVE_EVERY:
      return set_autosave_interval(d, readers, cursor);
    case DOC_SETTING_AUTOSAVE_FILE:
      return set_autosave_file(d, readers, cursor);
    default:  // DOC_SETTING_AUTOSAVE_ON
      d->autosave_on = readers->raw_byte(cursor);
      doc_arm_autosave(d);
      return 1;
  }
}

}  // namespace

int doc_settings_command_with(const uint8_t *block, const SheetArgReaders *readers) {
  SheetView *view = nullptr;
  WorksheetDocument *d = front_sheet_document(&view);
  if (d == nullptr) return 0;
  const uint8_t *cursor = block;
  const int setting = readers->raw_byte(&cursor);
  if (setting > DOC_SETTING_AUTOSAVE_ON) return 0;
  const int result = make_setting(d, setting, readers, &cursor);
  doc_mark_changed(d, -1, false);
  return result;
}
