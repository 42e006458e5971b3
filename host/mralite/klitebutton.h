#pragma once
// The lite kit's push buttons: the text button of a size type with a theme
// class, and the small close button.
#include <QPushButton>

class KLiteButton : public QPushButton
{
    Q_OBJECT
public:
    // Size types 0 small, 1 normal, 2 large.
    explicit KLiteButton(QWidget *parent = nullptr, int sizeType = 1);
    int sizeType() const { return m_sizeType; }
    void applyThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClassName() const { return m_themeClass; }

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
