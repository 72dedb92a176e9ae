#include "windowslot.h"

#include <QDir>
#include <QList>
#include <QLockFile>

namespace {

// Every WindowSlot of this process, the one made last at the end.
QList<const WindowSlot *> &slotsInProcess()
{
    static QList<const WindowSlot *> slots;
    return slots;
}

} // namespace

WindowSlot::WindowSlot(const QString &folder)
{
    const QString where = folder.isEmpty() ? QDir::tempPath() : folder;
    for (int index = 0; index < kSlots; ++index) {
        auto lock = std::make_unique<QLockFile>(lockFilePath(where, index));
        // A copy may run for days: a slot is free only when its copy is gone, never because
        // its lock file is old.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            m_index = index;
            break;
        }
    }
    slotsInProcess().append(this);
}

WindowSlot::~WindowSlot()
{
    slotsInProcess().removeOne(this);
}

int WindowSlot::current()
{
    return slotsInProcess().isEmpty() ? 0 : slotsInProcess().constLast()->index();
}

QPoint WindowSlot::offset(int index, int titleBarHeight)
{
    return QPoint(index * titleBarHeight, index * titleBarHeight);
}

QString WindowSlot::lockFilePath(const QString &folder, int index)
{
    // The user's name in it, for a temporary folder that all users share.
    return QDir(folder).filePath(
        QStringLiteral("velmarrozedide-%1-fenster-%2.lock").arg(QDir::home().dirName()).arg(index));
}
