#pragma once
// The host's lite line editor: a framed widget around an inner QLineEdit,
// with the kit's sizes.
#include <QWidget>

class QLineEdit;

class KLiteLineEditor : public QWidget
{
    Q_OBJECT
public:
    // flag: drawn with the kit's frame; sizeType: 0 normal, 1 small.
    explicit KLiteLineEditor(QWidget *parent = nullptr, bool flag = true, int sizeType = 0);
    ~KLiteLineEditor() override;

    void setText(const QString &text);
    QString text() const;
    void setPlaceholderText(const QString &text);
    QString placeholderText() const;
    void setMaxLength(int length);
    int maxLength() const;
    void setClearButtonEnabled(bool enabled);
    bool isClearButtonEnabled() const;
    QLineEdit *innerEdit() const { return m_edit; }
    bool hasFrameFlag() const { return m_flag; }
    int sizeType() const { return m_sizeType; }

signals:
    void textChanged(const QString &text);
    void returnPressed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLineEdit *m_edit;
    bool m_flag;
    int m_sizeType;
};
