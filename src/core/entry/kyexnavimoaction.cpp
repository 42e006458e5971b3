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

namespace {
// What only the host's own command or the box's dialogs may name: a file to
// start from. A click in the panel is neither, so whatever its event carries
// under these keys is not taken as the user's file.
const char *const kCommandFileKeys[] = {
    "generateOnStartup",         "generateOnStartupFilePath", "generateOnStartupFileId",
    "generateOnStartupGroupId",  "generateOnStartupFileSize", "filePath",
    "outlinePath",
};
} // namespace

void KYexGeneratePptAction::run(const QVariantMap &event)
{
    QVariantMap params = event;
    for (const char *key : kCommandFileKeys)
        params.remove(QLatin1String(key));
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
