/*
 * Decodes the picture statement's argument bytes and carries out the action they select. The first
 * byte chooses between placing a picture and working on the table of named pictures, and for the
 * table a second byte picks the operation. Each handler reads its remaining arguments in a fixed
 * order through the supplied readers before it changes anything. Placing and registering meet in
 * the shared name table, where a registered name takes precedence over a file path.
 */
#include "sheet/picture_command.h"

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "foundation/stream.h"
#include "sheet/arg_readers.h"
#include "sheet/current_window.h"
#include "sheet/document.h"
#include "sheet/draw_object.h"
#include "sheet/object_copy_hooks.h"
#include "sheet/picture_names.h"
#include "sheet/picture_parts.h"
#include "sheet/picture_record.h"
#include "sheet/repaint.h"
#include "sheet/selection.h"
#include "sheet/sheet_view.h"
#include "sheet/sheets.h"
#include "sheet/user_hooks.h"

namespace {

// These values are matched against the second argument byte, so their order is part of the
// statement's encoding: 0, 1, 2.
enum : uint8_t { TABLE_REGISTER, TABLE_UNREGISTER, TABLE_CONVERT };

// A copy of the registered picture, or the file `name` names read into a
// new picture; null with the error posted.
PictRecord *picture_to_place(const LenString *name) {
  auto *picture = static_cast<PictRecord *>(mem_alloc_zero(sizeof(PictRecord)));
  if (picture == nullptr) return nullptr;
  int ok = 0;
  // The lookup only asks whether the name is registered; picture_find may then have to read the
  // file. If that read fails, the name is not tried as a path instead.
  if (picture_lookup(name) != nullptr) {
    const PictRecord *found = picture_find(name);
    // The placed picture is a copy, because the table keeps and later frees its own.
    ok = found != nullptr && picture_copy(found, picture);
  } else {
    ok = picture_load(name, picture);
  }
  // picture_load releases the contents itself when it fails, so only the record remains to be
  // freed here.
  if (!ok) mem_free_and_null(&picture);
  return picture;
}

int place(const SheetArgReaders *readers, const uint8_t *cursor) {
  WorksheetDocument *document = current_document;
  if (document == nullptr) {
    report_error(ERR_NO_DOCUMENT);
    return 0;
  }
  LenString name[PSTR_MAX_LEN + 2];
  AnchoredRange range{};
  // Both arguments are read before a picture is allocated, so a bad argument leaves nothing to
  // free.
  if (!readers->as_string(&cursor, name) || !readers->as_range_ref(&cursor, &range)) return 0;
  PictRecord *picture = picture_to_place(name);
  if (picture == nullptr) return 0;
  if (current_view != nullptr) repaint_hooks.reshow_selection(current_view);
  const int16_t rows[2] = {range.bounds.first_row, range.bounds.last_row};
  const int16_t columns[2] = {range.bounds.first_column, range.bounds.last_column};
  // The picture is handed to the hook and not touched again here.
  const int made = object_copy_hooks.place_picture(rows, columns, range.fractions, picture);
  doc_mark_changed(document, -1, true);
  return made;
}

int register_picture(const SheetArgReaders *readers, const uint8_t *cursor) {
  LenString path[PSTR_MAX_LEN + 2], name[PSTR_MAX_LEN + 2];
  if (!readers->as_string(&cursor, path) || !readers->as_string(&cursor, name)) return 0;
  // Duplicates are refused here because picture_register itself does not check for an existing
  // name.
  if (picture_lookup(name) != nullptr) {
    char text[PSTR_MAX_LEN + 1];
    format_text(text, sizeof text, msg_cstr(ERR_ALREADY_REGISTERED), name);
    report_error_cstr(text, ERR_ALREADY_REGISTERED);
    return 0;
  }
  // Only the file's existence is checked. It is registered without a picture, and its contents are
  // first decoded when picture_find_entry needs them.
  if (file_exists(path) == 0) {
    picture_report(ERR_PICTURE_UNREADABLE, path);
    return 0;
  }
  if (!picture_register(nullptr, name, path)) {
    picture_report(ERR_NOT_REGISTERED, path);
    return 0;
  }
  return 1;
}

int unregister_picture(const SheetArgReaders *readers, const uint8_t *cursor) {
  LenString name[PSTR_MAX_LEN + 2];
  if (!readers->as_string(&cursor, name)) return 0;
  if (picture_unregister(name)) return 1;
  // picture_unregister only returns 0 for an unknown name, so the error is posted here.
  picture_report(ERR_NOT_REGISTERED, name);
  return 0;
}

// Every selected picture object in GIF form, repainted; the first failure
// stops.
int convert_selected() {
  SheetView *view = current_view;
  // The first selection item is embedded in the view, so an empty selection shows in its kind, not
  // in a null pointer.
  SelectionItem *head = view != nullptr ? &view->sel.head : nullptr;
  if (head == nullptr || head->kind == SEL_ITEM_EMPTY) {
    report_error(ERR_NOTHING_SUITABLE);
    return 0;
  }
  WorksheetDocument *document = view->document;
  int pictures = 0;
  for (const SelectionItem *item = head; item != nullptr; item = item->next) {
    auto *object = static_cast<DrawObject *>(item->object);
    // The type is compared whole, not masked, so an object whose type carries a further flag bit
    // is skipped.
    if (item->kind != SEL_ITEM_OBJECT || object == nullptr || object->type != OBJECT_PICTURE)
      continue;
    pictures++;
    // Pictures converted before a failure stay converted.
    if (!picture_convert_to_gif(&object->picture)) return 0;
    sheet_invalidate_range(document, -1, object->first_row, object->last_row, object->first_column,
                           object->last_column, 0, 0);
  }
  if (pictures == 0) report_error(ERR_NO_PICTURE_SELECTED);
  return pictures > 0;
}

}  // namespace

int exec_picture_command_with(const uint8_t *args, const SheetArgReaders *readers) {
  // The cursor is advanced by each reader call and then passed by value, so a handler starts at
  // its own first argument. An unknown action and an unknown table operation both reach the error
  // at the end.
  const uint8_t *cursor = args;
  const uint8_t action = readers->raw_byte(&cursor);
  if (action == PICTURE_ACTION_PLACE) return place(readers, cursor);
  if (action == PICTURE_ACTION_TABLE) {
    switch (readers->raw_byte(&cursor)) {
      case TABLE_REGISTER:
        return register_picture(readers, cursor);
      case TABLE_UNREGISTER:
        return unregister_picture(readers, cursor);
      case TABLE_CONVERT:
        return convert_selected();
      default:
        break;
    }
  }
  report_error(ERR_WRONG_ARGUMENT_KIND);
  return 0;
}
