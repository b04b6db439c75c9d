// The stand-in server's engine: the statements, cursors, large objects
// and databases of a session, kept in SQLite files. The session hands it
// every request message it does not answer itself.
#ifndef VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_ENGINE_H
#define VORLA_SQLCLIENT_TESTS_STANDIN_STANDIN_ENGINE_H

#include <cstdint>
#include <string>
#include <vector>

// Replies a test can ask the engine to spoil.
enum StandinHostile {
  STANDIN_FAIR = 0,
  STANDIN_HOSTILE_TUPLES,   // "tuples": more rows than the fetch buffer holds
  STANDIN_HOSTILE_OFFSETS,  // "offsets": a column outside the row and name area
  STANDIN_HOSTILE_LIST,     // "list": a database name of length 0xFFFF
  STANDIN_HOSTILE_CHUNK,    // "chunk": a chunk of negative length
};

struct StandinEngineOptions {
  const char *dir;      // -dir path: where the databases are (else the working directory)
  bool local;           // started as an engine on two pipes: databases are name.dbs/
  bool basic;           // -basic: no full-server warning when a database opens
  const char *gateway;  // -gateway tag: the catalog is refused as a gateway refuses it
  int hostile;          // -hostile kind: a StandinHostile
};

// Takes the engine's switch at argv[*i] (and its argument): true when it
// was one.
bool standin_engine_switch(int argc, char **argv, int *i, StandinEngineOptions *options);

// The request bytes of the session and the reply it is building.
struct StandinWire {
  void *source;
  int (*read)(void *source, uint8_t *out, int n);  // exactly n bytes: 0 or -1
  std::vector<uint8_t> *reply;
};

struct StandinEngine;

// An engine for a client of database locale `locale` ("" when the client
// named none): texts travel in its code set.
StandinEngine *standin_engine_new(const StandinEngineOptions *options, const std::string &locale);
void standin_engine_free(StandinEngine *engine);
// True for the request codes the engine answers.
bool standin_engine_takes(int code);
// Reads the body of request `code` and answers it into the reply: 0, or
// -1 when the request could not be read.
int standin_engine_request(StandinEngine *engine, int code, StandinWire *wire);
// The batch has ended: forgets its failure.
void standin_engine_end_batch(StandinEngine *engine);
// True while a transaction is open.
bool standin_engine_in_transaction(const StandinEngine *engine);

// The SQLite file of database `name` under `dir`: "dir/name.db" for the
// server, "dir/name.dbs/data.db" for a local engine.
std::string standin_database_file(const char *dir, const char *name, bool local);

#endif
