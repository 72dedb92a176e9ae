#pragma once

#include <QString>
#include <QStringList>

// Ordered "name=value" lines, as the database queries deliver them. A lookup finds the
// first line whose name (the text before the first "=") matches, ignoring letter case.
class NameValueList {
public:
    void clear() { m_lines.clear(); }
    void add(const QString &line) { m_lines.append(line); }
    qsizetype count() const { return m_lines.size(); }
    const QStringList &lines() const { return m_lines; }

    // Empty text when no line has that name.
    QString value(QStringView name) const;

private:
    QStringList m_lines;
};
