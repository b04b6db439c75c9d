// Going from topic to topic in a help window: the buttons' actions, the
// topic chosen by number, by name or through a keyword of the index.
#ifndef VORLA_HELP_HELP_NAVIGATION_H
#define VORLA_HELP_HELP_NAVIGATION_H

#include <cstdint>

#include "foundation/pstring.h"

struct HelpWindow;
struct WindowRecord;

// What a click on button `button` does (HelpButtonIndex).
void help_button_action(WindowRecord *window, int button);
// Shows the topic in topic order from its first line: Previous and Next
// set for it, the keyword state cleared, mode 1. 1, or 0 when it could
// not be shown (the window is then closed).
int help_go_to_topic(WindowRecord *window, int32_t topic);
// Shows the first reference of entry `entry` of the flattened keyword
// list, centred on its anchor, in keyword mode. 1 or 0.
int help_show_entry(WindowRecord *window, int32_t entry);
// Steps through the current keyword's references (Next: +1, Previous:
// -1). 1 or 0.
int help_step_reference(WindowRecord *window, int step);

// Compares a topic name of the file with the name sought: blanks are
// skipped, letters compared through the upper-case table.
int help_compare_topic_names(const LenString *in_file, const LenString *sought);
// The topic of that name, or -1.
int32_t help_topic_named(const HelpWindow *h, const LenString *name);
// Shows the topic of that name; an unknown name changes nothing (1).
int help_goto_topic_name(WindowRecord *window, const LenString *name);

#endif
