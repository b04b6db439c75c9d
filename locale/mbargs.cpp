// Checks of the length arguments that the string functions share.
#include "locale/gl_errors.h"
#include "locale/mbstring_impl.h"
#include "locale/os_services.h"

// Accepts two non-null texts whose lengths are both -1 or both at least 0; lengths -1 and 5 store
// GL_ERR_ONE_LENGTH, while -2 and 5 store GL_ERR_BAD_ARG.
bool mbs_check_lengths(void *record, const void *a, int32_t a_length, const void *b,
                       int32_t b_length) {
  if (!a || !b) {
    gl_set_error(record, GL_ERR_NULL_ARG);
    return false;
  }
  if ((a_length == -1) != (b_length == -1) && a_length >= -1 && b_length >= -1) {
    gl_set_error(record, GL_ERR_ONE_LENGTH);
    return false;
  }
  if (a_length < -1 || b_length < -1) {
    gl_set_error(record, GL_ERR_BAD_ARG);
    return false;
  }
  return true;
}
