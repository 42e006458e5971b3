/*
 * Puts an AI web panel over the current main window for page tests and shows or hides it with its
 * document. The first showBox makes the panel and later calls reuse it. Showing switches the
 * outline editor off and closing switches it on again, while closing only hides the panel: it
 * lives until the controller is destroyed.
 */
#include "testwebboxcontroller.h"

#include "panels/web/kyexaiwebwidget.h"
#include "support/hostui/kyexpanelhost.h"

#include "hoxel/kxmainwindow.h"
#include "mralite/klitewidgets.h"

TestWebBoxController::TestWebBoxController(IKDocument *doc, YexAigcBoxType boxType, const QString &pagePath)
    : IYexAigcWebBoxController(doc), m_pagePath(pagePath)
{
    m_boxType = boxType;
}

TestWebBoxController::~TestWebBoxController()
{
    // Null when the box was never shown, which delete accepts.
    delete webWidget();
}

KYexAiWebWidget *TestWebBoxController::panel() const
{
    return qobject_cast<KYexAiWebWidget *>(webWidget());
}

KCefViewWidget *TestWebBoxController::pageView() const
{
    KYexAiWebWidget *widget = panel();
    return widget ? widget->webView() : nullptr;
}

void TestWebBoxController::showBox(const QVariantMap &params)
{
    Q_UNUSED(params);
    if (!webWidget()) {
        KxMainWindow *mainWindow = kyexpanels::currentMainWindow();
        KSubWindow *sub = mainWindow ? mainWindow->getMdiArea()->activeSubWindow() : nullptr;
        QWidget *view = mainWindow ? mainWindow->viewAreaWidget() : nullptr;
        setHostWindows(sub, view, mainWindow);
        setWebWidget(new KYexAiWebWidget(m_pagePath, docId(), mainWindow));
    }
    switchOutlineEditor(false);
    if (KYexAiWebWidget *widget = panel())
        widget->showPanel();
    // Named with its class to reach the base step directly, without running the override below
    // that shows the panel again.
    IYexAigcWebBoxController::onBoxShown();
}

void TestWebBoxController::closeBox()
{
    if (KYexAiWebWidget *widget = panel())
        widget->hide();
    switchOutlineEditor(true);
    IYexAigcWebBoxController::closeBox();
}

void TestWebBoxController::onBoxShown()
{
    if (KYexAiWebWidget *widget = panel())
        widget->show();
    IYexAigcWebBoxController::onBoxShown();
}

void TestWebBoxController::onBoxHidden()
{
    if (KYexAiWebWidget *widget = panel())
        widget->hide();
    IYexAigcWebBoxController::onBoxHidden();
}
