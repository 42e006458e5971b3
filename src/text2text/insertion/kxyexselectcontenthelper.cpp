/*
 * Answers calls about the host's current selection with its text, its screen box and its character
 * range. A global holder makes the object while the library loads; the constructor registers it
 * with the plug-in manager and the destructor takes it out again. The query methods share no
 * state: each asks the host afresh and writes into the caller's argument.
 */
#include "text2text/insertion/kxyexselectcontenthelper.h"

#include "transport/shared/kyexhostqueries.h"
#include "support/selection/kyexselectionrect.h"
#include "support/selection/kyexselectiontext.h"

#include "mra/kcomptr.h"
#include "mralite/kpluginmanager.h"

namespace {
// The one helper, from load to unload.
struct LoadTimeHelper
{
    LoadTimeHelper() : helper(new KxYexSelectContentHelper) {}
    ~LoadTimeHelper() { delete helper; }
    KxYexSelectContentHelper *helper;
};
// Built during static initialisation, whose order across source files is not fixed, so the
// helper's constructor must not rely on globals of other files.
LoadTimeHelper g_loadTimeHelper;
} // namespace

KxYexSelectContentHelper::KxYexSelectContentHelper()
{
    setObjectName(QLatin1String(instanceName()));
    if (KPluginManager *plugins = KPluginManager::getInstance())
        plugins->registerPluginInstanceObject(QLatin1String(instanceName()), this);
}

KxYexSelectContentHelper::~KxYexSelectContentHelper()
{
    KPluginManager *plugins = KPluginManager::getInstance();
    // The name is given up only while it still leads to this object; another object registered
    // under it stays in place.
    if (plugins && plugins->getPluginInstanceObject(QLatin1String(instanceName())) == this)
        plugins->unRegisterPluginInstanceObject(QLatin1String(instanceName()));
}

const char *KxYexSelectContentHelper::instanceName()
{
    return "yexSelectContentHelper";
}

void KxYexSelectContentHelper::getSelectContent(QString &text)
{
    // The local is assigned whatever the query brought, so a text the caller passed in does not
    // survive an empty selection.
    QString selected;
    selectionTextWithoutPreset(selected);
    text = selected;
}

void KxYexSelectContentHelper::getSelectContentPos(QLine &rect)
{
    rect = activeSelectionScreenRect();
}

void KxYexSelectContentHelper::getSelectRange(GCPRange &range)
{
    KComPtr<IKSelection> selection;
    KComPtr<IKTextRange> text;
    if (FAILED(queryActiveWindow(hostCoreApplication(), selection.put())) || !selection
        || FAILED(selection->getTextRange(text.put())) || !text)
        return;
    KComPtr<IKTextRangeEx> ex = text.query<IKTextRangeEx>();
    int start = 0, length = 0;
    if (!ex || FAILED(ex->getStart(&start)) || FAILED(text->getLength(&length)))
        return;
    // cpLim is one past the last character: start 5 and length 3 give 5 and 8, and a bare caret
    // gives two equal values.
    range.cp = start;
    range.cpLim = start + length;
}
