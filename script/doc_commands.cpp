/*
 * Joins the script side to the sheet commands: each function hands its byte block on unchanged
 * together with script_sheet_arg_readers, through which the sheet code decodes script arguments,
 * and returns the sheet function's result as it is.
 */
#include "script/doc_commands.h"

#include "script/sheet_arg_readers.h"
#include "sheet/doc_commands.h"
#include "sheet/doc_settings.h"
#include "sheet/picture_command.h"

int print_command(const uint8_t *block) {
  return print_command_with(block, &script_sheet_arg_readers);
}

int sheet_set_sizes_command(const uint8_t *block) {
  return sheet_set_sizes_command_with(block, &script_sheet_arg_readers);
}

int screen_update_command(const uint8_t *block, int front_kind) {
  return screen_update_command_with(block, front_kind, &script_sheet_arg_readers);
}

int doc_settings_command(const uint8_t *block) {
  return doc_settings_command_with(block, &script_sheet_arg_readers);
}

int exec_picture_command(const uint8_t *args) {
  return exec_picture_command_with(args, &script_sheet_arg_readers);
}
