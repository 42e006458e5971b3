#pragma once
// The frame that input panels put around an instruction input: a themed
// rounded background with the animated AI gradient frame around it.
#include <QWidget>

class KxGradientFrameTextEditEx : public QWidget
{
    Q_OBJECT
public:
    explicit KxGradientFrameTextEditEx(QWidget *parent = nullptr);
    // The theme class of the frame's "borderRadius", "border" and
    // "background" ("KxGradientFrameTextEdit" when empty).
    void setThemeClassName(const QString &themeClass);
    QString themeClassName() const { return m_themeClassName; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_themeClassName;
};
