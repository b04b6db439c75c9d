/*
 * Fills two global hook tables, object_file_hooks and script_settings_hooks, with the functions
 * that read, write, size and relink controls and that encode and decode script settings. Code
 * using the tables reaches the drawing objects without calling them by name, so the install has to
 * run before the first call through either table.
 */
#include "objects/object_file_install.h"

#include "docfile/native_writer.h"
#include "docfile/object_file_hooks.h"
#include "objects/control.h"
#include "objects/control_cell_link.h"
#include "objects/control_head.h"
#include "objects/control_variants.h"
#include "objects/object_list.h"
#include "objects/script_settings_block.h"
#include "script/script_settings_hooks.h"

void objects_install_file_hooks() {
  // The assignment replaces the whole table, so a member not named here gets its default value,
  // and running the install again gives the same result.
  object_file_hooks = {.read_control = ctl_read,
                       .write_control = ctl_write,
                       .control_head_write = rvar_control_head_write,
                       .control_head_read = rvar_control_head_read,
                       .control_end_write = rvar_control_end_write,
                       .control_end_read = rvar_control_end_read,
                       .items_write = rvar_items_write,
                       .items_read = rvar_items_read,
                       .widths_write = rvar_widths_write,
                       .widths_read = rvar_widths_read,
                       .list_block_write = rvar_list_block_write,
                       .list_block_read = rvar_list_block_read,
                       .textbox_write = rvar_textbox_write,
                       .textbox_read = rvar_textbox_read,
                       .control_head_binding = control_head_binding,
                       .control_record_size = object_record_size,
                       .object_script = draw_object_script,
                       .settle_controls = ctl_relink_document};
  script_settings_hooks = {.encode = settings_block_encode,
                           .decode = settings_block_decode,
                           .free_box = settings_block_free_box};
}
