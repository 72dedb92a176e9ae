#include "windowslot.h"

#include <QDir>
#include <QLockFile>

namespace {

WindowSlot *g_current = nullptr;

} // namespace

WindowSlot::WindowSlot(const QString &folder) : m_before(g_current)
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
    g_current = this;
}

WindowSlot::~WindowSlot()
{
    if (g_current == this)
        g_current = m_before;
}

int WindowSlot::current()
{
    return g_current ? g_current->index() : 0;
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
