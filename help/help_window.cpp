// Making and freeing help windows: the file's resident tables, the button
// strip, the flattened keyword list, a name unique among the help
// windows, and the window on the lower part of the desktop.
#include "help/help_window.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/memory.h"
#include "foundation/stream.h"
#include "graphics/zoom.h"
#include "help/help_impl.h"
#include "shell/window_kinds.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"
#include "shell/window_toolkit_hooks.h"

namespace {

// Opens a help window from a file path and frees it again. help_open_window links a HelpWindow and
// a WindowRecord to each other, then build reads the file, prepares buttons, keyword list and
// name, and create brings the window up. Its opened handler shows the first topic, which can fail
// and close the window before help_open_window returns. help_window_of, by which the handlers here
// and the topic code reach the HelpWindow, depends on both links being set.
const WindowHandlers help_handlers = [] {
  WindowHandlers h{};
  h.paint = help_paint;
  h.scroll_key = help_scroll_step;
  h.resize = help_resize;
  h.move = help_move;
  h.state = help_set_state;
  h.close = help_close_request;
  h.scroll_to = help_scroll_to;
  h.pointer_moved = help_pointer_moved;
  h.pointer_pressed = help_pointer_pressed;
  h.pointer_released = help_pointer_released;
  h.opened = help_opened;
  return h;
}();

// Each keyword followed by its sub-keywords, in file order.
bool flatten_keywords(HelpWindow *h) {
  const HelpFile &f = h->file;
  if (f.keyword_count == 0) return true;
  const int32_t count = f.keyword_count + f.subkeyword_count;
  // Only the array is allocated: its pointers lead into the file's tables and are good just as
  // long as those are.
  h->flat_keywords = static_cast<const HelpKeywordEntry **>(
      mem_alloc_zero(sizeof(HelpKeywordEntry *) * size_t(count)));
  if (h->flat_keywords == nullptr) return false;
  int32_t n = 0;
  // The tests against count keep the list within its allocation even if the keywords' own sub
  // counts add up to more than the file's total.
  for (int32_t k = 0; k < f.keyword_count && n < count; k++) {
    const HelpKeywordEntry *keyword = &f.keywords[k];
    h->flat_keywords[n++] = keyword;
    const HelpKeywordEntry *subs = help_file_entry_subs(&f, keyword);
    for (int32_t s = 0; subs != nullptr && s < keyword->sub_count && n < count; s++)
      h->flat_keywords[n++] = &subs[s];
  }
  // The number written, which is below count when a keyword's sub-keywords could not be had.
  h->flat_count = n;
  return true;
}

bool name_taken(const LenString *name) {
  for (WindowRecord *w = first_window_of_kind(WINDOW_KIND_HELP); w != nullptr;
       w = next_window_of_kind(w))
    if (w->name != nullptr && pstr_compare(w->name, name) == 0) return true;
  return false;
}

// The file's name with its extension, then with 1, 2 ... appended until
// no other help window has it.
void unique_name(const LenString *path, LenString *name, LenString *directory) {
  LenString base[PSTR_MAX_LEN + 2], extension[PSTR_MAX_LEN + 2];
  base[0] = extension[0] = directory[0] = 0;
  path_split(path, directory, base, extension);
  pstr_copy_n(name, base, PSTR_MAX_LEN);
  pstr_append(name, extension);
  // Each try starts again from the plain name, so a second clash gives the name with 2 and not
  // with 12.
  LenString plain[PSTR_MAX_LEN + 2];
  pstr_copy_n(plain, name, PSTR_MAX_LEN);
  for (int n = 1; name_taken(name) && n < 1000000; n++) {
    char digits[12];
    std::snprintf(digits, sizeof digits, "%d", n);
    LenString suffix[16];
    pstr_copy_n(name, plain, PSTR_MAX_LEN);
    pstr_append(name, c_to_pstr_buf(digits, suffix));
  }
}

// From 60% down the desktop to 5 pixels in from its other edges.
void window_rect(int32_t rect[4]) {
  // Order is top, left, bottom, right: a desktop of 0, 0, 1000, 1600 gives 600, 5, 995, 1595.
  rect[0] = int32_t(desktop_rect[2] * 0.6);
  rect[1] = desktop_rect[1] + 5;
  rect[2] = desktop_rect[2] - 5;
  rect[3] = desktop_rect[3] - 5;
}

// A bare registered record without a display; else the toolkit window.
// Opening shows topic 0, which may close the window again: *made is set
// before.
bool create(HelpWindow *h, const LenString *name, const LenString *directory, WindowRecord **made) {
  if (!window_toolkit_hooks.display_open()) {
    WindowRecord *w = win_register(WINDOW_KIND_HELP, nullptr);
    if (w == nullptr) return false;
    // win_register supplies its own record, so the provisional one is dropped and h->window must
    // follow, or help_window_of would reject the pair.
    mem_free_and_null(&h->window);
    h->window = *made = w;
    w->tail = h;
    w->handlers = help_handlers;
    win_set_title(w, name, directory);
    // No toolkit will report the opening here, so the handler is called directly, after tail and
    // handlers are set because it needs them.
    w->handlers.opened(w);
    return true;
  }
  int32_t rect[4];
  window_rect(rect);
  const int32_t limits[4] = {2, 2, desktop_rect[2], desktop_rect[3]};
  *made = h->window;
  return window_toolkit_hooks.create_limited(h->window, rect, limits, name, directory,
                                             &help_handlers, WINDOW_KIND_HELP, 0) != 0;
}

// The file comes first, since the steps after it use its tables. On failure nothing is undone
// here; help_open_window frees whatever was made.
bool build(HelpWindow *h, const LenString *path, int32_t initial_topic, WindowRecord **made) {
  if (!read_help_file(&h->file, path)) return false;
  // A file without topics has nothing to show and is reported like one that cannot be opened.
  if (h->file.topic_count <= 0) {
    report_error(ERR_HELP_OPEN);
    return false;
  }
  if (!help_buttons_create(h) || !flatten_keywords(h)) return false;
  help_set_topic_buttons(h, initial_topic);
  LenString name[PSTR_MAX_LEN + 2], directory[PSTR_MAX_LEN + 2];
  unique_name(path, name, directory);
  return create(h, name, directory, made);
}

}  // namespace

HelpWindow *help_window_of(const WindowRecord *window) {
  if (window == nullptr || window->kind != WINDOW_KIND_HELP || window->tail == nullptr)
    return nullptr;
  auto *h = static_cast<HelpWindow *>(window->tail);
  // The link must hold in both directions, so a record that the HelpWindow does not name as its
  // own yields null.
  return h->window == window ? h : nullptr;
}

WindowRecord *help_active_window() {
  WindowRecord *w = find_window(WINDOW_KIND_HELP);
  return help_window_of(w) != nullptr ? w : nullptr;
}

// Returns 1 with the window in *out, or 0 with *out null.
int help_open_window(WindowRecord **out, const LenString *path, int32_t initial_topic) {
  *out = nullptr;
  // The quiet allocations leave the report to this function, which makes it once for either
  // failure.
  auto *h = static_cast<HelpWindow *>(mem_alloc_zero_quiet(sizeof(HelpWindow)));
  auto *w = static_cast<WindowRecord *>(mem_alloc_zero_quiet(sizeof(WindowRecord)));
  if (h == nullptr || w == nullptr) {
    mem_free_and_null(&h);
    mem_free_and_null(&w);
    mem_report_out_of_memory();
    return 0;
  }
  // Set by hand so that help_window_of accepts the record before it is registered.
  w->kind = WINDOW_KIND_HELP;
  w->port.owner = w;
  w->tail = h;
  h->window = w;
  // -1 stands for no topic shown yet, the same value help_leave_topic sets.
  h->topic = -1;
  h->mode = HELP_MODE_TOPICS;
  h->pending_scroll = -1;
  h->file_name = pstr_dup(path);
  WindowRecord *made = nullptr;
  if (h->file_name == nullptr || !build(h, path, initial_topic, &made)) {
    help_free_window(h->window);
    return 0;
  }
  // Closed again when its first topic could not be shown.
  if (!is_window_of_kind(made, WINDOW_KIND_HELP)) return 0;
  *out = made;
  return 1;
}

// Also takes a half-built window that was never registered, as after a failed build.
void help_free_window(WindowRecord *window) {
  if (window == nullptr) return;
  auto *h = static_cast<HelpWindow *>(window->tail);
  if (h != nullptr && h->window == window) {
    help_leave_topic(h);
    help_file_free(&h->file);
    help_buttons_free(h);
    mem_free_and_null(&h->flat_keywords);
    mem_free_and_null(&h->file_name);
    help_find_free(&h->find);
    // Cleared before the toolkit part is destroyed, so help_window_of gives null from here on.
    window->tail = nullptr;
    mem_free_and_null(&h);
  }
  win_destroy_toolkit(window);
  // A registered record is handed to win_unregister; the strings and the record are freed below
  // only for one that is not registered.
  if (is_window_of_type(window, -1)) {
    win_unregister(window);
    return;
  }
  zoom_free_mappings(&window->port);
  for (LenString **text :
       {&window->name, &window->path, &window->file_name, &window->dialog_name, &window->title})
    mem_free_and_null(text);
  mem_free_and_null(&window);
}

void help_opened(WindowRecord *window) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) return;
  help_buttons_layout(h);
  // The result is not used, and nothing may touch the window afterwards: a topic that cannot be
  // shown asks for the window to be closed.
  help_show(window, 0, -1, 0, HELP_MODE_TOPICS);
}
