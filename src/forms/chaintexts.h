#pragma once

// The words and figures of the page "Produktionskette": the chain works in plain numbers and
// codes, and these give them the form the page shows.

#include "calc/chain.h"

#include <QString>

#include <optional>

namespace chaintexts {

// A whole number with its digits grouped by threes with dots: "93.750".
QString numberText(qint64 number);
// A rate of hundredths: "12,5", "0,34", "7", "1.234,5"; without the group dots where grouped
// is false (for a spreadsheet).
QString rateText(qint64 hundredths, bool grouped = true);
// A load of thousandths in per cent: "99,5", "100".
QString loadText(qint64 permille);

// "—" for no buff, otherwise "k-fach".
QString buffText(qint32 buff);
// The buff of such a text, 0 when it is none of them.
qint32 buffOfText(const QString &text);

// "wer bufft": "selbst", "Freund", "Freund mit Premium" for 0 to 2; -1 for any other text.
QString buffByText(qint32 by);
qint32 buffByOfText(const QString &text);

// When a buff starts after the good's first cycle: "0:00", "1:30", "26:05" (hours and minutes,
// seconds left out). Read back from such a text or from a number of minutes alone ("90");
// none for anything else.
QString buffStartText(qint64 seconds);
std::optional<qint64> buffStartOfText(const QString &text);

// Stock on hand as column "Bestand" shows it: empty for none, the pieces ("1.500", without
// dots where grouped is false), "alles" for all of it. Read back from such a text, the pieces
// with or without dots, "alles" in any case; none for anything else.
QString stockText(const calc::ChainStock &stock, bool grouped = true);
std::optional<calc::ChainStock> stockOfText(const QString &text);

// A part of a stored choice that no longer holds: "Gebäude 'Mühle'", "Stufe 7 von 'Mühle'",
// "Buff 9-fach".
QString lostText(const calc::ChainLostPart &part);

} // namespace chaintexts
