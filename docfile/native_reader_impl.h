// What the native reader's files share among themselves: the byte
// helpers that check lengths against the file, the skipping of bodies,
// the linked-document sections, the end record and the work after the
// record loop. Nothing outside docfile/ includes this.
#ifndef VORLA_DOCFILE_NATIVE_READER_IMPL_H
#define VORLA_DOCFILE_NATIVE_READER_IMPL_H

#include <cstdint>

#include "docfile/native_reader.h"

struct CellSlot;
struct SheetRecord;
struct StreamRecord;
struct WorksheetDocument;

// Bytes

// Names the stream whose bytes native_bytes_left counts (null: the
// current document's).
void native_bytes_begin(StreamRecord *stream);
// The bytes of the file being read that are still to come: what the
// input window holds unread and what the stream has not delivered yet.
int64_t native_bytes_left();
// Skips a record body of `length` bytes. 1, or 0 when the file ends first.
int native_skip_body(uint32_t length);
// Reads a little-endian 16-bit body word. 1, or 0 when the file ends.
int native_read_u16(uint16_t *out);

// Sheets

// The sheet record at the state's sheet position in the target
// document, or null when the position names no sheet.
SheetRecord *native_state_sheet(const NativeReadState *state);
// Version 10: moves the sheet position past every sheet whose index entry
// is marked untouched ("absent"); 0 when no sheet is left.
int native_skip_absent_sheets(NativeReadState *state);

// Records the loop handles itself

// Record 254: the index word names a link of the main document with a
// name; a new document is made for it and the following records go into
// it. 1, or 0 when the link is unusable or memory is short.
int native_begin_linked_section(NativeReadState *state, const RecordHeader *header);
// Record 4095: appends the runtime module when asked, clears the
// runtime-document mark and skips the body. 1 or 0.
int native_read_end_record(NativeReadState *state, const RecordHeader *header);

// Cells

// A number in a picture format whose style has no picture takes the
// general format, as it shows and saves.
void native_drop_missing_picture(const WorksheetDocument *document, CellSlot *slot);

// After the loop

// Recovery mode after a failed read whose highest type passed 11: drops
// what is incomplete and asks whether to go on. The new result.
int native_recover_partial(NativeReadState *state);

// Objects

// Forgets the group stack of the drawing-object reader (at the start and
// the end of every read).
void native_objects_read_reset();

#endif
