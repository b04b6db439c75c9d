// The worksheet window's entries of the analysis operations' hook table.
#ifndef VORLA_SHEETWIN_ANALYSIS_SELECTION_H
#define VORLA_SHEETWIN_ANALYSIS_SELECTION_H

// Installs them; done once at start-up.
void sheetwin_install_analysis_hooks();

#endif
