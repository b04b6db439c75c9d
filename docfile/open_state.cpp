/*
 * Settles how a script file is opened and asks the questions of the open path. script_open_flags
 * rewrites the request's masks, which open_script_editor then hands to the window hook, so the
 * flags must be computed first. A question goes from open_question_ask through
 * open_question_format to the runner, which runs it as script text and copies the result into the
 * caller's answer.
 */
#include "docfile/open_state.h"

#include "docfile/native_reader.h"
#include "docfile/window_open_hooks.h"
#include "formula/value_stack.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "foundation/value.h"
#include "script/run_script.h"
#include "script/script_window.h"

int16_t open_mark_worksheet;
int16_t open_mark_script;
int16_t open_mark_help;

namespace {

// Letters F and P of the option letters, carried into a script's opening.
constexpr uint32_t OPTION_F = 0x04000000;
constexpr uint32_t OPTION_P = 0x40000000;
constexpr uint32_t SCRIPT_FROM_F = 0x40000;
constexpr uint32_t SCRIPT_FROM_P = 0x80000;
// A script-editor window for a script file.
constexpr int SCRIPTWIN_CREATION_CODE = 4106;
// Recovery mode opens a script file for editing, with both letters' bits.
constexpr uint32_t SCRIPT_RECOVERY = 0x170000;

}  // namespace

void script_open_flags(OpenRequest *request, int mode) {
  const uint32_t set = request->set_mask;
  uint32_t b;
  if (native_recovery_mode) {
    b = SCRIPT_RECOVERY;
  } else if (mode != 0) {
    b = (set & OPEN_OPTION_O) ? OPEN_SCRIPT_EDIT : OPEN_SCRIPT_RUN;
  } else {
    // The request's default clear mask has all bits set, so mode 0 edits unless that mask was
    // given without the O bit.
    b = (request->clear_mask & OPEN_OPTION_O) ? OPEN_SCRIPT_EDIT : OPEN_SCRIPT_RUN;
  }
  // The letters are tested in the copy taken at the start, since the request's own mask is about
  // to be cut down to the window bits.
  if (set & OPTION_F) b |= SCRIPT_FROM_F;
  if (set & OPTION_P) b |= SCRIPT_FROM_P;
  request->set_mask = (set & SHEETWIN_FLAG_MASK) | b;
  request->clear_mask |= ~SHEETWIN_FLAG_MASK;
}

int open_script_editor(const OpenRequest *request, const LenString *name, const LenString *path,
                       ScriptObject **slot, int type_code) {
  const WindowRect &r = request->rect;
  const int32_t rect[4] = {r.left, r.top, r.width, r.height};
  return window_open_hooks.open_script(name, path, nullptr, slot, SCRIPTWIN_CREATION_CODE,
                                       request->rect_given ? rect : nullptr, type_code,
                                       request->set_mask, request->clear_mask);
}

int (*open_question_runner)(const char *text, QuestionAnswer *answer) = open_question_script;

int open_question_script(const char *text, QuestionAnswer *answer) {
  // Replaces the result of an earlier run, which could otherwise be taken for this question's
  // answer.
  vm_set_result(0);
  if (!run_script_text_ex(text, 1)) return 0;
  const LenString *t = nullptr;
  if (vm_result.tag == VAL_NUMBER) {
    answer->number = vm_result.number;
    // A number empties the text, so callers can treat a non-empty text as a separate kind of
    // answer. A text answer leaves the number as the caller set it.
    answer->text[0] = 0;
  } else if (vm_result.tag == VAL_OWNED_TEXT) {
    t = val_text(&vm_result);
  } else if (vm_result.tag == VAL_HEAP_TEXT && vm_string_heap.base != nullptr &&
             vm_result.heap_offset < vm_string_heap.size) {
    t = vm_string_heap.base + vm_result.heap_offset;  // kept until the next run
  }
  // The text still lies in the result or the string heap, so it is copied before the result is
  // reset.
  if (t != nullptr) pstr_copy_n(answer->text, t, PSTR_MAX_LEN);
  vm_set_result(0);
  return 1;
}

int open_question_format(char *out, int size, int n, const LenString *first,
                         const LenString *second) {
  LenString quoted[2][PSTR_MAX_LEN + 2];
  const LenString empty[] = {0};
  if (!script_quote_pstr(first != nullptr ? first : empty, quoted[0]) ||
      !script_quote_pstr(second != nullptr ? second : empty, quoted[1])) {
    out[0] = '\0';
    return 0;
  }
  format_text(out, static_cast<size_t>(size), msg_cstr(n), pstr_to_c_inplace(quoted[0]),
              pstr_to_c_inplace(quoted[1]));
  return 1;
}

int open_question_ask(int n, const LenString *first, const LenString *second,
                      QuestionAnswer *answer) {
  char text[PSTR_MAX_LEN * 3];
  if (!open_question_format(text, sizeof text, n, first, second)) return 0;
  // The answer is passed on as the caller filled it, because the runner may leave it unchanged.
  return open_question_runner(text, answer);
}
