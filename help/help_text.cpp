// The help topic text builder: the text being built, its format runs, and
// the four formatting stacks through which spans and paragraph styles
// nest.
#include <cstring>

#include "data/messages.h"
#include "foundation/memory.h"
#include "help/help_compiler_impl.h"

namespace {

// Builds one topic text at a time in the compiler record: bytes in c->text and, beside them, runs
// in c->runs that give font, size, style and colour to stretches of it. help_new_text comes first;
// the append functions add bytes, and help_new_run either extends the current run to the text's
// end or opens one where the previous run stops. The four stacks hold the formatting in force,
// start from the last run and feed help_run_from_stacks. help_close_text adds the end mark.
constexpr int32_t NEW_TEXT_CAPACITY = 100;
constexpr int32_t NEW_RUN_CAPACITY = 2;
constexpr int32_t TEXT_STEP = 200;
// Entry widths of the font, bold, italic and colour stacks.
constexpr int STACK_WIDTH[4] = {2, 1, 1, 4};
// Counted in entries, not bytes: the font stack starts with 5 * 2 = 10 bytes.
constexpr int32_t STACK_CAPACITY = 5;

// Compares three bytes only; the fourth, the colour's kind, plays no part.
bool same_colour(const uint8_t *a, const uint8_t *b) { return std::memcmp(a, b, 3) == 0; }

int grow_runs(HelpRunArray *runs, int32_t needed) {
  if (needed <= runs->capacity) return 1;
  // At least three more slots: capacity 2 with 3 needed gives 5. The capacity is raised only after
  // the resize succeeds.
  const int32_t capacity = runs->capacity + 3 > needed ? runs->capacity + 3 : needed;
  if (!mem_resize(reinterpret_cast<void **>(&runs->runs), sizeof(HelpRun) * runs->capacity,
                  sizeof(HelpRun) * capacity)) {
    return 0;
  }
  runs->capacity = capacity;
  return 1;
}

// Makes the next run the current one; a current run of length 0 is
// reused.
int help_run_slot(HelpRunArray *runs) {
  if (runs->current >= 0 && runs->runs[runs->current].length == 0) return 1;
  if (!grow_runs(runs, runs->count + 1)) return 0;
  runs->current = runs->count++;
  return 1;
}

// HELP_ATTR_NONE, or a null colour, means "don't care" and matches whatever the run has.
bool run_matches(const HelpRun &run, int font, const uint8_t *colour, int size, int style) {
  return (font == HELP_ATTR_NONE || font == run.font) &&
         (colour == nullptr || same_colour(colour, run.colour)) &&
         (size == HELP_ATTR_NONE || size == run.size) &&
         (style == HELP_ATTR_NONE || style == run.style);
}

// top is the index of the top entry, not a count, so a stack with top 0 still holds its base
// entry.
uint8_t *stack_top(HelpStacks *stacks, int stack) {
  return stacks->entries[stack] + stacks->top[stack] * STACK_WIDTH[stack];
}

}  // namespace

int help_new_text(HelpCompiler *c) {
  help_free_text(&c->text, &c->runs);
  c->text.bytes = static_cast<uint8_t *>(mem_alloc_zero(NEW_TEXT_CAPACITY));
  c->runs.runs = static_cast<HelpRun *>(mem_alloc_zero(sizeof(HelpRun) * NEW_RUN_CAPACITY));
  // Either both arrays exist or neither does: a half-made pair is freed before returning 0.
  if (c->text.bytes == nullptr || c->runs.runs == nullptr) {
    help_free_text(&c->text, &c->runs);
    return 0;
  }
  c->text.capacity = NEW_TEXT_CAPACITY;
  c->runs.capacity = NEW_RUN_CAPACITY;
  return 1;
}

void help_free_text(HelpText *text, HelpRunArray *runs) {
  mem_free_and_null(&text->bytes);
  *text = HelpText{};
  mem_free_and_null(&runs->runs);
  *runs = HelpRunArray{nullptr, 0, 0, -1};
}

// A run covers the text from its start to the text's end: what the lexer
// collected after the keyword that made it, and any paragraph end written
// while no run was current.
int help_new_run(HelpCompiler *c, int font, const uint8_t *colour, int size, int style) {
  HelpRunArray &runs = c->runs;
  if (runs.current >= 0 && run_matches(runs.runs[runs.current], font, colour, size, style)) {
    HelpRun &run = runs.runs[runs.current];
    // The bytes added since are taken into the run: start 5, length 4 and a text of 12 bytes give
    // length 7.
    if (run.start + run.length < c->text.length) {
      run.length = static_cast<int16_t>(c->text.length - run.start);
    }
    return 1;
  }
  if (!help_run_slot(&runs)) return 0;
  HelpRun &run = runs.runs[runs.current];
  // Taken after the slot is settled, so a reused empty run inherits from the run before it and not
  // from its own old values. The first run falls back to black, font 2, size 10 and no style.
  const HelpRun *before = runs.current > 0 ? &runs.runs[runs.current - 1] : nullptr;
  static const uint8_t BLACK[4] = {0, 0, 0, HELP_COLOUR_KIND};
  const uint8_t *inherited = before != nullptr ? before->colour : BLACK;
  std::memcpy(run.colour, colour != nullptr ? colour : inherited, 4);
  run.font = static_cast<uint8_t>(font != HELP_ATTR_NONE ? font : before ? before->font : 2);
  run.size = static_cast<uint8_t>(size != HELP_ATTR_NONE ? size : before ? before->size : 10);
  run.style = static_cast<uint8_t>(style != HELP_ATTR_NONE ? style : before ? before->style : 0);
  // Starting at the previous run's end leaves no gap: after a run of 0 to 5, a text of 9 bytes
  // gives start 5 and length 4.
  run.start = static_cast<int16_t>(before != nullptr ? before->start + before->length : 0);
  run.length = static_cast<int16_t>(c->text.length - run.start);
  return 1;
}

// Leaves the runs alone; the new bytes belong to no run until help_new_run reaches over them. The
// zero after the text is not counted in its length.
int help_append_raw(HelpCompiler *c, const void *bytes, int32_t count) {
  if (!help_text_reserve(c, &c->text, int64_t{c->text.length} + count, TEXT_STEP)) return 0;
  std::memcpy(c->text.bytes + c->text.length, bytes, static_cast<size_t>(count));
  c->text.length += count;
  c->text.bytes[c->text.length] = 0;
  return 1;
}

int help_append_text(HelpCompiler *c, const void *bytes, int32_t count) {
  if (!help_append_raw(c, bytes, count)) return 0;
  if (c->runs.current >= 0) c->runs.runs[c->runs.current].length += static_cast<int16_t>(count);
  return 1;
}

int help_paragraph_end(HelpCompiler *c) {
  // The zero is part of the text, so the length must come from c->text.length and never from a
  // search for a terminator.
  static const uint8_t END[2] = {' ', 0};
  return help_append_text(c, END, 2);
}

// Inserting 3 bytes before runs (0,4) and (4,6), as start and length, gives (0,7) and (7,6); if
// the first run is white, it gives (0,3), (3,4) and (7,6). Without a run it fails.
int help_prepend_text(HelpCompiler *c, const void *bytes, int32_t count) {
  HelpRunArray &runs = c->runs;
  if (runs.count == 0 ||
      !help_text_reserve(c, &c->text, int64_t{c->text.length} + count, TEXT_STEP)) {
    return 0;
  }
  if (same_colour(runs.runs[0].colour, c->white)) {
    // An anchor keeps its start: the inserted bytes get a black run.
    if (!grow_runs(&runs, runs.count + 1)) return 0;
    // Slot 0 still holds a copy of the old first run, so the new run keeps its font, size and
    // style; only colour, start and length are replaced.
    std::memmove(runs.runs + 1, runs.runs, sizeof(HelpRun) * runs.count);
    runs.count++;
    // Keeps current on the same run, which now sits one slot higher.
    runs.current++;
    std::memcpy(runs.runs[0].colour, c->black, 4);
    runs.runs[0].start = 0;
    runs.runs[0].length = static_cast<int16_t>(count);
  } else {
    runs.runs[0].length = static_cast<int16_t>(runs.runs[0].length + count);
  }
  for (int32_t i = 1; i < runs.count; i++) {
    runs.runs[i].start = static_cast<int16_t>(runs.runs[i].start + count);
  }
  // The ranges overlap, hence memmove; the extra byte carries the closing zero along.
  std::memmove(c->text.bytes + count, c->text.bytes, static_cast<size_t>(c->text.length) + 1);
  std::memcpy(c->text.bytes, bytes, static_cast<size_t>(count));
  c->text.length += count;
  return 1;
}

int help_insert_marker(HelpCompiler *c, uint8_t token, const uint8_t *marker, int32_t length,
                       bool with_run, int font, int size, int style) {
  if (!(c->fresh_armed && c->fresh_pending)) {
    // The marker and its run must be in place before help_expect, which lets the lexer add the
    // text that follows.
    if (!help_append_raw(c, marker, length)) return 0;
    if (with_run && !help_new_run(c, font, c->black, size, style)) return 0;
    return help_expect(c, token);
  }
  // A fresh text: the marker goes before what the lexer collects after the
  // token.
  if (!help_expect(c, token)) return 0;
  // collected takes over the old buffer, which is freed below on success and on failure alike.
  HelpText collected = c->text;
  c->text.bytes =
      static_cast<uint8_t *>(mem_alloc_zero(static_cast<size_t>(collected.capacity) + length));
  int ok = c->text.bytes != nullptr;
  if (ok) {
    c->text.capacity = collected.capacity + length;
    c->text.length = length;
    std::memcpy(c->text.bytes, marker, static_cast<size_t>(length));
    // The run is made while the text holds just the marker, so the collected bytes appended
    // afterwards stay outside it, to be covered by a later run.
    ok = (!with_run || help_new_run(c, font, c->black, size, style)) &&
         help_append_raw(c, collected.bytes, collected.length);
  } else {
    // The text must not keep a length and capacity that describe the buffer about to be freed.
    c->text = HelpText{};
  }
  mem_free_and_null(&collected.bytes);
  return ok;
}

int help_close_text(HelpCompiler *c) {
  HelpRunArray &runs = c->runs;
  if (runs.current < 0 || !help_text_reserve(c, &c->text, int64_t{c->text.length} + 1, TEXT_STEP)) {
    return 0;
  }
  // The text's length is not raised for the mark, so a later append would overwrite it. The run
  // does count it: start 5 and length 12 give a run of 8.
  c->text.bytes[c->text.length] = HELP_TEXT_END;
  c->text.bytes[c->text.length + 1] = 0;
  HelpRun &run = runs.runs[runs.current];
  run.length = static_cast<int16_t>(c->text.length - run.start + 1);
  return 1;
}

int help_stacks_init(HelpCompiler *c) {
  help_stacks_free(c);
  HelpStacks &stacks = c->stacks;
  for (int s = 0; s < 4; s++) {
    stacks.entries[s] = static_cast<uint8_t *>(mem_alloc_zero(STACK_WIDTH[s] * STACK_CAPACITY));
    if (stacks.entries[s] == nullptr) return 0;
    stacks.capacity[s] = STACK_CAPACITY;
    stacks.top[s] = 0;
  }
  // The base entries come from the last run, so at least one run must exist before this call.
  const HelpRun &last = c->runs.runs[c->runs.count - 1];
  stacks.entries[HELP_STACK_FONT][0] = last.font;
  stacks.entries[HELP_STACK_FONT][1] = static_cast<uint8_t>(last.size);
  // Bold and italic are kept as their own style bits, so that joining the two tops with | gives a
  // style again.
  stacks.entries[HELP_STACK_BOLD][0] = last.style & HELP_STYLE_BOLD;
  stacks.entries[HELP_STACK_ITALIC][0] = last.style & HELP_STYLE_ITALIC;
  std::memcpy(stacks.entries[HELP_STACK_COLOUR], last.colour, 4);
  return 1;
}

void help_stacks_free(HelpCompiler *c) {
  for (uint8_t *&entries : c->stacks.entries) mem_free_and_null(&entries);
  c->stacks = HelpStacks{};
}

int help_stack_push(HelpCompiler *c, int stack, const uint8_t *value) {
  HelpStacks &stacks = c->stacks;
  const int width = STACK_WIDTH[stack];
  // With capacity 5 the tops go from 0 to 4; a push at top 4 first grows the stack to 8 entries.
  if (stacks.top[stack] + 1 >= stacks.capacity[stack]) {
    if (!mem_resize(reinterpret_cast<void **>(&stacks.entries[stack]),
                    static_cast<size_t>(stacks.capacity[stack]) * width,
                    static_cast<size_t>(stacks.capacity[stack] + 3) * width)) {
      return 0;
    }
    stacks.capacity[stack] += 3;
  }
  stacks.top[stack]++;
  std::memcpy(stack_top(&stacks, stack), value, width);
  return 1;
}

int help_stack_push_all(HelpCompiler *c, int font, int size, int bold, int italic,
                        const uint8_t *colour) {
  const uint8_t font_size[2] = {static_cast<uint8_t>(font), static_cast<uint8_t>(size)};
  const uint8_t b = static_cast<uint8_t>(bold), i = static_cast<uint8_t>(italic);
  return help_stack_push(c, HELP_STACK_FONT, font_size) &&
         help_stack_push(c, HELP_STACK_BOLD, &b) && help_stack_push(c, HELP_STACK_ITALIC, &i) &&
         help_stack_push(c, HELP_STACK_COLOUR, colour);
}

int help_stack_pop(HelpCompiler *c, int stack) {
  // The base entry is never popped: a pop at top 0 means an end without its start.
  if (c->stacks.top[stack] == 0) return help_error_at_line(c, ERR_HELP_UNBALANCED);
  c->stacks.top[stack]--;
  return 1;
}

// Stacks that can be popped are popped even when another is at its base, and the error is reported
// once.
int help_stack_pop_all(HelpCompiler *c) {
  bool unbalanced = false;
  for (int s = 0; s < 4; s++) {
    if (c->stacks.top[s] == 0) {
      unbalanced = true;
    } else {
      c->stacks.top[s]--;
    }
  }
  return unbalanced ? help_error_at_line(c, ERR_HELP_UNBALANCED) : 1;
}

int help_stack_push_copy(HelpCompiler *c, int stack) {
  // Copied out first, because the push may resize the stack and move the entry that the pointer
  // refers to.
  uint8_t top[4];
  std::memcpy(top, help_stack_top(c, stack), STACK_WIDTH[stack]);
  return help_stack_push(c, stack, top);
}

// The pointer holds until the next push on that stack, which may move the entries.
const uint8_t *help_stack_top(const HelpCompiler *c, int stack) {
  return c->stacks.entries[stack] + c->stacks.top[stack] * STACK_WIDTH[stack];
}

int help_run_from_stacks(HelpCompiler *c) {
  HelpStacks &stacks = c->stacks;
  const uint8_t *font = stack_top(&stacks, HELP_STACK_FONT);
  const int style = *stack_top(&stacks, HELP_STACK_BOLD) | *stack_top(&stacks, HELP_STACK_ITALIC);
  return help_new_run(c, font[0], stack_top(&stacks, HELP_STACK_COLOUR), font[1], style);
}
