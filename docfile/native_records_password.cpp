// The open password of a protected document, asked for at its first
// header: the password given with the open command is tried once,
// otherwise the user has three tries. The answer is compared byte for
// byte with the open password, and then with the second password, which
// opens the document read-only. Passwords are never logged or shown.
#include <cstring>

#include "data/messages.h"
#include "docfile/native_reader.h"
#include "docfile/native_records.h"
#include "formula/value_stack.h"
#include "foundation/errors.h"
#include "foundation/messages.h"
#include "foundation/value.h"
#include "script/run_script.h"
#include "sheet/document.h"
#include "sheet/user_hooks.h"

namespace {

constexpr int PROMPT_TRIES = 3;

// The prompt's answer into `answer` (a LenString buffer of 256 bytes):
// 1 when the prompt ran and gave a text, 0 when it was refused.
int prompt_for_password(LenString *answer) {
  if (!run_script_message(MSG_PASSWORD_PROMPT)) return 0;
  const LenString *text = val_text(&vm_result);
  if (text == nullptr) return 0;
  std::memcpy(answer, text, static_cast<size_t>(text[0]) + 1);
  return 1;
}

// Byte for byte, the length byte included. An empty slot matches
// nothing: a document without a second password is not opened by an
// empty answer.
bool password_matches(const LenString *answer, const LenString *slot) {
  return slot[0] != 0 && std::memcmp(answer, slot, static_cast<size_t>(slot[0]) + 1) == 0;
}

}  // namespace

int header_ask_password(WorksheetDocument *document, const LenString *given_password) {
  const bool given = given_password != nullptr && given_password[0] != 0;
  const int tries = given ? 1 : PROMPT_TRIES;
  for (int t = 0; t < tries; t++) {
    LenString answer[PSTR_MAX_LEN + 2];
    if (given) {
      std::memcpy(answer, given_password, static_cast<size_t>(given_password[0]) + 1);
    } else if (!prompt_for_password(answer)) {
      return 0;
    }
    if (password_matches(answer, document->passwords[0])) return 1;
    if (password_matches(answer, document->passwords[1])) {
      document->restricted_access = document->passwords[1][PASSWORD_FLAG_BYTE];
      return 1;
    }
    // A given password is not asked for again: its failure is the error.
    if (given) {
      report_error(ERR_WRONG_PASSWORD);
      return 0;
    }
    user_hooks.notice(msg_cstr(ERR_WRONG_PASSWORD));
  }
  return 0;
}
