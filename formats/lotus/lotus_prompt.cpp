// The conversion questions of the 1-2-3 and SYLK readers and writers.
#include "formats/lotus/lotus_prompt.h"

#include "data/messages.h"
#include "docfile/open_state.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"
#include "foundation/script_quote.h"
#include "sheet/current_cell.h"

namespace {

// Room for the dialog script: 1096, the inner message and the literal.
constexpr int SCRIPT_BYTES = 4 * (PSTR_MAX_LEN + 1);

// Without a box to ask in, the conversion goes on and asks no more.
int go_on_without_asking(const char *, double *answer) {
  *answer = LOTUS_ANSWER_STOP_ASKING;
  return 1;
}

}  // namespace

int (*lotus_prompt_runner)(const char *script, double *answer) = go_on_without_asking;

int lotus_prompt_ask(int n, const LenString *subject, double *answer) {
  LenString literal[PSTR_MAX_LEN + 2];
  if (!script_quote_pstr(subject, literal)) return 0;
  char inner[SCRIPT_BYTES];
  char script[SCRIPT_BYTES];
  format_text(inner, sizeof inner, msg_cstr(n), pstr_to_c_inplace(literal));
  const int length = format_text(script, sizeof script, msg_cstr(MSG_CONVERT_ASK), inner);
  // A cut script would be another script: ask nothing rather than run it.
  if (length >= SCRIPT_BYTES - 1) return 0;
  CurrentCellGuard saved;
  return lotus_prompt_runner(script, answer);
}

int lotus_prompt_rename(const LenString *name, LenString *renamed) {
  QuestionAnswer answer{};
  CurrentCellGuard saved;
  if (!open_question_ask(MSG_LOTUS_NAME_ASK, name, nullptr, &answer)) return 0;
  if (answer.text[0] == 0) return 0;
  pstr_copy_n(renamed, answer.text, PSTR_MAX_LEN);
  return 1;
}
