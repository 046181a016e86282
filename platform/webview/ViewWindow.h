#pragma once

#include <QPointer>
#include <QWidget>

namespace platform
{

class FocusFrame;

// The top-level widget that holds the engine's view, whose native window the
// deferred view embeds in the form. The page hands the focus on at its first
// and last link by asking the view's window for the next widget; this one
// has none of its own and says so, so that the form can take the focus.
// It can draw a focus frame over the edge of the view.
class ViewWindow : public QWidget
{
    Q_OBJECT

public:
    // Shown embedded in place, which is not its parent.
    explicit ViewWindow(QWidget &place);

    QWidget &place() const { return place_; }
    // Whether its native window shows in the place.
    bool isEmbedded() const;

    // The view, made a child of this widget.
    void setView(QWidget *view);
    QWidget *view() const { return view_; }

    // A frame in the given colour over the view's edge, or none.
    void showFocusFrame(const QColor &colour);
    void hideFocusFrame();
    bool focusFrameShown() const;

protected:
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent *event) override;

signals:
    // The page gave the focus up past its last (forward) or first link.
    void focusLeaves(bool forward);

private:
    QWidget &place_;
    QPointer<QWidget> view_;
    FocusFrame *frame_;
};

} // namespace platform
