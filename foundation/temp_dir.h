// The directory of temporary files, and whether files can be made there.
#ifndef VORLA_FOUNDATION_TEMP_DIR_H
#define VORLA_FOUNDATION_TEMP_DIR_H

// $TMPDIR when it is set and not empty, else /tmp.
const char *temp_directory();
// Whether temp_directory names a directory the process can make files in;
// when not, errno tells why.
bool temp_directory_usable();

#endif
