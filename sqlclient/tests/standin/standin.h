// The stand-in database server the association tests start: it answers
// connection requests and the start-up messages of a session as the
// database server does, and can be told to answer as an old peer or a
// hostile one.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_H

#include <cstdint>
#include <string>
#include <vector>

#include "sqlclient/tests/standin/standin_engine.h"

enum {
  STANDIN_USERS = 8,
  STANDIN_VERSION = 60,
};

struct StandinUser {
  const char *name;
  const char *password;
};

// Switches of the command line.
struct StandinOptions {
  bool old_peer;         // -old: answer below version 60, without headers
  bool multiplex;        // -mux: offer multiplexing (0x80)
  bool split;            // -split: write replies a byte at a time
  bool long_header;      // -long: announce a reply over 2056 bytes
  bool unknown_tag;      // -tag: an unknown section in the reply
  bool cut;              // -cut: close in the middle of the reply
  bool txn_open;         // -txn: 84 answers that a transaction is open
  bool slow;             // -slow: other requests wait for an interrupt
  bool solo;             // -solo: refuse every sub-connection (type 12)
  bool echo;             // -echo: sessions echo their input
  bool hangup;           // -hangup: close after the first batch's answer
  const char *version;   // -version text: the version 53 answers ("9.40")
  const char *reply;     // -reply hex: these bytes answer every batch
  const char *shm_name;  // -shm name: serve through shared memory
  int shm_hostile;       // -badshm n: a bad value in the shared memory
  StandinUser users[STANDIN_USERS];
  int user_count;
  StandinEngineOptions engine;  // the engine's switches
};

// One connection on descriptors `in` and `out`; `peer_uid` is the
// connecting process's user, or -1 when unknown.
void standin_serve(int in, int out, long peer_uid, const StandinOptions *options);

// Answers a connection request packet of sub-connection `index` (0 for
// the first on a connection): the reply's header or prefix and packet in
// *reply, the database locale the client named in *locale ("" when
// none); the sqlcode of the refusal, or 0 when admitted.
int standin_answer(const uint8_t *packet, int len, long peer_uid, int index, bool mux,
                   const StandinOptions *options, std::vector<uint8_t> *reply, std::string *locale);
// The session of an admitted connection on descriptors `in` and `out`,
// its texts in the code set of the database locale `locale`.
void standin_session(int in, int out, const StandinOptions *options, const std::string &locale);
// Serves a multiplexed connection on `fd` after its first reply: one
// session process per sub-connection, the first of database locale
// `locale`.
void standin_relay(int fd, long peer_uid, const StandinOptions *options, const std::string &locale);

// Writes all bytes, a byte at a time when asked: 0 or -1.
int standin_write(int fd, const uint8_t *data, int n, bool split);
// Reads exactly n bytes: 0, or -1 at the end or on a time-out.
int standin_read(int fd, uint8_t *data, int n);
// A loop-back TCP connection, whose urgent bytes a socket pair would not
// carry: one end in fds[0], the other in fds[1]. 0 or -1.
int standin_socket_pair(int fds[2]);
// Writes back what it reads, until the end.
void standin_echo(int in, int out);

#endif
