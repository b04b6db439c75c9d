/*
 * Exercises script objects made from prepared sample code, from their first link to their last
 * release. Linking builds the tables for procedures, externs, references and globals and gives the
 * script a serial; searches by name and calls between scripts then work on those tables, and a
 * call site caches its result under that serial. Tests that want the tables without running any
 * code set globals_init_offset to 0 before script_link. The tests share global state, namely the
 * script list, the document list, the running script and the call frames, so those that set one of
 * the last three by hand put it back before they end.
 */
#include "script/script_object.h"

#include <gtest/gtest.h>

#include "data/messages.h"
#include "formula/keyword_index.h"
#include "formula/stmt_compile.h"
#include "formula/value_stack.h"
#include "foundation/value.h"
#include "script/script_call.h"
#include "script/script_resolve.h"
#include "script/script_tables.h"
#include "script/tests/script_fixture.h"
#include "sheet/links.h"

namespace {

using ScriptObjectTest = ScriptTest;

// A reference entry at its length byte (kind, count, attribute, name),
// after an extern index byte, as the compiler writes it.
std::vector<uint8_t> procedure_reference(const std::string &name, uint8_t count) {
  // The length byte does not count itself: it covers kind, count, attribute and the name, so Beta
  // gives 4 + 3 = 7. In the finished vector the extern index is at 0, the length at 1, the kind at
  // 2, the count at 3 and the attribute at 4. Callers pass data() + 1, the address of the length
  // byte.
  std::vector<uint8_t> r = {0, static_cast<uint8_t>(name.size() + 3), SCRIPT_SYMBOL_PROCEDURE,
                            count, 0};
  push_text(&r, name);
  return r;
}

TEST_F(ScriptObjectTest, ReleaseDropsUsesAndFreesAtTheLast) {
  ScriptObject *s = new_test_script(sample_code(false), 10, "Counted");
  ASSERT_EQ(script_link(s), 1);
  // Three uses are set by hand. The first two releases only count down, to 2 and then 1, and leave
  // the holder's pointer alone; the third frees the script and sets the pointer to null.
  s->use_count = 3;
  ScriptObject *holder = s;
  script_release(&holder);
  EXPECT_EQ(holder, s);
  EXPECT_EQ(s->use_count, 2);
  script_release(&holder);
  EXPECT_EQ(s->use_count, 1);
  script_release(&holder);
  EXPECT_EQ(holder, nullptr);  // freed; the sanitizer sees any leak of its tables
  // Releasing through a null pointer is allowed and does nothing, so a holder may release twice.
  script_release(&holder);
  EXPECT_EQ(holder, nullptr);
}

TEST_F(ScriptObjectTest, PermanentScriptSurvivesReleases) {
  ScriptObject *s = new_test_script(sample_code(false), 10);
  // While this flag is set, a release neither frees the script nor clears the holder's pointer,
  // however often it is called.
  s->header_flags |= SCRIPT_HDR_PERMANENT;
  ScriptObject *holder = s;
  for (int i = 0; i < 3; i++) script_release(&holder);
  EXPECT_EQ(holder, s);
  EXPECT_NE(s->code, nullptr);
  // With the flag gone, the next release frees the script; without this step the test would leak
  // it.
  s->header_flags = 0;
  script_release(&holder);
  EXPECT_EQ(holder, nullptr);
}

TEST_F(ScriptObjectTest, CallerOwnedRecordKeepsRecordAndSource) {
  ScriptObject record{};
  install_code(sample_code(false), &record, 10);
  char text[] = "caller's text";
  record.source = text;
  record.source_length = sizeof text;
  // The record lives on the stack and its source is a local array, so release may free neither. It
  // still frees the code, which install_code put there, and the holder keeps its pointer because
  // the record is still there.
  record.flags = SCRIPT_CALLER_OWNS_RECORD;
  ScriptObject *holder = &record;
  script_release(&holder);
  EXPECT_EQ(holder, &record);
  EXPECT_EQ(record.code, nullptr);
  EXPECT_EQ(record.source, text);
}

TEST_F(ScriptObjectTest, LinkBuildsTablesOnceAndKeepsGlobals) {
  ScriptObject *s = new_test_script(sample_code(false), 10);
  // An offset of 0 means there is no initialisation to run. Otherwise the sample would store 42 in
  // its global and the check for 0.0 below would fail.
  s->globals_init_offset = 0;
  ASSERT_EQ(script_link(s), 1);
  EXPECT_TRUE(s->flags & SCRIPT_LINKED);
  // Call sites start with serial 0, so a linked script must have another value or a fresh site
  // would seem to be resolved already.
  EXPECT_NE(s->serial, 0u);
  ASSERT_NE(s->procedures, nullptr);
  EXPECT_EQ(s->procedures[0], s->code + SAMPLE_ALPHA);
  EXPECT_EQ(s->procedures[1], s->code + SAMPLE_BETA);
  ASSERT_NE(s->externs, nullptr);
  EXPECT_EQ(from_pstr(s->externs[0].name), "Other");
  ASSERT_NE(s->references, nullptr);
  // The entry begins with its extern index byte, and the table points one past it, at the length
  // byte. The index is then found at reference[-1].
  EXPECT_EQ(s->references[0].reference, s->code + s->references_offset + 1);
  ASSERT_NE(s->globals, nullptr);
  EXPECT_EQ(s->globals[0].tag, VAL_NUMBER);
  EXPECT_EQ(s->globals[0].number, 0.0);  // nothing ran

  // The marker 7 would go back to 0 if the second link built the globals again. The saved pointers
  // and serial show in the same way that nothing was replaced.
  s->globals[0].number = 7;
  ValueRecord *globals = s->globals;
  uint8_t **procedures = s->procedures;
  uint32_t serial = s->serial;
  ASSERT_EQ(script_link(s), 1);
  EXPECT_EQ(s->globals, globals);
  EXPECT_EQ(s->procedures, procedures);
  EXPECT_EQ(s->serial, serial);
  EXPECT_EQ(s->globals[0].number, 7.0);
  script_release(&s);
}

TEST_F(ScriptObjectTest, LinkWithoutCodeDoesNothing) {
  ScriptObject s{};
  // Globals are counted although there is no code, so a link that made its tables before looking
  // at the code would leave a globals table behind.
  s.global_count = 4;
  EXPECT_EQ(script_link(&s), 0);
  EXPECT_EQ(s.globals, nullptr);
  EXPECT_FALSE(s.flags & SCRIPT_LINKED);
}

TEST_F(ScriptObjectTest, LinkRefusesTablesRunningPastTheCode) {
  ScriptObject *s = new_test_script(sample_code(false), 10);
  // The walk over the symbol table must stop at the end of the code instead of trusting the count.
  // Linking then fails with an error and leaves LINKED clear, and the script can still be
  // released.
  s->symbol_count = 40;  // far more entries than the table holds
  EXPECT_EQ(script_link(s), 0);
  EXPECT_EQ(pending(), ERR_SCRIPT_DAMAGED);
  EXPECT_FALSE(s->flags & SCRIPT_LINKED);
  script_release(&s);
}

TEST_F(ScriptObjectTest, OldReferencesAreConvertedCopies) {
  ScriptObject *s = new_test_script(sample_code(true), SCRIPT_VERSION_OLD);
  s->globals_init_offset = 0;
  ASSERT_EQ(script_link(s), 1);
  const uint8_t *gamma = s->references[0].reference;
  // Old references have no attribute byte, so the table cannot point at them in place. Linking
  // makes copies in the newer layout, which lie outside the code block and belong to the script.
  EXPECT_FALSE(gamma >= s->code && gamma < s->code + s->code_length);
  // Length, kind, count, the inserted attribute byte, the name.
  std::vector<uint8_t> expected = {8, SCRIPT_SYMBOL_PROCEDURE, 255, 0};
  push_text(&expected, "Gamma");
  EXPECT_EQ(std::vector<uint8_t>(gamma, gamma + 9), expected);
  EXPECT_EQ(gamma[-1], 0);  // the extern index
  // A variable's reference has neither count nor attribute: the name follows the length and kind
  // bytes directly, at + 2.
  const uint8_t *vari = s->references[1].reference;
  EXPECT_EQ(std::string(reinterpret_cast<const char *>(vari + 2), 4), "Vari");
  script_release(&s);  // frees the copies
}

// Compiling a linked script again drops the old link tables with the
// converted copies of an old version's references, and its globals.
TEST_F(ScriptObjectTest, RecompilingAnOldScriptFreesItsLinkTables) {
  keyword_index_build();
  ScriptObject *s = new_test_script(sample_code(true), SCRIPT_VERSION_OLD, "Old",
                                    "DECLARE a, b[2], c\rb[*] = \"text\"");
  ASSERT_EQ(script_link(s), 1);
  ASSERT_NE(s->references, nullptr);
  // script_compile does not link. It drops the tables of the old link and leaves them null, while
  // the counts and the version already describe the new source, with its three globals a, b and c.
  ASSERT_EQ(script_compile(s), 1);
  EXPECT_EQ(s->references, nullptr);
  EXPECT_EQ(s->globals, nullptr);
  EXPECT_EQ(s->global_count, 3);
  EXPECT_EQ(s->version, SCRIPT_VERSION_CURRENT);
  // Linking runs the globals' initialisation, which makes the array;
  // compiling again frees it (the sanitizer sees any leak).
  ASSERT_EQ(script_link(s), 1);
  // Globals are numbered in the order they are declared, so index 1 is b. Its array belongs to the
  // globals table and has to be freed along with it.
  EXPECT_EQ(s->globals[1].tag, VAL_ARRAY);
  ASSERT_EQ(script_compile(s), 1);
  script_release(&s);
}

// Rows: the reference's kind, count and name; the offset expected.
struct SymbolCase {
  uint8_t kind;
  // 255 stands for a count not yet known and matches a procedure of that name with any count. Any
  // other value must equal the procedure's own count.
  uint8_t count;
  const char *name;
  // Picks the old layout and version for the sample, so that the same search is tried on both
  // layouts.
  bool old;
  // -1 when nothing matches.
  int32_t expected;
};

// GoogleTest finds this by its name and prints a failing row as, say, BETA/2 instead of as raw
// bytes. The count is converted to int because a uint8_t would be printed as a character.
void PrintTo(const SymbolCase &c, std::ostream *out) { *out << c.name << "/" << int{c.count}; }

class FindSymbolTest : public ScriptTest, public ::testing::WithParamInterface<SymbolCase> {};

TEST_P(FindSymbolTest, MatchesKindCountAndNameIgnoringCase) {
  const SymbolCase &c = GetParam();
  ScriptObject *s = new_test_script(sample_code(c.old), c.old ? SCRIPT_VERSION_OLD : 10);
  std::vector<uint8_t> reference;
  if (c.kind == SCRIPT_SYMBOL_PROCEDURE) {
    reference = procedure_reference(c.name, c.count);
  } else {
    // A variable's entry has only the kind byte before its name, so the length is the name plus 1:
    // 3 for G1.
    reference = {0, static_cast<uint8_t>(std::strlen(c.name) + 1), SCRIPT_SYMBOL_VARIABLE};
    push_text(&reference, c.name);
  }
  // 99 is neither an expected offset nor -1, so a search that left the result unwritten would fail
  // in every row.
  int32_t offset = 99;
  script_find_symbol(s, reference.data() + 1, &offset);
  EXPECT_EQ(offset, c.expected);
  script_release(&s);
}

// Beta takes 2 parameters and Alpha none. Count 1 for Beta must miss, Alph shows that the
// beginning of a name is not enough, and the last two rows show that a right name of the wrong
// kind is not found.
INSTANTIATE_TEST_SUITE_P(
    ScriptObjectRows, FindSymbolTest,
    ::testing::Values(SymbolCase{SCRIPT_SYMBOL_PROCEDURE, 2, "BETA", false, SAMPLE_BETA},
                      SymbolCase{SCRIPT_SYMBOL_PROCEDURE, 255, "beta", false, SAMPLE_BETA},
                      SymbolCase{SCRIPT_SYMBOL_PROCEDURE, 1, "Beta", false, -1},
                      SymbolCase{SCRIPT_SYMBOL_PROCEDURE, 0, "Alpha", true, SAMPLE_ALPHA},
                      SymbolCase{SCRIPT_SYMBOL_PROCEDURE, 255, "Alph", false, -1},
                      SymbolCase{SCRIPT_SYMBOL_VARIABLE, 0, "g1", false, 0},
                      SymbolCase{SCRIPT_SYMBOL_VARIABLE, 0, "G1", true, 0},
                      SymbolCase{SCRIPT_SYMBOL_VARIABLE, 0, "Alpha", false, -1},
                      SymbolCase{SCRIPT_SYMBOL_PROCEDURE, 255, "G1", false, -1}));

TEST_F(ScriptObjectTest, UnknownCountLearnsTheProcedure) {
  ScriptObject *s = new_test_script(sample_code(false), 10);
  std::vector<uint8_t> reference = procedure_reference("Beta", 255);
  int32_t offset;
  // The search writes what it learns back into the caller's reference, which must therefore be
  // writable. Once the count is filled in, the reference no longer matches just any count.
  script_find_symbol(s, reference.data() + 1, &offset);
  EXPECT_EQ(offset, SAMPLE_BETA);
  EXPECT_EQ(reference[3], 2);     // the count
  EXPECT_EQ(reference[4], 0x10);  // the attribute byte
  ScriptObject *old = new_test_script(sample_code(true), SCRIPT_VERSION_OLD);
  reference = procedure_reference("Beta", 255);
  // A value other than 0 is planted here so that the check below can tell a 0 written by the
  // search from one that was there before.
  reference[4] = 0x77;
  script_find_symbol(old, reference.data() + 1, &offset);
  EXPECT_EQ(offset, SAMPLE_BETA);
  EXPECT_EQ(reference[3], 2);
  EXPECT_EQ(reference[4], 0);  // old scripts have no attributes
  script_release(&s);
  script_release(&old);
}

// A caller whose extern slot names the listed script "Other".
struct Caller {
  // The length 5 comes first and a zero closes the text. The capitals differ from the script's
  // name, Other, so the lookup has to ignore case.
  LenString name[7] = {5, 'O', 'T', 'H', 'E', 'R', 0};
  std::vector<uint8_t> reference = procedure_reference("Alpha", 255);
  // The slot starts without a script; resolving fills it in once a linked script of that name is
  // found.
  ExternSlot slot{name, nullptr};
  // A new site has serial 0, which no linked script should carry, so its first use has to search.
  CallSiteCache site{0, nullptr, 0};
  // The site points into this object's own vector. A copy of a Caller would still point at the
  // bytes of the one it was copied from, so pass it by reference.
  Caller() { site.reference = reference.data() + 1; }
};

TEST_F(ScriptObjectTest, ResolveFindsLinkedScriptsOnly) {
  ScriptObject *other = new_test_script(sample_code(false), 10, "Other");
  other->globals_init_offset = 0;
  script_list_push(other);
  Caller caller;
  // Both results start with plausible values, a real script and offset 0, so the checks show that
  // a failed lookup overwrites them with null and -1.
  ScriptObject *found = other;
  int32_t offset = 0;
  script_resolve_external(&caller.slot, &caller.site, &found, &offset);
  EXPECT_EQ(found, nullptr);  // loaded but not linked
  EXPECT_EQ(offset, -1);
  EXPECT_EQ(caller.site.offset, -1);

  ASSERT_EQ(script_link(other), 1);
  script_resolve_external(&caller.slot, &caller.site, &found, &offset);
  EXPECT_EQ(found, other);
  EXPECT_EQ(caller.slot.script, other);
  EXPECT_EQ(offset, SAMPLE_ALPHA);
  // The site remembers the serial it was resolved under; a later call compares it to decide
  // whether the cached offset still holds.
  EXPECT_EQ(caller.site.serial, other->serial);
}

TEST_F(ScriptObjectTest, NewSerialMakesCachedSitesSearchAgain) {
  ScriptObject *other = new_test_script(sample_code(false), 10, "Other");
  other->globals_init_offset = 0;
  script_list_push(other);
  ASSERT_EQ(script_link(other), 1);
  Caller caller;
  ScriptObject *found;
  int32_t offset;
  script_resolve_external(&caller.slot, &caller.site, &found, &offset);
  ASSERT_EQ(offset, SAMPLE_ALPHA);
  // Alpha's entry now names Beta's code: a cached site does not see it...
  ScriptTableWalk walk;
  // Walks to the second entry, Alpha. The first call to script_symbols_next only steps over the
  // entry before it.
  script_symbols_begin(other, &walk);
  script_symbols_next(&walk);
  uint8_t *alpha = const_cast<uint8_t *>(script_symbols_next(&walk));
  // The entry's code offset follows its name. alpha[0] counts the bytes after the length byte, so
  // the offset starts at alpha + 1 + alpha[0].
  le_put_u32(alpha + 1 + alpha[0], SAMPLE_BETA);
  script_resolve_external(&caller.slot, &caller.site, &found, &offset);
  EXPECT_EQ(offset, SAMPLE_ALPHA);
  // ...until the script is renamed and gets a new serial.
  other->serial = script_next_serial();
  script_resolve_external(&caller.slot, &caller.site, &found, &offset);
  EXPECT_EQ(offset, SAMPLE_BETA);
}

TEST_F(ScriptObjectTest, FindLinkedLooksAtDocumentScriptsToo) {
  DocumentStateGuard guard;
  WorksheetDocument *document = nullptr;
  ASSERT_EQ(new_test_document("Budget", 1, &document), 1);
  ASSERT_EQ(from_pstr(doc_name(document)), "Budget");
  document->next = doc_list;
  doc_list = document;
  // The script itself has no name. It is found under the name of the document that holds it, again
  // without regard to case.
  document->script = new_test_script(sample_code(false), 10);
  document->script->globals_init_offset = 0;
  ScriptObject *found = nullptr;
  script_find_linked(pstr_temp("BUDGET"), &found);
  EXPECT_EQ(found, nullptr);  // not linked yet
  ASSERT_EQ(script_link(document->script), 1);
  script_find_linked(pstr_temp("BUDGET"), &found);
  EXPECT_EQ(found, document->script);
  EXPECT_EQ(script_find_by_title(pstr_temp("budget")), document->script);
  // The guard is restored before the document is freed, so that doc_list no longer leads to it by
  // then.
  guard.restore();
  doc_free(document, 1);
}

TEST_F(ScriptObjectTest, FindByTitleMatchesNameOrPath) {
  ScriptObject *s = new_test_script(sample_code(false), 10, "tools.vsc");
  // The script needs a copy of its own, because pstr_temp gives only a temporary string.
  s->file.full_path = pstr_dup(pstr_temp("/home/ann/Tools.VSC"));
  script_list_push(s);
  EXPECT_EQ(script_find_by_title(pstr_temp("TOOLS.vsc")), s);
  EXPECT_EQ(script_find_by_title(pstr_temp("/home/ann/tools.vsc")), s);
  EXPECT_EQ(script_find_by_title(pstr_temp("other")), nullptr);
}

TEST_F(ScriptObjectTest, ListKeepsNewestFirstAndUnlinksAnywhere) {
  ScriptObject *a = new_test_script(sample_code(false), 10, "A");
  ScriptObject *b = new_test_script(sample_code(false), 10, "B");
  ScriptObject *c = new_test_script(sample_code(false), 10, "C");
  // Each push goes to the head, so the list reads C, B, A afterwards.
  for (ScriptObject *s : {a, b, c}) script_list_push(s);
  EXPECT_EQ(script_list, c);
  // A script already on the list is taken out of its place before it goes to the head, so the list
  // becomes A, C, B with no entry twice.
  script_list_push(a);  // moved to the head
  EXPECT_EQ(script_list, a);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(b->previous, c);
  // Release also takes the script off the list and joins its neighbours, leaving A, B.
  script_release(&c);  // from the middle
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->previous, a);
}

TEST_F(ScriptObjectTest, SwapIdentityTakesPlaceFileAndHandlers) {
  ScriptObject *first = new_test_script(sample_code(false), 10, "First");
  ScriptObject *old = new_test_script(sample_code(false), 10, "Old");
  script_list_push(first);
  script_list_push(old);  // the head
  // The old script gets values that the replacement does not have, so each check after the swap
  // can tell a moved value from one that was there already.
  old->header_flags |= SCRIPT_HDR_TEXT_ONLY;
  old->text_form = 1;
  old->version = 3;
  ASSERT_EQ(named_event_add_handler_by_name(pstr_temp("tick"), old, SAMPLE_ALPHA), 1);
  old->named_handler_count = 1;
  ScriptObject *replacement = new_test_script(sample_code(false), 10);
  // The replacement takes over the old script's place in the list as well as its name, so first
  // becomes its neighbour and the old script is left nameless and off the list.
  script_swap_identity(old, replacement);
  EXPECT_EQ(script_list, replacement);
  EXPECT_EQ(replacement->next, first);
  EXPECT_EQ(first->previous, replacement);
  EXPECT_FALSE(script_list_contains(old));
  EXPECT_EQ(from_pstr(script_name(replacement)), "Old");
  EXPECT_EQ(script_name(old)[0], 0);
  EXPECT_TRUE(replacement->header_flags & SCRIPT_HDR_TEXT_ONLY);
  EXPECT_EQ(replacement->text_form, 1);
  EXPECT_EQ(replacement->version, 3);
  EXPECT_EQ(replacement->named_handler_count, 1);
  EXPECT_EQ(old->named_handler_count, 0);
  uint8_t table[NAMED_EVENT_TABLE_MAX];
  // The handler was added under old, but the table is asked for by replacement. Its 11 bytes show
  // that the handler itself moved and not only the count.
  EXPECT_EQ(named_event_write_table(table, sizeof table, replacement), 2 + 1 + 4 + 4);
  script_release(&old);
}

TEST_F(ScriptObjectTest, ListSymbolsGivesNamesInTableOrder) {
  ScriptObject *s = new_test_script(sample_code(false), 10, "lib.vsc");
  s->file.full_path = pstr_dup(pstr_temp("/opt/scripts/lib.vsc"));
  script_list_push(s);
  ValueRecord result{};
  // The folder differs from the script's own path, so the match here comes from the name at the
  // end. The last argument chooses what is listed: 1 gives the procedures, 0 the variables.
  script_list_symbols(&result, pstr_temp("/elsewhere/LIB.vsc"), 1);
  ASSERT_EQ(result.tag, VAL_ARRAY);
  EXPECT_EQ(result.array.extent[0], 2);
  EXPECT_EQ(result.array.extent[1], 1);
  std::vector<std::string> names;
  for (uint16_t row = 0; row < 2; row++) {
    // Subscripts count from 0: the row picks the name, and the only column is 0.
    uint16_t subs[2] = {row, 0};
    ValueRecord element{};
    val_array_get(&result, subs, &element);
    names.push_back(from_pstr(val_text(&element)));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Beta"}));
  val_clear(&result);
  script_list_symbols(&result, pstr_temp("/opt/scripts/lib.vsc"), 0);
  ASSERT_EQ(result.tag, VAL_ARRAY);
  EXPECT_EQ(result.array.extent[0], 1);
  val_clear(&result);

  // An unknown title gives error 60, while a script that is found but has no code gives 130.
  // Neither case returns an empty array.
  script_list_symbols(&result, pstr_temp("nothing"), 1);
  EXPECT_EQ(result.tag, VAL_ERROR);
  EXPECT_EQ(result.error, 60);
  ScriptObject *empty = new_test_script(sample_code(false), 10, "Empty");
  mem_free_and_null(&empty->code);
  empty->code_length = 0;
  script_list_push(empty);
  script_list_symbols(&result, pstr_temp("empty"), 1);
  EXPECT_EQ(result.error, 130);
  ScriptObject *running = vm_script;
  // The running script is global state, so it is changed for this one call and put back at once.
  vm_script = s;
  script_list_symbols(&result, pstr_temp(""), 1);
  EXPECT_EQ(result.tag, VAL_ARRAY);
  vm_script = running;
  val_clear(&result);
}

TEST_F(ScriptObjectTest, CompiledExpressionIsFreedWhole) {
  ScriptObject *expression = new_test_script(sample_code(false), 10);
  expression->globals_init_offset = 0;
  expression->global_count = 0;
  ASSERT_EQ(script_link(expression), 1);
  compiled_expr_free(&expression);
  EXPECT_EQ(expression, nullptr);
  // The first call left a null pointer, and freeing that again must do nothing.
  compiled_expr_free(&expression);
}

TEST_F(ScriptObjectTest, ReleaseClearsExternSlotsOfRunningScripts) {
  ScriptObject *target = new_test_script(sample_code(false), 10, "Target");
  ScriptObject *caller = new_test_script(sample_code(false), 10, "Caller");
  caller->globals_init_offset = 0;
  target->globals_init_offset = 0;
  ASSERT_EQ(script_link(caller), 1);
  caller->externs[0].script = target;
  // This hand-made frame makes caller count as running. Release looks through the frames of
  // running scripts and clears extern slots that point at the script being freed; otherwise the
  // caller's next use of the slot would reach freed memory.
  ScriptCallFrame frame{nullptr, caller, nullptr, 0, SCRIPT_FRAME_OWN_RUN};
  ScriptCallFrame *saved = script_call_frames;
  script_call_frames = &frame;
  script_release(&target);
  // The frame is a local variable, so the global must stop pointing at it before the test returns.
  script_call_frames = saved;
  EXPECT_EQ(caller->externs[0].script, nullptr);
  script_release(&caller);
}

}  // namespace

namespace {

TEST_F(ScriptObjectTest, DocumentFunctionLearnsScriptProcedure) {
  ScriptObject *module = new_test_script(sample_code(false), 10, "Mod");
  module->globals_init_offset = 0;
  script_list_push(module);
  ASSERT_EQ(script_link(module), 1);
  WorksheetDocument *document = nullptr;
  ASSERT_EQ(new_test_document("Sheet", 1, &document), 1);
  // Kind 1 (a procedure), count not known yet, no attributes, the name.
  std::vector<uint8_t> descriptor = {7, 1, 0xFF, 0};
  push_text(&descriptor, "beta");
  ASSERT_EQ(doc_register_external_function(document, pstr_temp("Mod"), descriptor.data()), 1);
  const LenString *stored = doc_external_descriptor(document, doc_current_external);
  EXPECT_EQ(stored[2], 2);     // Beta's parameter count
  EXPECT_EQ(stored[3], 0x10);  // and its attribute byte
  doc_free(document, 1);
}

TEST_F(ScriptObjectTest, LoadIntoSlotReplacesOnlyOnSuccess) {
  ScriptObject *held = new_test_script(sample_code(false), 10);
  // This is the use that the slot holds; a successful load drops it and so frees the script.
  held->use_count = 1;
  ScriptObject *slot = held;
  const uint32_t options = SCRIPT_LOAD_NO_NAME | SCRIPT_LOAD_TAKE_USE | SCRIPT_LOAD_NO_COMPILE;
  // A null name without SCRIPT_LOAD_NO_NAME is refused. The slot must keep its old script then, so
  // the new one has to be loaded before the old one is let go.
  EXPECT_EQ(script_load_into_slot(nullptr, SCRIPT_LOAD_TAKE_USE, "x", nullptr, &slot, 10, 0), 0);
  EXPECT_EQ(pending(), ERR_SCRIPT_EMPTY_NAME);
  EXPECT_EQ(slot, held);
  // SCRIPT_LOAD_NO_COMPILE keeps the text as source only, so it need not be a valid script. The
  // use taken here belongs to the slot and is dropped by the release below.
  ASSERT_EQ(script_load_into_slot(nullptr, options, "x", nullptr, &slot, 10, 0), 1);
  EXPECT_NE(slot, held);  // the held script was released (the sanitizer sees it freed)
  EXPECT_STREQ(slot->source, "x");
  script_release(&slot);
}

}  // namespace
