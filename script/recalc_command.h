// The recalculation command of scripts (command 16): its arguments read
// here, its work done by the formula layer (formula/recalc_command.h).
#ifndef VORLA_SCRIPT_RECALC_COMMAND_H
#define VORLA_SCRIPT_RECALC_COMMAND_H

#include <cstdint>

// Command 16 on the block after the command number (sub-command first),
// for the current document: the arguments of the sub-command (the
// RecalcSubCommand list says which), then recalc_apply. 1, or 0 when an
// argument did not decode or a step failed (the decoders post their
// errors). Every sub-command but 7 marks the document changed and raises
// its change counter.
int recalc_command(const uint8_t *block);

#endif
