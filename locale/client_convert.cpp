// The client's conversion wrappers over the runs of a conversion.
#include "locale/client_convert.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "locale/client_hooks.h"
#include "locale/conversion.h"
#include "locale/frame.h"
#include "locale/gl_errors.h"
#include "locale/os_services.h"

namespace {

// Slack after every block the wrappers size.
constexpr int64_t kBlockSlack = 4;

int client_fail(int code) {
  gl_client_set_error(code);
  return -1;
}

// A failed run: 1 and 7 are characters the conversion does not accept.
int run_failure(CodesetConversion *cv) {
  int32_t error = *gl_errno_ptr(cv);
  bool bad_char = error == GL_ERR_ILLEGAL_CHAR || error == GL_ERR_INCOMPLETE;
  return client_fail(bad_char ? GL_CLIENT_BAD_CHAR : GL_CLIENT_FAILED);
}

bool bad_text(const void *text, const int *length) { return !text || (length && *length <= 0); }

// f x n rounded up to the next integer.
int64_t expanded(float factor, int64_t n) {
  return static_cast<int64_t>(ceil(static_cast<double>(factor) * static_cast<double>(n)));
}

// The room the allocating wrappers size: c(f, length), or c(f, text
// length) + 1 for the terminator. -1 when no block could hold it.
int64_t expanded_room(CodesetConversion *cv, const char *text, const int *length) {
  float factor = cv ? gl_expansion_factor(cv) : 1.0f;
  int64_t n =
      length ? expanded(factor, *length) : expanded(factor, static_cast<int64_t>(strlen(text))) + 1;
  return n + kBlockSlack > INT_MAX ? -1 : n;
}

// The bytes a plain copy moves: the given length, or the text and its NUL.
int64_t plain_length(const char *text, const int *length) {
  return length ? *length : static_cast<int64_t>(strlen(text)) + 1;
}

// Runs the conversion from `text` into `out` with `space` bytes; `written`
// receives the bytes written, also when the run failed.
int run_into(CodesetConversion *cv, const char *text, const int *length, char *out, int space,
             int *written) {
  const char *in = text;
  int remaining = length ? *length : 0;
  char *cursor = out;
  int substituted = 0;
  int status =
      gl_convert_run(cv, &in, length ? &remaining : nullptr, &cursor, &space, &substituted);
  *written = static_cast<int>(cursor - out);
  return status;
}

bool ran_out_of_space(CodesetConversion *cv) { return *gl_errno_ptr(cv) == GL_ERR_TOO_SMALL; }

}  // namespace

int gl_convert_buffer(CodesetConversion *cv, const char *text, const int *length, char *out,
                      int out_size, int *too_small) {
  if (bad_text(text, length) || !out || out_size <= 0) return client_fail(GL_CLIENT_BAD_ARG);
  int unused = 0;
  if (!too_small) too_small = &unused;
  *too_small = 0;
  if (!cv) {
    // The caller sized `out` for the text; a text that does not fit is
    // cut rather than written past the buffer.
    int64_t n = plain_length(text, length);
    if (n > out_size) {
      n = out_size;
      *too_small = 1;
    }
    memmove(out, text, static_cast<size_t>(n));
    return 0;
  }
  int written = 0;
  if (run_into(cv, text, length, out, out_size, &written) == 0) return written;
  if (!ran_out_of_space(cv)) return run_failure(cv);
  *too_small = 1;
  return written;
}

int gl_convert_into_buffer(CodesetConversion *cv, char *buffer, const int *length, int size,
                           int *too_small) {
  if (bad_text(buffer, length) || size <= 0) return client_fail(GL_CLIENT_BAD_ARG);
  int unused = 0;
  if (!too_small) too_small = &unused;
  *too_small = 0;
  if (!cv) return 0;
  int64_t n = expanded_room(cv, buffer, length);
  char *temp =
      n < 0 ? nullptr : static_cast<char *>(gl_mem_alloc(static_cast<size_t>(n + kBlockSlack)));
  if (!temp) return client_fail(GL_CLIENT_NO_MEMORY);
  int text_length = length ? *length : static_cast<int>(strlen(buffer));
  int space = static_cast<int>(n + kBlockSlack < size ? n + kBlockSlack : size);
  int written = 0;
  int status = run_into(cv, buffer, &text_length, temp, space, &written);
  if (status != 0 && !ran_out_of_space(cv)) {
    gl_free(temp);
    return run_failure(cv);
  }
  memcpy(buffer, temp, static_cast<size_t>(written));
  gl_free(temp);
  *too_small = status != 0;
  return written;
}

int gl_convert_alloc(CodesetConversion *cv, const char *text, const int *length, char **block) {
  if (bad_text(text, length) || !block) return client_fail(GL_CLIENT_BAD_ARG);
  int64_t n = expanded_room(cv, text, length);
  *block =
      n < 0 ? nullptr : static_cast<char *>(gl_mem_alloc(static_cast<size_t>(n + kBlockSlack)));
  if (!*block) return client_fail(GL_CLIENT_NO_MEMORY);
  if (!cv) {
    memcpy(*block, text, static_cast<size_t>(plain_length(text, length)));
    return 0;
  }
  int written = 0;
  if (run_into(cv, text, length, *block, static_cast<int>(n + kBlockSlack), &written) == 0) {
    return written;
  }
  gl_free(*block);
  *block = nullptr;
  return client_fail(GL_CLIENT_BAD_CHAR);
}

int gl_convert_length(CodesetConversion *cv, const char *text, const int *length) {
  if (!cv) {
    if ((!text && !length) || (length && *length < 0)) return client_fail(GL_CLIENT_BAD_ARG);
    return static_cast<int>(plain_length(text, length));
  }
  char *block = nullptr;
  int written = gl_convert_alloc(cv, text, length, &block);
  if (written < 0) return client_fail(GL_CLIENT_BAD_CHAR);
  gl_free(block);
  return written;
}

int gl_convert_into(CodesetConversion *cv, const char *text, const int *length,
                    ConvertBuffer *buffer) {
  if (bad_text(text, length) || !buffer) return client_fail(GL_CLIENT_BAD_ARG);
  int64_t n = expanded_room(cv, text, length);
  if (n < 0) return client_fail(GL_CLIENT_NO_MEMORY);
  if (buffer->capacity < n || !buffer->block) {
    auto *grown = static_cast<char *>(gl_mem_alloc(static_cast<size_t>(n + kBlockSlack)));
    if (!grown) return client_fail(GL_CLIENT_NO_MEMORY);
    gl_free(buffer->block);
    buffer->block = grown;
    buffer->capacity = static_cast<int32_t>(n);
  }
  if (!cv) {
    memcpy(buffer->block, text, static_cast<size_t>(plain_length(text, length)));
    return 0;
  }
  int written = 0;
  if (run_into(cv, text, length, buffer->block, static_cast<int>(n), &written) == 0) {
    return written;
  }
  return client_fail(GL_CLIENT_BAD_CHAR);
}

int gl_has_8bit(const char *text) {
  if (!text) return 0;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++) {
    if (*p & 0x80) return 1;
  }
  return 0;
}
