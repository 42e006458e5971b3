#pragma once
// The intention behind the speaker-notes page of the assistant panel: it
// answers the page's calls that need the presentation (the kind of a slide,
// writing the page's notes into the slides, toasts over the main window, the
// privacy page, refreshing the notes pane). Every answer goes back through
// the host callback pair as {"method", "params"}.
#include "core/intentions/iintention.h"

#include <QPointer>
#include <QStringList>

class KLiteToastWidget;
struct IKPresentation;

class KNewGenerateNoteIntention : public IIntention
{
    Q_OBJECT
public:
    KNewGenerateNoteIntention(const QString &intentionCode, KYexNavimo *navimo, QObject *parent = nullptr);
    ~KNewGenerateNoteIntention() override;

    // The page's methods (the only names a message may call).
    static const QStringList &pageMethods();
    KLiteToastWidget *toast() const;

    bool handleMethodMessage(const QVariantMap &message) override;
    void handleRequest(const knavimo::KNavimoIpcResult &request) override;

public Q_SLOTS:
    void judgeSlideType(const QVariantMap &message);
    void updateNotePagesHeight(const QVariantMap &message);
    void showAiToast(const QVariantMap &message);
    void insertNoteBySlideIndex(const QVariantMap &message);
    void openPrivacySecurityUrl(const QVariantMap &message);

private:
    IKPresentation *presentation() const;
    void answerPage(const QVariantMap &map);
    void answer(const QString &method, const QVariantMap &params);

    QPointer<KLiteToastWidget> m_toast;
};
