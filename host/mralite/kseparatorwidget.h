#pragma once
// The lite kit's separator: a thin line, vertical when the widget is higher
// than wide, in the colour "line-color" of its theme class.
#include <QString>
#include <QWidget>

class KSeparatorWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KSeparatorWidget(QWidget *parent = nullptr);
    void setThemeClass(const QString &themeClass) { m_themeClass = themeClass; }
    QString themeClass() const { return m_themeClass; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_themeClass = QStringLiteral("KSeparatorWidget");
};
