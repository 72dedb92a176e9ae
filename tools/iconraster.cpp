// Draws SVG icons into PNG pictures at build time, one per size, so that the program shows
// them through Qt's own pixmap icons on every platform, also where there is no SVG renderer.
//
//   iconraster <output folder> <svg file> <size> [<size>...]
//
// Writes <output folder>/<size>.png for every size: the drawing centred in a transparent
// square of that many pixels, its own aspect kept.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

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

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
        fail(QStringLiteral("usage: iconraster <output folder> <svg file> <size> [<size>...]"));
    const QString folder = QFile::decodeName(argv[1]);
    const QString file = QFile::decodeName(argv[2]);
    QSvgRenderer renderer(file);
    if (!renderer.isValid())
        fail(QStringLiteral("cannot read '%1'").arg(file));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot make '%1'").arg(folder));

    for (int i = 3; i < argc; ++i) {
        bool ok = false;
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size <= 0 || size > 1024)
            fail(QStringLiteral("bad size '%1'").arg(QString::fromLatin1(argv[i])));
        const QImage image = draw(renderer, size);
        if (image.isNull())
            fail(QStringLiteral("'%1' draws nothing at %2").arg(file).arg(size));
        const QString output = QStringLiteral("%1/%2.png").arg(folder).arg(size);
        if (!image.save(output, "PNG"))
            fail(QStringLiteral("cannot write '%1'").arg(output));
    }
    return 0;
}
