// The key and modifier names of accelerator texts, copied out of the
// message file at start-up.
#include "shell/menu_accel_texts.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/messages.h"

namespace {

// Messages of the names, in AccelText order.
constexpr int TEXT_MESSAGES[ACCEL_TEXT_COUNT] = {300, 301, 302, 303, 304, 305, 310, 311};

char *loaded[ACCEL_TEXT_COUNT];

}  // namespace

bool load_default_texts() {
  for (int i = 0; i < ACCEL_TEXT_COUNT; i++) {
    mem_free_and_null(&loaded[i]);
    const char *text = msgfile_cstr(TEXT_MESSAGES[i]);
    void *copy = nullptr;
    if (!mem_dup_block(text, &copy, std::strlen(text) + 1)) return false;
    loaded[i] = static_cast<char *>(copy);
  }
  return true;
}

const char *accel_text(AccelText which) {
  const char *text = loaded[which];
  return text != nullptr ? text : "";
}
