// The settings reader and writer against arbitrary files.
//
// Input: "<section>\0<key>\0<value>\0<file bytes>"; with fewer than three NUL bytes the whole
// input is the file and the program's own section, key and value are used.
//
// What must hold for every file:
//  - written once, the text is in its normal form: reading and writing it again gives the
//    same bytes (every line ended by CR LF);
//  - a line that is no UTF-8 comes out byte for byte;
//  - writing does not change what is read: every lookup gives the same value before and after;
//  - after setValue(section, key, value) the key reads back as the value (without surrounding
//    blanks, as every value is read), in memory and after writing and reading again, and every
//    other lookup still gives what it gave before;
//  - after remove(section, key) the key is gone, also after writing and reading again, and
//    every other lookup still gives what it gave before.
// Names and values the program could never write (line breaks, "=" in keys, comment or
// section marks in front, blanks around names) are not set.

#include "settings/inifile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using settings::IniFile;

namespace {

[[noreturn]] void broken(const char *what, const QByteArray &detail = QByteArray())
{
    std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.constData());
    std::abort();
}

bool hasLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

bool writableName(const QString &name)
{
    return !hasLineBreak(name) && name == name.trimmed();
}

bool writableKey(const QString &key)
{
    return writableName(key) && !key.isEmpty() && !key.contains(QLatin1Char('=')) && !key.startsWith(QLatin1Char(';'))
        && !key.startsWith(QLatin1Char('#')) && !key.startsWith(QLatin1Char('['));
}

// The lookups a file offers: every "name=value" line under every "[section]" line, plus the
// probe the input names, in their spelling and in upper case.
QList<std::pair<QString, QString>> lookups(const QByteArray &normal, const QString &section, const QString &key)
{
    QList<std::pair<QString, QString>> pairs{ { section, key }, { section.toUpper(), key.toUpper() } };
    QString current;
    for (const QString &line : QString::fromUtf8(normal).split(QStringLiteral("\r\n"))) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']')) && trimmed.size() >= 2) {
            current = trimmed.mid(1, trimmed.size() - 2).trimmed();
        } else if (const qsizetype equals = trimmed.indexOf(QLatin1Char('=')); equals > 0) {
            pairs.append({ current, trimmed.left(equals).trimmed() });
        }
        if (pairs.size() > 64)
            break;
    }
    return pairs;
}

QStringList valuesOf(const IniFile &ini, const QList<std::pair<QString, QString>> &pairs)
{
    static const QString missing = QStringLiteral("\x01missing");
    QStringList values;
    for (const auto &[section, key] : pairs)
        values.append(ini.value(section, key, missing));
    return values;
}

bool sameName(const QString &a, const QString &b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QString section = QStringLiteral("Schema");
    QString key = QStringLiteral("Style");
    QString value = QStringLiteral("Carbon");
    QByteArray file = input;
    const QList<QByteArray> parts = input.split('\0');
    if (parts.size() >= 4) {
        section = QString::fromUtf8(parts.at(0));
        key = QString::fromUtf8(parts.at(1));
        value = QString::fromUtf8(parts.at(2));
        file = input.mid(parts.at(0).size() + parts.at(1).size() + parts.at(2).size() + 3);
    }

    const IniFile original = IniFile::fromBytes(file);
    const QByteArray normal = original.toBytes();
    if (!normal.isEmpty() && !normal.endsWith("\r\n"))
        broken("written text does not end with CR LF", normal);
    QByteArrayView body(file);
    while (body.startsWith("\xEF\xBB\xBF"))
        body = body.sliced(3);
    int looked = 0;
    for (QByteArrayView line : body.toByteArray().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isValidUtf8() || ++looked > 16)
            continue;
        if (!("\n" + normal).contains("\n" + line.toByteArray() + "\r\n"))
            broken("a line that is no UTF-8 did not come out as it was", line.toByteArray().toHex());
    }

    const IniFile reread = IniFile::fromBytes(normal);
    if (reread.toBytes() != normal)
        broken("the written text changes when read and written again", normal.toHex());

    const QList<std::pair<QString, QString>> pairs = lookups(normal, section, key);
    const QStringList before = valuesOf(original, pairs);
    if (valuesOf(reread, pairs) != before)
        broken("writing changed what is read", normal);
    for (const auto &[s, k] : pairs) {
        const bool found = original.value(s, k, QStringLiteral("a")) == original.value(s, k, QStringLiteral("b"));
        if (original.contains(s, k) != found)
            broken("contains() and value() disagree", (s + QLatin1Char('/') + k).toUtf8());
    }

    if (!writableName(section) || !writableKey(key) || hasLineBreak(value))
        return 0;

    IniFile removed = original;
    removed.remove(section, key);
    if (removed.contains(section, key))
        broken("remove leaves the key", (section + QLatin1Char('/') + key).toUtf8());
    const IniFile removedWritten = IniFile::fromBytes(removed.toBytes());
    if (removedWritten.contains(section, key))
        broken("remove leaves the key after writing", removed.toBytes());
    const QStringList afterRemoving = valuesOf(removedWritten, pairs);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (sameName(pairs.at(i).first, section) && sameName(pairs.at(i).second, key))
            continue;
        if (afterRemoving.at(i) != before.at(i))
            broken("remove changed another key",
                (pairs.at(i).first + QLatin1Char('/') + pairs.at(i).second).toUtf8() + "\n" + removed.toBytes());
    }

    IniFile changed = original;
    changed.setValue(section, key, value);
    const QString expected = value.trimmed();
    if (changed.value(section, key) != expected)
        broken("setValue does not read back", (section + QLatin1Char('/') + key + QLatin1Char('=') + value).toUtf8());
    const IniFile written = IniFile::fromBytes(changed.toBytes());
    if (written.value(section, key) != expected)
        broken("setValue does not read back after writing", changed.toBytes());
    const QStringList after = valuesOf(written, pairs);
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        if (sameName(pairs.at(i).first, section) && sameName(pairs.at(i).second, key))
            continue;
        if (after.at(i) != before.at(i))
            broken("setValue changed another key",
                (pairs.at(i).first + QLatin1Char('/') + pairs.at(i).second).toUtf8() + "\n" + changed.toBytes());
    }
    return 0;
}
