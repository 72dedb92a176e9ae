// Checks that the started program does nothing while it waits for the user: after the
// start-up has settled, it counts the events delivered during one second, the timers
// registered for any object and the processor time used.
//
//   bench_idle <folder>
//
// Output is one "key=value" line per figure, for scripts/bench to tabulate.

#include "app/velmarrozedide.h"
#include "data/datenmodul.h"
#include "forms/main.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QEventLoop>
#include <QMap>
#include <QMetaEnum>
#include <QWidget>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

// Counts what reaches any object of the main thread, apart from the one call that ends
// the waiting loop.
class EventCounter : public QObject {
public:
    bool counting = false;
    int events = 0;
    int timerEvents = 0;
    QMap<QString, int> byType;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (counting && !(watched == &wakeUp && event->type() == QEvent::MetaCall)) {
            ++events;
            if (event->type() == QEvent::Timer)
                ++timerEvents;
            const char *name = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
            ++byType[name ? QString::fromLatin1(name) : QString::number(event->type())];
        }
        return false;
    }

public:
    QObject wakeUp;
};

// Runs the event loop for the given time; the loop is ended from another thread, so no timer
// of our own shows up in the count.
void waitIdle(EventCounter &counter, std::chrono::milliseconds time)
{
    QEventLoop loop;
    std::thread sleeper([&] {
        std::this_thread::sleep_for(time);
        QMetaObject::invokeMethod(
            &counter.wakeUp, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    sleeper.join();
}

int timersUnder(QObject *object)
{
    int timers = int(QAbstractEventDispatcher::instance()->registeredTimers(object).size());
    for (QObject *child : object->children())
        timers += timersUnder(child);
    return timers;
}

double cpuMilliseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval &t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    velmar::Application program;
    if (!program.start(QString::fromLocal8Bit(argv[1])))
        return 1;

    EventCounter counter;
    app.installEventFilter(&counter);
    // Let the first showing, painting and activation of the window pass.
    waitIdle(counter, std::chrono::milliseconds(500));

    const double cpuBefore = cpuMilliseconds();
    counter.counting = true;
    waitIdle(counter, std::chrono::milliseconds(1000));
    counter.counting = false;
    const double cpu = cpuMilliseconds() - cpuBefore;

    int timers = timersUnder(qApp) + timersUnder(program.data());
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->parentWidget())
            timers += timersUnder(window);
    }

    QStringList types;
    for (auto it = counter.byType.cbegin(); it != counter.byType.cend(); ++it)
        types.append(QStringLiteral("%1:%2").arg(it.key()).arg(it.value()));
    std::printf("idle_events=%d\n", counter.events);
    std::printf("idle_timer_events=%d\n", counter.timerEvents);
    std::printf("idle_timers=%d\n", timers);
    std::printf("idle_cpu_ms=%.1f\n", cpu);
    std::printf("idle_event_types=%s\n", types.isEmpty() ? "-" : qPrintable(types.join(QLatin1Char(','))));

    return 0;
}
