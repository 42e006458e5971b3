#pragma once
// The privacy strip under the generated text: a sentence and two agreement
// links from the online configuration (project 63099 in the list data of
// project 128, loaded once 128 is ready) and an abandon-use link. What the
// user does here goes out as privacy usage events.
#include "mralite/klitebutton.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

// A text button underlined while hovered, or always.
class KxText2TextUnderlineButton : public KLiteButton
{
    Q_OBJECT
public:
    KxText2TextUnderlineButton(bool alwaysUnderline, QWidget *parent);
    ~KxText2TextUnderlineButton() override;
    bool isUnderlined() const { return m_alwaysUnderline || m_hovered; }

protected:
    void enterEvent(QEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;

private:
    bool m_alwaysUnderline;
    bool m_hovered = false;
};

// The link of one agreement.
class KxText2TextPrivacyButton : public KxText2TextUnderlineButton
{
    Q_OBJECT
public:
    KxText2TextPrivacyButton(const QString &key, const QString &title, const QString &url, QWidget *parent);
    QString key() const { return m_key; }
    QString title() const { return m_title; }
    QString url() const { return m_url; }

private:
    QString m_key;
    QString m_title;
    QString m_url;
};

class KText2TextPrivacyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit KText2TextPrivacyWidget(QWidget *parent = nullptr);
    ~KText2TextPrivacyWidget() override;

    bool hasBeenShown() const { return m_shown; }
    // The keys of every agreement, in order (empty where one has none).
    QStringList agreementKeys() const { return m_agreementKeys; }
    QString modalContent() const;
    // Whether the sentence and links were built (the configuration held them).
    bool isBuilt() const { return m_built; }

signals:
    void abandonUseClicked();
    void sigSendAiPrivacyPolicyEvent(const QString &action, const QString &type, const QHash<QString, QString> &fields);

public slots:
    void onPrivacyButtonClicked();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void loadConfig();
    void buildStrip();
    KxText2TextPrivacyButton *makeAgreementButton(const QVariantMap &agreement);

    QList<QVariantMap> m_agreements;
    QVariantMap m_textConfig;
    QStringList m_agreementKeys;
    bool m_shown = false;
    bool m_built = false;
};
