#pragma once
// The label of the user's instruction in the result header: its full text
// shows in a tool tip after the pointer rests on it for 300 ms; pressing and
// dragging over a shown tip hides it.
#include "mralite/klitelabel.h"

#include <QTimer>

class KLiteToolTip;

class KxYexAIGCTipLabel : public KLiteLabel
{
    Q_OBJECT
public:
    explicit KxYexAIGCTipLabel(QWidget *parent = nullptr);
    ~KxYexAIGCTipLabel() override;

    void setTipText(const QString &text) { m_tipText = text; }
    QString tipText() const { return m_tipText; }
    void showToolTip(bool show);
    KLiteToolTip *tipPopup() const { return m_tipPopup; }
    bool isDelayRunning() const { return m_delayTimer.isActive(); }

public slots:
    void onDelayShowToolTip();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_pressed = false;
    KLiteToolTip *m_tipPopup = nullptr;
    QTimer m_delayTimer;
    QString m_tipText;
};
