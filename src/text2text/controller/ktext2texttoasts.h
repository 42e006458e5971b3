#pragma once
// The toasts of a text-to-text run: a plain one on the main window's work
// area (a shown one is not replaced) and a themed one on the document view,
// whose look follows the message type (1 info, 2 error with a close button,
// 3 warning, 4 success). Each toast is made once and belongs to the widget
// it was made on.
#include <QMap>
#include <QPointer>
#include <QString>

class KLiteToastWidget;
class QWidget;

class KText2TextToasts
{
public:
    // parent owns the plain toast when it is made.
    void showPlain(QWidget *parent, const QString &text, int type);
    // Shown on view; nothing without a view.
    void showThemed(QWidget *view, const QString &text, int type);

    KLiteToastWidget *plainToast() const { return m_plainToast.data(); }
    KLiteToastWidget *themedToast() const { return m_themedToast.data(); }

private:
    QPointer<KLiteToastWidget> m_plainToast;
    QPointer<KLiteToastWidget> m_themedToast;
};

// The codes a service answers with, mapped to the codes its messages are
// known by; a code without an entry stands for itself.
class KText2TextErrorCodes
{
public:
    KText2TextErrorCodes();
    uint displayCode(uint code) const;
    // Puts code between the full-width brackets that end message; a message
    // without them is kept.
    static void appendCodeToMessage(QString &message, int code);

private:
    QMap<uint, uint> m_errorCodeMap;
};
