/*
 * Gives tests a hidden script editor window and reads back the command lines recorded in it.
 * recording_editor_open registers the window, hangs a ScriptWindow with a text box on its tail and
 * makes it the recorder's target. The other functions reach the text through that tail, and
 * recording_editor_close takes the steps back in reverse.
 */
#include "testsupport/recording_editor.h"

#include "foundation/memory.h"
#include "objects/control.h"
#include "objects/control_ops.h"
#include "script/recorder.h"
#include "script/script_window.h"
#include "sheetwin/script_editor.h"
#include "shell/window_kinds.h"
#include "shell/window_registry.h"

// The editor stays hidden behind the window that was in front, so that
// what that window does is still recorded.
WindowRecord *recording_editor_open() {
  // Asked before registering, so that the new window can't be the answer.
  WindowRecord *front = win_first_realized();
  WindowRecord *window = win_register(WINDOW_KIND_SCRIPT_EDITOR, nullptr);
  if (window == nullptr) return nullptr;
  window->flags |= WIN_HIDDEN;
  if (front != nullptr) win_bring_to_front(front);
  auto *tail = static_cast<ScriptWindow *>(mem_alloc_zero(sizeof(ScriptWindow)));
  if (tail != nullptr) tail->text_box = create_text_box(nullptr, nullptr);
  // The window is already registered here, so a failed allocation must also take it out again.
  if (tail == nullptr || tail->text_box == nullptr) {
    mem_free_and_null(&tail);
    win_unregister(window);
    return nullptr;
  }
  window->tail = tail;
  scriptwin_attach(tail, window, &scriptwin_ui);
  recorder_set_window(1, window);
  return window;
}

void recording_editor_close(WindowRecord *window) {
  if (window == nullptr) return;
  // If recording has since moved to another window, that one keeps it.
  if (recorder_target == window) recorder_set_window(0, nullptr);
  auto *tail = static_cast<ScriptWindow *>(window->tail);
  if (tail != nullptr) {
    scriptwin_detach(tail);
    control_free(&tail->text_box);
  }
  mem_free_and_null(&tail);
  window->tail = nullptr;
  win_unregister(window);
}

void recording_editor_clear(WindowRecord *window) {
  if (window == nullptr) return;
  auto *tail = static_cast<ScriptWindow *>(window->tail);
  text_set_text(&tail->text_box->text, "", 0, nullptr);
}

// Unlike its neighbours, this one needs a window that isn't null.
std::string recording_editor_text(const WindowRecord *window) {
  const auto *tail = static_cast<const ScriptWindow *>(window->tail);
  const TextEditState &text = tail->text_box->text;
  return std::string(text_real_chars(&text), static_cast<size_t>(text.length));
}

std::vector<std::string> recording_editor_lines(const WindowRecord *window) {
  std::vector<std::string> lines;
  if (window == nullptr) return lines;
  const std::string text = recording_editor_text(window);
  size_t from = 0;
  // Each CR ends a line: "a\rb" gives "a" and "b", "a\r" only "a", and "\r\r" two empty lines.
  for (size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', from)) {
    lines.push_back(text.substr(from, cr - from));
    from = cr + 1;
  }
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}
