// The plan file reader against arbitrary files.
//
// What must hold for every file:
//  - it is either read, without a message, or refused with a message and no plan;
//  - a plan read, written and read again is the same plan, and written again the same text.

#include "settings/planfile.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void broken(const char *what, const QByteArray &detail = QByteArray())
{
    std::fprintf(stderr, "invariant broken: %s\n%s\n", what, detail.constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const settings::PlanFileReading reading = settings::readPlanFileText(input);
    if (reading.plan.has_value() == !reading.error.isEmpty())
        broken("a plan and a message, or neither", reading.error.toUtf8());
    if (!reading.plan)
        return 0;
    const QByteArray text = settings::planFileText(*reading.plan);
    const settings::PlanFileReading again = settings::readPlanFileText(text);
    if (!again.plan)
        broken("the written plan is refused", again.error.toUtf8() + "\n" + text);
    if (!(*again.plan == *reading.plan))
        broken("the written plan reads as another", text + "\n" + settings::planFileText(*again.plan));
    if (settings::planFileText(*again.plan) != text)
        broken("the written text changes when read and written again", text);
    return 0;
}
