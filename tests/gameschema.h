#pragma once

// The tables of a game database as the program reads them; tests and benchmarks write
// their databases with it.
inline const char *const kGameSchema = R"sql(
CREATE TABLE produktionsgebaeude (id INTEGER PRIMARY KEY, name TEXT, prod_zeit_min TEXT, prodgut_name TEXT,
    prodgut_anzahl INTEGER, zutat1_name TEXT, zutat1_anzahl INTEGER, zutat2_name TEXT, zutat2_anzahl INTEGER,
    max_stufen INTEGER);
CREATE TABLE foerderungen (id INTEGER PRIMARY KEY, name TEXT, "sondergebäude" TEXT, multiplikator INTEGER,
    dauer1 INTEGER, dauer2 INTEGER, dauer3 INTEGER);
)sql";
