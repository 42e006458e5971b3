#pragma once
// The feature controllers that the box manager creates, as far as the box
// side drives them: each opens its box with the request, shows and hides it
// with its document and ends it with `destroy`. Their features (text to
// text) grow them further; presentation generation and single-slide
// generation have controllers of their own
// (generation/kgeneratepptcontroller.h, slides/kgenerateslidecontroller.h).
#include "panels/iyexaigcwebboxcontroller.h"

class KCefViewWidget;

#include <QPointer>

class QWidget;

// What a box of these controllers has lived through (read by its owner's tests).
struct KYexBoxRecord
{
    int opened = 0;
    int shown = 0;
    int hidden = 0;
    QVariantMap lastParams;
};

class KYexAiWebWidget;

// The common part of the web-page controllers here: the AI web panel with
// the box's page over the view area of the document's main window.
class KYexWebFeatureController : public IYexAigcWebBoxController
{
    Q_OBJECT
public:
    KYexWebFeatureController(IKDocument *doc, YexAigcBoxType boxType, const QString &pagePath);
    ~KYexWebFeatureController() override;

    void showBox(const QVariantMap &params) override;
    void closeBox() override;
    void onBoxShown() override;
    void onBoxHidden() override;
    KYexAiWebWidget *panel() const;
    KCefViewWidget *pageView() const;
    const KYexBoxRecord &record() const { return m_record; }

protected:
    QString m_pagePath;
    KYexBoxRecord m_record;
};

class KText2TextController : public KYexWebFeatureController
{
    Q_OBJECT
public:
    explicit KText2TextController(IKDocument *doc);
};
