// Showing a topic: its body, body runs and related names read from the
// file by its record alone, its title from the resident tables, then the
// layout. A topic that cannot be shown closes its window.
#include "data/messages.h"
#include "foundation/errors.h"
#include "foundation/stream.h"
#include "graphics/port.h"
#include "help/help_impl.h"
#include "help/help_window.h"
#include "objects/control_ops.h"
#include "shell/window_manager.h"
#include "shell/window_registry.h"

namespace {

// Keeps the window's directory that of the file as opened.
void follow_directory(WindowRecord *window, const StreamRecord &stream) {
  if (stream.full_path == nullptr) return;
  LenString directory[PSTR_MAX_LEN + 2];
  if (path_split(stream.full_path, directory, nullptr, nullptr) == 0) return;
  if (window->path != nullptr && pstr_compare(window->path, directory) == 0) return;
  win_set_title(window, nullptr, directory);
}

bool load(HelpWindow *h, StreamRecord *stream, int32_t topic) {
  return help_file_load_body(&h->file, stream, topic, &h->body) &&
         help_file_load_related(&h->file, stream, topic, &h->related) &&
         help_file_load_title(&h->file, topic, &h->title);
}

}  // namespace

void help_leave_topic(HelpWindow *help) {
  help_free_lines(help);
  help_topic_text_free(&help->title);
  help_topic_text_free(&help->body);
  help_related_list_free(&help->related);
  help->topic = -1;
}

int help_render_topic(int32_t topic, int32_t anchor, WindowRecord *window) {
  // Checked by kind, not by the registry: the window shows its first
  // topic while it opens, before it is registered.
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) {
    report_error(ERR_NOT_A_HELP_WINDOW);
    return 0;
  }
  help_leave_topic(h);
  StreamRecord stream{};
  bool ok = stream_init(&stream, h->file_name, 0, 0) == 0 && stream_open(&stream) == 0;
  if (!ok) report_error(ERR_HELP_OPEN);
  if (ok) {
    follow_directory(window, stream);
    ok = load(h, &stream, topic);
  }
  stream_dispose(&stream);
  if (ok) {
    h->topic = topic;
    device_set_port(window);
    // The strip's font until the layout selects the runs' fonts.
    if (h->buttons[HELP_BUTTON_CONTENTS].control != nullptr)
      ctl_select_text_font(h->buttons[HELP_BUTTON_CONTENTS].control);
    help_button_enable(h, HELP_BUTTON_RELATED, h->related.count > 0);
    ok = help_layout(window, anchor) != 0;
  }
  if (ok) return 1;
  help_leave_topic(h);
  report_error(ERR_HELP_DAMAGED);
  win_request_close(window);
  return 0;
}

int help_show(WindowRecord *window, int32_t topic, int32_t anchor, int16_t first_line,
              int16_t mode) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr) {
    report_error(ERR_NOT_A_HELP_WINDOW);
    return 0;
  }
  h->first_line = first_line;
  if (!help_render_topic(topic, anchor, window)) return 0;
  h->mode = mode;
  return 1;
}
