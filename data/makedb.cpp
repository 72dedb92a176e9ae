// Turns an SQL script into a fresh SQLite database file (replacing any old one).
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

// The script runs against a temporary file beside the target, which is renamed only at the end, so
// a failing script leaves an existing database untouched.
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: makedb <script.sql> <database>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "makedb: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream script;
    script << in.rdbuf();
    const std::string target = argv[2];
    const std::string temp = target + ".tmp";
    // A leftover from an interrupted run would otherwise be opened with its old tables still in
    // it.
    std::remove(temp.c_str());
    sqlite3 *db = nullptr;
    if (sqlite3_open(temp.c_str(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: %s\n", sqlite3_errmsg(db));
        return 1;
    }
    char *error = nullptr;
    // Runs the statements in order and stops at the first error; SQLite allocates the message,
    // hence sqlite3_free.
    if (sqlite3_exec(db, script.str().c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::fprintf(stderr, "makedb: %s\n", error ? error : "unknown error");
        sqlite3_free(error);
        sqlite3_close(db);
        std::remove(temp.c_str());
        return 1;
    }
    // Closed first, so the rename moves a finished file that SQLite no longer holds open.
    sqlite3_close(db);
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        std::perror("makedb");
        return 1;
    }
    return 0;
}
