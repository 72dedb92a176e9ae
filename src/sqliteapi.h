#pragma once

#include <sqlite3.h>

// The SQLite functions the program calls, taken from the library when it is first needed
// rather than linked. Linked, the library is bound in full before main() runs: Debian builds
// it to resolve all of its own 1,500 calls at load time, on the thread that then builds the
// window. Loaded here, that happens on the start-up thread that reads the database ahead.
struct SqliteApi {
    decltype(&sqlite3_initialize) initialize;
    decltype(&sqlite3_open_v2) open_v2;
    decltype(&sqlite3_close_v2) close_v2;
    decltype(&sqlite3_busy_timeout) busy_timeout;
    decltype(&sqlite3_errmsg) errmsg;
    decltype(&sqlite3_prepare_v2) prepare_v2;
    decltype(&sqlite3_finalize) finalize;
    decltype(&sqlite3_bind_parameter_count) bind_parameter_count;
    decltype(&sqlite3_bind_text) bind_text;
    decltype(&sqlite3_step) step;
    decltype(&sqlite3_column_count) column_count;
    decltype(&sqlite3_column_name) column_name;
    decltype(&sqlite3_column_type) column_type;
    decltype(&sqlite3_column_int64) column_int64;
    decltype(&sqlite3_column_double) column_double;
    decltype(&sqlite3_column_text) column_text;
    decltype(&sqlite3_column_bytes) column_bytes;
};

// Loads the library once, from whichever thread asks first; a thread that asks meanwhile
// waits for it. Throws Failure with the loader's message when the library or one of its
// functions cannot be found.
const SqliteApi &sqlite();

// The same, without a message: nullptr when the library cannot be loaded.
const SqliteApi *sqliteIfLoadable();
