#pragma once

// A production plan as a file of its own, to keep beside others and to hand to a friend: UTF-8
// text a player can read and edit. The first line names the program and the version of the
// format; then one line per item, a key, "=" and its fields separated by ";":
//
//   Velmar-Viridizoreriruzedi Produktionsplan, Version 1
//   Modus=Menge                                 or "pro Stunde"
//   Ziel=Werkzeug;20                            good; quantity as typed
//   Wahl=Proviant;Proviantlager;3;2;1           good; building; level; buff; buildings
//   Buff=Proviant;Zweifach;Freund;600;3600      good; buff; wer bufft; start and duration in s
//   Bestand=Kohle;150                           good; pieces on hand, or "alles"
//
// Blank lines and lines that start with "#" are left out. Names are percent-encoded where a
// character of theirs would break the line ("%", ";", line breaks and other control
// characters, blanks at either end); a name encoded throughout reads as well. A byte order
// mark in front and line ends of CR LF read as plain ones.
//
// A file of a later version, or with anything in it that is not of this form, is refused as a
// whole with a message that names the line: a plan read in part would be a different plan.

#include "settings/plan.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace settings {

// The version this program writes, and the latest it reads.
inline constexpr int kPlanFileVersion = 1;
// A plan file is small: anything larger is refused unread.
inline constexpr qint64 kMaxPlanFileSize = 4 * 1024 * 1024;
// The filter of the file dialogs.
inline QString planFileFilter()
{
    return QStringLiteral("Pläne (*.plan)");
}

struct PlanFileReading {
    std::optional<ChainPlan> plan; // none when refused
    QString error; // German, names the line ("Zeile 7: …"); empty when read
};

// The plan as the text of a plan file.
QByteArray planFileText(const ChainPlan &plan);
// Reads the text of a plan file; a later version or damaged content is refused with the line.
PlanFileReading readPlanFileText(const QByteArray &text);

// Reads the file at path; a file that cannot be read, is no regular file or is larger than
// kMaxPlanFileSize is refused as well.
PlanFileReading readPlanFile(const QString &path);
// Writes the file through QSaveFile: until the new file is complete, the old one stays as it
// was. A German message when that fails, empty when written.
QString writePlanFile(const QString &path, const ChainPlan &plan);

} // namespace settings
