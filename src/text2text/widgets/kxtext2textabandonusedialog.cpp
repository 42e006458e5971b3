/*
 * Reports the user's choice as usage events and has the agreements revoked by a plug-in, whose
 * methods are called by name through Qt's meta-object system. Confirming locks the button and
 * sends the names along with this dialog and the name of its answer slot; that slot unlocks the
 * button, reports the outcome and closes the dialog. A request that cannot be started leaves the
 * dialog open.
 */
#include "text2text/widgets/kxtext2textabandonusedialog.h"

#include "mralite/kpluginmanager.h"

#include <QPushButton>

namespace {
// Looked up afresh for each use and possibly null, which both callers check.
QObject *entryPlugin()
{
    KPluginManager *manager = KPluginManager::getInstance();
    return manager ? manager->getPluginInstanceObject(QStringLiteral("deruduvoriruzovo")) : nullptr;
}
} // namespace

KxText2TextAbandonUseDialog::KxText2TextAbandonUseDialog(QWidget *parent, int iconType)
    : KLiteContentDlg(parent, iconType)
{
}

KxText2TextAbandonUseDialog::~KxText2TextAbandonUseDialog() = default;

void KxText2TextAbandonUseDialog::setVisible(bool visible)
{
    KLiteContentDlg::setVisible(visible);
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setCursor(Qt::PointingHandCursor);
}

// Disabling the button keeps a second request from starting while one is under way.
void KxText2TextAbandonUseDialog::setWaiting(bool waiting)
{
    if (QPushButton *left = button(Confirm)) {
        left->setEnabled(!waiting);
        left->setProperty("loadingIcon", waiting ? QStringLiteral("aigc_loading_white") : QString());
    }
}

void KxText2TextAbandonUseDialog::onLeftButtonClicked()
{
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("click"), QStringLiteral("confirm"), {});
    // Comes before the call because a direct call may be answered before it returns; set
    // afterwards, it would lock the button again.
    setWaiting(true);
    QObject *plugin = entryPlugin();
    const QVariantMap request{{QStringLiteral("names"), m_agreementNames}};
    if (!plugin
        || !QMetaObject::invokeMethod(plugin, "revokeUserAgreements", Qt::DirectConnection, Q_ARG(QVariantMap, request),
                                      Q_ARG(QObject *, this), Q_ARG(QString, QStringLiteral("onRevokeUserAgreements")))) {
        // Nothing will answer: the user may try again or cancel.
        setWaiting(false);
        emit sigShowToastTip(tr("Service exception, please try again"), 1);
    }
}

// Called by the name given in the request, so renaming it breaks the answer without a compile
// error. A result without "isSuccess" counts as a failure.
void KxText2TextAbandonUseDialog::onRevokeUserAgreements(const QVariantMap &result)
{
    setWaiting(false);
    const bool success = result.value(QStringLiteral("isSuccess")).toBool();
    if (QObject *plugin = entryPlugin())
        QMetaObject::invokeMethod(plugin, "setHasEverRevokedAgreement", Qt::DirectConnection, Q_ARG(bool, success));
    if (success) {
        emit sigSendAiPrivacyPolicyEvent(QStringLiteral("revoke_success"), QStringLiteral("default"), {});
    } else {
        emit sigSendAiPrivacyPolicyEvent(QStringLiteral("revoke_fail"), QStringLiteral("default"),
                                         {{QStringLiteral("error_reason"), result.value(QStringLiteral("msg")).toString()}});
        emit sigShowToastTip(tr("Service exception, please try again"), 1);
    }
    done(success ? 1 : 0);
}

void KxText2TextAbandonUseDialog::onRightButtonClicked()
{
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("click"), QStringLiteral("cancel"), {});
    KLiteContentDlg::onRightButtonClicked();
}

// Closing the dialog is reported as a cancel.
void KxText2TextAbandonUseDialog::onCloseButtonClicked()
{
    emit sigSendAiPrivacyPolicyEvent(QStringLiteral("click"), QStringLiteral("cancel"), {});
    KLiteContentDlg::onCloseButtonClicked();
}
