// The text style of dialogs' text panes and push-button labels, which
// controls, tips and the preview's buttons also take.
#ifndef VORLA_SHELL_DIALOG_TEXT_STYLE_H
#define VORLA_SHELL_DIALOG_TEXT_STYLE_H

struct FontSpec;

// Black 10-point text in the default font.
extern FontSpec dialog_text_style;

#endif
