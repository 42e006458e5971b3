#pragma once
// The lite kit's label: a QLabel with its own bold switch.
#include <QLabel>

class KLiteLabel : public QLabel
{
    Q_OBJECT
public:
    explicit KLiteLabel(QWidget *parent = nullptr);
    KLiteLabel(const QString &text, QWidget *parent = nullptr);
    void setBold(bool bold);
    bool isBold() const { return m_bold; }

private:
    bool m_bold = false;
};
