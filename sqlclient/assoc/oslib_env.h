// The SQL client's settings: every setting is an environment variable,
// read through one lookup that takes the process environment first and
// then the environment files (the user's over the site's), falling back on
// built-in defaults. Only variables the client knows come from the files.
#ifndef VORLA_SQLCLIENT_ASSOC_OSLIB_ENV_H
#define VORLA_SQLCLIENT_ASSOC_OSLIB_ENV_H

// One known variable: its values as a stack whose bottom is the built-in
// default (possibly null) and whose top is the newest.
struct EnvVar {
  const char *name;
  char **values;  // values[0] the default, values[count - 1] the newest
  int count;
  int capacity;
  int cursor;       // index of the value last returned
  char *converted;  // the newest value handed out in the client's code set
};

// Lookup; null with cli_errno -5 for an unknown name, -7 for a null name.
const char *cli_getenv(const char *name);
inline const char *cli_getenv_wrap(const char *name) { return cli_getenv(name); }

// Builds the table and reads the files once: 0, -2 (no client record or
// no memory), -4 (the last file line named an unknown variable).
int cli_env_init();
// Pushes a copy of `value` on the variable's stack: 0, -7, -5, -2.
int cli_env_set(const char *name, const char *value);
// The variable, its cursor reset to the newest value; none when unknown.
EnvVar *cli_env_find(const char *name);
// The next older value after the cursor (which moves to it); null with
// cli_errno -3 when there is none.
const char *cli_env_next_value(const char *name);
// 0 and the built-in default, or -1 for a name the client does not know.
int cli_env_default(const char *name, const char **value);
// Frees the table, so that the next lookup reads the files again.
void cli_env_release();

// Putting "name=value" into the process environment, as one text that
// stays there until the same name is put again: 0, or -2.
int cli_putenv(const char *name, const char *value);
inline int cli_putenv_join(const char *name, const char *value) { return cli_putenv(name, value); }
// DBNLS=0, DBMONEY=$., DBDATE=MDY4/ and DBPATH=.
void cli_env_put_defaults();

// The name/value pairs handed to a server: names are the client's own
// texts, values owned copies.
struct ConnectEnv {
  int count;
  const char **names;
  char **values;
};
// The connect list (DBPATH as `dbpath` first) and the list sent after the
// connect to newer servers: 0, or -1 when memory runs out.
int cli_env_table_init(ConnectEnv *list, const char *dbpath);
int cli_env_table_init2(ConnectEnv *list);
void cli_free_string_list(ConnectEnv *list);

#endif
