// Runs the program's real start-up from the folder this file lies in, as the installed
// program does, and reports what a user would see, one "key=value" line each:
//   box=<text>|<informative text>   every message window, answered with its default button
//   started=0|1                     whether the main window came up
//   database=, settings=            the files in use
//   style=                          the style in use after start-up
//   buildings=, buffs=, goods=      the pick lists, items joined by "|"
// With a style name as argument, that style is picked from the "Farben" menu; then the
// window is closed as by the user, which writes the settings file.
//   layoutprobe --write-database <path>   writes a small game database of the tests' own
// Used by installed_layout.sh, which runs it in an installed layout as an ordinary user.
#include "forms/guard.h"
#include "testsupport.h"

#include <QMenu>

#include <cstdio>

using namespace testsupport;

namespace {

QString escaped(QString text)
{
    return text.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

void report(const QString &key, const QString &value)
{
    std::printf("%s=%s\n", qPrintable(key), escaped(value).toUtf8().constData());
}

void reportBoxes(const QList<SeenBox> &boxes)
{
    for (const SeenBox &box : boxes)
        // The paths as a user copies them, without the marks that say where a line may break.
        report(QStringLiteral("box"), box.text + QLatin1Char('|') + guard::copiedText(box.informativeText));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--write-database") == 0)
        return makeDatabase(QFile::decodeName(argv[2]), QByteArray(kSchema) + kRows) ? 0 : 1;

    QApplication app(argc, argv);
    const QString style = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    std::optional<ModalWatcher> watcher(std::in_place);
    velmar::Application program;
    const bool running = program.start(velmar::programFolder());
    reportBoxes(watcher->seen);
    report(QStringLiteral("started"), running ? QStringLiteral("1") : QStringLiteral("0"));
    if (!running)
        return 0;
    if (!QTest::qWaitForWindowExposed(testsupport::mainWindow()))
        return 1;
    report(QStringLiteral("database"), testsupport::mainWindow()->data()->dbName);
    report(QStringLiteral("settings"), testsupport::mainWindow()->ConfigFileName);
    report(QStringLiteral("style"), testsupport::mainWindow()->CurrentStyleName);
    testsupport::Controls *ui = testsupport::controls();
    report(QStringLiteral("buildings"), itemsOf(ui->cbxStaetten).join(QLatin1Char('|')));
    report(QStringLiteral("buffs"), itemsOf(ui->cbxBuff).join(QLatin1Char('|')));
    report(QStringLiteral("goods"), itemsOf(ui->cbxWaren).join(QLatin1Char('|')));

    watcher.emplace();
    if (!style.isEmpty()) {
        const QList<QAction *> entries = ui->mnuFarben->actions();
        const auto entry = std::find_if(
            entries.begin(), entries.end(), [&](const QAction *action) { return action->text() == style; });
        if (entry == entries.end())
            return 1;
        (*entry)->trigger();
    }
    testsupport::mainWindow()->close();
    reportBoxes(watcher->seen);
    return 0;
}
