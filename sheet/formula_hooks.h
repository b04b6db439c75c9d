// What the model asks of the formula layer and the scripts above it:
// registering and unregistering a formula's references, marking cells
// dirty, asking whether a change must go through recalculation and running
// it; compiling a formula or a reference, building a formula's reference
// list, resolving a name and running formula code; running a script text
// or message, releasing a document's script and running a statement's
// command for the formula layer's bytecode machine. The model's hooks
// (docfile/model_hooks.h) install the real table at start-up; until then,
// as in the model's own tests, nothing is registered, a mark only sets the
// cell's own bit, no change needs recalculation, a run has nothing to do,
// nothing compiles and no script or statement runs. Also the application's
// recalculation switches and the document's recalculation words, which the
// model reads.
#ifndef VORLA_SHEET_FORMULA_HOOKS_H
#define VORLA_SHEET_FORMULA_HOOKS_H

#include <cstdint>

#include "sheet/document.h"

struct CellImage;
struct CellSlot;
struct RangeRef;
struct ScriptObject;

struct FormulaHooks {
  // Registration of a formula cell's references just stored at (sheet,
  // row, column), by its slot or its unpacked image, and its undoing
  // before the cell is replaced or erased (deps_register_cell and
  // deps_unregister_cell). The slot may move.
  void (*register_cell)(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                        int column);
  void (*register_cell_at)(WorksheetDocument *document, const CellImage *image, int sheet, int row,
                           int column);
  void (*unregister_cell)(WorksheetDocument *document, CellSlot *slot, int sheet, int row,
                          int column);
  void (*unregister_cell_at)(WorksheetDocument *document, const CellImage *image, int sheet,
                             int row, int column);
  // A name's range counted as a whole, and its undoing (deps_register_range).
  void (*register_range)(WorksheetDocument *document, const RangeRef *range);
  void (*unregister_range)(WorksheetDocument *document, const RangeRef *range);
  // Whether a counted range holds the cell (deps_counted_by_range).
  bool (*counted_by_range)(const WorksheetDocument *document, int sheet, int row, int column);

  // Marks the slot or image dirty and stamps the document as changed
  // (recalc_mark_dirty).
  void (*mark_dirty)(WorksheetDocument *document, CellSlot *slot, int sheet, int row, int column);
  void (*mark_dirty_image)(WorksheetDocument *document, CellImage *image, int sheet, int row,
                           int column);
  // Whether a change of a cell with these link flags and dependency link
  // must go through recalculation (cell_change_needs_recalc), and the part
  // the cell's own links answer (cell_links_need_recalc).
  bool (*change_needs_recalc)(const WorksheetDocument *document, uint16_t link_flags,
                              int32_t dep_link, int sheet, int row, int column);
  bool (*links_need_recalc)(uint16_t link_flags, int32_t dep_link);
  // Whether a range referred to as a whole may hold a cell of the block
  // (recalc_block_covered), and marking a block whose slots the caller
  // marked already (recalc_note_block).
  bool (*block_covered)(const WorksheetDocument *document, int sheet, const SheetBounds &block);
  void (*note_block)(WorksheetDocument *document, int sheet, const SheetBounds &block);
  // 1 when the cell lies in the document's range list, else 0
  // (doc_range_list_contains).
  int (*range_list_contains)(const WorksheetDocument *document, int sheet, int row, int column);
  // Stamps the document and those linked with it as changed at `stamp`
  // (doc_note_change).
  void (*note_change)(WorksheetDocument *document, double stamp, int mark_volatile);

  // One run of the driver (recalculate): 1, or 0 when a step failed.
  int (*recalculate)(int flags);
  // Recalculation after a change made outside in-cell entry
  // (recalc_schedule_auto): the driver's result, or 0 when it did not run.
  int (*schedule_auto)();
  // Recalculates the formula cells of the range once (recalc_range): 1 or 0.
  int (*recalc_range)(const RangeRef *range);
  // Frees what recalculation keeps for the document
  // (recalc_free_document_state).
  void (*free_document_state)(WorksheetDocument *document, int free_it);

  // Compiles one expression, or a reference alone, into the compiler's
  // code buffer: the code's length, or 0 with the compile error recorded
  // (compile_formula_text, compile_operand_text).
  int (*compile_formula)(const char *text);
  int (*compile_operand)(const char *text);
  // Builds the reference list of formula `index`: 1, or 0 with error 21
  // posted (formula_collect_refs); frees it (formula_free_refs).
  int (*collect_refs)(WorksheetDocument *document, unsigned index);
  void (*free_refs)(WorksheetDocument *document, unsigned index);
  // Resolves name `name_index` into *out: 1 with the range, 0 when it
  // gives none (scan_formula_refs).
  int (*scan_name_refs)(RangeRef *out, WorksheetDocument *name_document, int name_index,
                        int mark_links);
  // Runs the formula code at the machine's code position (run_bytecode).
  void (*run_code)();

  // Runs a line of script text (run_script_text): its status.
  int (*run_script_text)(const char *text);
  // Runs message `n` as a script line (run_script_message).
  int16_t (*run_script_message)(int n);
  // Releases the script object in the slot and clears it (script_release).
  void (*release_script)(ScriptObject **slot);
  // Runs a compiled statement's command block for the bytecode machine;
  // its argument decoders read no further than `end`
  // (script_run_statement).
  void (*run_statement)(const uint8_t *command, const uint8_t *end);
};

// The installed table: the quiet one until formula_hooks_install.
extern const FormulaHooks *formula_hooks;
// The entries before start-up installs the real ones.
extern const FormulaHooks formula_quiet_hooks;
// Installs `hooks`, which must outlive every use (a constant table).
void formula_hooks_install(const FormulaHooks *hooks);

// Application switches of recalculation.
struct RecalcSwitches {
  int16_t pending;    // a recalculation has unfinished work
  int16_t suspended;  // non-zero: no recalculation is started
  int16_t automatic;  // the two automatic-recalculation settings
  int16_t automatic_background;
  // Every document keeps the order of its last full sweep, as one that
  // asked for a full recalculation does (a batch run that recalculates
  // what it read).
  int16_t keep_orders;
};

extern RecalcSwitches recalc_switches;

// What the document record keeps for recalculation that the model reads
// and sets: the change flags, whether it needs recalculation and its
// dependency state.
inline int16_t &doc_change_flags(WorksheetDocument *d) { return d->recalc_pending; }
inline int16_t &doc_needs_recalc(WorksheetDocument *d) { return d->recalc_needed; }
inline int16_t &doc_deps_state(WorksheetDocument *d) { return d->recalc_phase; }

// Dependency states of a document, held in its recalc_phase word (the
// worksheet model tests bits 1 and 4 there). Set bits, not a sequence.
enum DepsState : int16_t {
  DEPS_CONSISTENT = 0,
  DEPS_REBUILD = 1,      // every structure must be rebuilt
  DEPS_CLASSES = 2,      // classes must be recomputed before the next pass
  DEPS_NO_MEMORY = 4,    // an operation ran out of memory: rebuild
  DEPS_INTERRUPTED = 8,  // a rebuild's registration walk was broken off
};

#endif
