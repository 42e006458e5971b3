#pragma once
// The web-box controller of an outline page: the page shows the active
// presentation as an outline and selects, retypes, re-lays out, reorders and
// re-pictures its slides and shapes through the JS methods here, each working
// directly on the host's presentation. No box type creates it yet.
#include "panels/box/iyexaigcwebboxcontroller.h"


class KOutlineController : public IYexAigcWebBoxController
{
    Q_OBJECT
public:
    explicit KOutlineController(IKDocument *document);

    void showBox(const QVariantMap &) override {}
    QSet<QString> jsApiMethods() const override;
    QHash<QString, QList<KYexPageBoundary::Field>> jsApiFields() const override;
    // The op names that "update" may run (methods without arguments).
    static const QSet<QString> &updateOps();

public slots:
    void onFigmaPPTFromOutline(QVariantMap) {}
    void onBeautifyPPTFromOutline(QVariantMap) {}

public:
    Q_INVOKABLE HRESULT select(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT update(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT query(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT updateShapeText(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT changeSlideType(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT updatePictureShape(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT adjustSlideIndex(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT adjustItemIndex(const QVariantMap &args, KJSVariant &ret);
    Q_INVOKABLE HRESULT updateDiagram(const QVariantMap &args, KJSVariant &ret);
};
