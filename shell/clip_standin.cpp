// The clipboard until the X side is built: the text stays inside the
// program, so cut, copy and paste work between its own windows.
#include <cstring>

#include "foundation/memory.h"
#include "objects/text_typing.h"
#include "shell/clip.h"

namespace {

char *held_text;
int32_t held_length;

}  // namespace

int clip_put(const char *data, int32_t length, int kind) {
  if (kind != CLIP_TEXT || length < 0 || (data == nullptr && length > 0)) return 0;
  auto *copy = static_cast<char *>(mem_alloc_zero(size_t(length) + 1));
  if (copy == nullptr) return 0;
  if (length > 0) std::memcpy(copy, data, size_t(length));
  clip_release();
  held_text = copy;
  held_length = length;
  return 1;
}

char *clip_get(int32_t *length, int kind, int) {
  *length = 0;
  if (kind != CLIP_TEXT || held_text == nullptr) return nullptr;
  auto *copy = static_cast<char *>(mem_alloc_zero(size_t(held_length) + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, held_text, size_t(held_length));
  *length = held_length;
  return copy;
}

int clip_content_type() { return held_text != nullptr ? CLIP_TEXT : CLIP_NONE; }

void clip_release() {
  mem_free_and_null(&held_text);
  held_length = 0;
}

// The worksheet keeps no private cell copy yet: only the styled copy goes.
void clip_discard_private_copy() { text_discard_styled_copy(); }
