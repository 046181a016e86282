/*
 * Watches every input event of the application to know when the player is selecting, and judges
 * each change to the X selection that the application owns. Left-button presses, moves and
 * releases build the state of a drag or a selecting click. Finished drags and selecting keys start
 * a short settle time. The player's text is kept, and any other text is queued for giveUp(), which
 * checks again before clearing it.
 */
#include "SelectionGuard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleHints>

namespace platform
{
namespace
{

bool isMovementKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

bool isSelectingKey(const QKeyEvent &key)
{
    if (key.modifiers().testFlag(Qt::ShiftModifier) && isMovementKey(key.key()))
        return true;
    return key.modifiers().testFlag(Qt::ControlModifier) && key.key() == Qt::Key_A;
}

} // namespace

SelectionGuard::SelectionGuard(QObject *parent) : QObject(parent)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return;
    // Without an X selection nothing is installed or connected, so none of the rest ever runs.
    QCoreApplication::instance()->installEventFilter(this);
    connect(clipboard, &QClipboard::selectionChanged, this, &SelectionGuard::selectionChanged);
}

bool SelectionGuard::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        pressed(*event);
        break;
    case QEvent::MouseMove:
        moved(*event);
        break;
    case QEvent::MouseButtonRelease:
        released(*event);
        break;
    case QEvent::KeyPress:
        keyPressed(*event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

bool SelectionGuard::seenBefore(const QEvent &event)
{
    // A press and its release differ in type, so only a repeat of the same event, seen through
    // another widget, matches.
    const quint64 timestamp = static_cast<const QInputEvent &>(event).timestamp();
    if (event.type() == lastType_ && timestamp == lastTimestamp_)
        return true;
    lastType_ = event.type();
    lastTimestamp_ = timestamp;
    return false;
}

void SelectionGuard::pressed(const QEvent &event)
{
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    if (mouse.button() != Qt::LeftButton || seenBefore(event))
        return;
    const auto now = Clock::now();
    const std::chrono::milliseconds multiClick{
        QGuiApplication::styleHints()->mouseDoubleClickInterval()};
    // A double or a triple click selects a word or a line; Shift with a
    // click stretches the selection to it.
    selectingPress_ = event.type() == QEvent::MouseButtonDblClick ||
                      (lastPress_ && now - *lastPress_ <= multiClick) ||
                      mouse.modifiers().testFlag(Qt::ShiftModifier);
    // Set at every counted left press, so in three quick presses, each within the double-click
    // interval of the one before, the second and third both count as selecting.
    lastPress_ = now;
    held_ = true;
    dragging_ = false;
    pressedAt_ = mouse.globalPosition();
}

void SelectionGuard::moved(const QEvent &event)
{
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    if (!held_ || dragging_ || !mouse.buttons().testFlag(Qt::LeftButton))
        return;
    // With a drag distance of 10, a move from (0,0) to (6,4) gives 6+4=10 and counts; it stays
    // true until the release.
    dragging_ = (mouse.globalPosition() - pressedAt_).manhattanLength() >=
                QGuiApplication::styleHints()->startDragDistance();
}

void SelectionGuard::released(const QEvent &event)
{
    const auto &mouse = static_cast<const QMouseEvent &>(event);
    if (mouse.button() != Qt::LeftButton || !held_ || seenBefore(event))
        return;
    held_ = false;
    // The page may still act on the drag's last moves, so the selection stays the player's for
    // DragSettle.
    if (dragging_ || selectingPress_)
        settleUntil_ = Clock::now() + DragSettle;
    dragging_ = false;
    selectingPress_ = false;
}

void SelectionGuard::keyPressed(const QEvent &event)
{
    if (isSelectingKey(static_cast<const QKeyEvent &>(event)))
        settleUntil_ = Clock::now() + KeySettle;
}

bool SelectionGuard::playerSelecting() const
{
    if (held_ && (dragging_ || selectingPress_))
        return true;
    return settleUntil_ && Clock::now() <= *settleUntil_;
}

void SelectionGuard::selectionChanged()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A selection owned by another program is left alone.
    if (!clipboard->ownsSelection())
        return;
    const QString text = clipboard->text(QClipboard::Selection);
    // Remembered so that the engine writing the same text again later is not cleared.
    if (playerSelecting()) {
        playersText_ = text;
        return;
    }
    if (text == playersText_)
        return;
    // After the engine's write has returned: it hands the data over as it
    // writes, and is not to find it gone under its feet.
    QMetaObject::invokeMethod(
        this, [this, text] { giveUp(text); }, Qt::QueuedConnection);
}

// The selection may have changed, or the player begun selecting, before this runs: it is cleared
// only when it still holds the same text and the player is not selecting.
void SelectionGuard::giveUp(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->ownsSelection() && clipboard->text(QClipboard::Selection) == text &&
        !playerSelecting())
        clipboard->clear(QClipboard::Selection);
}

} // namespace platform
