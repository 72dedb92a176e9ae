// Draws SVG icons into pixels at build time, every icon at every size given, and writes them
// as a C++ source, so that the program makes its icons from plain pixmaps on every platform,
// also where there is no SVG renderer, and reads or decodes no picture file at start-up.
//
//   iconraster <output.cpp> <svg folder> <size>[,<size>...] <name> [<name>...]
//
// Each picture is the drawing centred in a transparent square of that many pixels, its own
// aspect kept, as premultiplied ARGB32.
//
//   iconraster <output.ico> <svg folder> <size>[,<size>...] <name>
//
// writes one drawing as a Windows icon file instead, the program's icon in the .exe: every
// size as a 32-bit picture with alpha, the 256 pixel one as PNG, as Windows' own icons hold them.

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "iconraster: %s\n", qPrintable(message));
    std::exit(1);
}

QImage draw(QSvgRenderer &renderer, int size)
{
    QSizeF drawn = renderer.defaultSize();
    if (drawn.isEmpty())
        return QImage();
    drawn.scale(QSizeF(size, size), Qt::KeepAspectRatio);
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF((size - drawn.width()) / 2, (size - drawn.height()) / 2), drawn));
    painter.end();
    return image;
}

QString identifier(const QString &name, int size)
{
    QString id = QStringLiteral("px_");
    for (QChar c : name)
        id += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QLatin1Char('_');
    return id + QLatin1Char('_') + QString::number(size);
}

void putWord(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xff));
    out.append(char(value >> 8));
}

void putLong(QByteArray &out, quint32 value)
{
    putWord(out, quint16(value & 0xffff));
    putWord(out, quint16(value >> 16));
}

// One picture of an icon file: a PNG for 256 pixels, otherwise a bottom-up BGRA bitmap
// followed by its (empty) one-bit mask, the form every Windows version reads.
QByteArray iconEntry(const QImage &square)
{
    const int size = square.width();
    QByteArray data;
    if (size >= 256) {
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        square.save(&buffer, "PNG");
        return data;
    }
    const int maskStride = ((size + 31) / 32) * 4;
    putLong(data, 40);
    putLong(data, quint32(size));
    putLong(data, quint32(size * 2)); // colour picture and mask
    putWord(data, 1);
    putWord(data, 32);
    putLong(data, 0); // BI_RGB
    putLong(data, quint32(size * size * 4 + maskStride * size));
    for (int i = 0; i < 4; ++i)
        putLong(data, 0);
    for (int y = size - 1; y >= 0; --y) {
        const auto *line = reinterpret_cast<const quint32 *>(square.constScanLine(y));
        for (int x = 0; x < size; ++x)
            putLong(data, line[x]); // 0xAARRGGBB, little-endian: B, G, R, A
    }
    data.append(QByteArray(maskStride * size, '\0'));
    return data;
}

void writeIcon(const QString &output, const QString &file, const QList<int> &sizes)
{
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        fail(QStringLiteral("cannot read '%1'").arg(file));
    QList<QByteArray> entries;
    for (int size : sizes) {
        const QImage image = draw(renderer, size);
        if (image.isNull())
            fail(QStringLiteral("'%1' draws nothing at %2").arg(file).arg(size));
        entries.append(iconEntry(image.convertToFormat(QImage::Format_ARGB32)));
    }
    QByteArray out;
    putWord(out, 0);
    putWord(out, 1); // an icon, not a cursor
    putWord(out, quint16(entries.size()));
    quint32 offset = quint32(6 + 16 * entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const int size = sizes.at(i);
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(size >= 256 ? 0 : size));
        out.append(char(0)); // no palette
        out.append(char(0));
        putWord(out, 1);
        putWord(out, 32);
        putLong(out, quint32(entries.at(i).size()));
        putLong(out, offset);
        offset += quint32(entries.at(i).size());
    }
    for (const QByteArray &entry : entries)
        out.append(entry);
    QSaveFile target(output);
    if (!target.open(QIODevice::WriteOnly) || target.write(out) != out.size() || !target.commit())
        fail(QStringLiteral("cannot write '%1'").arg(output));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 5)
        fail(QStringLiteral("usage: iconraster <output.cpp> <svg folder> <size>[,<size>...] <name> [<name>...]"));
    const QString output = QFile::decodeName(argv[1]);
    const QString folder = QFile::decodeName(argv[2]);
    QList<int> sizes;
    for (const QString &text : QString::fromLatin1(argv[3]).split(QLatin1Char(','))) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0 || size > 1024)
            fail(QStringLiteral("bad size '%1'").arg(text));
        sizes.append(size);
    }
    if (output.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive)) {
        if (argc != 5)
            fail(QStringLiteral("an icon file holds one drawing"));
        writeIcon(output, folder + QLatin1Char('/') + QString::fromLocal8Bit(argv[4]) + QStringLiteral(".svg"), sizes);
        return 0;
    }

    QString pixels;
    QString table;
    QTextStream px(&pixels);
    QTextStream tab(&table);
    for (int i = 4; i < argc; ++i) {
        const QString name = QString::fromLocal8Bit(argv[i]);
        const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".svg");
        QSvgRenderer renderer(file);
        if (!renderer.isValid())
            fail(QStringLiteral("cannot read '%1'").arg(file));
        for (int size : sizes) {
            const QImage image = draw(renderer, size);
            if (image.isNull())
                fail(QStringLiteral("'%1' draws nothing at %2").arg(file).arg(size));
            const QString id = identifier(name, size);
            px << "alignas(16) const quint32 " << id << "[] = {";
            int column = 0;
            for (int y = 0; y < image.height(); ++y) {
                const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
                for (int x = 0; x < image.width(); ++x) {
                    px << (column++ % 8 == 0 ? "\n    " : " ") << "0x"
                       << QStringLiteral("%1").arg(line[x], 8, 16, QLatin1Char('0')) << ',';
                }
            }
            px << "\n};\n";
            tab << "    { u\"" << name << "\", " << size << ", " << id << " },\n";
        }
    }

    QSaveFile out(output);
    if (!out.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write '%1'").arg(output));
    QTextStream text(&out);
    text << "// Generated by iconraster from the SVG icons at build time. Do not edit.\n"
            "#include \"styles/pictures.h\"\n\n"
            "namespace styles {\n\nnamespace {\n\n"
         << pixels << "\nconst Picture pictureTable[] = {\n"
         << table
         << "};\n\n} // namespace\n\n"
            "std::span<const Picture> pictures()\n{\n    return pictureTable;\n}\n\n"
            "} // namespace styles\n";
    text.flush();
    if (!out.commit())
        fail(QStringLiteral("cannot write '%1'").arg(output));
    return 0;
}
