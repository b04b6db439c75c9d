// Sorting the help index: a stable merge sort, so that names that compare
// equal keep their source order; commands by name without regard to case,
// keywords and each keyword's sub-keywords in collation order.
#include <cstring>

#include "data/messages.h"
#include "foundation/collate_order.h"
#include "foundation/memory.h"
#include "foundation/pstring.h"
#include "help/help_compiler_impl.h"

namespace {

// Sorts `count` entries stably by `before` (a strict order) with a
// scratch array of the same size. 0 when the scratch cannot be had.
template <typename Entry, typename Before>
int merge_sort(Entry *entries, int32_t count, Before before) {
  if (count < 2) return 1;
  auto *scratch = static_cast<Entry *>(mem_alloc_raw(sizeof(Entry) * static_cast<size_t>(count)));
  if (scratch == nullptr) return 0;
  for (int32_t width = 1; width < count; width *= 2) {
    for (int32_t low = 0; low < count; low += 2 * width) {
      const int32_t middle = low + width < count ? low + width : count;
      const int32_t high = low + 2 * width < count ? low + 2 * width : count;
      int32_t i = low, j = middle, k = low;
      // Take from the right only when strictly before: ties keep order.
      while (i < middle && j < high)
        scratch[k++] = before(entries[j], entries[i]) ? entries[j++] : entries[i++];
      while (i < middle) scratch[k++] = entries[i++];
      while (j < high) scratch[k++] = entries[j++];
    }
    std::memcpy(static_cast<void *>(entries), scratch, sizeof(Entry) * static_cast<size_t>(count));
  }
  mem_free_and_null(&scratch);
  return 1;
}

bool keyword_before(const HelpKeyword &a, const HelpKeyword &b) {
  LenString left[PSTR_MAX_LEN + 2], right[PSTR_MAX_LEN + 2];
  return collate_compare(c_to_pstr(a.name, left), c_to_pstr(b.name, right)) < 0;
}

bool command_before(const HelpCommand &a, const HelpCommand &b) {
  return pstr_compare_nocase(a.name, b.name) < 0;
}

}  // namespace

int help_sort_index(HelpCompiler *c) {
  int ok = merge_sort(c->commands, c->command_count, command_before) &&
           merge_sort(c->keywords, c->keyword_count, keyword_before);
  for (int32_t k = 0; ok && k < c->keyword_count; k++) {
    ok = merge_sort(c->keywords[k].subs, c->keywords[k].sub_count, keyword_before);
  }
  return ok;
}
