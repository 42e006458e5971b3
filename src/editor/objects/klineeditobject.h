#pragma once
// A free-text field inside an instruction (the "text" element): it shows its
// placeholder until the user types into it.
#include "editor/objects/ktextobject.h"

class KLineEditObject : public KTextObject
{
    Q_OBJECT
public:
    explicit KLineEditObject(const QString &placeholder, QObject *parent = nullptr);
    QString text() const { return m_text.value(); }
    QString placeholder() const { return m_placeholder; }
    // Sets the text without an undo record and without a signal.
    void setText(const QString &text);

    QString displayText() const override;
    bool toJson(QJsonObject &json) const override;
    bool isEditable() const override;
    bool isEmpty() const override;
    void replaceText(int from, int to, const QString &text) override;
    void removeText(int from, int to, bool forward) override;

private:
    QString m_placeholder;
    KTextObjectAtomData<QString> m_text;
};
