#pragma once
// The result dialog of the text-to-text feature: a frame around the result
// content widget, which it creates with the controller's usage fields. This
// form holds the content and passes the controller's calls on to it.
#include <QVariantMap>
#include <QWidget>

class KText2TextContentWidget;

class KText2TextGeneratingDlg : public QWidget
{
    Q_OBJECT
public:
    KText2TextGeneratingDlg(QWidget *parent, const QVariantMap &params);

    KText2TextContentWidget *contentWidget() const { return m_content; }
    void startGenerating(const QVariantMap &request);
    void appendText(const QString &text, bool finished);
    void prepareAnswer();
    void resetAfterError();
    QString resultPlainText() const;

signals:
    // Declared for the retry control of the dialog's frame.
    void sigRetry(const QString &require);

private:
    KText2TextContentWidget *m_content;
};
