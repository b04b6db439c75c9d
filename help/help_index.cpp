// The help compiler's index pass: reads the source again, topic by topic,
// to collect the keywords of every cross-reference list, the command names
// and the related-topics lists of the hidden definition paragraphs, then
// sorts the index and writes the file.
#include <cstring>

#include "data/messages.h"
#include "foundation/chartables.h"
#include "foundation/memory.h"
#include "help/help_compiler_impl.h"

namespace {

// Names are written with a one-byte length.
constexpr int32_t NAME_LIMIT = 255;
// A topic takes up to 255 related entries; add_related refuses the next one with
// MSG_HELP_TOO_MANY_RELATED.
constexpr int32_t RELATED_LIMIT = 255;
constexpr int PATH_TITLES = 6;

// Blank means this one table bit. The comparison, the hash and the command names all rely on the
// same test, so they agree on which bytes don't count.
bool is_blank(uint8_t ch) { return (CharClassTable[ch] & 0x0040) != 0; }

// Compares two names skipping blanks in both, letters through the
// upper-case table when `fold`: 0 when they are the same.
int compare_names(const uint8_t *a, int32_t a_length, const uint8_t *b, int32_t b_length,
                  bool fold) {
  int32_t i = 0, j = 0;
  for (;;) {
    while (i < a_length && is_blank(a[i])) i++;
    while (j < b_length && is_blank(b[j])) j++;
    // Trailing blanks are already skipped here, so "Open File" and "OpenFile " give 0. When one
    // name runs out first the shorter sorts lower: 1 if `a` has bytes left, -1 if `b` has.
    if (i == a_length || j == b_length) return (i < a_length) - (j < b_length);
    const int d = fold ? UpperCaseTable[a[i]] - UpperCaseTable[b[j]] : a[i] - b[j];
    if (d != 0) return d;
    i++;
    j++;
  }
}

// The text must end in a zero byte; names kept in the keyword table are measured this way again on
// each comparison.
int32_t length_of(const void *text) {
  return static_cast<int32_t>(std::strlen(static_cast<const char *>(text)));
}

const uint8_t *bytes_of(const char *name) { return reinterpret_cast<const uint8_t *>(name); }

// FNV-1a over the upper-cased bytes without blanks. It must ignore just what compare_names ignores
// with `fold`, or equal names would start probing at different slots and be entered twice.
uint32_t folded_hash(const uint8_t *name, int32_t length) {
  uint32_t hash = 2166136261u;
  for (int32_t i = 0; i < length; i++) {
    if (!is_blank(name[i])) hash = (hash ^ UpperCaseTable[name[i]]) * 16777619u;
  }
  return hash;
}

// Makes room for one more entry of `size` bytes, doubling.
int grow(void **block, size_t size, int32_t count, int32_t *capacity) {
  if (count < *capacity) return 1;
  // Capacities go 0, 8, 16, 32; the new one is stored only once the resize has succeeded.
  const int32_t more = *capacity < 8 ? 8 : *capacity * 2;
  if (!mem_resize(block, size * static_cast<size_t>(*capacity), size * static_cast<size_t>(more))) {
    return 0;
  }
  *capacity = more;
  return 1;
}

// The folded-name map over the keyword table: slot of keyword index + 1.
void map_insert(HelpKeywordMap *map, const HelpKeyword &keyword, int32_t index) {
  // Linear probing, with no check for a duplicate: the caller has already searched. The loop ends
  // only because map_make_room keeps at least half the slots empty.
  uint32_t slot = folded_hash(bytes_of(keyword.name), length_of(keyword.name)) % map->capacity;
  while (map->slots[slot] != 0) slot = (slot + 1) % map->capacity;
  map->slots[slot] = index + 1;
}

int map_make_room(HelpCompiler *c) {
  HelpKeywordMap &map = c->keyword_map;
  // Keeps the table at most half full, counting the keyword about to be added. 256 slots serve 128
  // keywords; for the 129th, 2 * 129 is 258 and the table doubles to 512.
  if (2 * (c->keyword_count + 1) <= map.capacity) return 1;
  const int32_t capacity = map.capacity < 256 ? 256 : map.capacity * 2;
  mem_free_and_null(&map.slots);
  map.slots = static_cast<int32_t *>(mem_alloc_zero(sizeof(int32_t) * capacity));
  if (map.slots == nullptr) return 0;
  map.capacity = capacity;
  // A slot depends on the capacity, so the keywords entered so far are hashed again into the new
  // table. The one being added is not yet counted and is inserted by the caller.
  for (int32_t k = 0; k < c->keyword_count; k++) map_insert(&map, c->keywords[k], k);
  return 1;
}

int32_t map_find(const HelpCompiler *c, const uint8_t *name, int32_t length) {
  const HelpKeywordMap &map = c->keyword_map;
  // Before the first keyword there is no table, and the modulo below would divide by zero.
  if (map.capacity == 0) return -1;
  uint32_t slot = folded_hash(name, length) % map.capacity;
  // An empty slot ends the search. That holds because entries are never removed singly, so no gap
  // opens inside a probe chain.
  for (; map.slots[slot] != 0; slot = (slot + 1) % map.capacity) {
    const HelpKeyword &keyword = c->keywords[map.slots[slot] - 1];
    if (compare_names(bytes_of(keyword.name), length_of(keyword.name), name, length, true) == 0) {
      return map.slots[slot] - 1;
    }
  }
  return -1;
}

// The keyword of `name`, added when absent; the name is taken or freed.
HelpKeyword *help_keyword_find(HelpCompiler *c, uint8_t *name, int32_t length) {
  const int32_t found = map_find(c, name, length);
  // Three cases share this exit: the keyword exists, the map can't grow, or the array can't grow.
  // In each the name is not needed and is freed; only the first gives a keyword back.
  if (found >= 0 || !map_make_room(c) ||
      !grow(reinterpret_cast<void **>(&c->keywords), sizeof(HelpKeyword), c->keyword_count,
            &c->keyword_capacity)) {
    mem_free_and_null(&name);
    return found >= 0 ? &c->keywords[found] : nullptr;
  }
  // Taken after grow, which may move the array. For the same reason the returned pointer holds
  // only until the next keyword is added.
  HelpKeyword &keyword = c->keywords[c->keyword_count];
  keyword = HelpKeyword{};
  keyword.name = reinterpret_cast<char *>(name);
  map_insert(&c->keyword_map, keyword, c->keyword_count++);
  return &keyword;
}

// Takes or frees the name as help_keyword_find does, but searches linearly and grows by one entry
// at a time. The result is good until this keyword gains another sub-keyword.
HelpKeyword *sub_keyword_for(HelpKeyword *keyword, uint8_t *name, int32_t length) {
  for (int32_t s = 0; s < keyword->sub_count; s++) {
    HelpKeyword &sub = keyword->subs[s];
    if (compare_names(bytes_of(sub.name), length_of(sub.name), name, length, true) == 0) {
      mem_free_and_null(&name);
      return &sub;
    }
  }
  if (!mem_resize(reinterpret_cast<void **>(&keyword->subs),
                  sizeof(HelpKeyword) * keyword->sub_count,
                  sizeof(HelpKeyword) * (keyword->sub_count + 1))) {
    mem_free_and_null(&name);
    return nullptr;
  }
  HelpKeyword &sub = keyword->subs[keyword->sub_count++];
  sub = HelpKeyword{};
  sub.name = reinterpret_cast<char *>(name);
  return &sub;
}

// References are appended in source order without looking for duplicates; help_default_refs relies
// on refs[0] being the earliest.
int add_ref(HelpCompiler *c, HelpKeyword *keyword, int32_t topic, int16_t position) {
  if (!mem_resize(reinterpret_cast<void **>(&keyword->refs),
                  sizeof(HelpKeywordRef) * keyword->ref_count,
                  sizeof(HelpKeywordRef) * (keyword->ref_count + 1))) {
    return help_error_plain(c, ERR_OUT_OF_MEMORY);
  }
  keyword->refs[keyword->ref_count++] = HelpKeywordRef{topic, static_cast<uint16_t>(position)};
  return 1;
}

// Collects the text after `token` into a fresh buffer and takes it: null
// after an error. The compiler holds no text afterwards.
uint8_t *collect(HelpCompiler *c, uint8_t token, int32_t *length) {
  c->fresh_armed = c->fresh_pending = true;
  if (!help_expect(c, token)) return nullptr;
  uint8_t *name = c->text.bytes;
  *length = c->text.length;
  // The buffer now belongs to the caller. Clearing the compiler's text keeps a later
  // help_free_text from freeing the name, and the empty `none` below lets the runs be freed
  // without it.
  c->text = HelpText{};
  HelpText none{};
  help_free_text(&none, &c->runs);
  return name;
}

// A name collected after `token`, followed by help text, within the
// names' limit; null after an error.
uint8_t *collect_name(HelpCompiler *c, uint8_t token, int32_t *length) {
  uint8_t *name = collect(c, token, length);
  // 255 bytes pass, 256 don't. The name is set to null first, so the check for HT_TEXT below is
  // skipped after this error.
  if (name != nullptr && *length > NAME_LIMIT) {
    mem_free_and_null(&name);
    help_error_at_line(c, MSG_HELP_NAME_TOO_LONG);
  }
  if (name != nullptr && !help_expect(c, HT_TEXT)) mem_free_and_null(&name);
  return name;
}

// The run cursor: the next cross-reference run of the topic, title runs
// first.
struct RunCursor {
  // False while the title's runs are searched; `index` then counts in title_runs, and afterwards
  // starts again from 0 in body_runs.
  bool in_body;
  int32_t index;
};

// Leaves the cursor on the run it found, so the caller must step past it or get the same run
// again. Only the first three colour bytes are compared.
const HelpRun *help_find_link_run(const HelpCompiler *c, const HelpNode &node, RunCursor *cursor) {
  if (!cursor->in_body) {
    for (; cursor->index < node.title_runs.count; cursor->index++) {
      const HelpRun &run = node.title_runs.runs[cursor->index];
      if (std::memcmp(run.colour, c->white, 3) == 0) return &run;
    }
    *cursor = RunCursor{true, 0};
  }
  for (; cursor->index < node.body_runs.count; cursor->index++) {
    const HelpRun &run = node.body_runs.runs[cursor->index];
    if (std::memcmp(run.colour, c->white, 3) == 0) return &run;
  }
  return nullptr;
}

// A "BX``" list: its n-th list in a topic goes with its n-th anchor run.
int help_index_xref(HelpCompiler *c, int32_t index, RunCursor *cursor) {
  const HelpRun *run = help_find_link_run(c, c->nodes[index], cursor);
  // More lists than anchor runs in the topic is an error, as the extra list would have no position
  // to refer to.
  if (run == nullptr) return help_error_at_line(c, ERR_HELP_BAD_DEFINITION);
  const int32_t topic = c->nodes[index].topic;
  const int16_t position = run->start;
  c->lex.xref_mode = true;
  uint8_t token = HT_BX;
  // The first name follows HT_BX, each later one HT_COLON. For Files, a colon, Printing, a comma
  // and Margins, one reference goes to Files and one to Margins under Printing; Printing itself
  // gets none here.
  do {
    int32_t length = 0;
    uint8_t *name = collect_name(c, token, &length);
    token = HT_COLON;
    if (name == nullptr) return 0;
    HelpKeyword *keyword = help_keyword_find(c, name, length);
    if (keyword == nullptr) return help_error_plain(c, ERR_OUT_OF_MEMORY);
    if (c->lex.token == HT_COMMA) {
      uint8_t *sub_name = collect_name(c, HT_COMMA, &length);
      if (sub_name == nullptr) return 0;
      keyword = sub_keyword_for(keyword, sub_name, length);
      if (keyword == nullptr) return help_error_plain(c, ERR_OUT_OF_MEMORY);
    }
    if (!add_ref(c, keyword, topic, position)) return 0;
  } while (c->lex.token != HT_SEPARATOR);
  // Switched off before the separator is consumed, because help_expect also reads the token after
  // it, which is ordinary source again.
  c->lex.xref_mode = false;
  // Steps past the run just used, so the topic's next list pairs with the next anchor.
  cursor->index++;
  return help_expect(c, HT_SEPARATOR);
}

int check_definition_end(HelpCompiler *c) {
  return help_check_follow(c, help_set_union(c->topic_follow, help_set_of({HT_END_OF_INPUT})));
}

// A LenString copy of `length` bytes of `text`, or null with error 21.
LenString *pstr_copy(const uint8_t *text, int32_t length) {
  // Two bytes more than the text: the length in front and a zero at the end, so "abc" takes 5. The
  // length must be at most 255 to fit its byte, which both callers check. They also report the
  // error when this gives null.
  auto *copy = static_cast<LenString *>(mem_alloc_raw(static_cast<size_t>(length) + 2));
  if (copy == nullptr) return nullptr;
  copy[0] = static_cast<uint8_t>(length);
  if (length > 0) std::memcpy(copy + 1, text, static_cast<size_t>(length));
  copy[length + 1] = 0;
  return copy;
}

int help_define_command(HelpCompiler *c, int32_t index) {
  int32_t length = 0;
  uint8_t *name = collect(c, HT_SET_COMMAND, &length);
  if (name == nullptr) return 0;
  // Blanks are removed: scripts find topics by name regardless of them.
  int32_t kept = 0;
  // Compacts in place; `kept` never passes `i`, so no byte is overwritten before it is read.
  for (int32_t i = 0; i < length; i++) {
    if (!is_blank(name[i])) name[kept++] = name[i];
  }
  // The limit applies to what is left without blanks: 260 bytes with 10 blanks among them pass as
  // 250.
  LenString *text = kept <= NAME_LIMIT ? pstr_copy(name, kept) : nullptr;
  mem_free_and_null(&name);
  // `text` is null both for a name too long and for failed memory, so the length is tested first
  // to report the right error.
  if (kept > NAME_LIMIT) return help_error_at_line(c, MSG_HELP_NAME_TOO_LONG);
  if (text == nullptr || !grow(reinterpret_cast<void **>(&c->commands), sizeof(HelpCommand),
                               c->command_count, &c->command_capacity)) {
    mem_free_and_null(&text);
    return help_error_plain(c, ERR_OUT_OF_MEMORY);
  }
  c->commands[c->command_count++] = HelpCommand{text, c->nodes[index].topic};
  return help_expect(c, HT_TEXT) && check_definition_end(c);
}

// The node a title names among the children of `parent`, looking through
// placeholders; -1 when none.
int32_t help_resolve_title(const HelpCompiler *c, int32_t parent, const uint8_t *title,
                           int32_t length) {
  // A child with a negative topic is a placeholder: its own title is not compared, its children
  // are searched in its place. Titles must match in case, unlike keywords, though blanks are still
  // ignored. The first match in child order wins.
  const HelpNode &node = c->nodes[parent];
  for (int32_t i = 0; i < node.child_count; i++) {
    const int32_t child = node.children[i];
    const HelpNode &candidate = c->nodes[child];
    const int32_t found = candidate.topic < 0 ? help_resolve_title(c, child, title, length)
                          : compare_names(candidate.title.bytes, length_of(candidate.title.bytes),
                                          title, length, false) == 0
                              ? child
                              : -1;
    if (found >= 0) return found;
  }
  return -1;
}

// Owns its titles until free_path, which help_define_related calls whether or not the path was
// read.
struct RelatedPath {
  uint8_t *titles[PATH_TITLES];
  int32_t lengths[PATH_TITLES];
  int count;
};

void free_path(RelatedPath *path) {
  for (int i = 0; i < path->count; i++) mem_free_and_null(&path->titles[i]);
  path->count = 0;
}

// "[" display ":" title ";" ... "]": up to six titles.
int read_related_path(HelpCompiler *c, RelatedPath *path) {
  int32_t length = 0;
  uint8_t *title = collect(c, HT_COLON, &length);
  while (title != nullptr && path->count < PATH_TITLES && c->lex.token == HT_TEXT) {
    path->titles[path->count] = title;
    path->lengths[path->count++] = length;
    // The path owns this title now; clearing the local keeps the free after the loop to a title
    // that was collected but not stored.
    title = nullptr;
    if (!help_expect(c, HT_TEXT)) return 0;
    // Leaves before looking for another separator, as the list is complete.
    if (c->lex.token == HT_LIST_CLOSE) break;
    title = collect(c, HT_SEPARATOR, &length);
  }
  mem_free_and_null(&title);
  // A seventh title is not stored and leaves HT_TEXT as the current token, so the closing bracket
  // is not found and the path fails. `failed` covers a null title from an error in collect.
  return !c->failed && help_expect(c, HT_LIST_CLOSE);
}

// Takes over `display` on every path: its bytes are copied into a counted string and the buffer is
// freed, also on errors.
int add_related(HelpCompiler *c, int32_t index, uint8_t *display, int32_t length, int32_t topic) {
  HelpNode &node = c->nodes[index];
  if (node.related_count >= RELATED_LIMIT || length > NAME_LIMIT) {
    mem_free_and_null(&display);
    return help_error_at_line(c, node.related_count >= RELATED_LIMIT ? MSG_HELP_TOO_MANY_RELATED
                                                                     : MSG_HELP_NAME_TOO_LONG);
  }
  LenString *name = pstr_copy(display, length);
  mem_free_and_null(&display);
  if (name == nullptr || !mem_resize(reinterpret_cast<void **>(&node.related),
                                     sizeof(HelpRelated) * node.related_count,
                                     sizeof(HelpRelated) * (node.related_count + 1))) {
    mem_free_and_null(&name);
    return help_error_plain(c, ERR_OUT_OF_MEMORY);
  }
  node.related[node.related_count++] = HelpRelated{name, topic};
  return 1;
}

int help_define_related(HelpCompiler *c, int32_t index) {
  int32_t length = 0;
  if (!help_expect(c, HT_SET_RELATED)) return 0;
  uint8_t *display = collect(c, HT_LIST_OPEN, &length);
  if (display == nullptr || !help_expect(c, HT_TEXT)) {
    mem_free_and_null(&display);
    return 0;
  }
  RelatedPath path{};
  int ok = read_related_path(c, &path);
  help_free_text(&c->text, &c->runs);
  // A path without titles names no topic (it would name the root).
  if (ok && path.count == 0) ok = help_error_at_line(c, ERR_HELP_NO_SUCH_TOPIC);
  int32_t target = 0;  // the root, as the path walks down
  // Each title is looked up below the node the one before it named. With Files then Printing,
  // Files is sought under the root and Printing under Files; a title not found stops the walk
  // through `ok`.
  for (int i = 0; ok && i < path.count; i++) {
    target = help_resolve_title(c, target, path.titles[i], path.lengths[i]);
    if (target < 0) ok = help_error_at_line(c, ERR_HELP_NO_SUCH_TOPIC);
  }
  free_path(&path);
  if (!ok) {
    mem_free_and_null(&display);
    return 0;
  }
  // help_resolve_title gives only nodes with a topic of 0 or more, so a placeholder's negative
  // number is never recorded.
  return add_related(c, index, display, length, c->nodes[target].topic) && check_definition_end(c);
}

// Advances until the token is in `set`; the end of the input or "Endhelp"
// ends the pass.
void advance_until(HelpCompiler *c, const HelpTokenSet &set) {
  while (!help_in_set(set, c->lex.token) && !c->lex.at_end) help_advance(c);
  // "Endhelp" is turned into at_end too, so the loops of the pass need to test only that flag.
  if (c->lex.at_end || c->lex.token == HT_ENDHELP) {
    c->lex.at_end = true;
    c->lex.token = c->lex.token == HT_ENDHELP ? HT_ENDHELP : HT_END_OF_INPUT;
  }
}

int index_definition(HelpCompiler *c, int32_t index) {
  // The mode must be on while help_expect steps past HT_RD, since that call reads the word naming
  // the kind of definition. It is cleared before the result is tested, so a failure doesn't leave
  // it set.
  c->lex.set_mode = true;
  const int ok = help_expect(c, HT_RD);
  c->lex.set_mode = false;
  if (!ok) return 0;
  if (c->lex.token == HT_SET_COMMAND) return help_define_command(c, index);
  if (c->lex.token != HT_SET_RELATED) return help_error_at_line(c, ERR_HELP_BAD_DEFINITION);
  c->lex.related_mode = true;
  const int defined = help_define_related(c, index);
  c->lex.related_mode = false;
  return defined;
}

// Walks the tree parent first while the source is read once from front to back, so the children
// must stand in the order of their headings. A placeholder consumes no heading and goes straight
// to its children.
int help_index_node(HelpCompiler *c, int32_t index) {
  const HelpTokenSet stops =
      help_set_union(c->headings, help_set_of({HT_ENDHELP, HT_END_OF_INPUT}));
  const HelpTokenSet marks = help_set_union(stops, help_set_of({HT_BX, HT_RD}));
  if (c->nodes[index].topic >= 0) {
    advance_until(c, stops);
    // Steps past the topic's own heading, which would otherwise end the loop below at once.
    if (!c->lex.at_end && !help_expect(c, c->lex.token)) return 0;
    // One cursor for the whole topic, so its lists together use up its anchor runs in order.
    RunCursor cursor{false, 0};
    while (!c->lex.at_end) {
      advance_until(c, marks);
      // The next heading stays the current token, for the node it belongs to.
      if (c->lex.at_end || help_in_set(c->headings, c->lex.token)) break;
      const int ok =
          c->lex.token == HT_BX ? help_index_xref(c, index, &cursor) : index_definition(c, index);
      if (!ok) return 0;
    }
  }
  for (int32_t i = 0; i < c->nodes[index].child_count && !c->lex.at_end; i++) {
    if (!help_index_node(c, c->nodes[index].children[i])) return 0;
  }
  return 1;
}

// A keyword with no reference of its own takes its first sub-keyword's
// first reference.
int help_default_refs(HelpCompiler *c) {
  for (int32_t k = 0; k < c->keyword_count; k++) {
    HelpKeyword &keyword = c->keywords[k];
    // If Printing has only the sub-keyword Margins, referenced at topic 7, position 40, Printing
    // gets 7 and 40 as well. A keyword whose first sub-keyword has no reference stays without one.
    if (keyword.ref_count > 0 || keyword.sub_count == 0 || keyword.subs[0].ref_count == 0) continue;
    if (!add_ref(c, &keyword, keyword.subs[0].refs[0].topic,
                 static_cast<int16_t>(keyword.subs[0].refs[0].position))) {
      return 0;
    }
  }
  return 1;
}

}  // namespace

int help_index_pass(HelpCompiler *c, const LenString *output) {
  c->fresh_armed = c->fresh_pending = false;
  help_free_text(&c->text, &c->runs);
  // Must come before the walk, which tests the nodes' topic numbers and copies them into
  // references, commands and related entries.
  help_number_topics(c);
  help_lexer_reset(c);
  int ok = help_lexer_open(c);
  if (ok) {
    // Loads the first token; the walk from node 0, the root, expects one to be current.
    help_advance(c);
    ok = help_index_node(c, 0);
  }
  help_lexer_close(c);
  help_free_text(&c->text, &c->runs);
  // The defaults are filled in before sorting, while the sub-keywords still stand in the order the
  // source gave them.
  ok = ok && help_default_refs(c) && help_sort_index(c);
  // Any failure up to here drops everything the compiler holds, and no file is written.
  if (!ok) {
    help_free_all(c);
    return 0;
  }
  return help_write_file(c, output);
}
