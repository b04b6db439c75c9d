// The debugger palettes' share of the windows: their text controls laid
// out like other text windows', and the statements that carry stops
// marked (underlined) in the text that shows a script.
#ifndef VORLA_SHEETWIN_DEBUGGER_PALETTE_TEXT_H
#define VORLA_SHEETWIN_DEBUGGER_PALETTE_TEXT_H

// Gives the debugger those two of its palette hooks; leaves the others as
// they are.
void debugger_palette_text_install();

#endif
