#pragma once
// The lite kit's label: a text label whose colours come from a theme class
// of the host theme.
#include <QLabel>

class KLiteLabel : public QLabel
{
    Q_OBJECT
public:
    explicit KLiteLabel(QWidget *parent = nullptr);
    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClass() const { return m_themeClass; }

private:
    QString m_themeClass;
};
