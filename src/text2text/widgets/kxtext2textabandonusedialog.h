#pragma once
// Asks the user to confirm abandoning use; on confirm it revokes the
// agreements through the host's assistant entry plug-in and ends with 1 when
// they were revoked, 0 when not.
#include "mralite/klitewidgets.h"

#include <QHash>
#include <QStringList>
#include <QVariantMap>

class KxText2TextAbandonUseDialog : public KLiteContentDlg
{
    Q_OBJECT
public:
    KxText2TextAbandonUseDialog(QWidget *parent, int iconType);
    ~KxText2TextAbandonUseDialog() override;

    void setAgreementNames(const QStringList &names) { m_agreementNames = names; }
    QStringList agreementNames() const { return m_agreementNames; }
    void setVisible(bool visible) override;

signals:
    void sigSendAiPrivacyPolicyEvent(const QString &action, const QString &type, const QHash<QString, QString> &fields);
    void sigShowToastTip(const QString &text, int type);

public slots:
    void onLeftButtonClicked() override;
    void onRightButtonClicked() override;
    void onCloseButtonClicked() override;
    void onRevokeUserAgreements(const QVariantMap &result);

private:
    void setWaiting(bool waiting);

    QStringList m_agreementNames;
};
