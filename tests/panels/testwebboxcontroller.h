#pragma once
// A web box for the page tests: the AI web panel with the box's page over the
// view area of the current main window, shown and hidden with its document.
#include "panels/box/iyexaigcwebboxcontroller.h"

class KCefViewWidget;
class KYexAiWebWidget;

class TestWebBoxController : public IYexAigcWebBoxController
{
    Q_OBJECT
public:
    TestWebBoxController(IKDocument *doc, YexAigcBoxType boxType, const QString &pagePath);
    ~TestWebBoxController() override;

    void showBox(const QVariantMap &params) override;
    void closeBox() override;
    void onBoxShown() override;
    void onBoxHidden() override;
    KYexAiWebWidget *panel() const;
    KCefViewWidget *pageView() const;

private:
    QString m_pagePath;
};
