// The table compaction's repair of a formula's reference into a linked
// document whose link entry is missing: the link is made again under a
// generated name, so the formula keeps a document to name.
#include <cstdio>
#include <cstring>

#include "data/messages.h"
#include "docfile/compact_tables_impl.h"
#include "foundation/memory.h"
#include "foundation/messages.h"
#include "sheet/links.h"

namespace {

// Generated names keep to the old file-name limit: base and number
// together at most this many characters, then the extension.
constexpr size_t NAME_STEM_MAX = 8;

bool link_name_taken(const WorksheetDocument *document, const LenString *name) {
  for (int i = 0; i < document->link_count; i++) {
    const LenString *other = document->links[i].name;
    if (other != nullptr && other[0] == name[0] && str_equal_nocase_n(other + 1, name + 1, name[0]))
      return true;
  }
  return false;
}

// The first free name "<base><n><extension>" from message 1356, into
// `out`.
void generate_link_name(const WorksheetDocument *document, LenString *out) {
  const LenString *pattern = msg_lookup(MSG_LINK_NAME_BASE);
  const auto *dot = static_cast<const uint8_t *>(std::memchr(pattern + 1, '.', pattern[0]));
  size_t base = dot != nullptr ? static_cast<size_t>(dot - (pattern + 1)) : pattern[0];
  size_t extension = pattern[0] - base;
  for (unsigned n = 1;; n++) {
    char digits[12];
    size_t count = static_cast<size_t>(std::snprintf(digits, sizeof digits, "%u", n));
    size_t kept = base + count > NAME_STEM_MAX ? NAME_STEM_MAX - count : base;
    out[0] = static_cast<LenString>(kept + count + extension);
    std::memcpy(out + 1, pattern + 1, kept);
    std::memcpy(out + 1 + kept, digits, count);
    std::memcpy(out + 1 + kept + count, pattern + 1 + base, extension);
    if (!link_name_taken(document, out)) return;
  }
}

// Makes the link table reach entry `link`.
int grow_links(WorksheetDocument *document, int link) {
  if (document->links != nullptr && link < document->link_count) return 1;
  size_t old = document->links != nullptr ? document->link_count * sizeof(DocLink) : 0;
  if (!mem_resize(&document->links, old, (link + 1) * sizeof(DocLink))) return 0;
  document->link_count = static_cast<uint16_t>(link + 1);
  return 1;
}

}  // namespace

CompactStep compact_missing_link(CompactState *state, int link) {
  WorksheetDocument *document = state->document;
  LenString name[PSTR_MAX_LEN + 1];
  generate_link_name(document, name);
  if (!grow_links(document, link)) return COMPACT_STOP;
  DocLink &entry = document->links[link];
  if (!pstr_assign(&entry.name, name)) return COMPACT_STOP;
  entry.translation = -1;
  doc_find_by_name(entry.name, &entry);
  return compact_notice(MSG_LINK_ADDED, name) ? COMPACT_GO_ON : COMPACT_STOP;
}
