/*
 * Opens, shows, hides and closes a web page panel for a document and passes these steps on to the
 * base controller. The panel is made at the first opening and kept for later ones; the other
 * methods look it up through panel() and skip it while there is none. A record counts the steps.
 * Opening switches the outline editor off and closing switches it back on.
 */
#include "panels/kyexfeaturecontrollers.h"

#include "panels/kyexaiwebwidget.h"
#include "support/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"
#include "vrx/khostconfig.h"

#include <QPointer>
#include <QVBoxLayout>

KYexWebFeatureController::KYexWebFeatureController(IKDocument *doc, YexAigcBoxType boxType, const QString &pagePath)
    : IYexAigcWebBoxController(doc), m_pagePath(pagePath)
{
    m_boxType = boxType;
}

KYexWebFeatureController::~KYexWebFeatureController()
{
    delete webWidget();
}

KYexAiWebWidget *KYexWebFeatureController::panel() const
{
    return qobject_cast<KYexAiWebWidget *>(webWidget());
}

KCefViewWidget *KYexWebFeatureController::pageView() const
{
    KYexAiWebWidget *widget = panel();
    return widget ? widget->webView() : nullptr;
}

void KYexWebFeatureController::showBox(const QVariantMap &params)
{
    ++m_record.opened;
    m_record.lastParams = params;
    // A later opening reuses the widget, so the host windows are set only together with a new
    // panel.
    if (!webWidget()) {
        KxMainWindow *mainWindow = kyexpanels::currentMainWindow();
        KSubWindow *sub = mainWindow ? mainWindow->getMdiArea()->activeSubWindow() : nullptr;
        QWidget *view = mainWindow ? mainWindow->viewAreaWidget() : nullptr;
        setHostWindows(sub, view, mainWindow);
        auto *widget = new KYexAiWebWidget(m_pagePath, docId(), mainWindow);
        setWebWidget(widget);
    }
    switchOutlineEditor(false);
    if (KYexAiWebWidget *widget = panel())
        widget->showPanel();
    // The qualified call passes over this class's onBoxShown, so an opening raises opened but not
    // shown.
    IYexAigcWebBoxController::onBoxShown();
}

void KYexWebFeatureController::closeBox()
{
    if (KYexAiWebWidget *widget = panel())
        widget->hide();
    switchOutlineEditor(true);
    IYexAigcWebBoxController::closeBox();
}

void KYexWebFeatureController::onBoxShown()
{
    ++m_record.shown;
    if (KYexAiWebWidget *widget = panel())
        widget->show();
    IYexAigcWebBoxController::onBoxShown();
}

void KYexWebFeatureController::onBoxHidden()
{
    ++m_record.hidden;
    if (KYexAiWebWidget *widget = panel())
        widget->hide();
    IYexAigcWebBoxController::onBoxHidden();
}
