#include "core/entry/kyexnavimoaction.h"

#include "core/entry/kyexnavimo.h"

KYexNavimoAction::~KYexNavimoAction() = default;

QVariantMap KYexNavimoAction::actionData()
{
    return QVariantMap();
}

KYexGeneratePptAction::KYexGeneratePptAction(KYexNavimo *navimo, int fromFile) : m_navimo(navimo), m_fromFile(fromFile)
{
}

void KYexGeneratePptAction::run(const QVariantMap &event)
{
    QVariantMap params = event;
    params.insert(QStringLiteral("AigcWidgetBoxType"), 1);
    params.insert(QStringLiteral("ai_func_key"),
                  m_fromFile != 0 ? QStringLiteral("ai_yex_doc_to_ppt") : QStringLiteral("ai_yex_theme_to_ppt"));
    if (m_navimo)
        m_navimo->openGeneratePptBox(params);
}

KYexAddSlideAction::KYexAddSlideAction(KYexNavimo *navimo, const QString &text) : m_navimo(navimo), m_text(text) {}

void KYexAddSlideAction::run(const QVariantMap &) {}

KYexReadingAction::KYexReadingAction(KYexNavimo *navimo, const QString &text) : m_navimo(navimo), m_text(text) {}

void KYexReadingAction::run(const QVariantMap &) {}
