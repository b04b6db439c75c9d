// The formula functions of channels, files, bundles and externals, called
// through the function table on the interpreter's stack.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "extern/bundle.h"
#include "extern/bundle_write.h"
#include "extern/channels.h"
#include "formula/arg_fetch.h"
#include "formula/bytecode.h"
#include "formula/function_table.h"
#include "formula/value_stack.h"
#include "foundation/mem_fault.h"
#include "foundation/tests/stream_test_util.h"
#include "foundation/value.h"

namespace {

using stream_test::P;
using stream_test::str;
using stream_test::write_file;

// A function's answer.
struct Answer {
  // read fills only the members that belong to the value's tag. The others keep these defaults, so
  // rows is -1 for anything but an array.
  int tag = -1;
  double number = 0;
  int error = 0;
  std::string text;
  int rows = -1, columns = -1;
  std::vector<std::string> cells;  // texts and numbers row by row, as texts
};

// A test names a function by its number; call pushes the arguments, runs the handler from the
// function table as the interpreter would, and returns the result as a plain Answer that no longer
// depends on the stack. Channels stay open between calls, so positions carry over from one call to
// the next until TearDown closes them all.
class ChannelFunctions : public stream_test::StreamEnv {
 protected:
  void TearDown() override {
    channel_close_all();
    StreamEnv::TearDown();
  }
  // app.bundle, finished, with the one entry data.txt of type 3.
  void write_bundle() {
    stream_test::write_file(path("data.txt"), "12345");
    BundleWriter *w = bundle_writer_new();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(create_bundle(w, P(path("app.bundle"))), 0);
    ASSERT_EQ(add_bundle_file(w, P(path("data.txt")), P("data.txt"), 3, 0), 0);
    ASSERT_EQ(finish_bundle(w), 0);
    bundle_writer_free(&w);
  }

  // Calls function `id` with the arguments pushed in order.
  Answer call(int id, std::vector<std::variant<std::string, double>> args) {
    // The room is reserved before vm_sp is saved, because the saved pointer is what the handler's
    // result is measured against.
    EXPECT_EQ(vstack_reserve(8), 1);
    ValueRecord *saved_sp = vm_sp;
    const uint8_t *saved_pc = vm_pc;
    ValueRecord *top = vm_sp;
    for (const auto &a : args) {
      top = vstack_push(top);
      if (const auto *text = std::get_if<std::string>(&a)) {
        val_set_string(top, P(*text));
      } else {
        top->number = std::get<double>(a);
      }
    }
    // The handler gets a cursor into this one-byte code instead of the interpreter's own, so vm_pc
    // must be unchanged afterwards.
    const uint8_t code[1] = {0};
    const uint8_t *cursor = code;
    const int opcode = OP_PAGE239_BASE + id;
    FunctionHandler handler = function_table_handler(opcode);
    EXPECT_NE(handler, nullptr) << id;
    if (handler == nullptr) return {};
    ValueRecord *result = handler(top, &cursor, opcode);
    // The result stands in the first slot above the old top, whatever the number of arguments: it
    // takes the first argument's place, or a new slot when there was none. vm_sp itself must be
    // left as it was.
    EXPECT_EQ(result, saved_sp + 1) << id;
    EXPECT_EQ(vm_sp, saved_sp) << id;
    EXPECT_EQ(vm_pc, saved_pc) << id;
    // The value is copied out before it is released, as its text or cells may go with it. The slot
    // is then cleared so that no released value stays on the stack.
    Answer answer = read(result);
    vm_release_value(result);
    *result = ValueRecord{};
    return answer;
  }

  // An array is flattened row by row, so the cell in row r and column c is cells[r * columns + c].
  // Numbers are cut to whole ones and written as text, which lets one vector hold both kinds.
  static Answer read(ValueRecord *v) {
    Answer a;
    a.tag = v->tag;
    if (v->tag == VAL_NUMBER) a.number = v->number;
    if (v->tag == VAL_ERROR) a.error = v->error;
    if (v->tag == VAL_HEAP_TEXT) a.text = str(val_text(v));
    if (v->tag != VAL_ARRAY) return a;
    a.rows = v->array.extent[0];
    a.columns = v->array.extent[1];
    for (uint16_t r = 0; r < a.rows; r++) {
      for (uint16_t c = 0; c < a.columns; c++) {
        const uint16_t subs[2] = {r, c};
        ValueRecord e{};
        val_array_get(v, subs, &e);
        a.cells.push_back(e.tag == VAL_NUMBER ? std::to_string(static_cast<long>(e.number))
                                              : str(val_text(&e)));
      }
    }
    return a;
  }
};

TEST_F(ChannelFunctions, LineCountsOfFiles) {
  write_file(path("lines"), "a\r\nb\rc\nd");
  // Line ends are counted: "\r\n" is one, and "\r" and "\n" alone are one each, which makes 3. The
  // final "d" has no end and adds nothing.
  EXPECT_EQ(call(156, {path("lines")}).number, 3);
  EXPECT_EQ(call(156, {path("missing")}).error, 4305);
}

TEST_F(ChannelFunctions, ReadingAChannel) {
  write_file(path("in"), std::string(300, 'x') + "\rabcdef");
  ASSERT_EQ(channel_open(P(path("in")), P("in"), nullptr, 0, CHANNEL_FILE), IO_OK);
  // A line is given in pieces of at most 255 bytes. The next read brings the remaining 45 and
  // takes the carriage return with it, which puts the position at 301. The channel's name is found
  // in either case.
  EXPECT_EQ(call(158, {"in"}).text, std::string(255, 'x'));
  EXPECT_EQ(call(158, {"IN"}).text, std::string(45, 'x'));
  EXPECT_EQ(call(157, {"in"}).number, 301);
  EXPECT_EQ(call(159, {"in", 3.0}).text, "abc");
  EXPECT_EQ(call(159, {"in", 0.0}).error, 12);
  EXPECT_EQ(call(159, {"in", 256.0}).error, 12);
  // The three bytes read move the position from 301 to 304; the two refused counts in between move
  // nothing.
  EXPECT_EQ(call(157, {"in"}).number, 304);
  const Answer size = call(192, {"in"});
  EXPECT_EQ(size.tag, VAL_NUMBER) << size.error;
  // 300 bytes of 'x', the carriage return and six letters.
  EXPECT_EQ(size.number, 307);
  EXPECT_EQ(call(190, {"in"}).number, 0);
}

// A block is 1 to 255 bytes: each bound is read, one past it refused.
TEST_F(ChannelFunctions, BlockReadsTakeOneTo255Bytes) {
  write_file(path("blocks"), std::string(600, 'y'));
  ASSERT_EQ(channel_open(P(path("blocks")), P("b"), nullptr, 0, CHANNEL_FILE), IO_OK);
  struct Case {
    double count;
    size_t length;
    int error;
  } const cases[] = {{1, 1, 0}, {255, 255, 0}, {0, 0, 12}, {256, 0, 12}, {-1, 0, 12}};
  for (const Case &c : cases) {
    const Answer block = call(159, {"b", c.count});
    EXPECT_EQ(block.error, c.error) << c.count;
    if (c.error == 0) {
      EXPECT_EQ(block.text, std::string(c.length, 'y')) << c.count;
    }
  }
  // Only the accepted reads count: 1 + 255 = 256.
  EXPECT_EQ(call(157, {"b"}).number, 256);
}

TEST_F(ChannelFunctions, MissingChannelsGiveErrors) {
  for (int id : {157, 158, 190, 192}) EXPECT_EQ(call(id, {"nothing"}).error, 4311) << id;
  EXPECT_EQ(call(159, {"nothing", 5.0}).error, 4311);
  // A name of the greatest length is copied, never terminated in place.
  EXPECT_EQ(call(157, {std::string(255, 'n')}).error, 4311);
}

TEST_F(ChannelFunctions, DirectoriesChannelListsAndSchemes) {
  write_file(path("five"), "12345");
  Answer listing = call(164, {dir});
  ASSERT_EQ(listing.columns, 3);
  bool found = false;
  // Each row has three cells, the name, a kind and the size, so row r starts at r * 3. The order
  // of a directory is not fixed, hence the search.
  for (int r = 0; r < listing.rows; r++)
    found = found || (listing.cells[r * 3] == "five" && listing.cells[r * 3 + 1] == "F" &&
                      listing.cells[r * 3 + 2] == "5");
  EXPECT_TRUE(found);
  EXPECT_EQ(call(164, {path("nowhere")}).error, 21);
  EXPECT_EQ(call(162, {}).text, str(current_dir_pstr()));
  ASSERT_EQ(channel_open(P(path("five")), P("c"), nullptr, 0, CHANNEL_FILE), IO_OK);
  const Answer channels = call(163, {});
  EXPECT_EQ(channels.rows, 1);
  // One row of four cells: the channel's name, the file's name without its directory, the full
  // path and the way it was opened.
  EXPECT_EQ(channels.cells, (std::vector<std::string>{"c", "five", path("five"), "READ"}));
  EXPECT_EQ(call(165, {"http://x/"}).number, 9);
  EXPECT_EQ(call(165, {"plain"}).number, 0);
}

TEST_F(ChannelFunctions, ExternalsAndBundles) {
  // Having nothing to list is no error: the answer is an array of no rows that still has its two
  // columns.
  for (int id : {52, 172}) {
    const Answer none = call(id, {});
    EXPECT_EQ(none.rows, 0) << id;
    EXPECT_EQ(none.columns, 2) << id;
  }
  EXPECT_EQ(call(145, {path("app.bundle")}).error, 4208);
  EXPECT_EQ(call(168, {"library"}).error, 4903);
}

// A bundle that is not open is opened for the listing and closed again.
TEST_F(ChannelFunctions, BundleEntriesOfAClosedBundle) {
  // An ASSERT that fails in write_bundle ends only that helper; the macro makes it end the test as
  // well.
  ASSERT_NO_FATAL_FAILURE(write_bundle());
  const Answer entries = call(145, {path("app.bundle")});
  EXPECT_EQ(entries.rows, 1);
  EXPECT_EQ(entries.cells, (std::vector<std::string>{"data.txt", "3"}));
  EXPECT_EQ(find_bundle(P(path("app.bundle"))), -1);
}

// A listing that runs out of memory gives 4205 (or 21 before it starts),
// never a part of the entries.
TEST_F(ChannelFunctions, ABundleListingOutOfMemorySaysSo) {
  ASSERT_NO_FATAL_FAILURE(write_bundle());
  // Keeping the bundle open spares each call below from opening it, so the failing allocations
  // fall into the listing rather than the opening.
  const int descriptor = open_bundle(P(path("app.bundle")), BUNDLE_LOAD_ALL);
  ASSERT_GT(descriptor, 0);
  bool refused = false;
  // Round nth makes the nth allocation fail. Once nth exceeds the allocations a call makes,
  // nothing fails, and the listing must then be complete.
  for (long nth = 1; nth < 40; nth++) {
    mem_fault_arm(nth, false);
    const Answer entries = call(145, {path("app.bundle")});
    const bool failed = mem_fault_disarm() > 0;
    if (!failed) {
      EXPECT_EQ(entries.cells, (std::vector<std::string>{"data.txt", "3"})) << nth;
      continue;
    }
    EXPECT_TRUE(entries.error == 21 || entries.error == 4205) << nth << " " << entries.error;
    refused = refused || entries.error == 4205;
  }
  // At least one round must have failed inside the listing; otherwise the loop could pass on
  // answers of 21 alone, or with no failure at all.
  EXPECT_TRUE(refused);
  close_bundle(descriptor);
}

}  // namespace
