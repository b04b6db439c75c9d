// Selecting the interface's font for drawing bars, tabs and buttons.
#ifndef VORLA_SHELL_UI_DIALOG_FONT_H
#define VORLA_SHELL_UI_DIALOG_FONT_H

// Selects the dialog font (the interface's font, ui_default_fonts) in the
// current device; nothing without a device.
void ui_select_dialog_font();

#endif
