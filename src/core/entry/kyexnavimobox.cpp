// The assistant's entry to the floating presentation-generation box.
#include "core/entry/kyexnavimo.h"

#include "core/entry/kyexaigcboxentry.h"
#include "mralite/kpluginmanager.h"

void KYexNavimo::openGeneratePptBox(const QVariantMap &params)
{
    KPluginManager *plugins = KPluginManager::getInstance();
    if (!plugins || !plugins->getPluginInstanceObject(QStringLiteral("KxYexAigcBoxManagerHelper")))
        return;
    KYexAigcBoxEntry *boxes = KYexAigcBoxEntry::instance();
    if (!boxes)
        return;
    postInputState(params, false);
    // The input comes back on in the bubble of the latest box opened from
    // here; one connection serves every box.
    m_boxParams = params;
    if (!m_boxChangeConnection)
        m_boxChangeConnection = connect(boxes, &KYexAigcBoxEntry::notifyNavimoChange, this,
                                        [this](bool) { postInputState(m_boxParams, true); });
    boxes->showYexAigcBox(params);
}

void KYexNavimo::onEntryGeneratePptClick(const QString &functionCode)
{
    if (functionCode != QLatin1String("ppt_generate_ppt_1_click"))
        return;
    resetBusinessKey();
    KYexAigcBoxEntry *boxes = KYexAigcBoxEntry::instance();
    if (!boxes)
        return;
    if (!boxes->isGeneratePptBoxOpen()) {
        onAITaskPaneVisibleChange(false);
        connect(boxes, &KYexAigcBoxEntry::notifyNavimoChange, this, &KYexNavimo::onAITaskPaneVisibleChange,
                Qt::UniqueConnection);
    }
    boxes->showYexAigcBox(QVariantMap{{QStringLiteral("AigcWidgetBoxType"), 1}});
}
