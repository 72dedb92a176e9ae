/*
 * Runs one reader per list and keeps the lists still unread in m_unread, which decides whether a
 * later opening or readAgain() reads anything. Each reader must be set before its list is read,
 * since calling an empty std::function throws.
 */
#include "gamelists.h"

#include "forms/guard.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

TGameLists::TGameLists(QObject *parent) : QObject(parent) { }

void TGameLists::setReader(List list, std::function<void()> reader)
{
    m_readers[size_t(list)] = std::move(reader);
}

void TGameLists::readAll()
{
    m_unread = { List::Buff, List::Staetten, List::Waren };
    m_allReadPending = true;
    read(List::Buff);
    read(List::Staetten);
    read(List::Waren);
}

void TGameLists::read(List list)
{
    m_readers[size_t(list)]();
    // Skipped when the reader throws, so a failed list stays unread. If only Waren failed in
    // readAll(), its later success empties the set and runs m_allRead.
    m_unread.remove(list);
    if (m_unread.isEmpty() && m_allReadPending) {
        // Cleared before the call, so m_allRead is not started again even if it throws.
        m_allReadPending = false;
        if (m_allRead)
            m_allRead();
    }
}

bool TGameLists::readAgain(List list, bool tell)
{
    if (!m_unread.contains(list))
        return true;
    if (tell)
        return guard::run([&] { read(list); });
    // The inner catch keeps a Failure from guard::run, so done, set only after read() returned,
    // carries the result.
    bool done = false;
    guard::run([&] {
        try {
            read(list);
            done = true;
        } catch (const Failure &) {
            // Told when the list is opened.
        }
    });
    return done;
}

void TGameLists::watch(QComboBox *box, List list, std::function<void()> afterRead)
{
    m_watched.insert(box, { list, std::move(afterRead) });
    box->installEventFilter(this);
}

bool TGameLists::eventFilter(QObject *watched, QEvent *event)
{
    // Every way of opening a list by hand starts with a key, mouse button or touch on it (not
    // the keys that leave it).
    switch (event->type()) {
    case QEvent::KeyPress:
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Escape:
            return false;
        default:
            break;
        }
        [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin: {
        const auto found = m_watched.constFind(watched);
        if (found == m_watched.cend() || !m_unread.contains(found->list))
            break;
        // Returning true swallows the key or click, so the box never gets it and stays closed.
        if (!readAgain(found->list, true))
            return true;
        if (found->afterRead)
            guard::run(found->afterRead);
        break;
    }
    default:
        break;
    }
    return false;
}
