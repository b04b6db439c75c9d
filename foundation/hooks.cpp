/*
 * Holds the table through which the foundation calls the layers above it, filled at first with
 * functions that do no work and give a neutral answer. The quiet table stays constant, while
 * foundation_hooks is the writable copy that callers go through. Both are initialised at compile
 * time, so a call from a static constructor already finds them filled. Callers such as
 * font_subst_add use an entry without a null test, so a replacement table must fill the entries
 * too.
 */
#include "foundation/hooks.h"

#include "foundation/stream.h"

namespace {

const LenString kEmptyText[] = {0};

// Buttons count from 1, so 0 cannot be mistaken for a choice.
int no_box(const char *, const char *, int) { return 0; }
bool never() { return false; }
void nothing() {}
int no_bundle(int, const LenString *, int) { return 0; }
int no_entry(int, StreamRecord *, int) { return 0; }
// The failure value is -1 because 0 is a valid descriptor.
int no_open(const LenString *, int) { return -1; }
int no_close(const LenString *) { return 0; }
void no_input(unsigned long) {}
int no_compound_write(FILE *, const uint8_t *, int32_t) { return 0; }
void *no_compound(const char *) { return nullptr; }
uint8_t *no_compound_stream(const char *, void *, int32_t *size) {
  *size = 0;
  return nullptr;
}
void no_release(void *) {}
void *no_part(const char *, void *, int32_t *size) {
  *size = 0;
  return nullptr;
}
int no_part_read(void *, int32_t, uint8_t *, int32_t) { return 0; }
int no_browser(const char *const *) { return -1; }
void no_name(int32_t, LenString *name) { name[0] = 0; }
const LenString *empty_heap_text(uint32_t) { return kEmptyText; }
void lend_nowhere(const LenString *) {}
// Empties the text, as the hook's contract says it is used up; style 0 with mask 0xFF sets no bit
// and keeps all.
void plain_style(LenString *text, uint8_t *style, uint8_t *keep_mask) {
  text[0] = 0;
  *style = 0;
  *keep_mask = 0xFF;
}
int base_variant() { return 0; }
void keep_option_word(uint16_t) {}
// Answers 1 because 0 would report a lack of memory.
int keep_title(const LenString *) { return 1; }

}  // namespace

// The extern declaration in the header gives this constexpr table external linkage; without it the
// name would be local to this file.
constexpr FoundationHooks foundation_quiet_hooks = {
    .message_box = no_box,
    .interrupt_pending = never,
    .poll_interrupt = never,
    .show_busy = nothing,
    .window_being_defined = never,
    .script_running = never,
    .script_takes_error = never,
    .fire_script_error = nothing,
    .find_bundle_holding = no_bundle,
    .open_bundle_entry = no_entry,
    .open_bundle = no_open,
    .close_bundle_by_name = no_close,
    .remove_input = no_input,
    .browser_remote = no_browser,
    .compound_write = no_compound_write,
    .compound_open = no_compound,
    .compound_read_stream = no_compound_stream,
    .compound_release = no_release,
    .compound_open_part = no_part,
    .compound_read_part = no_part_read,
    .compound_close_part = no_release,
    .file_type_name = no_name,
    .heap_text = empty_heap_text,
    .lend_text_arg = lend_nowhere,
    .parse_style_letters = plain_style,
    .product_variant = base_variant,
    .set_option_word = keep_option_word,
    .set_window_title = keep_title,
};

FoundationHooks foundation_hooks = foundation_quiet_hooks;
