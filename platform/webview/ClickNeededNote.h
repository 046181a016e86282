#pragma once

#include <QLabel>
#include <QTimer>

namespace platform
{

// A few seconds' note at the foot of the status view, for a link that opens
// the player's browser but was reached by a key or a screen reader's
// "press": only a click of the player's own hands an address to the desktop,
// and the player is told so rather than left with nothing happening. Drawn
// over the page in the tool tip's colours; it takes neither the focus nor
// the pointer. A sibling of the view where it has a parent: the view tells
// screen readers of its page alone, the parent of its children.
class ClickNeededNote : public QLabel
{
    Q_OBJECT

public:
    static const QString Text;

    // Made once the view is in place.
    explicit ClickNeededNote(QWidget &view);

    // Shows the note, or keeps it up a while longer.
    void showNote();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &view_;
    QTimer hideLater_;
};

} // namespace platform
