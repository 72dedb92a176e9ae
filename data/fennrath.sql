-- Sample game database for the calculator: the production buildings of Fennrath and the
-- buffs that speed them up. The build turns this script into fennrath.db3.
--
-- prod_zeit_min is the time of one production run as "m:ss", from 1 to 59 minutes, as the
-- minute boxes of the calculator take it (their check refuses anything shorter than a
-- minute, also when the production-time option filled it in). A building without a second
-- ingredient has no zutat2_name and NULL or 0 in zutat2_anzahl; both occur on purpose.
-- Rows are inserted in no particular order; the program sorts them for display.

BEGIN TRANSACTION;

CREATE TABLE produktionsgebaeude (id INTEGER PRIMARY KEY, name TEXT, prod_zeit_min TEXT, prodgut_name TEXT, prodgut_anzahl INTEGER, zutat1_name TEXT, zutat1_anzahl INTEGER, zutat2_name TEXT, zutat2_anzahl INTEGER, max_stufen INTEGER);

INSERT INTO produktionsgebaeude VALUES (1, 'Sägewerk', '4:30', 'Bretter', 2, 'Baumstamm', 2, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (2, 'Märchenschloss', '45:00', 'Zauberstaub', 1, 'Goldbarren', 2, 'Edelsteine', 3, 8);
INSERT INTO produktionsgebaeude VALUES (3, 'Holzfäller', '3:00', 'Baumstamm', 3, 'Proviant', 1, NULL, NULL, 15);
INSERT INTO produktionsgebaeude VALUES (4, 'Bäckerei', '6:15', 'Brot', 4, 'Mehl', 2, 'Wasser', 1, 10);
INSERT INTO produktionsgebaeude VALUES (5, 'Schmiede', '8:00', 'Werkzeug', 1, 'Eisenbarren', 1, 'Bretter', 1, 10);
INSERT INTO produktionsgebaeude VALUES (6, 'Mühle', '5:00', 'Mehl', 1, 'Weizen', 2, '', 0, 8);
INSERT INTO produktionsgebaeude VALUES (7, 'Weizenfarm', '12:30', 'Weizen', 5, 'Wasser', 2, NULL, 0, 10);
INSERT INTO produktionsgebaeude VALUES (8, 'Brunnen', '1:45', 'Wasser', 4, 'Proviant', 1, NULL, NULL, 12);
INSERT INTO produktionsgebaeude VALUES (9, 'Große Sägemühle', '7:00', 'Bretter', 5, 'Baumstamm', 3, 'Werkzeug', 1, 6);
INSERT INTO produktionsgebaeude VALUES (10, 'Brauerei', '10:00', 'Bier', 2, 'Gerste', 2, 'Wasser', 2, 8);
INSERT INTO produktionsgebaeude VALUES (11, 'Eisenhütte', '7:45', 'Eisenbarren', 1, 'Eisenerz', 2, 'Kohle', 1, 10);
INSERT INTO produktionsgebaeude VALUES (12, 'Köhlerei', '4:00', 'Kohle', 2, 'Baumstamm', 2, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (13, 'Gerstenhof', '11:00', 'Gerste', 4, 'Wasser', 2, NULL, NULL, 8);
INSERT INTO produktionsgebaeude VALUES (14, 'Werkzeugmacherei', '11:15', 'Werkzeug', 1, 'Eisenbarren', 1, 'Baumstamm', 2, 6);
INSERT INTO produktionsgebaeude VALUES (15, 'Eisenmine', '6:00', 'Eisenerz', 2, 'Proviant', 1, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (16, 'Proviantlager', '3:15', 'Proviant', 3, 'Brot', 1, 'Fisch', 1, 10);
INSERT INTO produktionsgebaeude VALUES (17, 'Goldschmelze', '20:00', 'Goldbarren', 1, 'Golderz', 2, 'Kohle', 2, 6);
INSERT INTO produktionsgebaeude VALUES (18, 'Fischerhütte', '2:30', 'Fisch', 3, 'Brot', 1, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (19, 'Kristallhöhle', '18:00', 'Rohkristall', 1, 'Proviant', 2, NULL, NULL, 5);
INSERT INTO produktionsgebaeude VALUES (20, 'Meisterschmiede', '5:30', 'Werkzeug', 2, 'Stahl', 1, 'Bretter', 1, 5);
INSERT INTO produktionsgebaeude VALUES (21, 'Goldmine', '15:00', 'Golderz', 1, 'Proviant', 2, NULL, NULL, 8);
INSERT INTO produktionsgebaeude VALUES (22, 'Edelsteinschleiferei', '25:00', 'Edelsteine', 1, 'Rohkristall', 2, 'Werkzeug', 1, 6);
INSERT INTO produktionsgebaeude VALUES (23, 'Stahlwerk', '14:00', 'Stahl', 1, 'Eisenbarren', 2, 'Kohle', 2, 8);
INSERT INTO produktionsgebaeude VALUES (24, 'Schweinezucht', '16:30', 'Schwein', 1, 'Weizen', 3, 'Wasser', 2, 8);
INSERT INTO produktionsgebaeude VALUES (25, 'Steinbruch', '1:15', 'Stein', 1, 'Proviant', 1, NULL, NULL, 10);
INSERT INTO produktionsgebaeude VALUES (26, 'Metzgerei', '4:45', 'Wurst', 3, 'Schwein', 1, NULL, NULL, 8);
INSERT INTO produktionsgebaeude VALUES (27, 'Münzprägerei', '30:00', 'Münzen', 10, 'Goldbarren', 1, 'Werkzeug', 1, 6);

CREATE TABLE foerderungen (id INTEGER PRIMARY KEY, name TEXT, "sondergebäude" TEXT, multiplikator INTEGER, dauer1 INTEGER, dauer2 INTEGER, dauer3 INTEGER);

-- Durations are in minutes; 0 means the buff has no such stage.
INSERT INTO foerderungen VALUES (1, 'Zunftsegen', NULL, 2, 180, 360, 720);
INSERT INTO foerderungen VALUES (2, 'Erntefest', '', 3, 720, 1440, 0);
INSERT INTO foerderungen VALUES (3, 'Feenzauber', 'Märchenschloss', 3, 720, 1440, 0);
INSERT INTO foerderungen VALUES (4, 'Königlicher Erlass', NULL, 5, 1440, 0, 0);
INSERT INTO foerderungen VALUES (5, 'Fleißige Hände', NULL, 2, 360, 720, 1440);
INSERT INTO foerderungen VALUES (6, 'Marktschreier', '', 3, 360, 0, 0);
INSERT INTO foerderungen VALUES (7, 'Sonnenwende', NULL, 4, 720, 1440, 2880);
INSERT INTO foerderungen VALUES (8, 'Kaufmannsglück', NULL, 2, 1440, 2880, 4320);
INSERT INTO foerderungen VALUES (9, 'Meisterbrief', NULL, 4, 360, 720, 0);
INSERT INTO foerderungen VALUES (10, 'Goldener Hammer', '', 5, 180, 0, 0);

COMMIT;
