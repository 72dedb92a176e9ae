// In-process benchmarks under the offscreen platform: the first activation (filling the pick
// lists) and the whole start-up with generated databases of growing size, the picks that
// query the database, the two calculation buttons and the start-time rule.

#include "benchdb.h"

#include "app/locations.h"
#include "app/velmarrozedide.h"
#include "calc/calc.h"
#include "controls.h"
#include "data/datenmodul.h"
#include "forms/main.h"
#include "ui_pagebuff.h"

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>

namespace {

// Sizes of the generated databases: buildings and buffs each.
constexpr int kSizes[] = { 1000, 10000, 100000 };

// A folder holding fennrath.db3 with count generated buildings and buffs (0: the sample
// database of the build), written on first use and kept for the whole run.
QString folderFor(int count)
{
    static std::map<int, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[count];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString path = dir->filePath(QStringLiteral("fennrath.db3"));
        const bool ok = count == 0 ? QFile::copy(QStringLiteral(VELMAR_SAMPLE_DB), path) : benchdb::write(path, count);
        if (!ok)
            qFatal("cannot write the game database for %d rows", count);
    }
    return dir->path() + QLatin1Char('/');
}

testsupport::Controls *ui()
{
    return testsupport::controls();
}

// Runs action once; a message box coming up meanwhile (an input error or a failure) is
// closed and reported as false instead of blocking the benchmark.
bool runsQuietly(const std::function<void()> &action)
{
    bool quiet = true;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&quiet] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            quiet = false;
            modal->close();
        }
    });
    watchdog.start(100);
    action();
    return quiet;
}

// Picks the item with the given text as the user does, through the activated signal.
bool pick(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    if (index < 0)
        return false;
    return runsQuietly([&] {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    });
}

// The program started against a folder, ended again when the benchmark is done.
struct Started {
    explicit Started(const QString &folder)
    {
        program = std::make_unique<velmar::Application>();
        running = runsQuietly([&] { ok = program->start(folder); }) && ok;
        QCoreApplication::processEvents();
    }
    std::unique_ptr<velmar::Application> program;
    bool ok = false;
    bool running = false;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ---------------------------------------------------------------------------------------
// Filling the pick lists

// The first activation alone: a freshly created main window fills its three lists.
void BM_FirstActivation(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString folder = folderFor(count);
    for (auto _ : state) {
        TdmMain data;
        data.DataModuleCreate();
        data.dbName = velmar::chooseDatabase(folder);
        TfrmMain window(&data);
        window.ConfigFileName = locations::settingsFile(folder);
        window.FormCreate(QStringLiteral("Carbon"));
        const auto start = std::chrono::steady_clock::now();
        window.FormActivate();
        state.SetIterationTime(secondsSince(start));
        const TPageBuff *page = window.pageBuff();
        if (page->form()->cbxStaetten->count() != count || page->form()->cbxBuff->count() != count - count / 10)
            state.SkipWithError("lists not filled completely");
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_FirstActivation)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// The whole start-up in the process: style, fonts, both windows, the first showing and the
// filled lists.
void BM_StartProgram(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString folder = folderFor(count);
    for (auto _ : state) {
        velmar::Application program;
        const auto start = std::chrono::steady_clock::now();
        const bool ok = program.start(folder);
        state.SetIterationTime(secondsSince(start));
        if (!ok) {
            state.SkipWithError("start-up failed");
            break;
        }
        if (program.mainWindow()->pageBuff()->form()->cbxStaetten->count() != count)
            state.SkipWithError("lists not filled");
    }
    state.SetComplexityN(count);
}
BENCHMARK(BM_StartProgram)
    ->Arg(kSizes[0])
    ->Arg(kSizes[1])
    ->Arg(kSizes[2])
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// ---------------------------------------------------------------------------------------
// Picks that look up the database, alternating between two entries so each pick changes

void pickBenchmark(benchmark::State &state, QComboBox *(*box)(), const QString &first, const QString &second)
{
    const int count = int(state.range(0));
    Started program(folderFor(count));
    if (!program.running) {
        state.SkipWithError("start-up failed");
        return;
    }
    QComboBox *list = box();
    const int indices[2] = { list->findText(first), list->findText(second) };
    if (indices[0] < 0 || indices[1] < 0 || !pick(list, first) || !pick(list, second)) {
        state.SkipWithError("entry missing or its pick failed");
        return;
    }
    int turn = 0;
    for (auto _ : state) {
        const int index = indices[turn ^= 1];
        list->setCurrentIndex(index);
        Q_EMIT list->activated(index);
    }
}

void BM_PickBuilding(benchmark::State &state)
{
    pickBenchmark(
        state, [] { return ui()->cbxStaetten; }, benchdb::buildingName(0), benchdb::buildingName(1));
}
BENCHMARK(BM_PickBuilding)->Arg(kSizes[0])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

void BM_PickGood(benchmark::State &state)
{
    pickBenchmark(
        state, [] { return ui()->cbxWaren; }, benchdb::goodName(0), benchdb::goodName(2));
}
BENCHMARK(BM_PickGood)->Arg(kSizes[0])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

void BM_PickBuff(benchmark::State &state)
{
    pickBenchmark(
        state, [] { return ui()->cbxBuff; }, benchdb::buffName(0), benchdb::buffName(1));
}
BENCHMARK(BM_PickBuff)->Arg(kSizes[0])->Arg(kSizes[2])->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------
// Calculation buttons, from the click to the result lines; "painted" also draws the result.

void calcBenchmark(benchmark::State &state, bool painted, QAbstractButton *button, QPlainTextEdit *result)
{
    if (!runsQuietly([&] { button->click(); }) || result->toPlainText().isEmpty()) {
        state.SkipWithError("the calculation did not give a result");
        return;
    }
    QCoreApplication::processEvents();
    for (auto _ : state) {
        button->click();
        if (painted)
            QCoreApplication::processEvents();
    }
}

void BM_CalcPage1(benchmark::State &state, bool painted)
{
    Started program(folderFor(0));
    const bool ready = program.running && pick(ui()->cbxStaetten, QStringLiteral("Sägewerk"))
        && pick(ui()->cbxBuff, QStringLiteral("Zunftsegen")) && runsQuietly([] { ui()->rgrpBuffItem1->click(); });
    if (!ready) {
        state.SkipWithError("page 1 could not be set up");
        return;
    }
    ui()->edtprodmin->setText(QStringLiteral("4"));
    ui()->edtProdsek->setText(QStringLiteral("30"));
    calcBenchmark(state, painted, ui()->btnCalc, ui()->mmoErg);
}
BENCHMARK_CAPTURE(BM_CalcPage1, handler, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalcPage1, painted, true)->Unit(benchmark::kMicrosecond);

void BM_CalcPage2(benchmark::State &state, bool painted)
{
    Started program(folderFor(0));
    if (!program.running) {
        state.SkipWithError("start-up failed");
        return;
    }
    ui()->PageControl1->setCurrentWidget(ui()->tbsMenge);
    ui()->edtZielmenge->setText(QStringLiteral("1000"));
    if (!pick(ui()->cbxWaren, QStringLiteral("Bretter"))
        || !pick(ui()->edtGebaeude, QStringLiteral("Große Sägemühle"))) {
        state.SkipWithError("page 2 could not be set up");
        return;
    }
    ui()->edtMinuten->setText(QStringLiteral("7"));
    ui()->edtSekunden->setText(QStringLiteral("15"));
    calcBenchmark(state, painted, ui()->btnCalc2, ui()->mmoErgebnis);
}
BENCHMARK_CAPTURE(BM_CalcPage2, handler, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalcPage2, painted, true)->Unit(benchmark::kMicrosecond);

// The start-time rule of the start-time dialog, with German weekday names.
void BM_StartTime(benchmark::State &state)
{
    const QLocale locale(QLocale::German, QLocale::Germany);
    const calc::WeekdayName weekday
        = [&locale](const QDate &date) { return locale.dayName(date.dayOfWeek(), QLocale::LongFormat); };
    const QDateTime now(QDate(2024, 3, 30), QTime(21, 17));
    qint64 minutes = 0;
    for (auto _ : state) {
        // Durations from one hour to five days, so all three day words come up.
        minutes = minutes % 7200 + 60;
        benchmark::DoNotOptimize(calc::startTime(now, minutes, QTime(20, 0), weekday));
    }
}
BENCHMARK(BM_StartTime)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    // The program is German: its lists sort by the German collation, as on a user's machine,
    // whatever the locale of the machine running the benchmark.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // One start-up first, so that fonts, translations and the style are in place as they
    // are in the running program whichever benchmark comes first.
    if (!velmar::Application().start(folderFor(0)))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
