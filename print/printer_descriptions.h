// The printer descriptions known to the print dialogs, loaded at
// start-up.
#ifndef VORLA_PRINT_PRINTER_DESCRIPTIONS_H
#define VORLA_PRINT_PRINTER_DESCRIPTIONS_H

// Loads the printer descriptions; false after reporting its own error.
bool printer_descriptions_load();

#endif
