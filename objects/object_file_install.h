// The drawing objects' side of what the native reader and writer ask of
// them (docfile/object_file_hooks.h).
#ifndef VORLA_OBJECTS_OBJECT_FILE_INSTALL_H
#define VORLA_OBJECTS_OBJECT_FILE_INSTALL_H

// Points the object file hooks at the controls' record reading, writing
// and sizing, the object lists' freeing, the objects' scripts and the
// relinking of controls after a read, and the script settings hooks at
// the editor settings block (objects/script_settings_block.h).
void objects_install_file_hooks();

#endif
