#pragma once

#include <QTextEdit>

namespace platform
{

// A read-only view of the markup it is given, which loads nothing the markup
// names: no image, style sheet or file, local or from the program's
// resources, and follows no link. The server's facts in it come from the
// network.
class SealedTextView : public QTextEdit
{
    Q_OBJECT

public:
    explicit SealedTextView(QWidget *parent = nullptr);

    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace platform
