/*
 * Packs cell positions into a chain of byte blocks, each item coded against the one before.
 * position_steps_add codes against steps->written and position_steps_next decodes against the
 * cursor's own position, so both must start from the same origin and a cursor cannot skip items.
 * Blocks grow only at their end, which lets a cursor that ran out go on later.
 */
#include "formula/position_steps.h"

#include <cstring>

#include "foundation/memory.h"

namespace {

constexpr uint32_t kBlockBytes = 4080;
// A one-byte step is at most 15 << 3 | 7 = 127, so it never has this bit set.
constexpr uint8_t kWhole = 0x80;  // a whole position follows
constexpr uint32_t kWholeBytes = 1 + sizeof(CellPosition);
// A one-byte step: rows -8 to 7 in the high four bits, columns -4 to 3 in
// the low three.
constexpr int kRowBias = 8;
constexpr int kColumnBias = 4;

}  // namespace

struct StepBlock {
  StepBlock *next;
  uint32_t used;
  uint8_t bytes[kBlockBytes];
};

namespace {

// The block the next item goes into, with room for a whole position.
StepBlock *writable_block(PositionSteps *steps) {
  // Seven bytes must be free even for a one-byte step, so a block can close with up to six unused.
  // Readers therefore stop at used, not at kBlockBytes.
  if (steps->last != nullptr && steps->last->used + kWholeBytes <= kBlockBytes) return steps->last;
  auto *block = static_cast<StepBlock *>(mem_alloc_raw(sizeof(StepBlock)));
  if (block == nullptr) return nullptr;
  block->next = nullptr;
  block->used = 0;
  if (steps->last == nullptr) {
    steps->first = block;
  } else {
    steps->last->next = block;
  }
  steps->last = block;
  return block;
}

}  // namespace

PositionSteps position_steps_make(CellPosition origin) {
  return PositionSteps{nullptr, nullptr, origin, 0};
}

bool position_steps_add(PositionSteps *steps, CellPosition position) {
  StepBlock *block = writable_block(steps);
  // Nothing has changed yet, so after a failure the list stays readable.
  if (block == nullptr) return false;
  // One row down in the same column gives rows 9 and columns 4, stored as 9 << 3 | 4 = 76.
  const int rows = position.row - steps->written.row + kRowBias;
  const int columns = position.column - steps->written.column + kColumnBias;
  if (position.sheet == steps->written.sheet && rows >= 0 && rows < 16 && columns >= 0 &&
      columns < 8) {
    block->bytes[block->used++] = static_cast<uint8_t>(rows << 3 | columns);
  } else {
    block->bytes[block->used] = kWhole;
    std::memcpy(block->bytes + block->used + 1, &position, sizeof position);
    block->used += kWholeBytes;
  }
  steps->written = position;
  steps->count++;
  return true;
}

StepCursor position_steps_begin(const PositionSteps *steps, CellPosition origin) {
  return StepCursor{steps, nullptr, 0, origin};
}

bool position_steps_next(StepCursor *cursor, CellPosition *out) {
  // The cursor leaves a finished block only when another follows; until then it waits at the end,
  // where items may still be added.
  if (cursor->block == nullptr) {
    cursor->block = cursor->steps->first;
  } else if (cursor->at == cursor->block->used && cursor->block->next != nullptr) {
    cursor->block = cursor->block->next;
    cursor->at = 0;
  }
  const StepBlock *block = cursor->block;
  if (block == nullptr || cursor->at == block->used) return false;
  const uint8_t step = block->bytes[cursor->at];
  if (step == kWhole) {
    // Copied bytewise because a whole position can start at an odd address.
    std::memcpy(&cursor->position, block->bytes + cursor->at + 1, sizeof cursor->position);
    cursor->at += kWholeBytes;
  } else {
    cursor->position.row = static_cast<int16_t>(cursor->position.row + (step >> 3) - kRowBias);
    cursor->position.column =
        static_cast<int16_t>(cursor->position.column + (step & 7) - kColumnBias);
    cursor->at++;
  }
  *out = cursor->position;
  return true;
}

void position_steps_free(PositionSteps *steps) {
  while (steps->first != nullptr) {
    // Read before the block is freed. Cursors point into the blocks and must not be used
    // afterwards.
    StepBlock *next = steps->first->next;
    mem_free_and_null(&steps->first);
    steps->first = next;
  }
  steps->last = nullptr;
  steps->count = 0;
}
