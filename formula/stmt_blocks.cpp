// The block parser of the statement compiler: statements until a block's
// end word, with conditionals, loops, selections, exits and the data loop
// compiled into control opcodes here.
#include <cstring>

#include "data/messages.h"
#include "formula/bytecode.h"
#include "formula/compile.h"
#include "formula/lexer.h"
#include "formula/stmt_impl.h"
#include "foundation/byteorder.h"
#include "foundation/intl.h"
#include "foundation/memory.h"

// Tells why the last parse_statements call stopped: -1 at the end of the text, STMT_END for a
// matching end, the else or case word that closed a branch, or STMT_UNKNOWN for an end word naming
// another block. Nested blocks overwrite it, so a caller reads it right after its own call.
int stmt_end_kind = -1;

namespace {

// Slots of BlockTargets by loop kind.
int loop_slot(int kind) {
  switch (kind) {
    case STMT_WHILE:
      return 0;
    case STMT_SELECT:
      return 1;
    case STMT_FOR:
      return 2;
    case STMT_DATA_LOOP:
      return 3;
    default:
      // Conditionals have no slot, so neither an exit nor a continue can name one.
      return -1;
  }
}

// Works on a copy, so the outer targets hold again once the block is done, and an inner block
// hides an outer one of its kind only within its own body.
BlockTargets with_target(const BlockTargets *outer, int kind, int depth, uint32_t head) {
  BlockTargets inner = *outer;
  int slot = loop_slot(kind);
  inner.depth[slot] = depth;
  inner.head[slot] = head;
  return inner;
}

int fail(int error) {
  set_compile_error(error);
  return 0;
}

// A copy of the code the expression compiler left, without its 255.
struct CodeCopy {
  uint8_t *bytes = nullptr;
  size_t length = 0;
  ~CodeCopy() { mem_free_and_null(&bytes); }
};

// The next expression is compiled into the same buffer, so code needed later must be copied out
// first.
bool copy_expression(CodeCopy *out) {
  size_t n = 0;
  if (!compile_statement_expression(&n)) return false;
  out->bytes = static_cast<uint8_t *>(mem_alloc_raw(n ? n : 1));
  if (out->bytes == nullptr) {
    stmt.out_of_memory++;
    set_compile_error(ERR_OUT_OF_MEMORY);
    return false;
  }
  std::memcpy(out->bytes, compile_code_start, n);
  out->length = n;
  return true;
}

// Keeps at most one test without a landing place. Each else word first emits the finished branch's
// jump to the end, then lands the waiting test behind that jump, so a false test falls into the
// next test or the else branch.
int compile_conditional(int depth, const BlockTargets *targets, int handler_kind) {
  CodeFragment *pending = emit_condition();
  if (pending == nullptr) return 0;
  CodeFragment *first_exit = nullptr;
  bool had_else = false;
  for (;;) {
    if (!parse_statements(STMT_IF, depth, targets, handler_kind)) return 0;
    int end = stmt_end_kind;
    if (end == STMT_END) break;
    if (end != STMT_ELSE && end != STMT_ELSE_IF) return fail(SERR_CONDITIONAL_OPEN);
    if (had_else) return fail(SERR_ELSE_MISPLACED);
    CodeFragment *jump = emit_jump();
    if (jump == nullptr) return 0;
    jump->depth_tag = static_cast<uint16_t>(depth);
    if (first_exit == nullptr) first_exit = jump;
    patch_jump_here(pending);
    pending = nullptr;
    if (end == STMT_ELSE) {
      had_else = true;
    } else if ((pending = emit_condition()) == nullptr) {
      return 0;
    }
  }
  // Without an else the last false test skips its branch and lands at the end.
  if (pending != nullptr) patch_jump_here(pending);
  patch_exit_list(first_exit, depth);
  return compile_error == 0;
}

// Lays out the test, the body and a jump back to the test. The false test and the exits are landed
// after the back jump is emitted; landed earlier, they would hit that jump and loop again.
int compile_while(int depth, const BlockTargets *targets, int handler_kind) {
  uint32_t head = stmt.code_offset;
  CodeFragment *test = emit_condition();
  if (test == nullptr) return 0;
  BlockTargets inner = with_target(targets, STMT_WHILE, depth, head);
  if (!parse_statements(STMT_WHILE, depth, &inner, handler_kind)) return 0;
  if (stmt_end_kind != STMT_END) return fail(SERR_WHILE_OPEN);
  patch_jump(emit_jump(), head);
  patch_jump_here(test);
  patch_exit_list(test, depth);
  return compile_error == 0;
}

// A case test with a selector: 247, the value, 57, 242 and a displacement.
CodeFragment *emit_case_test() {
  size_t n = 0;
  if (!compile_statement_expression(&n)) return nullptr;
  // The five extra bytes are three opcodes and a two-byte displacement. With a 9-byte value the
  // fragment has 14 bytes: 247 at 0, the value at 1 to 9, 57 at 10, 242 at 11 and the displacement
  // at 12 and 13.
  CodeFragment *f = new_fragment(n + 5);
  if (f == nullptr) return nullptr;
  uint8_t *code = fragment_code(f);
  code[0] = OP_DUP;
  std::memcpy(code + 1, compile_code_start, n);
  code[n + 1] = OP_EQUAL;
  code[n + 2] = OP_STMT_JUMP_FALSE;
  return f;
}

// With a selector, its value stays on the stack while the tests run, each comparing a duplicate,
// and every branch starts by dropping it. Exits and returns inside a branch therefore leave no
// selector behind. Without one, each case is a plain condition.
int compile_selection(int depth, const BlockTargets *targets, int handler_kind) {
  const char *before = stmt.cursor;
  bool selector = scan_statement_word() != STMT_CASE;
  stmt.cursor = before;
  CodeFragment *first = nullptr;
  if (selector) {
    size_t n = 0;
    if (!compile_statement_expression(&n)) return 0;
    if ((first = emit_code_fragment(compile_code_start, n, 0)) == nullptr) return 0;
  }
  int word = scan_statement_word();
  if (word != STMT_CASE && word != STMT_OTHER_CASE && word != STMT_END)
    return fail(SERR_SELECT_NO_CASE);
  // The head is 0 because a selection has nothing to continue at; compile_continue refuses this
  // kind.
  BlockTargets inner = with_target(targets, STMT_SELECT, depth, 0);
  CodeFragment *test = nullptr;  // the last case's test, not yet landed
  bool other = false, branches = false;
  while (word != STMT_END) {
    if (word != STMT_CASE && word != STMT_OTHER_CASE) return fail(SERR_SELECT_OPEN);
    // Nothing but the end may follow the other-case branch, not even a second one.
    if (other) return fail(SERR_OTHER_CASE);
    if (branches) {
      CodeFragment *jump = emit_jump();
      if (jump == nullptr) return 0;
      // Carries the same tag as an exit from this selection, so both land at its end.
      jump->depth_tag = static_cast<uint16_t>(depth);
      if (first == nullptr) first = jump;
      if (test != nullptr) patch_jump_here(test);
      test = nullptr;
    }
    if (word == STMT_CASE) {
      test = selector ? emit_case_test() : emit_condition();
      if (test == nullptr) return 0;
      if (first == nullptr) first = test;
    } else {
      other = true;
    }
    if (selector && emit_fragment(OP_DISCARD, 1) == nullptr) return 0;
    branches = true;
    if (!parse_statements(STMT_SELECT, depth, &inner, handler_kind)) return 0;
    word = stmt_end_kind;
  }
  // With no branch, the end word was read here and not by compile_end, so the block's name after
  // it is checked here.
  if (!branches && scan_statement_word() != STMT_SELECT) return fail(SERR_SELECT_OPEN);
  if (selector && (test != nullptr || !branches)) {
    // The selector still stands when no case was taken.
    if (test != nullptr) {
      // The last branch has already dropped the selector and must jump over the discard below,
      // which only the failed test may reach.
      CodeFragment *jump = emit_jump();
      if (jump == nullptr) return 0;
      jump->depth_tag = static_cast<uint16_t>(depth);
      patch_jump_here(test);
      test = nullptr;
    }
    if (emit_fragment(OP_DISCARD, 1) == nullptr) return 0;
  }
  if (test != nullptr) patch_jump_here(test);
  patch_exit_list(first, depth);
  return compile_error == 0;
}

// Emits limit, step and a jump to the test; then, at the head, limit, step, a duplicate of step,
// load, add and store; then the test, the body and a jump to the head. With start 1, limit 3 and
// step 1 the test first sees 3, 1, 1; the next pass stores 1 + 1 and it sees 3, 1, 2. Limit and
// step are evaluated anew on each pass.
int compile_counted_loop(int depth, const BlockTargets *targets, int handler_kind) {
  uint8_t store[COMPILE_CODE_MAX];
  size_t store_length = 0, op_at = 0;
  if (!compile_assignment(store, &store_length, &op_at)) return 0;
  if (scan_statement_word() != STMT_TO) return fail(SERR_NO_TO);
  CodeCopy limit, step;
  if (!copy_expression(&limit)) return 0;
  const char *before = stmt.cursor;
  if (scan_statement_word() == STMT_STEP) {
    if (!copy_expression(&step)) return 0;
  } else {
    // The word read was not a step and belongs to the loop's first statement, so it is given back.
    stmt.cursor = before;
    step.bytes = static_cast<uint8_t *>(mem_alloc_raw(9));
    if (step.bytes == nullptr) return fail(ERR_OUT_OF_MEMORY);
    double one = 1.0;
    step.bytes[0] = OP_NUMBER;
    std::memcpy(step.bytes + 1, &one, 8);
    step.length = 9;
  }
  // The load of the variable: its store with the store opcode replaced.
  uint8_t load[COMPILE_CODE_MAX];
  std::memcpy(load, store, store_length);
  // A plain store is a single opcode. An array store has a page prefix, which stays, and only the
  // byte after it changes. Either way one byte is replaced, so the load is as long as the store.
  if (store[op_at] == OP_STORE)
    load[op_at] = OP_VARIABLE;
  else
    load[op_at + 1] = static_cast<uint8_t>(static_cast<int>(OP_ARRAY_LOAD) - OP_PAGE254_BASE);
  if (emit_code_fragment(limit.bytes, limit.length, 0) == nullptr) return 0;
  // The three extra bytes hold the jump and its displacement. It skips the increment on the first
  // pass and is patched once the test's offset is known.
  CodeFragment *to_test = emit_code_fragment(step.bytes, step.length, 3);
  if (to_test == nullptr) return 0;
  fragment_code(to_test)[step.length] = OP_JUMP;
  uint32_t head = stmt.code_offset;
  CodeFragment *increment =
      new_fragment(limit.length + step.length + 1 + store_length + 1 + store_length);
  if (increment == nullptr) return 0;
  uint8_t *p = fragment_code(increment);
  std::memcpy(p, limit.bytes, limit.length);
  p += limit.length;
  std::memcpy(p, step.bytes, step.length);
  p += step.length;
  *p++ = OP_DUP;
  std::memcpy(p, load, store_length);
  p += store_length;
  *p++ = OP_ADD;
  std::memcpy(p, store, store_length);
  CodeFragment *test = emit_code_fragment(load, store_length, 3);
  if (test == nullptr) return 0;
  fragment_code(test)[store_length] = OP_LOOP_TEST;
  patch_jump(to_test, test->offset);
  // The head is the increment, so a continue still steps the variable before the test.
  BlockTargets inner = with_target(targets, STMT_FOR, depth, head);
  if (!parse_statements(STMT_FOR, depth, &inner, handler_kind)) return 0;
  if (stmt_end_kind != STMT_END) return fail(SERR_FOR_OPEN);
  patch_jump(emit_jump(), head);
  patch_jump_here(test);
  patch_exit_list(test, depth);
  return compile_error == 0;
}

// Page 241 id 4 (the last fetch's status), not, 242: leave when a fetch
// found nothing more.
CodeFragment *emit_fetch_test() {
  CodeFragment *f = new_fragment(6);
  if (f == nullptr) return nullptr;
  uint8_t *code = fragment_code(f);
  code[0] = OP_PAGE241;
  code[1] = 4;
  code[2] = OP_NOT;
  code[3] = OP_STMT_JUMP_FALSE;
  return f;
}

// Compiles the same argument text three times, for the open, fetch and close commands, moving the
// cursor back each time. An open that finds nothing skips the close as well; a fetch that finds
// nothing leads to it.
int compile_data_loop(int depth, const BlockTargets *targets, int handler_kind) {
  const char *arguments = stmt.cursor;
  if (!compile_command_from_message(MSG_DATA_LOOP_OPEN)) return 0;
  const char *after = stmt.cursor;
  CodeFragment *to_end = emit_fetch_test();
  if (to_end == nullptr) return 0;
  uint32_t head = stmt.code_offset;
  stmt.cursor = arguments;
  if (!compile_command_from_message(MSG_DATA_LOOP_FETCH)) return 0;
  stmt.cursor = after;
  CodeFragment *to_close = emit_fetch_test();
  if (to_close == nullptr) return 0;
  BlockTargets inner = with_target(targets, STMT_DATA_LOOP, depth, head);
  if (!parse_statements(STMT_DATA_LOOP, depth, &inner, handler_kind)) return 0;
  if (stmt_end_kind != STMT_END) return fail(SERR_DATA_LOOP_OPEN);
  patch_jump(emit_jump(), head);
  patch_jump_here(to_close);
  // Landed before the close command is emitted, so an exit from this loop also runs the close.
  patch_exit_list(to_close, depth);
  // The close reads its arguments from the loop's opening, so the place after the end words is
  // kept to go on from.
  const char *resume = stmt.cursor;
  stmt.cursor = arguments;
  if (!compile_command_from_message(MSG_DATA_LOOP_CLOSE)) return 0;
  stmt.cursor = resume;
  patch_jump_here(to_end);
  return compile_error == 0;
}

int compile_exit(const BlockTargets *targets, int handler_kind) {
  int word = scan_statement_word();
  int slot = loop_slot(word);
  if (slot >= 0) {
    if (targets->depth[slot] == 0) return fail(SERR_EXIT);
    CodeFragment *jump = emit_jump();
    if (jump == nullptr) return 0;
    // Tagged with the depth of the block being left, not the current one. In a loop at depth 1
    // holding a selection at depth 2, an exit from the loop gets tag 1, which the loop's own
    // patch_exit_list call asks for.
    jump->depth_tag = static_cast<uint16_t>(targets->depth[slot]);
    return 1;
  }
  if (word == STMT_PROCEDURE) {
    if (stmt.procedure == nullptr) return fail(SERR_EXIT);
    return emit_fragment(OP_RETURN, 1) != nullptr;
  }
  if (word == STMT_RUN) return emit_fragment(OP_END_RUN, 1) != nullptr;
  // Any other word must name the kind of handler being compiled; a negative kind means there is
  // none.
  if (handler_kind < 0 || handler_word_kind() != handler_kind) return fail(SERR_EXIT);
  return emit_fragment(OP_RETURN, 1) != nullptr;
}

int compile_continue(const BlockTargets *targets) {
  int word = scan_statement_word();
  // A selection has a slot for exits but no head to go back to.
  int slot = word == STMT_SELECT ? -1 : loop_slot(word);
  if (slot < 0 || targets->depth[slot] == 0) return fail(SERR_CONTINUE);
  patch_jump(emit_jump(), targets->head[slot]);
  return compile_error == 0;
}

// Return with a value: the expression and 250.
int compile_return() {
  if (stmt.entry == nullptr) return fail(SERR_RETURN_OUTSIDE);
  size_t n = 0;
  if (!compile_statement_expression(&n)) return 0;
  CodeFragment *f = emit_code_fragment(compile_code_start, n, 1);
  if (f == nullptr) return 0;
  fragment_code(f)[n] = OP_RETURN_VALUE;
  return 1;
}

// An expression whose value is dropped: the expression and 248.
int compile_expression_statement() {
  // Dropping the value leaves the stack as it was before the statement.
  size_t n = 0;
  if (!compile_statement_expression(&n)) return 0;
  CodeFragment *f = emit_code_fragment(compile_code_start, n, 1);
  if (f == nullptr) return 0;
  fragment_code(f)[n] = OP_DISCARD;
  return 1;
}

// A word that is neither a block word nor known: the statement separator
// (an empty statement), an assignment or a command.
int compile_other_statement() {
  if (stmt_word[1] == '\0' && static_cast<unsigned char>(stmt_word[0]) == intl.statement_separator)
    return 1;
  const char *after = stmt.cursor;
  skip_statement_blanks();
  char next = *stmt.cursor;
  stmt.cursor = after;
  if (next == '=' || next == '[') {
    // compile_assignment reads the variable itself, so the cursor returns to the statement's
    // start. A command goes on after its first word, which stmt_word still holds.
    stmt.cursor = stmt.statement;
    return compile_assignment(nullptr, nullptr, nullptr);
  }
  if (!compile_command_statement()) return fail(COMPILE_ERR_SYNTAX);
  return 1;
}

// The end word: ends the block when the word after it names the block
// (a handler body ends at the end word alone).
int compile_end(int block_kind) {
  if (block_kind == STMT_TOP_LEVEL) return fail(SERR_HANDLER_END);
  stmt_end_kind = STMT_END;
  if (block_kind == STMT_HANDLER) return 1;
  if (scan_statement_word() != block_kind) {
    // Still returns 1, so the block's opener reports its own error: an end naming a conditional
    // inside a while loop gives SERR_WHILE_OPEN.
    stmt_end_kind = STMT_UNKNOWN;
    return 1;
  }
  // Running off the end of a procedure returns just as an explicit exit does.
  if (block_kind == STMT_PROCEDURE && emit_fragment(OP_RETURN, 1) == nullptr) return 0;
  return 1;
}

}  // namespace

// Returning 1 means only that parsing stopped without an error; the caller must check
// stmt_end_kind to learn whether its block was closed. Depth grows by one per nested block and
// also tags that block's exits.
int parse_statements(int block_kind, int depth, const BlockTargets *targets, int handler_kind) {
  depth++;
  // Blocks nest by recursion: a hostile text must not exhaust the stack.
  if (depth > BLOCK_DEPTH_MAX) return fail(COMPILE_ERR_TOO_COMPLEX);
  for (;;) {
    if (compile_error || stmt.fatal) return 0;
    if (at_statement_end()) {
      // Top-level text may end here, while an open block sees -1 where it needs its end word and
      // fails.
      stmt_end_kind = -1;
      return 1;
    }
    stmt.statement = stmt.marker_source = stmt.cursor;
    int kind = scan_statement_word();
    int ok = 1;
    switch (kind) {
      case STMT_IF:
        ok = compile_conditional(depth, targets, handler_kind);
        break;
      case STMT_WHILE:
        ok = compile_while(depth, targets, handler_kind);
        break;
      case STMT_SELECT:
        ok = compile_selection(depth, targets, handler_kind);
        break;
      case STMT_FOR:
        ok = compile_counted_loop(depth, targets, handler_kind);
        break;
      case STMT_PROCEDURE:
        ok = block_kind == STMT_TOP_LEVEL ? compile_procedure(depth) : fail(SERR_PROCEDURE_NOT_TOP);
        break;
      case STMT_EXIT:
        ok = compile_exit(targets, handler_kind);
        break;
      case STMT_CONTINUE:
        ok = compile_continue(targets);
        break;
      case STMT_END:
        return compile_end(block_kind);
      case STMT_ELSE:
      case STMT_ELSE_IF:
        if (block_kind != STMT_IF) return fail(SERR_ELSE_MISPLACED);
        stmt_end_kind = kind;
        return 1;
      case STMT_CASE:
      case STMT_OTHER_CASE:
        if (block_kind != STMT_SELECT)
          return fail(kind == STMT_CASE ? SERR_CASE_OUTSIDE : SERR_OTHER_CASE);
        stmt_end_kind = kind;
        return 1;
      case STMT_RETURN:
        ok = compile_return();
        break;
      case STMT_ASSIGN:
        ok = compile_assignment(nullptr, nullptr, nullptr);
        break;
      case STMT_DECLARE:
        ok = compile_declaration(block_kind);
        break;
      case STMT_HANDLER:
        ok = block_kind == STMT_TOP_LEVEL ? compile_handler(depth) : fail(SERR_HANDLER);
        break;
      case STMT_EXPRESSION:
        ok = compile_expression_statement();
        break;
      case STMT_DATA_LOOP:
        ok = compile_data_loop(depth, targets, handler_kind);
        break;
      // These words have a meaning only after a counted loop's limit or an exit; at the start of a
      // statement they may be a variable or a command.
      case STMT_STEP:
      case STMT_RUN:
      case STMT_UNKNOWN:
        ok = compile_other_statement();
        break;
      default:
        ok = fail(COMPILE_ERR_SYNTAX);
        break;
    }
    if (!ok) {
      set_compile_error(COMPILE_ERR_SYNTAX);  // no effect when one is recorded
      return 0;
    }
  }
}
