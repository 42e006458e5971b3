#pragma once
// The frame around a text-to-text input edit; its theme class names the
// colours of its border.
#include <QFrame>

class KxGradientFrameTextEditEx : public QFrame
{
    Q_OBJECT
public:
    explicit KxGradientFrameTextEditEx(QWidget *parent = nullptr);
    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClass() const { return m_themeClass; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_themeClass;
};
