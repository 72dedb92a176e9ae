#include "picklist.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QListView>

namespace {

// Only the selection: moving the list's current item would count as a highlight.
void selectPick(const QComboBox *box, QAbstractItemView *view)
{
    QItemSelectionModel *selection = view->selectionModel();
    if (!selection)
        return;
    const int index = box->currentIndex();
    if (index < 0)
        selection->clearSelection();
    else
        selection->select(
            box->model()->index(index, box->modelColumn(), box->rootModelIndex()), QItemSelectionModel::ClearAndSelect);
}

// Set on a box once pickListView has made its drop-down list.
constexpr char kListMade[] = "velmarListMade";

bool listMade(const QComboBox *box)
{
    return box->property(kListMade).toBool();
}

// Every way of opening a list by hand starts with a key, mouse button or touch on the box.
class ListOnFirstPress : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            if (auto *box = qobject_cast<QComboBox *>(watched)) {
                box->removeEventFilter(this);
                pickListView(box);
            }
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void makePickBox(QComboBox *box)
{
    box->installEventFilter(new ListOnFirstPress(box));
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
        // A list that is not made yet gets the pick when it is made.
        if (listMade(box))
            selectPick(box, pickListView(box));
    });
}

QAbstractItemView *pickListView(QComboBox *box)
{
    QAbstractItemView *view = box->view();
    auto *list = qobject_cast<QListView *>(view);
    box->setProperty(kListMade, true);
    if (list && !list->uniformItemSizes()) {
        list->setUniformItemSizes(true);
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        selectPick(box, view);
    }
    return view;
}
