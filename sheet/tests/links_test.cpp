/*
 * Exercises a document's link and referrer tables, its external-function tables and the list of
 * linked documents worked out from the links. Tests open documents by name, register entries, and
 * then read the tables straight from the WorksheetDocument record. The registering calls return
 * only success or failure and leave the slot in a global, doc_current_link or
 * doc_current_external, which must be read before the next such call. Links bind to open documents
 * when they are added; names that match nothing stay unbound until a resolve call. The closure
 * tests also depend on current_document, from which the list starts.
 */
#include "sheet/links.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formula/realtime_functions.h"
#include "foundation/value.h"
#include "sheet/tests/formula_doc_fixture.h"

namespace {

class LinksTest : public FormulaDocTest {
 protected:
  // The result is the slot, whether the link was found or newly made. It is read only on success,
  // and doc_add_referrer writes the same global, so a later call of either kind replaces it.
  int add_link(WorksheetDocument *d, const std::string &name) {
    LenString buf[257];
    return doc_find_or_add_link(d, pstr(name, buf)) ? doc_current_link : -1;
  }

  // Registers `name` of `module` with descriptor kind `kind` and, for kinds
  // other than 0, the 16-bit field `field`; the entry's index or -1.
  static int add_function(WorksheetDocument *d, const std::string &module, int kind,
                          const std::string &name, int field = 0x00FF) {
    // A descriptor is a length-prefixed string: kind, then the field if the kind has one, then the
    // name. EXTERNAL_PROCEDURE with field 0x4102 and name "f" becomes length 4, the kind, 0x02,
    // 0x41, 'f'.
    LenString descriptor[257], module_name[257];
    Bytes bytes{static_cast<uint8_t>(kind)};
    // Bit 7 is masked off, so a kind with that bit set is laid out like the plain kind.
    if ((kind & 0x7F) != EXTERNAL_GLOBAL) {
      // Low byte first; this is the byte the id comparison looks at.
      bytes.push_back(static_cast<uint8_t>(field));
      bytes.push_back(static_cast<uint8_t>(field >> 8));
    }
    bytes.insert(bytes.end(), name.begin(), name.end());
    to_pstr(std::string(bytes.begin(), bytes.end()), descriptor);
    return doc_register_external_function(d, to_pstr(module, module_name), descriptor)
               ? doc_current_external
               : -1;
  }

  // The rows (name, path) of the linked-documents list of the current
  // document.
  static std::set<std::pair<std::string, std::string>> closure() {
    ValueRecord v{};
    doc_link_closure_list(&v);
    std::set<std::pair<std::string, std::string>> rows;
    EXPECT_EQ(v.tag, VAL_ARRAY);
    // An ASSERT cannot be used in a function that returns a value, so this return keeps the array
    // members from being read when the value is an error.
    if (v.tag != VAL_ARRAY) return rows;
    EXPECT_EQ(v.array.dims, 2);
    EXPECT_EQ(v.array.extent[1], 2);
    for (uint16_t r = 0; r < v.array.extent[0]; r++) {
      std::string cells[2];
      for (uint16_t c = 0; c < 2; c++) {
        // Subscripts run row first, then column: column 0 is the name, column 1 the path.
        uint16_t subs[2] = {r, c};
        ValueRecord e{};
        val_array_get(&v, subs, &e);
        cells[c] = from_pstr(val_text(&e));
      }
      rows.insert({cells[0], cells[1]});
    }
    // The set merges equal rows, so it is smaller than the row count if a row was listed twice.
    EXPECT_EQ(rows.size(), v.array.extent[0]);  // no document twice
    val_clear(&v);
    return rows;
  }
};

// Link tables ------------------------------------------------------------------

TEST_F(LinksTest, ALinkBindsToTheOpenDocumentOfItsNameOrPath) {
  WorksheetDocument *data = open_document("DATA");
  WorksheetDocument *full = open_document("report.vpd", 1, "/home/u/report.vpd");
  WorksheetDocument *book = open_document("Book");
  // "data" matches DATA through its name, while the next link matches only through the document's
  // path.
  EXPECT_EQ(add_link(book, "data"), 0);
  EXPECT_EQ(book->links[0].document, data);
  EXPECT_EQ(add_link(book, "/home/u/report.vpd"), 1);
  EXPECT_EQ(book->links[1].document, full);
  EXPECT_EQ(add_link(book, "Elsewhere"), 2);
  // A name without an open document still takes a slot; only its document pointer stays null.
  EXPECT_EQ(book->links[2].document, nullptr);
  // Found again ignoring case; the shared index follows.
  EXPECT_EQ(add_link(book, "elsewhere"), 2);
  // Going back from slot 2 to slot 0 shows that a hit sets the shared index too, not only a new
  // entry.
  EXPECT_EQ(add_link(book, "Data"), 0);
  EXPECT_EQ(book->link_count, 3);
  // The spelling of the first registration is kept; the later "elsewhere" did not replace it.
  EXPECT_EQ(from_pstr(book->links[2].name), "Elsewhere");
  // A link recorded with its document's full path is found by that path.
  LenString buf[257];
  // No open document supplies this path, so it is set by hand, as a heap copy because buf is
  // reused by later calls.
  book->links[2].path = pstr_dup(pstr("/x/elsewhere.vpd", buf));
  EXPECT_EQ(add_link(book, "/x/elsewhere.vpd"), 2);
  EXPECT_EQ(add_link(book, "/X/elsewhere.vpd"), 3);  // exactly
}

TEST_F(LinksTest, TheLinkTableHoldsAtMost256AndReusesFreeEntries) {
  WorksheetDocument *book = open_document("Book");
  // Fills slots 0 to 255 in order, so name and index agree in the checks below.
  for (int i = 0; i < DOC_LINKS_MAX; i++) ASSERT_EQ(add_link(book, "doc" + std::to_string(i)), i);
  // Starts from an empty error state, so the zero count below speaks for the refused call alone.
  pending_error = PendingError{};
  EXPECT_EQ(add_link(book, "one more"), -1);
  EXPECT_EQ(pending_error.error_count, 0);  // refused without a message
  // A full table still answers for names it holds, because finding needs no new slot.
  EXPECT_EQ(add_link(book, "DOC255"), 255);
  // A free entry (no name) is taken by the next new link.
  mem_free_and_null(&book->links[7].name);
  // The slot is reused without the count changing: link_count is the number of slots in use or
  // freed, so loops over it must expect entries without a name.
  EXPECT_EQ(add_link(book, "one more"), 7);
  EXPECT_EQ(book->link_count, DOC_LINKS_MAX);
}

TEST_F(LinksTest, LinksOfADocumentWithShadowsGetAShadowAndThePath) {
  WorksheetDocument *data = open_document("data.vpd", 2, "/srv/data.vpd");
  WorksheetDocument *book = open_document("Book");
  // Must be set before the link is added, since the shadow and path are expected right after
  // add_link.
  book->shadow_links = 1;
  ASSERT_EQ(add_link(book, "data.vpd"), 0);
  const DocLink &link = book->links[0];
  EXPECT_EQ(link.document, data);
  ASSERT_NE(link.shadow, nullptr);
  EXPECT_EQ(from_pstr(doc_name(link.shadow)), "data.vpd");
  // The shadow has the two sheets the open document was given, not just its name.
  EXPECT_EQ(link.shadow->sheet_count, 2);
  EXPECT_EQ(from_pstr(link.path), "/srv/data.vpd");
  // An unopened document has nothing to copy.
  ASSERT_EQ(add_link(book, "closed"), 1);
  // The link itself is still recorded in slot 1; only the shadow is left null.
  EXPECT_EQ(book->links[1].shadow, nullptr);
}

TEST_F(LinksTest, ReferrersAreFoundByDocument) {
  WorksheetDocument *other = open_document("Other", 1, "/x/Other");
  WorksheetDocument *plain = open_document("Plain");
  WorksheetDocument *book = open_document("Book");
  // Referrers report their slot through doc_current_link as well, although they live in a table of
  // their own.
  ASSERT_EQ(doc_add_referrer(book, other), 1);
  EXPECT_EQ(doc_current_link, 0);
  ASSERT_EQ(doc_add_referrer(book, plain), 1);
  EXPECT_EQ(doc_current_link, 1);
  // Adding a known referrer succeeds and moves the index back to its old slot; the count stays at
  // 2.
  ASSERT_EQ(doc_add_referrer(book, other), 1);
  EXPECT_EQ(doc_current_link, 0);
  EXPECT_EQ(book->referrer_count, 2);
  EXPECT_EQ(from_pstr(book->referrers[0].name), "Other");
  EXPECT_EQ(from_pstr(book->referrers[0].path), "/x/Other");
  EXPECT_EQ(book->referrers[1].path, nullptr);  // the path is the name

  // 256 at most.
  WorksheetDocument *many = loose_document("Many");
  // These records are all alike, with no names set, so only their addresses tell them apart.
  // Getting 256 different slots shows that referrers are matched by document pointer.
  std::vector<WorksheetDocument> referees(DOC_LINKS_MAX);
  for (int i = 0; i < DOC_LINKS_MAX; i++) {
    ASSERT_EQ(doc_add_referrer(many, &referees[i]), 1) << i;
    EXPECT_EQ(doc_current_link, i);
  }
  EXPECT_EQ(doc_add_referrer(many, book), 0);
  // As with links, a full table refuses a new document but still finds an old one.
  EXPECT_EQ(doc_add_referrer(many, &referees[9]), 1);
  EXPECT_EQ(doc_current_link, 9);
}

TEST_F(LinksTest, ResolvingBindsLinksAgainAfterDocumentsOpenAndClose) {
  WorksheetDocument *book = open_document("Book");
  add_link(book, "Later");
  EXPECT_EQ(book->links[0].document, nullptr);
  WorksheetDocument *later = open_document("LATER");
  // The link was added while nothing matched; this call binds it by name, and "Later" matches
  // LATER.
  doc_resolve_links();
  EXPECT_EQ(book->links[0].document, later);
  ASSERT_EQ(doc_add_referrer(book, later), 1);
  close_document(later);  // rebinds every document's links and referrers
  EXPECT_EQ(book->links[0].document, nullptr);
  EXPECT_EQ(book->referrers[0].document, nullptr);
  later = open_document("later");
  // Resolves the referrer table only. Both tables name the reopened document, so the null link
  // below shows that the two are resolved separately.
  doc_resolve_second_links();
  EXPECT_EQ(book->referrers[0].document, later);
  EXPECT_EQ(book->links[0].document, nullptr);  // only the second table
}

TEST_F(LinksTest, ResolvingAlsoBindsTheTablesOfShadowDocuments) {
  WorksheetDocument *book = open_document("Book");
  add_link(book, "Closed");
  WorksheetDocument *shadow = loose_document("Closed");
  // The shadow hangs on a link whose document is not open, so it is reached only by following the
  // link from Book.
  book->links[0].shadow = shadow;
  add_link(shadow, "Target");
  LenString buf[257];
  // doc_add_referrer takes a document, and Target is not open yet, so the one-entry table is built
  // by hand with a name alone.
  shadow->referrers = static_cast<DocLink *>(mem_alloc_zero(sizeof(DocLink)));
  shadow->referrers[0].name = pstr_dup(pstr("target", buf));
  shadow->referrer_count = 1;
  WorksheetDocument *target = open_document("Target");
  // Both tables of the shadow name a document opened after they were made, so one call has to go
  // through Book's links and then through the shadow's own tables.
  doc_resolve_links();
  EXPECT_EQ(shadow->links[0].document, target);
  EXPECT_EQ(shadow->referrers[0].document, target);
  book->links[0].shadow = nullptr;  // the fixture frees it
}

TEST_F(LinksTest, FindByNameTakesTheNameIgnoringCaseOrTheExactPath) {
  WorksheetDocument *a = open_document("Alpha", 1, "/d/alpha.vpd");
  DocLink link{};
  LenString buf[257];
  EXPECT_EQ(doc_find_by_name(pstr("ALPHA", buf), &link), 1);
  EXPECT_EQ(link.document, a);
  EXPECT_EQ(doc_find_by_name(pstr("/d/alpha.vpd", buf), &link), 1);
  EXPECT_EQ(doc_find_by_name(pstr("/D/ALPHA.VPD", buf), &link), 0);
  // The same record held Alpha from the earlier hits, so a failed search must clear the pointer
  // rather than leave it.
  EXPECT_EQ(link.document, nullptr);
}

// The linked-documents list ---------------------------------------------------

TEST_F(LinksTest, TheLinkedDocumentsListFollowsLinksBothWays) {
  WorksheetDocument *a = open_document("A", 1, "/p/A");
  WorksheetDocument *b = open_document("B");
  WorksheetDocument *c = open_document("C");
  open_document("Alone");
  add_link(a, "B");        // A names B
  add_link(c, "b");        // C names B: C joins through B
  add_link(c, "Missing");  // an unopened document C names
  // From A the walk goes forward to B, back from B to C, which names it, and forward again to
  // Missing. Alone has no link either way and is left out.
  current_document = a;
  using Rows = std::set<std::pair<std::string, std::string>>;
  // A document without a separate path shows its name in both columns.
  EXPECT_EQ(closure(), (Rows{{"A", "/p/A"}, {"B", "B"}, {"C", "C"}, {"Missing", "Missing"}}));
  current_document = b;
  // Starting in the middle of the chain reaches the same four documents.
  EXPECT_EQ(closure().size(), 4u);
}

TEST_F(LinksTest, DocumentsNamingTheSameUnopenedDocumentListEachOther) {
  WorksheetDocument *one = open_document("One");
  WorksheetDocument *two = open_document("Two");
  add_link(one, "Shared");
  add_link(two, "SHARED");
  LenString buf[257];
  // Only Two's link gets a path, so the expected row tells which link described the document:
  // One's would have given "Shared" in both columns.
  two->links[0].path = pstr_dup(pstr("/s/Shared", buf));
  // The unopened document is listed once, as the first member in the
  // document list (Two, opened last) names it.
  using Rows = std::set<std::pair<std::string, std::string>>;
  const Rows expected{{"One", "One"}, {"SHARED", "/s/Shared"}, {"Two", "Two"}};
  current_document = one;
  EXPECT_EQ(closure(), expected);
  current_document = two;
  EXPECT_EQ(closure(), expected);
}

TEST_F(LinksTest, TheLinkedDocumentsListNeedsACurrentDocument) {
  ValueRecord v{};
  // No document has been opened here. The failure comes back as an error value in v, not as an
  // empty array.
  doc_link_closure_list(&v);
  EXPECT_EQ(v.tag, VAL_ERROR);
  EXPECT_EQ(v.error, 13);
}

// External functions ------------------------------------------------------------

TEST_F(LinksTest, AFunctionIsRegisteredOncePerModuleWhateverItsCase) {
  WorksheetDocument *book = open_document("Book");
  // An entry is identified by its module, its kind without bit 7 and its name ignoring case; the
  // next calls vary one of these at a time.
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "Calc"), 0);
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "CALC"), 0);
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE | 0x80, "calc"), 0);  // bit 7 ignored
  EXPECT_EQ(add_function(book, "LIB", EXTERNAL_PROCEDURE, "calc"), 1);  // modules compare exactly
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_GLOBAL, "calc"), 2);     // another kind
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_GLOBAL, "Calc"), 2);
  // "Lib" and "LIB" are two modules, and the three entries share them.
  EXPECT_EQ(book->module_count, 2);
  EXPECT_EQ(book->external_count, 3);
  // Stored with the module index in front and bit 7 of the kind cleared.
  const uint8_t *data = book->externals[0].data;
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data[2], EXTERNAL_PROCEDURE);
  // Entry 1 was registered under "LIB", the second module, hence index 1.
  EXPECT_EQ(book->externals[1].data[0], 1);
}

TEST_F(LinksTest, TheIdByteMatchesAnUnknownOrEqualId) {
  WorksheetDocument *book = open_document("Book");
  // The low byte of the field, 0x02, is the id that later calls are compared with; the high byte,
  // 0x41, plays no part in the match.
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "f", 0x4102), 0);
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "F", 0x00FF), 0);  // unknown: any id
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "f", 0x0002), 0);  // same id byte
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "f", 0x0003), 1);  // another id
  // Entry 0 keeps the field of its first registration; the two matching calls, with 0x00FF and
  // 0x0002, did not overwrite it.
  EXPECT_EQ(doc_external_descriptor(book, 0)[2], 2);
  EXPECT_EQ(doc_external_descriptor(book, 0)[3], 0x41);
  // A new entry whose flags nobody knows keeps 0xFF.
  EXPECT_EQ(add_function(book, "Lib", EXTERNAL_PROCEDURE, "g"), 2);
  EXPECT_EQ(doc_external_descriptor(book, 2)[2], EXTERNAL_FLAGS_UNKNOWN);
}

TEST_F(LinksTest, FreeModuleAndFunctionEntriesAreReused) {
  WorksheetDocument *book = open_document("Book");
  add_function(book, "A", EXTERNAL_GLOBAL, "x");
  add_function(book, "B", EXTERNAL_GLOBAL, "y");
  // Function entries name their module by index, so x is freed together with module A; otherwise x
  // would seem to belong to whichever module takes slot 0 next.
  mem_free_and_null(&book->modules[0].name);
  mem_free_and_null(&book->externals[0].data);
  // C takes module slot 0 and z takes function slot 0, so neither table grows.
  EXPECT_EQ(add_function(book, "C", EXTERNAL_GLOBAL, "z"), 0);
  EXPECT_EQ(book->module_count, 2);
  EXPECT_EQ(book->externals[0].data[0], 0);
  EXPECT_EQ(from_pstr(book->modules[0].name), "C");
}

TEST_F(LinksTest, The257thModuleIsRefused) {
  WorksheetDocument *book = open_document("Book");
  for (int i = 0; i < DOC_MODULES_MAX; i++) {
    // Each module gets one function, so module index and function index run in step, and "m7" is
    // entry 7 below.
    ASSERT_GE(add_function(book, "m" + std::to_string(i), EXTERNAL_GLOBAL, "v"), 0) << i;
  }
  EXPECT_EQ(add_function(book, "one more", EXTERNAL_GLOBAL, "v"), -1);
  EXPECT_EQ(add_function(book, "m7", EXTERNAL_GLOBAL, "V"), 7);
}

TEST_F(LinksTest, DescriptorsTooShortForTheirKindAreRefused) {
  WorksheetDocument *book = open_document("Book");
  LenString module[257];
  to_pstr("Lib", module);
  const LenString empty[] = {0};
  // The length 2 covers the kind and one byte, but a procedure needs two field bytes before its
  // name.
  const LenString procedure_without_field[] = {2, EXTERNAL_PROCEDURE, 1};
  EXPECT_EQ(doc_register_external_function(book, module, empty), 0);
  EXPECT_EQ(doc_register_external_function(book, module, procedure_without_field), 0);
  EXPECT_EQ(book->external_count, 0);
}

TEST_F(LinksTest, RealTimeFunctionsAreAddedOnceFromTheTable) {
  // The columns are the id asked for, the type handed back, the name, and a class that selects the
  // descriptor kind: 1 and 2 have kinds of their own, 0 gives EXTERNAL_REALTIME_OTHER. The zero
  // entry ends the table.
  static const RealTimeFunction table[] = {
      {1001, 3, "quote", 1}, {1002, 4, "tick", 2}, {1003, 5, "news", 0}, {0, 0, nullptr, 0}};
  // The table is a global shared by other tests. The checks below use EXPECT, not ASSERT, so a
  // failure still reaches the line that restores it.
  const RealTimeFunction *saved = realtime_functions;
  realtime_functions = table;
  WorksheetDocument *book = open_document("Book");
  // Takes slot 0, so the first real-time function lands in slot 1.
  add_function(book, "Lib", EXTERNAL_PROCEDURE, "quote");  // a procedure of that name is no match
  uint8_t type = 0;
  EXPECT_EQ(doc_register_realtime_function(book, 1001, 0, &type), 1);
  EXPECT_EQ(type, 3);
  EXPECT_EQ(doc_register_realtime_function(book, 1001, 0, &type), 1);
  EXPECT_EQ(doc_register_realtime_function(book, 1002, 0, &type), 2);
  EXPECT_EQ(doc_register_realtime_function(book, 1003, 0, &type), 3);
  // The existing "quote" in slot 1 lies before the start of the search, so a second entry is added
  // at the end.
  EXPECT_EQ(doc_register_realtime_function(book, 1001, 2, &type), 4);  // searched from entry 2
  EXPECT_EQ(doc_register_realtime_function(book, 999, 0, &type), -1);
  const uint8_t *data = book->externals[1].data;
  // One past the last module index stands for no module, as real-time functions belong to none.
  EXPECT_EQ(data[0], book->module_count);  // no module
  // Copies the length byte and the bytes it counts. The 7 is one for the kind, one for the type
  // and five for "quote".
  EXPECT_EQ(Bytes(data + 1, data + 1 + 1 + data[1]),
            (Bytes{7, EXTERNAL_REALTIME_CLASS1, 3, 'q', 'u', 'o', 't', 'e'}));
  EXPECT_EQ(book->externals[2].data[2], EXTERNAL_REALTIME_CLASS2);
  EXPECT_EQ(book->externals[3].data[2], EXTERNAL_REALTIME_OTHER);
  EXPECT_EQ(external_descriptor_header(book->externals[1].data + 1), 3);
  realtime_functions = saved;
}

TEST_F(LinksTest, TextsCompareIgnoringCaseForNBytes) {
  const uint8_t a[] = "Alpha";
  const uint8_t b[] = "aLPHX";
  // The texts differ first at the fifth letter, 'a' against 'X', so four bytes match and five do
  // not. With no bytes to compare they count as equal.
  EXPECT_TRUE(str_equal_nocase_n(a, b, 4));
  EXPECT_FALSE(str_equal_nocase_n(a, b, 5));
  EXPECT_TRUE(str_equal_nocase_n(a, b, 0));
}

}  // namespace
