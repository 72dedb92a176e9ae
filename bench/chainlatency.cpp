// How long the window goes without answering while page "Produktionskette" computes, with a
// game database of 200,000 buildings: a timer on the window's thread ticks every 5 ms from
// just before the click on "Berechnen" until the chain is shown, and the longest gap between
// two ticks is the figure (the click itself counted as part of the first gap). The target's
// chain has 40 goods, so that reading the buildings is most of the work; target: under 100 ms.
// On a busy machine a gap can also be time the window's thread waited for a processor: the
// processor time it used within the longest gap, and the time it waited ready to run, tell
// the two apart, and the same timer with nothing to compute gives the machine's own gaps.
// Run under the offscreen platform, in the German locale.

#include "app/velmarrozedide.h"
#include "controls.h"
#include "forms/chainmodel.h"
#include "forms/main.h"

#include "gameschema.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sqlite3.h>

#include <algorithm>

#include <time.h>

namespace {

constexpr int kBuildings = 200000;
// Goods in a run: "Ware k" is made from the next good of its run and a raw material; the
// last of a run from raw materials only.
constexpr int kRun = 40;

// fennrath.db3 in folder with kBuildings buildings, each making a good of its own, and a few
// buffs; false when SQLite fails.
bool writeDatabase(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder + QStringLiteral("/fennrath.db3"));
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return false;
    }
    bool ok = sqlite3_exec(db, kGameSchema, nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(
               db, "INSERT INTO foerderungen VALUES (1, 'Zunftsegen', NULL, 2, 60, 0, 0)", nullptr, nullptr, nullptr)
            == SQLITE_OK;
    sqlite3_stmt *insert = nullptr;
    ok = ok
        && sqlite3_prepare_v2(
               db, "INSERT INTO produktionsgebaeude VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr)
            == SQLITE_OK;
    const auto text = [&insert](int column, const QString &value) {
        const QByteArray utf8 = value.toUtf8();
        sqlite3_bind_text(insert, column, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    for (int i = 0; ok && i < kBuildings; ++i) {
        sqlite3_reset(insert);
        sqlite3_bind_int(insert, 1, i + 1);
        text(2, QStringLiteral("Werkstätte %1").arg(i));
        text(3, QStringLiteral("%1:%2").arg(1 + i % 45).arg(i % 60, 2, 10, QLatin1Char('0')));
        text(4, QStringLiteral("Ware %1").arg(i));
        sqlite3_bind_int(insert, 5, 1 + i % 5);
        text(6, i % kRun == kRun - 1 ? QStringLiteral("Erz %1").arg(i % 97) : QStringLiteral("Ware %1").arg(i + 1));
        sqlite3_bind_int(insert, 7, 1 + i % 3);
        text(8, QStringLiteral("Holz %1").arg(i % 89));
        sqlite3_bind_int(insert, 9, 1 + i % 4);
        sqlite3_bind_int(insert, 10, 1 + i % 20);
        ok = sqlite3_step(insert) == SQLITE_DONE;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

testsupport::Controls *ui()
{
    return testsupport::controls();
}

// The processor time of the calling thread, in nanoseconds.
qint64 threadCpu()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The time the calling thread has waited, ready to run, for a processor, in nanoseconds
// (Linux's scheduler statistics); 0 where they cannot be read.
qint64 threadWaited()
{
    QFile stats(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stats.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = stats.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() : 0;
}

// A click on "Berechnen" until the chain is shown: the longest time the window's thread did
// not come round to its timer, the processor time it used meanwhile and how long of it it
// waited for a processor, and the whole time.
struct Gaps {
    double longest = 0;
    double longestCpu = 0;
    double longestWaited = 0;
    double total = 0;
};

// With click false, the same for two seconds of waiting with nothing to compute: what the
// machine itself gives, the baseline of the figures above.
Gaps clickAndWait(bool click = true)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 lastCpu = threadCpu();
    qint64 lastWaited = threadWaited();
    qint64 longest = 0;
    qint64 longestCpu = 0;
    qint64 longestWaited = 0;
    const auto tick = [&] {
        const qint64 now = clock.nsecsElapsed();
        const qint64 cpu = threadCpu();
        const qint64 waited = threadWaited();
        if (now - last > longest) {
            longest = now - last;
            longestCpu = cpu - lastCpu;
            longestWaited = waited - lastWaited;
        }
        last = now;
        lastCpu = cpu;
        lastWaited = waited;
    };
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, &ticks, tick);
    ticks.start(5);
    if (click)
        ui()->btnKetteBerechnen->click();
    while (click ? testsupport::mainWindow()->chainModel()->isBusy() : clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    tick();
    return { double(longest) / 1e9, double(longestCpu) / 1e9, double(longestWaited) / 1e9,
        double(clock.nsecsElapsed()) / 1e9 };
}

// Mode 0 computes a quantity, mode 1 a rate per hour.
void BM_ChainWindowGap(benchmark::State &state)
{
    ui()->PageControl1->setCurrentWidget(ui()->tbsKette);
    QCoreApplication::processEvents();
    const int target = ui()->cbxKetteWare->findText(QStringLiteral("Ware 0"));
    if (target < 0) {
        state.SkipWithError("the target is not in the list");
        return;
    }
    ui()->cbxKetteWare->setCurrentIndex(target);
    ui()->edtKetteMenge->setText(QStringLiteral("1000"));
    ui()->chkKetteProStunde->setChecked(state.range(0) == 1);
    Gaps worst;
    for (auto _ : state) {
        const Gaps gaps = clickAndWait();
        state.SetIterationTime(gaps.total);
        if (gaps.longest > worst.longest)
            worst = gaps;
        if (testsupport::mainWindow()->chainModel()->rowCount() <= kRun) {
            state.SkipWithError("the chain did not come");
            break;
        }
    }
    state.counters["longest_gap_ms"] = worst.longest * 1000;
    state.counters["its_cpu_ms"] = worst.longestCpu * 1000;
    state.counters["its_wait_ms"] = worst.longestWaited * 1000;
}
BENCHMARK(BM_ChainWindowGap)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("mode")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

void BM_IdleWindowGap(benchmark::State &state)
{
    Gaps worst;
    for (auto _ : state) {
        const Gaps gaps = clickAndWait(false);
        state.SetIterationTime(gaps.total);
        if (gaps.longest > worst.longest)
            worst = gaps;
    }
    state.counters["longest_gap_ms"] = worst.longest * 1000;
    state.counters["its_cpu_ms"] = worst.longestCpu * 1000;
    state.counters["its_wait_ms"] = worst.longestWaited * 1000;
}
BENCHMARK(BM_IdleWindowGap)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QTemporaryDir folder;
    if (!folder.isValid() || !writeDatabase(folder.path()))
        qFatal("cannot write the game database");
    velmar::Application program;
    if (!program.start(folder.path() + QLatin1Char('/')))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
