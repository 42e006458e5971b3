#pragma once
// Turns an error code of the AI services into its toast text and shows short
// messages in one host toast, created on first use and reused while it lives.
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class KLiteToastWidget;
class QWidget;

class KAiToastManager : public QObject
{
    Q_OBJECT
public:
    explicit KAiToastManager(QObject *parent);

    // The translated text of the code followed by " (<code>)".
    static QString messageForCode(int code);
    void addShownCode(int code);
    QList<int> shownCodes() const { return m_shownCodes; }
    // Shows text over parent, yOffset below its top; a toast that is shown
    // already only changes its text. Nothing without a parent.
    void showToast(QWidget *parent, const QString &text, int messageType, int iconType, int yOffset);
    KLiteToastWidget *toast() const;

private:
    QPointer<KLiteToastWidget> m_toast;
    QList<int> m_shownCodes;
};
