#pragma once

#include <QLabel>

namespace platform
{

// A one-line label of plain text that shows as much of its text as fits,
// ending in an ellipsis when it is cut; screen readers get the whole text.
// Text is never read as markup, whoever wrote it.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void showFitting();

    QString m_fullText;
};

} // namespace platform
