#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "sqlclient/assoc/oslib_env.h"
#include "sqlclient/assoc/oslib_os.h"

namespace {

// The texts this client put into the process environment. putenv keeps
// the text itself, so each stays until the same name is put again; then
// the old one is freed instead of lost.
char **put_texts = nullptr;
int put_count = 0;

bool same_name(const char *text, const char *name, size_t name_length) {
  return std::strncmp(text, name, name_length) == 0 && text[name_length] == '=';
}

// Remembers `text`, freeing the earlier text of the same name.
void keep_text(char *text, const char *name, size_t name_length) {
  for (int i = 0; i < put_count; i++)
    if (same_name(put_texts[i], name, name_length)) {
      mem_free_and_null(&put_texts[i]);
      put_texts[i] = text;
      return;
    }
  size_t old_size = static_cast<size_t>(put_count) * sizeof(char *);
  // Without room to remember it the text stays in the environment anyway.
  if (mem_resize(&put_texts, old_size, old_size + sizeof(char *)) == 0) return;
  put_texts[put_count++] = text;
}

}  // namespace

int cli_putenv(const char *name, const char *value) {
  if (name == nullptr) return CLI_ENOMEM;
  if (value == nullptr) value = "";
  size_t name_length = std::strlen(name), value_length = std::strlen(value);
  auto *text = static_cast<char *>(mem_alloc_zero_quiet(name_length + value_length + 2));
  if (text == nullptr) return CLI_ENOMEM;
  std::memcpy(text, name, name_length);
  text[name_length] = '=';
  std::memcpy(text + name_length + 1, value, value_length);
  if (putenv(text) != 0) {
    mem_free_and_null(&text);
    return CLI_ENOMEM;
  }
  keep_text(text, name, name_length);
  return CLI_OK;
}

void cli_env_put_defaults() {
  cli_putenv("DBNLS", "0");
  cli_putenv_join("DBMONEY", "$.");
  cli_putenv_join("DBDATE", "MDY4/");
  cli_putenv("DBPATH", ".");
}
