// The state array for the front window: the fixed states, then what every
// kind of front window sets (undo, the text style, alignment, the
// recorder, text controls and the clipboard); worksheets add theirs.
#include <cstring>

#include "script/menu_states.h"
#include "script/recorder.h"
#include "sheet/cell_storage.h"
#include "sheet/document.h"
#include "sheet/oprec.h"

namespace {

enum { KIND_WORKSHEET = 0, KIND_SCRIPT_EDITOR = 7 };

// The text-colour command of each standard colour index.
constexpr int16_t kTextColorCommand[MENU_COLOR_COUNT] = {59, 60, 61, 65, 67, 66, 62, 63, 64};

void set_span(uint8_t *s, int first, int last, uint8_t value) {
  std::memset(s + first, value, static_cast<size_t>(last - first + 1));
}

void text_style_states(uint8_t *s, const MenuTextStyle &style) {
  s[52] = MSTATE_ON_CHECKED;
  s[50] = s[51] = MSTATE_ON;
  set_span(s, 53, 67, MSTATE_ON);
  // Bits 0 to 4 map to commands 54 to 58: a style of 5 checks 54 and 56.
  for (int bit = 0; bit < 5; bit++)
    if (style.style & (1 << bit)) s[54 + bit] = MSTATE_ON_CHECKED;
  if (style.style == 0) s[53] = MSTATE_ON_CHECKED;
  // An index outside the table falls back to 4, whose command is 67.
  const int color = style.color_index >= 0 && style.color_index < MENU_COLOR_COUNT
                        ? style.color_index
                        : MENU_COLOR_OTHER;
  s[kTextColorCommand[color]] = MSTATE_ON_CHECKED;
}

void alignment_states(uint8_t *s, const MenuFront &front) {
  if (front.kind != KIND_SCRIPT_EDITOR) set_span(s, 68, 72, MSTATE_ON);
  // The alignment field is the command's distance from 69: a field of 2 checks 71. The OR also
  // enables it, which matters for a script editor, where the span above is skipped.
  s[69 + ((front.format & CELL_ALIGN_MASK) >> 12)] |= MSTATE_ON_CHECKED;
}

void recorder_states(uint8_t *s) {
  const bool recording = recorder_target != nullptr;
  // With neither a recorder target nor an open editor, 90 and 91 stay off; the hook is asked only
  // when nothing is being recorded.
  if (!recording && menu_state_hooks.editor_open() == 0) return;
  s[90] = recording ? MSTATE_ON_CHECKED : MSTATE_ON;
  s[91] = MSTATE_ON;
}

bool has_clip_contents(const MenuClipFacts &clip) { return clip.own != 0 || clip.other_owner; }

// A text control of a window other than a worksheet: pasting takes what
// another client offers.
void text_control_states(uint8_t *s, const MenuTextFacts &text, const MenuClipFacts &clip) {
  // Clears its four commands first, since the later call for first_text must replace earlier
  // answers rather than add to them.
  s[9] = s[176] = s[191] = s[204] = MSTATE_OFF;
  if (!text.present) return;
  if (clip.other_owner && text.editable) s[191] = s[9] = MSTATE_ON;
  if (text.has_selection) {
    s[204] = MSTATE_ON;
    if (text.editable) s[176] = MSTATE_ON;
  }
}

void editing_cell_states(uint8_t *s, const MenuFront &front, const MenuClipFacts &clip) {
  // 201 was enabled by menu_states_fixed and 186 by menu_states_compute; both go off while the
  // entry line edits.
  s[201] = s[186] = MSTATE_OFF;
  if (front.entry.has_selection) s[204] = s[176] = MSTATE_ON;
  if (has_clip_contents(clip)) s[9] = MSTATE_ON;
  s[191] = MSTATE_ON;
}

void undo_state(uint8_t *s, const MenuFront &front) {
  const int kind = operation_record.kind;
  // A text edit enables 8 in any kind of window, other operations only when a worksheet is in
  // front.
  if (kind == OPREC_TEXT_EDIT || (front.kind == KIND_WORKSHEET && kind > 0)) s[8] = MSTATE_ON;
}

// States for a window that is not editing a cell in its entry line.
void window_states(MenuStates *states, const MenuClipFacts &clip) {
  uint8_t *s = states->state;
  const MenuFront &front = states->front;
  if (front.kind == KIND_WORKSHEET || front.kind == KIND_SCRIPT_EDITOR) {
    s[4] = s[6] = s[189] = MSTATE_ON;
    // A worksheet without a document counts as saveable, and the null test has to come before
    // restricted_access is read.
    const bool saveable = front.kind != KIND_WORKSHEET || front.document == nullptr ||
                          front.document->restricted_access == 0;
    if (saveable) {
      s[192] = MSTATE_ON;
      if (front.kind != KIND_SCRIPT_EDITOR || !front.editor_busy) s[193] = MSTATE_ON;
    }
  }
  if (front.has_text_style) text_style_states(s, front.text_style);
  if (front.has_format) alignment_states(s, front);
  recorder_states(s);
  if (front.kind != KIND_WORKSHEET) {
    text_control_states(s, front.text, clip);
  } else if (front.document != nullptr) {
    menu_states_sheet(states);
  }
}

}  // namespace

void menu_states_fixed(MenuStates *states) {
  uint8_t *s = states->state;
  // Entries are single bytes, so the count is also the size. This has to come before any other
  // state is set, or it would wipe it.
  std::memset(s, 0, MENU_STATE_COUNT);
  s[1] = MSTATE_ON;
  s[2] = MSTATE_CHECKED;
  s[3] = MSTATE_ON_CHECKED;
  s[190] = s[201] = MSTATE_ON;
  s[237] = MSTATE_CHECKED;
  MenuOptionWords words;
  menu_state_hooks.options(&words);
  // Command 100 is checked while the bit is clear, so the zeroed words of the quiet hooks leave it
  // checked.
  s[100] = (words.options & 0x800) ? MSTATE_ON : MSTATE_ON_CHECKED;
  s[256] = words.second != 0 ? MSTATE_ON_CHECKED : MSTATE_ON;
  const bool mode = (words.app_mode & 1) != 0;
  s[246] = mode ? MSTATE_ON : MSTATE_OFF;
  s[247] = mode ? MSTATE_ON_CHECKED : MSTATE_ON;
}

// The caller fills `front` beforehand. Counts and clip are reset before the early return, because
// the item labels read the counts even when there is no front window.
void menu_states_compute(MenuStates *states) {
  menu_states_fixed(states);
  states->counts = MenuSelectionCounts{};
  states->clip = MenuClipFacts{};
  const MenuFront &front = states->front;
  if (front.window == nullptr) return;
  uint8_t *s = states->state;
  s[185] = s[186] = MSTATE_ON;
  undo_state(s, front);
  menu_state_hooks.clipboard(&states->clip);
  const MenuClipFacts &clip = states->clip;
  if (front.kind == KIND_WORKSHEET && front.editing) {
    editing_cell_states(s, front, clip);
  } else {
    window_states(states, clip);
  }
  // Comes last because it overwrites 9, 176, 191 and 204, whichever branch set them.
  if (front.remembered && front.first_text.present) text_control_states(s, front.first_text, clip);
}
