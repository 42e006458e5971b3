#pragma once
// The typing target of the streamed answer: the host rich-text editor with a
// blinking gradient cursor, wheel scrolling of its own, and a lock that keeps
// keyboard (all but Escape) and mouse out while the answer is typed.
#include "mralite/kliterichtexteditor.h"

class QTimer;

class CustomCursorTextEditor : public KLiteRichTextEditor
{
    Q_OBJECT
public:
    explicit CustomCursorTextEditor(QWidget *parent);
    ~CustomCursorTextEditor() override;

    void setLocked(bool locked) { m_locked = locked; }
    bool isLocked() const { return m_locked; }
    void setCursorBlinking(bool on);
    bool isCursorBlinking() const;
    bool isCursorShown() const { return m_cursorShown; }
    // Sees the events of the whole application (installed on it).
    bool eventFilter(QObject *watched, QEvent *e) override;

public slots:
    void onSkinChanged();
    void toggleCursorVisible();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer *m_blinkTimer = nullptr;
    bool m_cursorShown = false;
    bool m_locked = false;
};
