#include "accessibility.h"

#include "forms/picklist.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

// A combo box named by its caption, with the picked item as its value.
//
// Qt's own interface for combo boxes on Linux and the other Unix systems gives the picked
// item as the name, so a screen reader announces "Bäckerei" where the user needs to hear
// "Produktionsgebäude" (the box has a name only while nothing is picked). This interface
// takes the name as every other control does (accessibleName, else the caption tied to it
// as buddy) and otherwise behaves as Qt's: the drop-down list and the text field of an
// editable box as children, opening the list as its action.
class AccessibleComboBox : public QAccessibleWidget {
public:
    explicit AccessibleComboBox(QComboBox *box) : QAccessibleWidget(box, QAccessible::ComboBox) { }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = pickListView(box())->isVisible();
        s.editable = box()->isEditable();
        return s;
    }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface *child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(pickListView(box()));
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (child->object() == pickListView(box()))
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface *focusChild() const override
    {
        // The text field of an editable box never holds the focus itself, but it is where
        // the typing goes.
        return box()->isEditable() ? child(1) : nullptr;
    }

    QStringList actionNames() const override { return { showMenuAction(), pressAction() }; }

    QString localizedActionDescription(const QString &name) const override
    {
        if (name == showMenuAction() || name == pressAction())
            return QComboBox::tr("Open the combo box selection popup");
        return QString();
    }

    void doAction(const QString &name) override
    {
        if (name != showMenuAction() && name != pressAction())
            return;
        if (pickListView(box())->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }

    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QComboBox *box() const { return static_cast<QComboBox *>(widget()); }
};

QAccessibleInterface *comboBoxFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new AccessibleComboBox(static_cast<QComboBox *>(object));
    return nullptr;
}

} // namespace

void installAccessibility()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(comboBoxFactory);
}
