#pragma once

// Which running copy of the program this is, so that a second copy opens its window beside
// the first instead of exactly on top of it.
//
// Each copy holds a lock file of its own slot in the temporary folder for as long as it runs;
// a new copy takes the first free slot. The lock files are QLockFile's, which tells a slot left
// behind by a copy that crashed (its process is gone) from one in use, so that a crash does
// not move every later window.

#include <QPoint>
#include <QString>

#include <memory>

class QLockFile;

class WindowSlot {
public:
    // Takes the first free slot, looking in folder (the user's temporary folder by default).
    explicit WindowSlot(const QString &folder = QString());
    ~WindowSlot();
    WindowSlot(const WindowSlot &) = delete;
    WindowSlot &operator=(const WindowSlot &) = delete;

    // 0 for the first copy, 1 for the second ...; 0 also when every slot is taken.
    int index() const { return m_index; }

    // The slot of the program's WindowSlot in this process: the one made last that still
    // exists; 0 when there is none.
    static int current();

    // How far a window of the copy in slot index is moved: one title bar's height down and to
    // the right per copy before it, so that each title bar stays in sight.
    static QPoint offset(int index, int titleBarHeight);

    // The lock file of slot index in folder.
    static QString lockFilePath(const QString &folder, int index);

    static constexpr int kSlots = 10;

private:
    std::unique_ptr<QLockFile> m_lock;
    int m_index = 0;
};
