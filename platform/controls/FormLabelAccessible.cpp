#include "FormLabelAccessible.h"

#include "FormLabel.h"

#include <QAccessibleWidget>

namespace platform
{
namespace
{

// What a screen reader is told about a label that acts: its role, its
// caption as its name, whether a page tab is selected, and one action,
// press, which clicks it.
class FormLabelAccessible : public QAccessibleWidget
{
public:
    explicit FormLabelAccessible(FormLabel *label) : QAccessibleWidget(label, roleOf(*label)) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && label()->accessibleName().isEmpty())
            return label()->text();
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        if (label()->accessibleRole() == FormLabel::PageTab) {
            s.selectable = true;
            s.selected = label()->isSelectedTab();
        }
        return s;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &actionName) override
    {
        if (actionName == pressAction())
            label()->click();
        else
            QAccessibleWidget::doAction(actionName);
    }

private:
    FormLabel *label() const { return static_cast<FormLabel *>(widget()); }

    static QAccessible::Role roleOf(const FormLabel &label)
    {
        switch (label.accessibleRole()) {
        case FormLabel::PageTab:
            return QAccessible::PageTab;
        case FormLabel::Button:
            return QAccessible::Button;
        case FormLabel::Link:
            return QAccessible::Link;
        case FormLabel::StaticText:
        case FormLabel::NotShown:
            break;
        }
        return QAccessible::StaticText;
    }
};

QAccessibleInterface *formLabelInterface(const QString &, QObject *object)
{
    auto *label = qobject_cast<FormLabel *>(object);
    if (!label || label->accessibleRole() == FormLabel::StaticText)
        return nullptr; // Qt's own interface for a plain label
    if (label->accessibleRole() == FormLabel::NotShown)
        // A widget's interface names it by its accessible name alone, and
        // has no text of its own to tell.
        return new QAccessibleWidget(label, QAccessible::StaticText);
    return new FormLabelAccessible(label);
}

} // namespace

void installFormLabelAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(formLabelInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace platform
