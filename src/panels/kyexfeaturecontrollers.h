#pragma once
// The feature controllers that the box manager creates, as far as the box
// side drives them: each opens its box with the request, shows and hides it
// with its document and ends it with `destroy`. Presentation generation,
// single-slide generation and text to text have controllers of their own
// (generation/kgeneratepptcontroller.h, slides/kgenerateslidecontroller.h,
// text2text/ktext2textcontroller.h).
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

