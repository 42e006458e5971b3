#pragma once
// The inner edit of the text-to-text inputs: a rich-text edit whose inline
// objects (chips) report a click and the object type under the mouse, and
// which tells whether its first line is in view.
#include <QTextEdit>

class KText2TextTextEdit : public QTextEdit
{
    Q_OBJECT
public:
    explicit KText2TextTextEdit(QWidget *parent = nullptr);

    // The object type of the inline object at a viewport position; 0 for text.
    int objectTypeAt(const QPoint &viewportPos) const;

signals:
    void sigHitScenarios();
    void sigHoverScenarios(int objectType);
    void sigFirstBlockVisible(bool visible);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void reportFirstBlockVisible();
    int m_firstBlockVisible = -1;
};
