#pragma once
// The lite kit's push buttons: a flat text button of a size type whose colours
// come from a theme class of the host theme, and the small close button.
#include <QPushButton>

class KLiteButton : public QPushButton
{
    Q_OBJECT
public:
    // Size types 0 small, 1 normal, 2 large.
    explicit KLiteButton(QWidget *parent = nullptr, int sizeType = 1);
    int sizeType() const { return m_sizeType; }
    // The kit names the same setting both ways.
    void applyThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClassName() const { return m_themeClass; }
    QString themeClass() const { return m_themeClass; }

private:
    int m_sizeType = 1;
    QString m_themeClass;
};

class KLiteCloseButton : public QPushButton
{
    Q_OBJECT
public:
    // flat: drawn without a frame.
    explicit KLiteCloseButton(bool flat, QWidget *parent = nullptr);
};
