#pragma once
// A read-only label inside an instruction (the "dynamic_selection" element):
// it shows its own text, and plain-text export uses what its text provider
// gives at that time.
#include "editor/objects/ktextobject.h"

#include <functional>

class KLabelObject : public KTextObject
{
    Q_OBJECT
public:
    explicit KLabelObject(const QString &text, QObject *parent = nullptr);
    ~KLabelObject() override;
    QString text() const { return m_text; }
    void setTextProvider(std::function<QString()> provider);
    QString providedText() const;

    QString displayText() const override;
    bool toJson(QJsonObject &json) const override;
    bool isEmpty() const override;
    QString themeClassName() const override;

private:
    QString m_text;
    std::function<QString()> m_textProvider;
};
