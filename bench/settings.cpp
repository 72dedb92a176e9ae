// The settings file with a saved chain plan of 1,000, 10,000 and 100,000 entries: reading it
// (parsing and taking the plan), the close's merge of one changed good into it, and the whole
// start-up in the process with such a file beside the program, against none at all.

#include "app/velmarrozedide.h"
#include "forms/chainmodel.h"
#include "forms/main.h"
#include "settings/inifile.h"
#include "settings/plan.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <map>
#include <memory>

namespace {

constexpr int kSizes[] = { 1000, 10000, 100000 };

// A settings file as the program writes it, with a plan of the given number of entries.
QByteArray settingsWithPlan(int entries)
{
    QByteArray bytes = "[Schema]\r\nStyle=Carbon\r\n[Produktionszeit]\r\n\xC3\x9C"
                       "bernehmen=0\r\n[Produktionskette]\r\nProStunde=0\r\nZielmenge=20\r\nWare=Brot\r\n";
    for (int i = 1; i <= entries; ++i) {
        bytes += "Wahl" + QByteArray::number(i) + "=Ware%20" + QByteArray::number(i) + ";;0;"
            + QByteArray::number(i % 5 + 1) + ";" + QByteArray::number(i % 9 + 1) + ";" + QByteArray::number(i % 2)
            + "\r\n";
    }
    return bytes;
}

void BM_ReadSettings(benchmark::State &state)
{
    const QByteArray bytes = settingsWithPlan(int(state.range(0)));
    for (auto _ : state) {
        const settings::IniFile file = settings::IniFile::fromBytes(bytes);
        benchmark::DoNotOptimize(settings::readPlan(file));
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadSettings)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// The close: the file read anew, one good changed and one added merged into it, written out.
void BM_MergePlan(benchmark::State &state)
{
    const QByteArray bytes = settingsWithPlan(int(state.range(0)));
    const settings::ChainPlan before = settings::readPlan(settings::IniFile::fromBytes(bytes)).plan;
    settings::ChainPlan now = before;
    now.choices[QStringLiteral("Ware 7")].count = 42;
    now.choices[QStringLiteral("Neue Ware")].buff = 3;
    for (auto _ : state) {
        settings::IniFile file = settings::IniFile::fromBytes(bytes);
        settings::mergePlan(file, before, now);
        benchmark::DoNotOptimize(file.toBytes());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MergePlan)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A program folder with the sample game database and, for entries above 0, a settings file
// with a plan of that many entries (0: no settings file at all).
QString folderFor(int entries)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[entries];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        if (!QFile::copy(QStringLiteral(VELMAR_SAMPLE_DB), dir->filePath(QStringLiteral("fennrath.db3"))))
            qFatal("cannot copy the game database");
        if (entries > 0) {
            QFile file(dir->filePath(QStringLiteral("velmarrozedide.cfg")));
            if (!file.open(QIODevice::WriteOnly) || file.write(settingsWithPlan(entries)) < 0)
                qFatal("cannot write the settings file");
        }
    }
    return dir->path() + QLatin1Char('/');
}

// The whole start-up up to the shown window with its filled lists.
void BM_StartWithPlan(benchmark::State &state)
{
    const QString folder = folderFor(int(state.range(0)));
    for (auto _ : state) {
        velmar::Application program;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = program.start(folder);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!ok || !program.mainWindow()->isVisible()) {
            state.SkipWithError("start-up failed");
            break;
        }
        if (state.range(0) > 0 && program.mainWindow()->chainModel()->choices().isEmpty())
            state.SkipWithError("the plan was not read");
    }
}
BENCHMARK(BM_StartWithPlan)
    ->Arg(0)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    // One start-up first, so that fonts, translations and the style are in place whichever
    // benchmark comes first.
    if (!velmar::Application().start(folderFor(0)))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
