#pragma once
// The toasts of the text-to-text controller and the texts of its service
// errors: a plain toast over the main window's work area, a themed toast over
// the document view (info, error, warning, success), and the table that maps
// a service code to the code its message is filed under.
#include <QMap>
#include <QPointer>
#include <QString>

class KLiteToastWidget;
class QWidget;

class KText2TextToasts
{
public:
    // documentView: the controller's document view, read at each toast.
    explicit KText2TextToasts(const QPointer<QWidget> &documentView);

    // A plain toast of the message type; nothing while one is visible.
    void showToast(const QString &text, int type);
    // Type 1 info, 2 error (with a close button), 3 warning, 4 success.
    void showStyledToast(const QString &text, int type);
    // The warning toast with the message of the code.
    void showServiceErrorToast(int code);
    // The toast of that type with the message of the code; -1 shows nothing.
    void showErrorToastWithType(int code, int type);
    uint errorDisplayCode(uint code) const;
    QString errorMessageText(uint displayCode) const;
    // Puts the code into the message's full-width brackets, when it has them.
    static void appendCodeToMessage(QString &message, int code);

    KLiteToastWidget *plainToast() const;
    KLiteToastWidget *themedToast() const;

private:
    void fillErrorCodeMap();

    const QPointer<QWidget> &m_documentView;
    QPointer<KLiteToastWidget> m_plainToast; // owned by its parent widget
    QPointer<KLiteToastWidget> m_themedToast;
    QMap<uint, uint> m_errorCodeMap;
};
