// The buttons of a help window: Previous and Next step through the topics
// or through a keyword's references, Contents, Index and Related choose
// through their list dialogs, the fifth runs its script.
#include "help/help_navigation.h"

#include "data/messages.h"
#include "help/help_dialogs.h"
#include "help/help_window.h"
#include "script/run_script.h"
#include "shell/window_kinds.h"

namespace {

// Turns button clicks and chosen topics or keywords into calls of help_show, followed by a redraw
// of the navigation. help_button_action hands each button to its helper; Previous and Next go
// through step, which moves by topic, by keyword reference or by script, depending on the window's
// mode. The functions that show something check the target first, then set the Previous and Next
// buttons, leave the old topic and only then show the new one. Dialogs and scripts run in between,
// so alive tells afterwards whether the window still belongs to the same HelpWindow.
HelpWindow *alive(WindowRecord *window, const HelpWindow *h) {
  if (!is_window_of_kind(window, WINDOW_KIND_HELP)) return nullptr;
  HelpWindow *now = help_window_of(window);
  return now == h ? now : nullptr;
}

// When help_show fails the window is closed, so the navigation is redrawn only after a success.
int show_and_redraw(WindowRecord *window, int32_t topic, int32_t anchor, int16_t first_line,
                    int16_t mode) {
  if (!help_show(window, topic, anchor, first_line, mode)) return 0;
  help_redraw_navigation(window);
  return 1;
}

int step_topic(WindowRecord *window, int step) {
  HelpWindow *h = help_window_of(window);
  const int32_t topic = h->topic + step;
  // Checked before anything changes: Previous on the first topic and Next on the last give 0 and
  // leave the window as it is, with no wrapping round.
  if (topic < 0 || topic >= h->file.topic_count) return 0;
  help_set_topic_buttons(h, topic);
  help_leave_topic(h);
  return show_and_redraw(window, topic, -1, 0, HELP_MODE_TOPICS);
}

// Next (+1) or Previous (-1) in the window's navigation mode.
void step(WindowRecord *window, int direction) {
  HelpWindow *h = help_window_of(window);
  switch (h->mode) {
    case HELP_MODE_KEYWORD:
      help_step_reference(window, direction);
      return;
    case HELP_MODE_TOPICS:
      step_topic(window, direction);
      return;
    default:
      run_script_message(direction > 0 ? MSG_HELP_NEXT_SCRIPT : MSG_HELP_PREVIOUS_SCRIPT);
      // The script may have closed the window. Here h serves only for comparison and is not read.
      if (alive(window, h) != nullptr) help_redraw_navigation(window);
      return;
  }
}

void choose_contents(WindowRecord *window) {
  HelpWindow *h = help_window_of(window);
  const int32_t n = help_list_dialog(h, HELP_LIST_CONTENTS, h->chosen_topic);
  if (n < 1 || n > h->file.topic_count || alive(window, h) == nullptr) return;
  // The dialog counts from 1 and topics from 0. The choice is kept so that the dialog opens on it
  // next time.
  h->chosen_topic = n - 1;
  help_go_to_topic(window, n - 1);
}

void choose_keyword(WindowRecord *window) {
  HelpWindow *h = help_window_of(window);
  const int32_t n = help_list_dialog(h, HELP_LIST_INDEX, h->chosen_keyword);
  if (n < 1 || n > h->flat_count || alive(window, h) == nullptr) return;
  help_show_entry(window, n - 1);
}

void choose_related(WindowRecord *window) {
  HelpWindow *h = help_window_of(window);
  const int32_t n = help_list_dialog(h, HELP_LIST_RELATED, -1);
  if (n < 1 || alive(window, h) == nullptr || n > h->related.count) return;
  // A related entry can carry a number that is no topic of this file; choosing it does nothing.
  const int32_t topic = h->related.entries[n - 1].topic;
  if (topic < 0 || topic >= h->file.topic_count) return;
  h->chosen_topic = topic;
  help_go_to_topic(window, topic);
}

}  // namespace

int help_go_to_topic(WindowRecord *window, int32_t topic) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || topic < 0 || topic >= h->file.topic_count) return 0;
  help_set_topic_buttons(h, topic);
  help_leave_topic(h);
  // Going to a topic directly ends any walk through a keyword's references, and the topic mode
  // passed below makes Previous and Next step by topic again.
  help_clear_keyword_state(h);
  return show_and_redraw(window, topic, -1, 0, HELP_MODE_TOPICS);
}

int help_show_entry(WindowRecord *window, int32_t entry) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || entry < 0 || entry >= h->flat_count) return 0;
  const HelpKeywordEntry *e = h->flat_keywords[entry];
  const HelpKeywordRef *refs = help_file_entry_refs(&h->file, e);
  // An entry without references is refused before the selection or the buttons change.
  if (refs == nullptr || e->ref_count == 0) return 0;
  h->selected_entry = entry;
  h->chosen_keyword = entry;
  // The first reference is shown, so there is nothing before it, and Next needs at least a second
  // one.
  help_button_enable(h, HELP_BUTTON_PREVIOUS, false);
  help_button_enable(h, HELP_BUTTON_NEXT, e->ref_count >= 2);
  help_leave_topic(h);
  // Points into the entry's own reference array; help_step_reference recovers the index from it.
  h->current_ref = refs;
  return show_and_redraw(window, refs->topic, refs->position, -1, HELP_MODE_KEYWORD);
}

int help_step_reference(WindowRecord *window, int step) {
  HelpWindow *h = help_window_of(window);
  if (h == nullptr || h->current_ref == nullptr || h->selected_entry >= h->flat_count) return 0;
  const HelpKeywordEntry *e = h->flat_keywords[h->selected_entry];
  const HelpKeywordRef *refs = help_file_entry_refs(&h->file, e);
  if (refs == nullptr) return 0;
  // The index is a pointer difference, so current_ref and refs must belong to the same entry, the
  // one in selected_entry. With three references and the second one shown, Next gives 1 + 1 = 2,
  // which is the last, so Next is then disabled.
  const int32_t at = int32_t(h->current_ref - refs) + step;
  if (at < 0 || at >= e->ref_count) return 0;
  h->current_ref = &refs[at];
  // Only the end being approached needs a test; after a step there is always a reference to go
  // back to.
  if (step > 0) {
    help_button_enable(h, HELP_BUTTON_NEXT, at < e->ref_count - 1);
    help_button_enable(h, HELP_BUTTON_PREVIOUS, true);
  } else {
    help_button_enable(h, HELP_BUTTON_PREVIOUS, at > 0);
    help_button_enable(h, HELP_BUTTON_NEXT, true);
  }
  help_leave_topic(h);
  return show_and_redraw(window, refs[at].topic, refs[at].position, -1, HELP_MODE_KEYWORD);
}

void help_button_action(WindowRecord *window, int button) {
  // The helpers above use the window's HelpWindow without testing it, so the test has to be made
  // here.
  if (help_window_of(window) == nullptr) return;
  switch (button) {
    case HELP_BUTTON_CONTENTS:
      choose_contents(window);
      return;
    case HELP_BUTTON_INDEX:
      choose_keyword(window);
      return;
    case HELP_BUTTON_PREVIOUS:
      step(window, -1);
      return;
    case HELP_BUTTON_NEXT:
      step(window, 1);
      return;
    case HELP_BUTTON_FIND:
      run_script_message(MSG_HELP_FIND_SCRIPT);
      return;
    case HELP_BUTTON_RELATED:
      choose_related(window);
      return;
    default:
      return;
  }
}
