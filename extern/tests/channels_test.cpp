// Named channels on real files, pipes and TCP peers (socat on 127.0.0.1):
// opening under names, reading lines and blocks, writing, the channel list,
// the channel statement's operations, and line counts of files.
#include "extern/channels.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "extern/tests/net_peers.h"
#include "foundation/stream.h"
#include "foundation/tests/stream_test_util.h"
#include "foundation/value.h"
#include "script/run_script.h"
#include "sheet/tests/model_fixture.h"
#include "shell/tests/command_block.h"
#include "testsupport/x_session.h"

namespace {

using stream_test::P;
using stream_test::read_file;
using stream_test::str;
using stream_test::write_file;

// Drives one global list of channels by three routes: direct calls with length-prefixed names,
// hand-built blocks passed to channel_command, and script text run by a derived fixture. The
// direct calls answer with a status or a negative code, while the statement routes answer 1 or 0
// and leave a positive code in pending_error. That code stays until it is cleared, so the tests
// reset it between expected failures. The socket tests add socat as the other end and wait on
// ports or descriptors before they go on.
struct Block : CommandBlock<Block> {};

class Channels : public stream_test::StreamEnv {
 protected:
  void TearDown() override {
    // The list outlives a test object, so a channel left open would make its name taken, or the
    // list not empty, for the next test.
    channel_close_all();
    StreamEnv::TearDown();
  }
  // Mode 0 gives a channel that refuses writes, and kind 0 a plain file. The nullptr is the place
  // where socket channels pass their port.
  int open_file(const std::string &name, const std::string &channel, int mode = 0, int kind = 0) {
    return channel_open(P(path(name)), P(channel), nullptr, mode, kind);
  }
  // The last argument 1 of channel_read asks for a line, so length is only an output here. It must
  // agree with the length byte in front of the text, which can hold at most 255, so a longer line
  // takes several calls.
  std::string read_line(const std::string &channel, int *status = nullptr) {
    LenString buffer[PSTR_MAX_LEN + 2];
    int32_t length = 0;
    const int s = channel_read(P(channel), buffer, &length, 1);
    if (status != nullptr) *status = s;
    EXPECT_EQ(length, buffer[0]);
    return str(buffer);
  }
  // The first byte of a block picks the operation: in these tests 0 opens, 1 closes or seeks, 3
  // writes, 4 works on the file system and 5 runs a command.
  int command(const Block &block) { return channel_command(block.bytes.data()); }
};

TEST_F(Channels, NamesAreUniqueIgnoringCase) {
  write_file(path("a.txt"), "x");
  ASSERT_EQ(open_file("a.txt", "In"), IO_OK);
  EXPECT_EQ(open_file("a.txt", "IN"), CHANNEL_NAME_TAKEN);
  // A third spelling still finds the first channel, and nothing follows it, so the refused open
  // added no entry.
  EXPECT_EQ(channel_find(P("in")), channel_list_head);
  EXPECT_EQ(channel_list_head->next, nullptr);
}

TEST_F(Channels, CreatingAnExistingFileFailsAndLeavesNoChannel) {
  write_file(path("old"), "keep");
  // CHANNEL_NEW_FILE must refuse an existing path before touching it: the old content survives and
  // no channel is listed.
  EXPECT_EQ(open_file("old", "n", STREAM_MODE_UPDATE, CHANNEL_NEW_FILE), CHANNEL_FILE_EXISTS);
  EXPECT_EQ(channel_list_head, nullptr);
  EXPECT_EQ(read_file(path("old")), "keep");
  ASSERT_EQ(open_file("new", "n", STREAM_MODE_UPDATE, CHANNEL_NEW_FILE), IO_OK);
  // The final 1 adds a line end to the text; with 0 the bytes go out as they stand.
  EXPECT_EQ(channel_write(P("n"), P("line"), 1), IO_OK);
  channel_close(P("n"));
  EXPECT_EQ(read_file(path("new")), "line\n");
}

TEST_F(Channels, LinesComeWithoutTheirEndsAndLongLinesInPieces) {
  // CR LF, LF and CR alone each end a line. The 300 letters exceed the 255 of one string, so they
  // come as 255 and then 45, and the CR LF behind them goes with the second piece instead of
  // yielding an empty line.
  write_file(path("t"), "one\r\ntwo\nthree\r" + std::string(300, 'x') + "\r\nlast");
  ASSERT_EQ(open_file("t", "t"), IO_OK);
  EXPECT_EQ(read_line("t"), "one");
  EXPECT_EQ(read_line("t"), "two");
  EXPECT_EQ(read_line("t"), "three");
  EXPECT_EQ(read_line("t"), std::string(255, 'x'));
  EXPECT_EQ(read_line("t"), std::string(45, 'x'));
  EXPECT_EQ(read_line("t"), "last");
  int status = -1;
  // At the end of the file a line read still succeeds and gives an empty string, so IO_OK alone
  // does not tell the end from a blank line.
  EXPECT_EQ(read_line("t", &status), "");
  EXPECT_EQ(status, IO_OK);
}

TEST_F(Channels, BlocksPositionsSizesAndTheWrittenFlag) {
  // The explicit length 7 keeps the zero byte, which would otherwise end the string after "ab".
  write_file(path("b"), std::string("ab\0cdef", 7));
  ASSERT_EQ(open_file("b", "b", STREAM_MODE_UPDATE), IO_OK);
  LenString buffer[PSTR_MAX_LEN + 2];
  // For a block read length goes in as the number of bytes wanted. Four bytes take a, b, the zero
  // byte and c, and leave the position at 4.
  int32_t length = 4;
  EXPECT_EQ(channel_read(P("b"), buffer, &length, 0), IO_OK);
  EXPECT_EQ(str(buffer), std::string("ab\0c", 4));
  EXPECT_EQ(channel_position(P("b")), 4);
  // The flag starts at 1 so that the 0 checked below must come from the call.
  int32_t size = 0, written = 1;
  EXPECT_EQ(channel_size(P("b"), &size), IO_OK);
  EXPECT_EQ(size, 7);
  // Asking for the size must leave the position where the last read put it.
  EXPECT_EQ(channel_position(P("b")), 4);
  EXPECT_EQ(channel_written(P("b"), &written), IO_OK);
  EXPECT_EQ(written, 0);
  EXPECT_EQ(channel_seek(P("b"), 1), IO_OK);
  // The position is the return value itself, so failure shows as a negative number; channel_size
  // hands its result out through a pointer and returns a status.
  EXPECT_EQ(channel_position(P("nothing")), -4311);
  EXPECT_EQ(channel_size(P("nothing"), &size), CHANNEL_NOT_FOUND);
}

TEST_F(Channels, WritingNeedsAWritableChannel) {
  write_file(path("r"), "x");
  ASSERT_EQ(open_file("r", "r"), IO_OK);
  EXPECT_EQ(channel_write(P("r"), P("y"), 1), CHANNEL_NOT_WRITABLE);
  EXPECT_EQ(channel_write(P("none"), P("y"), 1), CHANNEL_NOT_FOUND);
  channel_close(P("none"));  // nothing happens
  // Direct calls report only through their return value, so neither the failed writes nor the
  // close of an unknown name may leave a code behind.
  EXPECT_EQ(pending_error.pending_code, 0);
}

TEST_F(Channels, TheListHasARowPerChannelNewestFirst) {
  write_file(path("f"), "x");
  ASSERT_EQ(open_file("f", "first"), IO_OK);
  // The same file may be open twice at once; only the channel names have to differ.
  ASSERT_EQ(open_file("f", "second", STREAM_MODE_APPEND), IO_OK);
  ASSERT_EQ(channel_open(P("cat"), P("third"), nullptr, STREAM_MODE_UPDATE, CHANNEL_PIPE), IO_OK);
  ValueRecord list{};
  ASSERT_EQ(channel_list(&list), 1);
  ASSERT_EQ(list.array.dims, 2);
  EXPECT_EQ(list.array.extent[0], 3);
  EXPECT_EQ(list.array.extent[1], 4);
  // The columns are channel name, base name or PIPE, full path or command, and access. A nullptr
  // stands for the path of "f", which is known only at run time.
  const char *expected[3][4] = {{"third", "PIPE", "cat", "PIPE WRITE"},
                                {"second", "f", nullptr, "WRITE"},
                                {"first", "f", nullptr, "READ"}};
  for (uint16_t row = 0; row < 3; row++) {
    for (uint16_t column = 0; column < 4; column++) {
      const uint16_t subs[2] = {row, column};
      ValueRecord element{};
      ASSERT_EQ(val_array_get(&list, subs, &element), 1);
      const std::string text = str(val_text(&element));
      const std::string want = expected[row][column] ? expected[row][column] : path("f");
      EXPECT_EQ(text, want) << row << " " << column;
    }
  }
  // The list was built into the test's own record, so the test releases its array.
  val_free_array_if_owned(&list);
}

TEST_F(Channels, PipesReadAndWriteShellCommands) {
  // The shell receives a backslash and an n, which printf itself turns into a line end.
  ASSERT_EQ(channel_open(P("printf 'a\\nb\\n'"), P("p"), nullptr, 0, CHANNEL_PIPE), IO_OK);
  EXPECT_EQ(read_line("p"), "a");
  EXPECT_EQ(read_line("p"), "b");
  const std::string out = path("out");
  ASSERT_EQ(channel_open(P("cat > " + out), P("w"), nullptr, 1, CHANNEL_PIPE), IO_OK);
  EXPECT_EQ(channel_write(P("w"), P("z"), 0), IO_OK);
  // Closing has to wait for the command to end, or cat might not have written its output when the
  // file is read.
  channel_close(P("w"));
  EXPECT_EQ(read_file(out), "z");
}

TEST_F(Channels, LineCounts) {
  struct Case {
    const char *text;
    // Line ends are counted, not lines: text after the last end adds nothing, so "one line" gives
    // 0 and "a\rb\nc\r\nd" gives 3.
    int lines;
  } cases[] = {{"", 0}, {"one line", 0}, {"a\r\nb\r\n", 2}, {"a\rb\nc\r\nd", 3}, {"\n\n\r\r", 4}};
  for (const Case &c : cases) {
    write_file(path("c"), c.text);
    EXPECT_EQ(count_file_lines(P(path("c"))), c.lines) << c.text;
  }
  // The CR is byte 1024 and its LF byte 1025, so a reader using blocks of 1024 bytes sees the pair
  // split. It must still count once: 1 + 2000 = 2001.
  write_file(path("long"), std::string(1023, 'x') + "\r\n" + std::string(2000, '\n'));
  EXPECT_EQ(count_file_lines(P(path("long"))), 2001);
  EXPECT_EQ(count_file_lines(P(path("missing"))), -4305);
}

TEST_F(Channels, BareNamesLieInTheCurrentDirectory) {
  const LenString *placed = channel_default_dir(P("bare"));
  EXPECT_EQ(str(placed), str(current_dir_pstr()) + "/bare");
  EXPECT_EQ(str(channel_default_dir(P("/x/y"))), "/x/y");
  // An empty name stays empty and does not turn into the directory itself.
  EXPECT_EQ(str(channel_default_dir(P(""))), "");
}

TEST_F(Channels, TheStatementOpensWritesAndReportsStatuses) {
  const std::string file = path("s.txt");
  EXPECT_EQ(command(Block().byte(0).byte(4).text(file.c_str()).text("s")), 1);
  EXPECT_EQ(command(Block().byte(3).byte(0).text("hello").text("s")), 1);
  EXPECT_EQ(command(Block().byte(3).byte(1).text("raw").text("s")), 1);
  // Seeking back to 0 lets the same channel read what it has just written.
  EXPECT_EQ(command(Block().byte(1).byte(1).text("s").number(0)), 1);
  EXPECT_EQ(read_line("s"), "hello");
  EXPECT_EQ(command(Block().byte(1).byte(0).text("s")), 1);
  EXPECT_EQ(read_file(file), "hello\nraw");
  // The close above freed the name "s", so this refusal comes from the file, which exists by now.
  EXPECT_EQ(command(Block().byte(0).byte(4).text(file.c_str()).text("s")), 0);
  EXPECT_EQ(pending_error.pending_code, 4313);
  pending_error = PendingError{};
  EXPECT_EQ(command(Block().byte(1).byte(1).text("gone").number(3)), 0);
  EXPECT_EQ(pending_error.pending_code, 4311);
  pending_error = PendingError{};
  EXPECT_EQ(command(Block().byte(2)), 0);  // no such operation: nothing reported
  EXPECT_EQ(command(Block().byte(8)), 0);
  EXPECT_EQ(pending_error.pending_code, 0);
  EXPECT_EQ(command(Block().byte(0).byte(9)), 1);
}

TEST_F(Channels, TheStatementRunsFileSystemOperationsAndCommands) {
  const std::string sub = path("sub");
  // Under operation 4 the second byte picks the action: 1 makes a directory, 2 removes one and 3
  // deletes a file.
  EXPECT_EQ(command(Block().byte(4).byte(1).text(sub.c_str())), 1);
  struct stat st {};
  EXPECT_EQ(stat(sub.c_str(), &st), 0);
  EXPECT_EQ(command(Block().byte(4).byte(2).text(sub.c_str())), 1);
  EXPECT_NE(stat(sub.c_str(), &st), 0);
  write_file(path("gone"), "x");
  EXPECT_EQ(command(Block().byte(4).byte(3).text(path("gone").c_str())), 1);
  EXPECT_EQ(command(Block().byte(4).byte(3).text(path("gone").c_str())), 0);
  EXPECT_EQ(pending_error.pending_code, 4302);
  pending_error = PendingError{};
  // The exit status of the command decides the result, so it has to be known before the statement
  // returns: true gives 1, false gives 0 and a code.
  EXPECT_EQ(command(Block().byte(5).text("true").byte(1)), 1);
  EXPECT_EQ(command(Block().byte(5).text("false").byte(1)), 0);
  EXPECT_EQ(pending_error.pending_code, 4305);
}

// The statement as scripts write it.
class ChannelStatements : public Channels {
 protected:
  // Script text can use the statement only once the commands are loaded; this is done once for the
  // suite, while channels are still closed after each test.
  static void SetUpTestSuite() { ASSERT_EQ(load_built_commands(), 1); }
  static void TearDownTestSuite() { cmdfile_unload(); }
  static int run(const std::string &line) { return run_script_text(line.c_str()); }
};

TEST_F(ChannelStatements, ScriptsOpenWriteSeekReadAndClose) {
  const std::string file = path("st.txt");
  ASSERT_EQ(run("CHANNEL OPEN NEW \"" + file + "\" AS \"c\""), 1);
  EXPECT_EQ(run("CHANNEL WRITE \"abc\" TO \"c\""), 1);
  EXPECT_EQ(run("CHANNEL WRITE BYTES \"de\" TO \"c\""), 1);
  EXPECT_EQ(run("CHANNEL SEEK \"c\" TO 0"), 1);
  EXPECT_EQ(read_line("c"), "abc");
  EXPECT_EQ(run("CHANNEL CLOSE \"c\""), 1);
  EXPECT_EQ(read_file(file), "abc\nde");
  ASSERT_EQ(run("CHANNEL OPEN \"" + file + "\" AS \"r\""), 1);
  EXPECT_EQ(run("CHANNEL WRITE \"x\" TO \"r\""), 0);
  EXPECT_EQ(pending_error.pending_code, 4310);
  pending_error = PendingError{};
  // "R" clashes with the open channel "r", so the name decides the code here: 4312, not the 4310
  // of a write to a read-only channel.
  EXPECT_EQ(run("CHANNEL OPEN APPEND \"" + file + "\" AS \"R\""), 0);
  EXPECT_EQ(pending_error.pending_code, 4312);
  pending_error = PendingError{};
  EXPECT_EQ(run("CHANNEL BROWSER \"rn\""), 1);
  EXPECT_EQ(run("CHANNEL BROWSER \"RN\""), 1);
}

// socat peers on 127.0.0.1: an echo server, and a client of our listener.
class SocketChannels : public Channels {};

TEST_F(SocketChannels, AnEchoPeerAnswersTheLinesWritten) {
  const int port = net_peers::free_port();
  net_peers::Peer echo;
  // The fork option keeps socat listening after the probe below has connected and gone; without it
  // the probe would use up the only connection.
  ASSERT_TRUE(echo.start(
      {"socat", "TCP4-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork", "PIPE"},
      false));
  const int probe = net_peers::connect_within(port, 10000);  // listening now
  ASSERT_GE(probe, 0);
  close(probe);
  ASSERT_EQ(channel_open(P("127.0.0.1"), P("net"), P(std::to_string(port)), 1, CHANNEL_SOCKET),
            IO_OK);
  EXPECT_EQ(str(channel_list_head->stream.base_name), "SOCKET");
  EXPECT_EQ(channel_write(P("net"), P("ping"), 1), IO_OK);
  EXPECT_EQ(read_line("net"), "ping");
}

// The event loop watches the socket: the event is posted (here to no event
// of that name, which reports error 1452) once, not again until watched
// again.
TEST_F(SocketChannels, AWatchFiresOnce) {
  // The watch is served by the event loop, which needs a display, so without one the test is
  // skipped and does not fail.
  if (event_display() == nullptr) GTEST_SKIP() << "no X server";
  const int port = net_peers::free_port();
  net_peers::Peer echo;
  ASSERT_TRUE(echo.start(
      {"socat", "TCP4-LISTEN:" + std::to_string(port) + ",bind=127.0.0.1,reuseaddr,fork", "PIPE"},
      false));
  const int probe = net_peers::connect_within(port, 10000);
  ASSERT_GE(probe, 0);
  close(probe);
  ASSERT_EQ(channel_open(P("127.0.0.1"), P("net"), P(std::to_string(port)), 1, CHANNEL_SOCKET),
            IO_OK);
  ASSERT_EQ(channel_watch(P("arrived"), P("net"), 0), IO_OK);
  EXPECT_EQ(channel_write(P("net"), P("one"), 1), IO_OK);
  EXPECT_TRUE(run_until([] { return pending_error.pending_code == 1452; }, 10000));
  pending_error = PendingError{};
  // Neither echoed line is read, so data keeps waiting in the socket; with the watch spent, the
  // event loop must still post nothing.
  EXPECT_EQ(channel_write(P("net"), P("two"), 1), IO_OK);
  EXPECT_FALSE(run_until([] { return pending_error.pending_code != 0; }, 300));
  EXPECT_EQ(channel_watch(P("arrived"), P("net"), 0), IO_OK);  // data is waiting already
  EXPECT_TRUE(run_until([] { return pending_error.pending_code == 1452; }, 10000));
  pending_error = PendingError{};
  EXPECT_EQ(channel_watch(nullptr, P("net"), 1), IO_OK);
  EXPECT_EQ(channel_watch(nullptr, P("gone"), 1), CHANNEL_NOT_FOUND);
}

TEST_F(SocketChannels, UnknownHostsAndRefusedConnections) {
  // The top-level name "invalid" is reserved and never resolves, so the lookup fails before any
  // connection; its status differs from that of a refused one.
  EXPECT_EQ(channel_open(P("no-such-host.invalid"), P("h"), P("80"), 1, CHANNEL_SOCKET), 14);
  EXPECT_EQ(channel_open(P("127.0.0.1"), P("h"), P(std::to_string(net_peers::free_port())), 1,
                         CHANNEL_SOCKET),
            IO_ERROR);
  EXPECT_EQ(channel_list_head, nullptr);
}

TEST_F(SocketChannels, ListeningChannelsAcceptConnections) {
  const int port = net_peers::free_port();
  ASSERT_EQ(channel_listen(P("server"), P(std::to_string(port)), 4), IO_OK);
  // Accepting must return at once when nobody is waiting; a blocking call would hang here, as the
  // client starts only later.
  EXPECT_EQ(channel_accept(P("server"), P("peer")), IO_ERROR);  // none pending
  EXPECT_EQ(channel_accept(P("nobody"), P("peer")), CHANNEL_NOT_FOUND);
  net_peers::Peer client;
  ASSERT_TRUE(client.start(
      {"socat", "-u", "SYSTEM:echo hi", "TCP4:127.0.0.1:" + std::to_string(port)}, false));
  int status = IO_ERROR;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (status != IO_OK && std::chrono::steady_clock::now() < deadline) {
    // A listening socket turns readable when a connection is pending. Polling in steps of 100 ms
    // lets the loop check its deadline in between.
    pollfd p{channel_find(P("server"))->stream.descriptor, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) status = channel_accept(P("server"), P("peer"));
  }
  ASSERT_EQ(status, IO_OK);
  // The only client has been accepted already, so getting this status and not IO_ERROR shows that
  // the name is checked before the connection.
  EXPECT_EQ(channel_accept(P("server"), P("PEER")), CHANNEL_NAME_TAKEN);
  // A connection can be accepted before its data arrives, so the test waits for the line before
  // reading it.
  pollfd p{channel_find(P("peer"))->stream.descriptor, POLLIN, 0};
  ASSERT_EQ(poll(&p, 1, 10000), 1);
  EXPECT_EQ(read_line("peer"), "hi");
}

}  // namespace
