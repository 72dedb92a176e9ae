#pragma once

// The three pick lists read from the whole game database: the buffs and the buildings of page
// "Menge pro Buff" and the goods of pages "Laufzeit für Menge" and "Produktionskette". They
// are read once, at the window's first showing. A list whose reading failed (a database
// locked at start-up, for one) is read again when its page is shown or its pick list opened.

#include <QHash>
#include <QObject>
#include <QSet>

#include <array>
#include <functional>

class QComboBox;

class TGameLists : public QObject {
public:
    enum class List { Buff, Staetten, Waren };

    explicit TGameLists(QObject *parent = nullptr);

    // How a list is read. A reader may throw Failure; what it read until then stays shown.
    void setReader(List list, std::function<void()> reader);
    // Runs once every list is read, the first time.
    void setOnAllRead(std::function<void()> allRead) { m_allRead = std::move(allRead); }

    // Reads every list in order. A failure ends the reading and is thrown: the lists after the
    // failing one stay empty until they are read again.
    void readAll();
    // Reads a list again that could not be read before; a list that was read is left as it
    // is. False when it fails again; the failure message is shown when tell is set.
    bool readAgain(List list, bool tell);
    bool isUnread(List list) const { return m_unread.contains(list); }

    // Watches a pick list that shows list: opened while the list is unread, it is read again
    // first, and afterRead runs when that worked; when it failed again, the pick list stays
    // closed (the failure message was the answer).
    void watch(QComboBox *box, List list, std::function<void()> afterRead = {});

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Watched {
        List list;
        std::function<void()> afterRead;
    };

    void read(List list);

    std::array<std::function<void()>, 3> m_readers;
    std::function<void()> m_allRead;
    QSet<List> m_unread;
    bool m_allReadPending = false;
    QHash<QObject *, Watched> m_watched;
};
