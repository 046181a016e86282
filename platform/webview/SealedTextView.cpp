#include "SealedTextView.h"

#include <QImage>

namespace platform
{

SealedTextView::SealedTextView(QWidget *parent) : QTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setUndoRedoEnabled(false);
}

QVariant SealedTextView::loadResource(int type, const QUrl &)
{
    // Never a null answer: the document would then read a file of that name
    // itself, and an image that cannot be drawn is looked for on disk too.
    if (type == QTextDocument::ImageResource) {
        QImage nothing(1, 1, QImage::Format_ARGB32);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    return QVariant(QByteArray());
}

} // namespace platform
