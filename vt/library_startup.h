// The chart library's start-up: registers every class record once, from
// one explicit list, before any archive is used. Records are never removed.
#ifndef VORLA_VT_LIBRARY_STARTUP_H
#define VORLA_VT_LIBRARY_STARTUP_H

// Registers the class records, copies the host's date names and makes the
// current environment and units; later calls only copy the date names
// again when a shutdown freed them.
void VtChartLibraryStartup();
// Frees the date names.
void VtChartLibraryShutdown();

#endif
