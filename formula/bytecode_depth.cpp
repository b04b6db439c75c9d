// The stack-depth pass of the bytecode verifier: every path from a start
// of code is walked with the number of values it has pushed, so that no
// verified instruction reaches below the values its own run pushed.
#include <cstring>

#include "formula/bytecode.h"
#include "formula/bytecode_impl.h"
#include "foundation/memory.h"

namespace {

constexpr int32_t UNSEEN = -1;
// Blocks up to this size are walked with their state on the stack.
constexpr size_t LOCAL_CODE = 512;

struct DepthWalk {
  const uint8_t *code;
  size_t length;
  const uint8_t *starts;
  BytecodeSolveSpans solve;
  int32_t *depth;  // per code byte: the depth before the instruction there
  uint32_t *work;  // instruction starts reached but not yet walked
  size_t pending;
};

bool bit(const uint8_t *bits, size_t i) { return bits[i / 8] & (1u << (i % 8)); }

// A path reaches `target` with `depth` values.
int reach(DepthWalk *w, size_t target, int32_t depth) {
  if (w->depth[target] == UNSEEN) {
    w->depth[target] = depth;
    w->work[w->pending++] = static_cast<uint32_t>(target);
    return BYTECODE_OK;
  }
  return w->depth[target] == depth ? BYTECODE_OK : BYTECODE_BAD_JOIN;
}

// 30 runs the expression after it as a run of its own, from depth 0, and
// goes on after the expression's 156 with the result in the guess's slot.
int solve_start(DepthWalk *w, size_t next, int32_t after) {
  size_t lo = 0, hi = w->solve.count;
  while (hi - lo > 1) {
    size_t mid = lo + (hi - lo) / 2;
    if (w->solve.spans[mid][0] <= next) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  size_t close = w->solve.spans[lo][1];
  BytecodeInstr end;
  bytecode_decode(w->code + close, w->length - close, &end);
  int fault = reach(w, next, 0);
  return fault != BYTECODE_OK ? fault : reach(w, close + end.size, after);
}

int walk_instruction(DepthWalk *w, size_t pos) {
  BytecodeInstr in;
  bytecode_decode(w->code + pos, w->length - pos, &in);
  const size_t next = pos + in.size;
  // The entry's frame holds its arguments: the body starts empty.
  if (in.op == OP_ENTRY) return reach(w, next, 0);
  BytecodeStackEffect effect;
  if (!bytecode_stack_effect(w->code + pos, &in, &effect)) return BYTECODE_BAD_COUNT;
  const int32_t depth = w->depth[pos];
  if (depth < effect.pops) return BYTECODE_UNDERFLOW;
  const int32_t after = depth - effect.pops + effect.pushes;
  switch (in.op) {
    case OP_SOLVE_START:
      return solve_start(w, next, after);
    case OP_SOLVE:  // the expression's value and nothing more
      return depth == 1 ? BYTECODE_OK : BYTECODE_BAD_JOIN;
    case OP_RETURN_VALUE:
    case OP_RETURN:
    case OP_END_RUN:
    case OP_END:
      return BYTECODE_OK;
    default:
      break;
  }
  if (in.has_jump) {
    size_t target = pos + static_cast<size_t>(in.jump_target);
    // A false conditional without an else part is worth 0: the run pushes
    // the value its then-part would have left.
    bool skips_value =
        in.op == OP_JUMP_FALSE && bytecode_skips_conditional(w->code + next, w->code + target);
    int fault = reach(w, target, skips_value ? after + 1 : after);
    if (fault != BYTECODE_OK || in.op == OP_JUMP) return fault;
  }
  return reach(w, next, after);
}

int walk_all(DepthWalk *w, size_t *at) {
  size_t sweep = 0;
  reach(w, 0, 0);
  for (;;) {
    while (w->pending > 0) {
      size_t pos = w->work[--w->pending];
      *at = pos;
      int fault = walk_instruction(w, pos);
      if (fault != BYTECODE_OK) return fault;
    }
    // Code no path reaches runs only from a start of its own (a script's
    // globals), with nothing pushed.
    while (sweep < w->length && !(bit(w->starts, sweep) && w->depth[sweep] == UNSEEN)) sweep++;
    if (sweep == w->length) return BYTECODE_OK;
    reach(w, sweep, 0);
  }
}

}  // namespace

int bytecode_check_depth(const uint8_t *code, size_t length, const uint8_t *starts,
                         BytecodeSolveSpans solve, size_t *at) {
  int32_t local_depth[LOCAL_CODE];
  uint32_t local_work[LOCAL_CODE];
  DepthWalk w = {code, length, starts, solve, local_depth, local_work, 0};
  void *block = nullptr;
  if (length > LOCAL_CODE) {
    block = mem_alloc_raw(length * (sizeof *w.depth + sizeof *w.work));
    if (block == nullptr) return BYTECODE_NO_MEMORY;
    w.depth = static_cast<int32_t *>(block);
    w.work = reinterpret_cast<uint32_t *>(w.depth + length);
  }
  std::memset(w.depth, 0xFF, length * sizeof *w.depth);  // UNSEEN
  int fault = walk_all(&w, at);
  mem_free_and_null(&block);
  return fault;
}
