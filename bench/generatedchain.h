#pragma once

// The generated chains the chain benchmarks compute: thousands of goods in loops.

#include "calc/chain.h"

#include <QList>
#include <QString>

// Good i of a loop takes one of the loop's next good per two it makes, so a loop makes a
// little more than it uses; the loop's last good also takes the next loop's first good,
// the others a raw material each.
inline QList<calc::ChainBuilding> generatedChain(int goods, int loopLength)
{
    const auto good = [](int i) { return QStringLiteral("Gut %1").arg(i); };
    QList<calc::ChainBuilding> buildings;
    buildings.reserve(goods);
    for (int i = 0; i < goods; ++i) {
        const int loopStart = i - i % loopLength;
        const int next = loopStart + (i + 1 - loopStart) % loopLength;
        const bool last = i % loopLength == loopLength - 1;
        const QString second = !last         ? QStringLiteral("Rohstoff %1").arg(i % 50)
            : loopStart + loopLength < goods ? good(loopStart + loopLength)
                                             : QStringLiteral("Erz");
        buildings.append({ QStringLiteral("Betrieb %1").arg(i), QStringLiteral("3:00"), good(i), QStringLiteral("2"),
            good(next), QStringLiteral("1"), second, QStringLiteral("1"), QStringLiteral("10") });
    }
    return buildings;
}
