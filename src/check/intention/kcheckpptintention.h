#pragma once
// The slide check behind the assistant panel's check card. The card calls
// card methods as panel messages {"method", "params"}; each is dispatched by
// name through one of two tables, and answers go back to the host callback.
// The launcher runs the checks and keeps the numbered cards; their results
// and updates are relayed to the card. While the card asks for it, the
// document is locked against editing.
#include "check/fonts/kfenrofontinfo.h"
#include "core/intentions/iintention.h"

#include <QImage>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QVector>

class KLiteToastWidget;
struct IKPresentation;

namespace kyexnavimocheckppt {
class CheckFontCountResult;
class KCheckPptLauncher;
class KFenroResourceDownloader;
}

class KCheckPptIntention : public IIntention
{
    Q_OBJECT
public:
    KCheckPptIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KCheckPptIntention() override;

    bool handleMethodMessage(const QVariantMap &message) override;
    bool handleEntryPanelClick(const QString &clickName, const QVariantMap &params) override;
    void handleRequest(const knavimo::KNavimoIpcResult &request) override;
    const char *featureKey() const { return "zep_yex_pptcheck"; }
    bool eventFilter(QObject *watched, QEvent *event) override;

    bool dispatchCardCall(const QVariantMap &message);
    void sendToCard(const QVariantMap &answer);
    void sendMethodError(const QString &method, int code);
    void showCheckToast(int kind);
    kyexnavimocheckppt::KCheckPptLauncher *launcher() const { return m_launcher; }
    bool isEditLocked() const { return m_editLocked; }
    KLiteToastWidget *toast() const;
    kyexnavimocheckppt::KFenroResourceDownloader *fontDownloader() const { return m_fontDownloader; }
    // The host offers the font online, or a file of its name lies in the hidden font folder.
    bool isFontAvailable(const QString &name) const;

public Q_SLOTS:
    void onCheckPptResult(QJsonObject result);
    void onCheckFinish();
    void onUpdateCardInfo(QJsonObject info, QString method);
    void onCheckPptLaunchError(QString method, int code, int type);
    // Answers of the font downloader for an apply and for a preview of a font card.
    void onDownloadFontFinished(int cmdId, int code, kyexnavimocheckppt::KFenroFontInfo font);
    void onDownloadTempFontFinished(int cmdId, int code, kyexnavimocheckppt::KFenroFontInfo font);

private:
    using MethodHandler = bool (KCheckPptIntention::*)(const QVariantMap &);
    using UpdateHandler = bool (KCheckPptIntention::*)();

    bool startCheck(const QVariantMap &params);
    bool setResultData(const QVariantMap &params);
    bool applyAdjust(const QVariantMap &params);
    bool applyAdjustFontChange(const QVariantMap &params);
    bool preview(const QVariantMap &params);
    bool previewFontChange(const QVariantMap &params);
    bool getPptInfo(const QVariantMap &params);
    bool cardClick(const QVariantMap &params);
    bool getIndexBySlideId(const QVariantMap &params);
    bool checkLoadFinish(const QVariantMap &params);
    bool lockEdit(const QVariantMap &params);
    bool unlockEdit(const QVariantMap &params);
    bool isPresReadOnly(const QVariantMap &params);
    bool updateCardStatus();
    bool updateSlideIndex();
    bool applyFix(const QVariantMap &params);

    IKPresentation *presentation() const;
    // Pictures of the slides at the indexes (1-based; others skipped) at the scale.
    // What "GetPptInfo" answers: the texts, the summary (encrypted too) and the fonts.
    void collectPresentationInfo(QJsonObject &data) const;
    void renderSlides(const QVector<int> &indexes, QVector<QImage> &images, float scale) const;
    // The card method's answer without a card method of its own to answer with.
    bool answerMethodOnly(const QString &method);
    // The font record of a font card that can be fixed; null for any other card.
    kyexnavimocheckppt::CheckFontCountResult *fontCardResult(int number) const;
    // The number of a font card call's "cmdId", or -1 when the call cannot go on.
    int fontCardNumber(const QVariantMap &params) const;

    QMap<QString, MethodHandler> m_methodHandlers;
    QMap<QString, UpdateHandler> m_updateHandlers;
    kyexnavimocheckppt::KCheckPptLauncher *m_launcher = nullptr;
    kyexnavimocheckppt::KFenroResourceDownloader *m_fontDownloader = nullptr;
    QPointer<KLiteToastWidget> m_toast;
    bool m_editLocked = false;
};
