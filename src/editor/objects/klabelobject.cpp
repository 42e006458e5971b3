/*
 * A label with a fixed shown text whose exported text comes from a callback, asked anew at each
 * call, so the two may differ.
 */
#include "editor/objects/klabelobject.h"

KLabelObject::KLabelObject(const QString &text, QObject *parent) : KTextObject(parent), m_text(text) {}
KLabelObject::~KLabelObject() = default;

void KLabelObject::setTextProvider(std::function<QString()> provider)
{
    m_textProvider = std::move(provider);
}

QString KLabelObject::providedText() const
{
    // Calling an empty std::function throws, hence the test; without a provider the text is empty.
    return m_textProvider ? m_textProvider() : QString();
}

QString KLabelObject::displayText() const { return m_text; }

bool KLabelObject::toJson(QJsonObject &json) const
{
    json.insert(QStringLiteral("type"), QStringLiteral("dynamic_selection"));
    json.insert(QStringLiteral("text"), m_text);
    json.insert(QStringLiteral("extra"), extra());
    return true;
}

bool KLabelObject::isEmpty() const { return false; }
QString KLabelObject::themeClassName() const { return QStringLiteral("KLabelObject"); }
