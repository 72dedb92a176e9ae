#pragma once

// The words and figures of the page "Produktionskette": the chain works in plain numbers and
// codes, and these give them the form the page shows.

#include "calc/chain.h"

#include <QString>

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

// A part of a stored choice that no longer holds: "Gebäude 'Mühle'", "Stufe 7 von 'Mühle'",
// "Buff 9-fach".
QString lostText(const calc::ChainLostPart &part);

} // namespace chaintexts
