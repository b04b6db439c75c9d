/*
 * Defines the import state pointer, null at start, and the zeroed export state.
 */
#include "formats/lotus/lotus_state.h"

LotusReadState *lotus_read_state = nullptr;
LotusWriteState lotus_write_state{};
