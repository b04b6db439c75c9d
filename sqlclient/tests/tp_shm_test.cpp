// Associations through a shared-memory server on this host: the stand-in
// publishes one (a rendezvous file of its own, removed at its exit).
#include "sqlclient/assoc/tp_shm.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/sem.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sqlclient/assoc/nvcapi.h"
#include "sqlclient/assoc/nvcns.h"
#include "sqlclient/assoc/nvcpf.h"
#include "sqlclient/assoc/nvcslsqi.h"
#include "sqlclient/assoc/nvcutil.h"
#include "sqlclient/assoc/tp_shm_impl.h"
#include "sqlclient/assoc/tp_socket.h"
#include "sqlclient/tests/assoc_fixture.h"
#include "sqlclient/tests/standin_process.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Addresses here begin with this machine's own name, and tp_shm_format_address is expected to
// produce the same one.
std::string host_name() {
  char host[257];
  gethostname(host, sizeof host);
  return host;
}

// For the server "srv" this is "/tmp/.tlm.srv". Tests use it to read what a server published, to
// plant files of their own and to remove leftovers.
std::string rendezvous_path(const std::string &name) { return "/tmp/.tlm." + name; }

// The words of a rendezvous file: N, then the entries.
std::vector<int32_t> rendezvous_words(const std::string &name) {
  // Words are read in the machine's own byte order. A file that is missing gives an empty vector,
  // and an incomplete word at the end is dropped because its read fails.
  std::ifstream in(rendezvous_path(name), std::ios::binary);
  std::vector<int32_t> words;
  int32_t w;
  while (in.read(reinterpret_cast<char *>(&w), sizeof w)) words.push_back(w);
  return words;
}

// Removes what a server that could not clean up left: its file, its
// segments and its semaphores.
void remove_published(const std::string &name) {
  // The file is read first and unlinked last, as it is the only record here of which segments and
  // semaphores belong to the name.
  std::vector<int32_t> w = rendezvous_words(name);
  // Word 1 is the id of the header segment and word 2 that of the semaphore set. With fewer than
  // 10 words there is no complete entry to go by, and only the file is removed.
  if (w.size() >= 10) {
    void *header = shmat(w[1], nullptr, SHM_RDONLY);
    // shmat reports failure as -1, not as a null pointer. It fails, for instance, when the server
    // has already removed its segment.
    if (header != reinterpret_cast<void *>(-1)) {
      const int32_t *ids = static_cast<const int32_t *>(header);
      // From its third word on, the header lists the ids of further segments up to a negative one.
      // The bound of 130 ends the walk if no negative word turns up.
      for (int i = 2; i < 130 && ids[i] >= 0; ++i) shmctl(ids[i], IPC_RMID, nullptr);
      shmdt(header);
    }
    // A removed segment disappears once its last user detaches, whereas the semaphore set on the
    // next line is gone at once.
    shmctl(w[1], IPC_RMID, nullptr);
    semctl(w[2], 0, IPC_RMID);
  }
  unlink(rendezvous_path(name).c_str());
}

// One association and its control block.
struct Client {
  NvcControl control = {};
  std::string address;
  // For a server "vp4711x0" the address becomes "myhost|vp4711x0|ipcshm". Nothing is attached
  // until connect().
  explicit Client(const std::string &server) {
    control.flags = 1;
    control.timeout = -1;
    control.ascid = nvc_assoc_new(&control, NVC_KIND_CONNECTION, nullptr);
    address = host_name() + "|" + server + "|ipcshm";
  }
  ~Client() {
    // A client whose connect failed early may have no transport. One that is there has to be
    // closed while control.ascid is still valid.
    if (control.ascid->transport != nullptr) sl_transport_close(&control, 9);
    nvc_assoc_free(control.ascid);
  }
  int connect() {
    TpConnectRequest request = {1, address.c_str(), nullptr};
    return sl_transport_connect(&control, &request);
  }
  // Follows the transport pointer without a check, so it is for use after connect().
  TransportEndpoint *endpoint() const { return &control.ascid->transport->endpoint; }
  // Sends `data` in buffers of the association.
  int send(const std::string &data, std::string *echoed = nullptr) {
    for (size_t at = 0; at < data.size();) {
      rscbufctl *buffer = nullptr;
      if (nvc_buffer_take(control.ascid, NVC_BUF_SEND, &buffer) != 0) return -1;
      // A buffer arrives with the room it offers in `size`; once filled, `size` is set to the
      // bytes actually used. The last buffer of a message is usually shorter.
      size_t n = std::min<size_t>(buffer->size, data.size() - at);
      std::memcpy(buffer->p, data.data() + at, n);
      buffer->size = static_cast<uint32_t>(n);
      if (sl_transport_send(&control, buffer) != 0) return -1;
      at += n;
      // What came back meanwhile; past 64 KB on the way, wait for it, so
      // that neither side's buffers fill up while the other waits.
      if (echoed == nullptr) continue;
      // A receive with `want` 0 goes on until nothing is left, so it normally ends in
      // TP_WOULDBLOCK. Any other code is a real failure.
      if (receive(echoed, 0) != 0 && control.nvccode != TP_WOULDBLOCK) return -1;
      // With 70000 bytes sent and 4000 echoed, 70000 exceeds 4000 + 65536, so this waits until
      // 70000 - 32768 = 37232 bytes are back. Sending then goes on with about 32 KB under way.
      if (at > echoed->size() + 65536 && receive(echoed, at - 32768) != 0) return -1;
    }
    return 0;
  }
  // Receives into `out` until it has `want` bytes (0: what is there now)
  // or a receive fails.
  int receive(std::string *out, size_t want) {
    // The caller's timeout is put back at the end, so a test that set its own value for polling
    // keeps it.
    int saved = control.timeout;
    control.timeout = want == 0 ? 0 : -1;
    int result = 0;
    // `want` counts everything in `out`, including bytes from earlier calls. If `out` is already
    // long enough, nothing is received and the result is 0. With `want` 0 only a failed receive
    // ends the loop, so the result is then not 0.
    while (want == 0 || out->size() < want) {
      rscbufctl *buffer = nullptr;
      result = sl_transport_recv(&control, &buffer);
      if (result != 0) break;
      out->append(buffer->p, buffer->size);
      nvc_buffer_put(control.ascid, NVC_BUF_RECEIVE, buffer);
    }
    control.timeout = saved;
    return result;
  }
};

// 31 and 251 have no common factor, so the bytes run through all of 0 to 250 before they repeat.
// Seed 1 begins 1, 32, 63.
std::string pattern(size_t n, int seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i)
    s[i] = static_cast<char>((i * 31 + static_cast<size_t>(seed)) % 251);
  return s;
}

class ShmTransport : public AssocDir {
 protected:
  void SetUp() override {
    AssocDir::SetUp();
    // One segment and one semaphore set are made as a trial and removed at once. Where the system
    // allows neither or only one, the tests are skipped rather than failed.
    int shm = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    int sem = semget(IPC_PRIVATE, 1, IPC_CREAT | 0600);
    if (shm >= 0) shmctl(shm, IPC_RMID, nullptr);
    if (sem >= 0) semctl(sem, 0, IPC_RMID);
    if (shm < 0 || sem < 0)
      GTEST_SKIP() << "System V shared memory or semaphores are not available here: "
                   << std::strerror(errno);
    // A transport that hangs ends the run instead of holding it.
    alarm(120);
  }
  void TearDown() override {
    // Cancels the alarm from SetUp, whose signal would otherwise end the whole test program during
    // a later test.
    alarm(0);
    standin_.reset();
    // Names that were never published do no harm here: they have no words to follow, and the
    // unlink simply fails.
    for (const std::string &name : names_) remove_published(name);
    AssocDir::TearDown();
  }
  // A server name of this process's own, not yet published.
  std::string new_name() {
    // The process id keeps test programs that run side by side apart, and the count keeps the
    // names within one test apart. "vp4711x0" also stays below the 15 characters that an address
    // keeps of a name. Recording it here means it is cleaned up even if the test stops early.
    names_.push_back("vp" + std::to_string(getpid()) + "x" + std::to_string(names_.size()));
    return names_.back();
  }
  // Starts the stand-in as the shared-memory server `name`.
  StandinProcess *start(const std::string &name, std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"-shm", name});
    standin_ = std::make_unique<StandinProcess>(args);
    EXPECT_EQ(0, access(rendezvous_path(name).c_str(), R_OK)) << name;
    return standin_.get();
  }
  std::vector<std::string> names_;
  std::unique_ptr<StandinProcess> standin_;
};

TEST_F(ShmTransport, ConnectsAndCarriesAMegabyteEachWay) {
  std::string name = new_name();
  start(name, {"-echo"});
  Client client(name);
  ASSERT_EQ(0, client.connect()) << client.control.nvccode;
  EXPECT_EQ(TP_STATE_OPEN, client.control.ascid->transport->state);
  EXPECT_EQ(TP_SHM_DATA, client.endpoint()->buffer_size);
  EXPECT_STREQ(name.c_str(), client.endpoint()->server);
  // Preset to 0, a valid descriptor, so that the -1 expected in both places must have been written
  // by the call. This transport has no descriptors to report.
  int32_t fds[2] = {0, 0};
  TpInfoItem item = {2, fds};
  EXPECT_EQ(0, sl_transport_info(&client.control, &item));
  EXPECT_EQ(-1, fds[0]);
  EXPECT_EQ(-1, fds[1]);

  // One connection a process.
  Client second(name);
  // Refused only because `client` is still connected; `again` further down connects to the same
  // server after the close.
  EXPECT_EQ(-1, second.connect());
  EXPECT_EQ(TP_SHM_ETWICE, second.control.nvccode);

  const std::string up = pattern(1 << 20, 1);
  std::string back;
  // Passing `back` makes send() collect the echo on the way. Without it, one thread sending a
  // megabyte could fill the buffers of both sides and wait forever.
  ASSERT_EQ(0, client.send(up, &back)) << client.control.nvccode;
  // Fetches the rest of the echo: `back` already holds part of it, and the call waits until the
  // total is 1 << 20.
  EXPECT_EQ(0, client.receive(&back, up.size())) << client.control.nvccode;
  EXPECT_TRUE(back == up);
  sl_transport_close(&client.control, 9);

  // The process may connect again once closed.
  Client again(name);
  ASSERT_EQ(0, again.connect()) << again.control.nvccode;
  std::string echoed;
  ASSERT_EQ(0, again.send("again"));
  EXPECT_EQ(0, again.receive(&echoed, 5));
  EXPECT_EQ("again", echoed);
}

TEST_F(ShmTransport, AnEmptyPollingReceiveGivesSix) {
  std::string name = new_name();
  start(name, {"-echo"});
  Client client(name);
  ASSERT_EQ(0, client.connect()) << client.control.nvccode;
  // The echo server sends nothing unasked and nothing has been sent to it, so the poll is certain
  // to find no data.
  client.control.timeout = 0;
  rscbufctl *buffer = nullptr;
  EXPECT_EQ(-1, sl_transport_recv(&client.control, &buffer));
  EXPECT_EQ(TP_WOULDBLOCK, client.control.nvccode);
  EXPECT_EQ(nullptr, buffer);
}

// Only the send buffer the transport handed out goes into the segment: a
// caller's own buffer is refused, and the connection carries on.
TEST_F(ShmTransport, ASendOfABufferNotHandedOutIsRefused) {
  std::string name = new_name();
  start(name, {"-echo"});
  Client client(name);
  ASSERT_EQ(0, client.connect()) << client.control.nvccode;
  char data[] = "own";
  // The same kind of caller-owned descriptor that the pipe transport accepts. Here the data has to
  // be in the segment's own send buffer already.
  rscbufctl own = {data, 3, -2, nullptr, data, 3, 0};
  EXPECT_EQ(-1, sl_transport_send(&client.control, &own));
  EXPECT_EQ(TP_SHM_ESEND, client.control.nvccode);
  std::string echoed;
  // Shows that the refusal left the send buffer usable: an ordinary send and its echo still work.
  ASSERT_EQ(0, client.send("after"));
  EXPECT_EQ(0, client.receive(&echoed, 5));
  EXPECT_EQ("after", echoed);
}

// A post the system refuses (the server's semaphore set is gone) fails
// the send with its own code.
TEST_F(ShmTransport, APostTheSystemRefusesFailsTheSend) {
  std::string name = new_name();
  start(name, {"-echo"});
  Client client(name);
  ASSERT_EQ(0, client.connect()) << client.control.nvccode;
  // Looks into the transport's private state, because the id of the semaphore set the server waits
  // on is kept in the connection's block.
  const auto *c = static_cast<const ShmConnection *>(client.endpoint()->priv);
  // Once the set is removed, operations on its id fail, so the client's next post is refused
  // although the server is still running.
  ASSERT_EQ(0, semctl(shm_get32(c->block, SHM_SERVER_SEM), 0, IPC_RMID));
  EXPECT_EQ(-1, client.send("lost"));
  EXPECT_EQ(TP_SHM_EPOST, client.control.nvccode);
}

TEST_F(ShmTransport, AKilledServerEndsTheWaitWithMinus962) {
  std::string name = new_name();
  StandinProcess *standin = start(name, {"-echo"});
  Client client(name);
  ASSERT_EQ(0, client.connect()) << client.control.nvccode;
  kill(-standin->pid(), SIGKILL);
  std::string nothing;
  // Waits with a timeout of -1, so it returns only if the transport itself notices that the server
  // has died. The alarm set in SetUp is the last resort.
  EXPECT_EQ(-1, client.receive(&nothing, 1));
  EXPECT_EQ(TP_SHM_EBAD, client.control.nvccode);
}

TEST_F(ShmTransport, HostileValuesInTheSegmentGiveMinus962) {
  for (int kind : {1, 2, 3, 4}) {
    SCOPED_TRACE(kind);
    std::string name = new_name();
    start(name, {"-echo", "-badshm", std::to_string(kind)});
    Client client(name);
    ASSERT_EQ(0, client.connect()) << client.control.nvccode;
    ASSERT_EQ(0, client.send("hello"));
    std::string got;
    EXPECT_EQ(-1, client.receive(&got, 5));
    EXPECT_EQ(TP_SHM_EBAD, client.control.nvccode);
  }
}

TEST_F(ShmTransport, RefusesRendezvousFilesOthersControl) {
  std::string name = new_name();
  start(name, {"-echo"});
  // A copy anyone may write.
  std::string open_name = new_name();
  // Taken from a running server, so the copy's contents are right and only its permissions give
  // cause for refusal.
  std::vector<int32_t> words = rendezvous_words(name);
  // O_EXCL makes the open fail if something already lies at that path, instead of writing into it.
  int fd = open(rendezvous_path(open_name).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(static_cast<ssize_t>(words.size() * 4), ::write(fd, words.data(), words.size() * 4));
  close(fd);
  // Done separately because the umask would take write bits away from a mode given to open().
  chmod(rendezvous_path(open_name).c_str(), 0666);
  Client client(open_name);
  EXPECT_EQ(-1, client.connect());
  EXPECT_EQ(TP_SHM_EBAD, client.control.nvccode);
  unlink(rendezvous_path(open_name).c_str());

  // A file of ours naming a segment of another user.
  int foreign = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0666);
  ASSERT_GE(foreign, 0);
  shmid_ds ds;
  shmctl(foreign, IPC_STAT, &ds);
  // Only root goes on to hand the segment to another user, here 65534. For anyone else the owner
  // stays the same and the part below is left out.
  ds.shm_perm.uid = getuid() == 0 ? 65534 : getuid();
  if (getuid() == 0 && shmctl(foreign, IPC_SET, &ds) == 0) {
    std::string theirs = new_name();
    // Only the segment id is changed, and the file keeps mode 0600. The refusal therefore has to
    // come from the segment and not from the file.
    words[1] = foreign;
    fd = open(rendezvous_path(theirs).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_EQ(static_cast<ssize_t>(words.size() * 4), ::write(fd, words.data(), words.size() * 4));
    close(fd);
    Client other(theirs);
    EXPECT_EQ(-1, other.connect());
    EXPECT_EQ(TP_SHM_EBAD, other.control.nvccode);
  }
  shmctl(foreign, IPC_RMID, nullptr);
}

TEST_F(ShmTransport, AttachesWhereTalmoranShmBaseSays) {
  struct Case {
    const char *setting;
    int result;
    uintptr_t address;
  };
  // The numbers fit units of 1024 bytes rounded up to a multiple of 4096: "3" is 3072 and becomes
  // 4096, "5" is 5120 and becomes 8192, and hexadecimal 10 is exactly 16384. "-" gives the
  // server's own address, passed as the second argument.
  const Case cases[] = {
      {nullptr, 0, 0},    {"", 0, 0},     {"3", 0, 4096}, {"0x10", 0, 16384},
      {"0X10", 0, 16384}, {"4", 0, 4096}, {"5", 0, 8192}, {"-", 0, 0x12345000},
      {"abc", -1, 0},     {"0x", -1, 0},  {"12k", -1, 0}, {"-4", -1, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting != nullptr ? c.setting : "(unset)");
    // Starts at 1, which no case expects, so that even a refused setting must have written 0.
    uintptr_t at = 1;
    EXPECT_EQ(c.result, shm_base_address(c.setting, 0x12345000, &at));
    EXPECT_EQ(c.address, at);
  }
  // "-" attaches at the server's own address.
  std::string name = new_name();
  start(name, {"-echo"});
  set("TALMORANSHMBASE", "-");
  std::vector<int32_t> words = rendezvous_words(name);
  ASSERT_GE(words.size(), 10u);
  Client client(name);
  ASSERT_EQ(0, client.connect()) << client.control.nvccode;
  // Word 9 is the server's address kept in 32 signed bits. Going through uint32_t first stops the
  // sign from spreading: 0x80000000 would otherwise widen to 0xffffffff80000000.
  EXPECT_EQ(static_cast<uintptr_t>(static_cast<uint32_t>(words[9])),
            reinterpret_cast<uintptr_t>(shm_process()->sets[0].base));
  std::string echoed;
  ASSERT_EQ(0, client.send("there"));
  EXPECT_EQ(0, client.receive(&echoed, 5));
  EXPECT_EQ("there", echoed);
}

TEST_F(ShmTransport, ReachesTheStandInThroughTheServerTable) {
  std::string name = new_name();
  start(name);
  // The name looked up as "@shm" comes first, then the protocol, the host and the server's
  // shared-memory name, which is needed to find its rendezvous file.
  write("zozudere", "shm onipcshm " + host_name() + " " + name + "\n");
  NvcControl control = {};
  control.flags = 1;
  control.timeout = -1;
  NsName target = {NS_NAME_TEXT, "@shm"};
  ServerEntryList *list = nullptr;
  ASSERT_EQ(0, ns_resolve(&control, 1, nullptr, &target, &list)) << control.nvccode;
  control.ascid = nvc_assoc_new(&control, NVC_KIND_CONNECTION, nullptr);
  ConnectParams params = {};
  std::strcpy(params.service, "dazizar");
  char version[] = "7.23", family[] = "sqli";
  params.version = version;
  params.family = family;
  params.names.version = -1;
  params.names.extra = -1;
  ConnectOptions options = {PF_MODE_ANY, 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
  PfConnectRequest request = {&params, &options, nullptr, nullptr, &list->entries[0]};
  PfState pf = {};
  ASSERT_EQ(0, pf_connect(&control, &pf, &request)) << control.nvccode;
  EXPECT_STREQ("9.40", pf.reply.params.version);
  // Shared memory is not handed to another process; the connection stays.
  int32_t block[514] = {};
  NvcPack *pack = nvc_pack_new(0, 0, reinterpret_cast<char *>(block), sizeof block);
  ASSERT_NE(nullptr, pack);
  // The refusal must not cost the connection: the state is still open afterwards, and the batch
  // below is answered over it.
  EXPECT_EQ(-1, pf_export(&control, &pf, pack));
  EXPECT_EQ(-25592, control.nvccode);
  nvc_pack_free(pack);
  EXPECT_EQ(PF_STATE_OPEN, pf.state);
  // Clears the code of the refused export, so that a code shown by a later failure is its own.
  control.nvccode = 0;
  rscbufctl *buffer = nullptr;
  ASSERT_EQ(0, nvc_buffer_take(control.ascid, NVC_BUF_SEND, &buffer));
  // The numbers 53 and 12 as two bytes each. The answer is 53, a 4, the four characters "9.40" and
  // 12, ten bytes in all.
  const uint8_t batch[] = {0, 53, 0, 12};
  std::memcpy(buffer->p, batch, sizeof batch);
  buffer->size = sizeof batch;
  ASSERT_EQ(0, sl_send(&control, buffer)) << control.nvccode;
  Bytes reply;
  while (reply.size() < 10) {
    rscbufctl *got = nullptr;
    if (sl_receive(&control, &got) != 0) break;
    reply.insert(reply.end(), got->p, got->p + got->size);
  }
  EXPECT_EQ(Bytes({0, 53, 0, 4, '9', '.', '4', '0', 0, 12}), reply);
  // Release, reply, association, list: each is let go before what it was built on.
  EXPECT_EQ(0, pf_release(&control, &pf, 9));
  pf_message_free(&pf.reply);
  nvc_assoc_free(control.ascid);
  ns_free_list(list);
}

TEST(ShmAddresses, ParseFormatAndWhatIsNotOffered) {
  struct Case {
    const char *text;
    int result;
    const char *name;
  };
  // The 20-letter name is cut to its first 15, which with the terminator just fill name[16]. In
  // the refused cases `name` keeps the empty string it started with.
  const Case cases[] = {
      {"here|srv|ipcshm", 0, "srv"},
      {"here|abcdefghijklmnopqrst|ipcshm", 0, "abcdefghijklmno"},
      {"here||ipcshm", -1, ""},
      {"here|ipcshm", -1, ""},
      {"nobar", -1, ""},
      {nullptr, -1, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    NvcControl control = {};
    char name[16] = "";
    EXPECT_EQ(c.result, tp_shm_parse_address(c.text, name, &control, nullptr));
    EXPECT_STREQ(c.name, name);
    EXPECT_EQ(c.result == 0 ? 0 : TP_EBADADDR, control.nvccode);
  }
  NvcControl control = {};
  TpPeerAddress *peer = nullptr;
  // Without an address the middle field stays empty, and only the host and the transport are
  // named.
  ASSERT_EQ(0, tp_shm_format_address(nullptr, &peer, nullptr, &control));
  EXPECT_EQ(8, peer->kind);
  EXPECT_EQ(host_name() + "||ipcshm", peer->text);
  tp_peer_address_free(&peer);

  TransportEndpoint ep = {};
  rscbufctl *buffer = nullptr;
  // These operations are called straight from the table on an endpoint that was never connected,
  // so the refusal cannot depend on a connection. `control` is cleared between them so that each
  // code comes from its own call.
  EXPECT_EQ(-1, tp_shm_ops.listen(&ep, nullptr, 0, &control));
  EXPECT_EQ(TP_ENOTOFFERED, control.nvccode);
  control = {};
  EXPECT_EQ(-1, tp_shm_ops.recv_urgent(&ep, &buffer, &control));
  EXPECT_EQ(TP_ENOTOFFERED, control.nvccode);
  control = {};
  EXPECT_EQ(-1, tp_shm_ops.poll(&ep, 0, &control));
  EXPECT_EQ(TP_ENOTOFFERED, control.nvccode);
  control = {};
  EXPECT_EQ(-1, tp_shm_ops.export_state(&ep, nullptr, &control));
  EXPECT_EQ(TP_ENOTOFFERED, control.nvccode);
}

}  // namespace
