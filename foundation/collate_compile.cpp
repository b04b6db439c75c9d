// Compiling a collation definition: a small text language of characters,
// ranges, groups of equal primary weight, blocks of ignorables,
// expansions and contractions, into the 1024-byte table.
#include <cstring>

#include "data/messages.h"
#include "foundation/collate_table.h"
#include "foundation/errors.h"
#include "foundation/format_text.h"
#include "foundation/messages.h"

namespace {

// Kinds of token the lexer hands to the compiler. TK_END and TK_BAD are ordinary tokens here; the
// compiler turns both into a syntax error, which is why a definition must end with "$".
enum TokenKind {
  TK_END,
  TK_CHAR,
  TK_DASH,
  TK_EXPAND_AFTER,   // "=" or ">"
  TK_EXPAND_BEFORE,  // "<"
  TK_QUOTED,
  TK_OPEN,
  TK_CLOSE,
  TK_COLON,
  TK_STAR,
  TK_DOLLAR,
  TK_BAD,
};

// A token carries its own position because the lexer has already read one further when the
// compiler reports an error.
struct Token {
  TokenKind kind = TK_END;
  uint8_t c = 0;           // TK_CHAR
  uint8_t text[256] = {};  // TK_QUOTED: its characters
  int length = 0;
  int line = 0;  // 1-based, for error 906
  int column = 0;
};

bool is_separator(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ','; }

// The definition's tokens, one ahead.
class Lexer {
 public:
  // Reads the first token at once, so peek() is valid from the start.
  Lexer(LenString *const *lines, int count) : lines_(lines), count_(count) { advance(); }
  const Token &peek() const { return next_; }
  Token take() {
    Token t = next_;
    advance();
    return t;
  }

 private:
  const LenString *line() const { return lines_[index_]; }
  // A null line counts as empty, which lets skip() pass it without touching its text.
  int length() const { return line() != nullptr ? line()[0] : 0; }
  uint8_t at(int i) const { return line()[1 + i]; }

  // Skips separators, comments and lines; false at the end of the text.
  bool skip() {
    while (index_ < count_) {
      while (pos_ < length() && is_separator(at(pos_))) pos_++;
      // "!" starts a comment that runs to the end of its line, so the whole rest of the line is
      // dropped.
      if (pos_ < length() && at(pos_) != '!') return true;
      index_++;
      pos_ = 0;
    }
    return false;
  }

  // A character at pos_: plain, "/" and any character, or "#" and one to
  // three digits. False for "#" without a digit or a code of 0.
  bool read_char(uint8_t *out) {
    const uint8_t c = at(pos_++);
    if (c == '/') {
      if (pos_ >= length()) return false;
      *out = at(pos_++);
      return true;
    }
    if (c != '#') {
      *out = c;
      return true;
    }
    int code = 0;
    int digits = 0;
    // Stops after three digits even if more follow: "#0320-9" is character 32 and then the range
    // from "0" to "9".
    while (digits < 3 && pos_ < length() && at(pos_) >= '0' && at(pos_) <= '9') {
      code = code * 10 + (at(pos_++) - '0');
      digits++;
    }
    *out = static_cast<uint8_t>(code % 256);
    // The code is taken modulo 256, so "#256" is refused as 0. Zero marks the end of an expansion
    // list and an unused child in the node area.
    return digits > 0 && *out != 0;
  }

  // Separators and "!" count as characters between quotes, and "/" or "#" work as outside them.
  // The closing quote must stand on the same line.
  TokenKind read_quoted(Token *t) {
    pos_++;
    while (pos_ < length() && at(pos_) != '"') {
      if (!read_char(&t->text[t->length])) return TK_BAD;
      t->length++;
    }
    if (pos_ >= length()) return TK_BAD;
    pos_++;
    return TK_QUOTED;
  }

  void advance() {
    next_ = Token{};
    if (!skip()) {
      // The end of the text is placed after the last line.
      next_.line = count_ > 0 ? count_ : 1;
      // After a last line of 56 characters the error column is 57.
      next_.column = count_ > 0 ? (lines_[count_ - 1] ? lines_[count_ - 1][0] : 0) + 1 : 1;
      return;
    }
    next_.line = index_ + 1;
    next_.column = pos_ + 1;
    switch (at(pos_)) {
      case '-':
        next_.kind = TK_DASH;
        break;
      case '=':
      case '>':
        next_.kind = TK_EXPAND_AFTER;
        break;
      case '<':
        next_.kind = TK_EXPAND_BEFORE;
        break;
      case '(':
        next_.kind = TK_OPEN;
        break;
      case ')':
        next_.kind = TK_CLOSE;
        break;
      case ':':
        next_.kind = TK_COLON;
        break;
      case '*':
        next_.kind = TK_STAR;
        break;
      case '$':
        next_.kind = TK_DOLLAR;
        break;
      // Quoted texts and characters move pos_ themselves, so they return before the shared step
      // past a one-character token below.
      case '"':
        next_.kind = read_quoted(&next_);
        return;
      default:
        next_.kind = read_char(&next_.c) ? TK_CHAR : TK_BAD;
        return;
    }
    pos_++;
  }

  LenString *const *lines_;
  int count_;
  int index_ = 0;
  int pos_ = 0;
  Token next_;
};

// Assigns weights in the order the members appear, in one pass over the tokens. Three counters
// supply them: primary_ for places in the order, group_secondary_ inside "( )" and ignorable_
// inside ": :". With primary_ at 4, "(aA)b" gives a the weights 4,1, A 4,2 and b 5,1. The node
// area is filled from the front and nothing in it is ever released.
class Compiler {
 public:
  Compiler(LenString *const *lines, int count, CollationTable *table)
      : t_(table), lex_(lines, count) {
    // Zero has to mean "not yet assigned", "no child" and "end of list" from the start.
    std::memset(t_, 0, sizeof *t_);
  }

  // 1 when the definition compiled; else error 906 is posted.
  int run() {
    for (;;) {
      Token tok = lex_.take();
      // Rules of several tokens move at_ on to their operand, so the error points at the part that
      // was wrong.
      at_ = tok;
      bool ok = false;
      switch (tok.kind) {
        case TK_DOLLAR:
          if (in_group_ || in_block_ || !finish()) return fail();
          return 1;
        case TK_CHAR:
          ok = character(tok.c);
          break;
        case TK_QUOTED:
          // A contraction may be a member of a group, where it shares the primary weight, but not
          // of a block of ignorables.
          ok = !in_block_ && contraction(tok);
          break;
        case TK_STAR:
          ok = star();
          break;
        case TK_OPEN:
          ok = !in_group_ && !in_block_;
          in_group_ = true;
          group_member_ = false;
          group_secondary_ = 1;
          break;
        case TK_CLOSE:
          ok = in_group_;
          in_group_ = false;
          // The group's primary weight is used up only when it had a member, so "()" leaves no
          // gap.
          if (group_member_) primary_++;
          break;
        case TK_COLON:
          ok = !in_group_;
          in_block_ = !in_block_;
          break;
        default:  // the end, a bad token, or "-", "=", "<", ">" alone
          ok = false;
          break;
      }
      if (!ok) return fail();
    }
  }

 private:
  int fail() {
    char text[PSTR_MAX_LEN + 1];
    LenString message[PSTR_MAX_LEN + 2];
    format_text(text, sizeof text, msg_cstr(ERR_COLLATION_SYNTAX), at_.line, at_.column);
    report_error_text(c_to_pstr(text, message), ERR_COLLATION_SYNTAX);
    return 0;
  }

  // An ignorable counts as weighted through its link, which starts at 1; kind and link both 0
  // means unassigned. Expanding characters count as weighted too, so "*" passes over them.
  bool has_weight(uint8_t c) const {
    const uint8_t k = t_->kind[c];
    if (k == COLLATE_CONTRACTION) {
      const uint8_t *node = t_->nodes + t_->link[c];
      return node[NODE_PRIMARY] != 0 || node[NODE_SECONDARY] != 0;
    }
    return k != COLLATE_IGNORABLE || t_->link[c] != 0;
  }

  // Gives `c` its weights (a contraction start keeps them in its node).
  bool give(uint8_t c, int primary, int secondary) {
    // Naming a character twice is an error, as is running past 255 in either weight.
    if (has_weight(c) || primary > 255 || secondary > 255) return false;
    uint8_t *kind = &t_->kind[c];
    uint8_t *link = &t_->link[c];
    // After "ch" has been defined, kind and link of c lead to its node. Weights written there
    // directly would cut off the contraction.
    if (*kind == COLLATE_CONTRACTION) {
      kind = &t_->nodes[*link + NODE_PRIMARY];
      link = &t_->nodes[*link + NODE_SECONDARY];
    }
    *kind = static_cast<uint8_t>(primary);
    *link = static_cast<uint8_t>(secondary);
    return true;
  }

  // The weights the next member takes where the compiler stands.
  bool next_weights(int *primary, int *secondary) {
    // Block and group are never open together, since each refuses to start inside the other.
    if (in_block_) {
      *primary = 0;
      *secondary = ignorable_++;
    } else if (in_group_) {
      *primary = primary_;
      *secondary = group_secondary_++;
      group_member_ = true;
    } else {
      *primary = primary_++;
      *secondary = 1;
    }
    return *primary <= 255 && *secondary <= 255;
  }

  bool assign(uint8_t c) {
    int primary, secondary;
    return next_weights(&primary, &secondary) && give(c, primary, secondary);
  }

  // A character, a range, or an expansion rule.
  bool character(uint8_t c) {
    const TokenKind next = lex_.peek().kind;
    if (next == TK_DASH) {
      lex_.take();
      at_ = lex_.take();
      if (at_.kind != TK_CHAR || at_.c < c) return false;
      // The counter is an int because a range may end at 255, where a byte would wrap round and
      // never stop.
      for (int x = c; x <= at_.c; x++)
        if (!assign(static_cast<uint8_t>(x))) return false;
      return true;
    }
    if (next == TK_EXPAND_AFTER || next == TK_EXPAND_BEFORE) {
      lex_.take();
      at_ = lex_.take();
      return at_.kind == TK_QUOTED && expansion(c, next == TK_EXPAND_AFTER);
    }
    return assign(c);
  }

  // What the remaining characters get depends on where "*" stands: places of their own outside,
  // one shared primary in a group, or ignorable weights in a block.
  bool star() {
    for (int x = 1; x <= 255; x++)
      if (!has_weight(static_cast<uint8_t>(x)) && !assign(static_cast<uint8_t>(x))) return false;
    return true;
  }

  // `size` bytes of the node area; false when they would pass its end.
  bool alloc(int size, int *index) {
    // Node indexes are stored in single bytes, so nothing may start beyond 255.
    if (node_next_ + size > COLLATE_NODE_AREA) return false;
    *index = node_next_;
    node_next_ += size;
    return true;
  }

  bool expansion(uint8_t c, bool after) {
    if (in_block_ || in_group_ || at_.length == 0) return false;
    // The character must be wholly unused: its link is about to hold the list's index, so it can
    // have neither weights nor contractions.
    if (t_->kind[c] != COLLATE_IGNORABLE || t_->link[c] != 0) return false;
    int list;
    if (!alloc(at_.length + 1, &list)) return false;
    // The extra byte allocated is still 0 from the constructor and ends the list.
    std::memcpy(t_->nodes + list, at_.text, static_cast<size_t>(at_.length));
    t_->kind[c] = after ? COLLATE_EXPANDS_AFTER : COLLATE_EXPANDS_BEFORE;
    t_->link[c] = static_cast<uint8_t>(list);
    return true;
  }

  // The node the child `c` of `node` leads to, made when missing.
  bool child(int node, uint8_t c, int *out) {
    *out = collate_trie_child(t_, node, c);
    if (*out != 0) return true;
    if (!alloc(NODE_SIZE, out)) return false;
    uint8_t *n = t_->nodes + node;
    // The first child sits in the node itself and further ones in a chain of slots. With "ch" and
    // then "ck" as the first rules, c has node 1 and h node 6; k gets node 11 and slot 16, which
    // node 1 then names as its next slot.
    if (n[NODE_CHILD_CHAR] == 0) {
      n[NODE_CHILD_CHAR] = c;
      n[NODE_CHILD] = static_cast<uint8_t>(*out);
      return true;
    }
    int slot;
    if (!alloc(SLOT_SIZE, &slot)) return false;
    t_->nodes[slot + SLOT_CHAR] = c;
    t_->nodes[slot + SLOT_CHILD] = static_cast<uint8_t>(*out);
    uint8_t *next = &n[NODE_NEXT_SLOT];
    while (*next != 0) next = &t_->nodes[*next + SLOT_NEXT];
    *next = static_cast<uint8_t>(slot);
    return true;
  }

  bool contraction(const Token &tok) {
    if (tok.length == 0) return false;
    const uint8_t first = tok.text[0];
    uint8_t &kind = t_->kind[first];
    if (kind == COLLATE_EXPANDS_AFTER || kind == COLLATE_EXPANDS_BEFORE) return false;
    if (kind != COLLATE_CONTRACTION) {
      int start;
      if (!alloc(NODE_SIZE, &start)) return false;
      // Weights the character already has move into the new node before kind and link are
      // overwritten; for an unassigned one these are zeros, which give() can fill later.
      t_->nodes[start + NODE_PRIMARY] = kind;
      t_->nodes[start + NODE_SECONDARY] = t_->link[first];
      kind = COLLATE_CONTRACTION;
      t_->link[first] = static_cast<uint8_t>(start);
    }
    int node = t_->link[first];
    // `node` goes in by value and comes back through the pointer, so each step goes one level
    // deeper.
    for (int i = 1; i < tok.length; i++)
      if (!child(node, tok.text[i], &node)) return false;
    uint8_t *weights = t_->nodes + node;
    // Refuses a text defined twice. A node that is merely on the way to a longer text has zeros
    // here and may still get weights.
    if (weights[NODE_PRIMARY] != 0 || weights[NODE_SECONDARY] != 0) return false;
    int primary, secondary;
    if (!next_weights(&primary, &secondary)) return false;
    weights[NODE_PRIMARY] = static_cast<uint8_t>(primary);
    weights[NODE_SECONDARY] = static_cast<uint8_t>(secondary);
    return true;
  }

  // "$": the rest becomes ignorable; no expansion may hold an expansion.
  bool finish() {
    // An open block makes star() hand out primary 0 to everything left over.
    in_block_ = true;
    if (!star()) return false;
    for (int c = 1; c <= 255; c++) {
      const uint8_t k = t_->kind[c];
      if (k != COLLATE_EXPANDS_AFTER && k != COLLATE_EXPANDS_BEFORE) continue;
      // This check has to wait for the end, because a character inside the list may have become an
      // expansion by a later rule. It also refuses a character that expands to itself.
      for (int i = t_->link[c]; i < COLLATE_NODE_AREA && t_->nodes[i] != 0; i++) {
        const uint8_t inner = t_->kind[t_->nodes[i]];
        if (inner == COLLATE_EXPANDS_AFTER || inner == COLLATE_EXPANDS_BEFORE) return false;
      }
    }
    in_block_ = false;
    return true;
  }

  CollationTable *t_;
  Lexer lex_;
  Token at_;  // the token an error is placed at
  int primary_ = COLLATE_FIRST_PRIMARY;
  // Index 0 is never handed out, so a link of 0 can mean "none".
  int node_next_ = 1;
  int ignorable_ = 1;
  int group_secondary_ = 1;
  bool in_group_ = false;
  bool in_block_ = false;
  bool group_member_ = false;
};

}  // namespace

// Used both while building the trie and while comparing, so the two agree on how children are
// found.
int collate_trie_child(const CollationTable *table, int node, uint8_t c) {
  const uint8_t *n = table->nodes + node;
  if (n[NODE_CHILD_CHAR] == c) return n[NODE_CHILD];
  for (int slot = n[NODE_NEXT_SLOT]; slot != 0; slot = table->nodes[slot + SLOT_NEXT])
    if (table->nodes[slot + SLOT_CHAR] == c) return table->nodes[slot + SLOT_CHILD];
  return 0;
}

// On failure *table is left partly filled and must not be used for comparing.
int collate_compile(LenString *const *lines, int count, CollationTable *table) {
  Compiler compiler(lines, count, table);
  return compiler.run();
}
