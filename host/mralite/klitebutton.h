#pragma once
// The lite kit's push button: a flat button whose colours come from a theme
// class of the host theme.
#include <QPushButton>

class KLiteButton : public QPushButton
{
    Q_OBJECT
public:
    explicit KLiteButton(QWidget *parent = nullptr);
    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClass() const { return m_themeClass; }

private:
    QString m_themeClass;
};
