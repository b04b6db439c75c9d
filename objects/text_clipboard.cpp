// The Cut, Copy, Paste and Clear commands of a text box: plain text goes
// through the clipboard, and the private styled copy carries the styles
// to another text box of the program.
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "objects/text_host.h"
#include "objects/text_typing.h"
#include "objects/text_undo.h"
#include "sheet/clip.h"

namespace {

// "This text cannot be changed" (live references shown, or the linked
// cell drives the box).
constexpr int MESSAGE_READ_ONLY = 116;

bool refused_read_only(const TextEditState *text) {
  if ((text->flags & TEXTF_LIVE_VALUES) == 0 && text_link_mode(text) != 1) return false;
  report_error(MESSAGE_READ_ONLY);
  return true;
}

// An edit that failed leaves no record: undoing it would put the saved
// characters back beside those still there.
int drop_record_unless(TextEditState *text, int done) {
  if (!done && text->undo != nullptr) text_free_undo(nullptr, &text->undo);
  return done;
}

// Puts the shown characters of the selection (mask characters for a
// masked text) on the clipboard and keeps the styled copy; 1 when the
// clipboard took them.
int copy_selection(TextEditState *text) {
  int32_t count = text->sel_end - text->sel_start;
  if (count <= 0) return 0;
  clip_release();
  clip_discard_private_copy();
  if (!clip_put(text->text + text->sel_start, count, CLIP_TEXT)) return 0;
  if ((text->flags & TEXTF_SINGLE_STYLE) == 0) text_styled_copy = text_make_styled_copy(text);
  return 1;
}

int paste_plain(TextEditState *text, TextRedraw redraw) {
  if (clip_content_type() != CLIP_TEXT) return 0;
  int32_t length = 0;
  char *chars = clip_get(&length, CLIP_TEXT, 0);
  if (chars == nullptr) return 0;
  int done = text_insert(text, chars, length, 1, redraw);
  mem_free_and_null(&chars);
  return done;
}

}  // namespace

int text_clear_selection(TextEditState *text, TextRedraw redraw) {
  if (refused_read_only(text) || !text_undo_create(text, nullptr, TEXT_UNDO_CLEAR)) return 0;
  return drop_record_unless(text, text_delete_selection(text, redraw));
}

int text_clipboard_command(TextEditState *text, int operation, TextRedraw redraw) {
  switch (operation) {
    case TEXT_CLIP_COPY:
      return copy_selection(text);
    case TEXT_CLIP_CUT:
      if (refused_read_only(text) || !text_undo_create(text, nullptr, TEXT_UNDO_CUT)) return 0;
      return drop_record_unless(text, copy_selection(text) && text_delete_selection(text, redraw));
    case TEXT_CLIP_PASTE: {
      if (refused_read_only(text) || !text_undo_create(text, nullptr, TEXT_UNDO_PASTE)) return 0;
      text_truncation_mark = 0;
      text_refusal = TEXT_REFUSED_NONE;
      int done = text_styled_copy != nullptr ? text_paste_styled(text_styled_copy, text, redraw)
                                             : paste_plain(text, redraw);
      if (text_truncation_mark != 0 || (!done && text_refusal == TEXT_REFUSED_LINES)) {
        text_notice_line_limit();
      }
      // The record is closed, so the insertion did not move its end: Undo
      // takes out what the paste put in.
      if (done && text->undo != nullptr) text->undo->current_end = text->sel_end;
      return drop_record_unless(text, done);
    }
    default:
      return 0;
  }
}
