#pragma once
// The lite kit's label: a text label with its own bold switch, whose colours
// come from a theme class of the host theme.
#include <QLabel>

class KLiteLabel : public QLabel
{
    Q_OBJECT
public:
    explicit KLiteLabel(QWidget *parent = nullptr);
    KLiteLabel(const QString &text, QWidget *parent = nullptr);
    void setBold(bool bold);
    bool isBold() const { return m_bold; }

    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClass() const { return m_themeClass; }

private:
    bool m_bold = false;
    QString m_themeClass;
};
