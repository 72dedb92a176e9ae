/*
 * Answers each lookup by scanning the lines from the front, without an index.
 */
#include "namevaluelist.h"

QString NameValueList::value(QStringView name) const
{
    for (const QString &line : m_lines) {
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        // "a=b=c" has the name "a" and the value "b=c".
        if (QStringView(line).left(equals).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(equals + 1);
    }
    return QString();
}
