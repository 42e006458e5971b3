#pragma once
// The lite kit's label: a text label with its own bold switch, whose colours
// come from a theme class of the host theme. With an elide mode, a text wider
// than the label is drawn cut with an ellipsis (text() keeps the whole text).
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

    void setElideMode(Qt::TextElideMode mode);
    Qt::TextElideMode elideMode() const { return m_elideMode; }
    // The text as drawn at the label's present width.
    QString displayedText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_bold = false;
    QString m_themeClass;
    Qt::TextElideMode m_elideMode = Qt::ElideNone;
};
