#include "shell/name_list.h"

#include <cstring>

#include "foundation/memory.h"
#include "foundation/messages.h"

namespace {

// Cuts the text of `copy` (len characters) into LenStrings in place: the
// byte before each entry becomes its length byte. Returns the entry count.
int cut_entries(unsigned char *copy, int len, LenString **entries, int capacity) {
  int count = 0;
  int start = 1;
  while (count < capacity) {
    int end = start;
    for (; end < len && copy[end] != ' '; end++)
      if (copy[end] == '_') copy[end] = ' ';
    copy[start - 1] = static_cast<unsigned char>(end - start);
    entries[count++] = copy + start - 1;
    if (end >= len) break;
    start = end + 1;
  }
  return count;
}

}  // namespace

int load_name_list(LenString **entries, int capacity, int message, int duplicate) {
  for (int i = 0; i < capacity; i++) entries[i] = nullptr;
  const LenString *text = msg_lookup(message);
  int len = text[0];
  if (len == 0 || capacity <= 0) return 1;

  auto *copy = static_cast<unsigned char *>(mem_alloc_zero(len + 1));
  if (!copy) return 0;
  std::memcpy(copy, text + 1, len);
  int count = cut_entries(copy, len, entries, capacity);
  if (!duplicate) return 1;

  for (int i = 0; i < count; i++) {
    int n = entries[i][0];
    auto *entry = static_cast<unsigned char *>(mem_alloc_zero(n + 2));
    if (!entry) {
      for (int j = 0; j < i; j++) mem_free_and_null(&entries[j]);
      for (int j = i; j < count; j++) entries[j] = nullptr;
      mem_free_and_null(&copy);
      return 0;
    }
    std::memcpy(entry, entries[i], n + 1);
    entries[i] = entry;
  }
  mem_free_and_null(&copy);
  return 1;
}

void free_name_list(LenString **entries, int capacity, int duplicate) {
  if (duplicate) {
    for (int i = 0; i < capacity; i++) mem_free_and_null(&entries[i]);
    return;
  }
  // Every entry lies in the one copy, which starts at the first entry.
  if (capacity > 0) mem_free_and_null(&entries[0]);
  for (int i = 0; i < capacity; i++) entries[i] = nullptr;
}
