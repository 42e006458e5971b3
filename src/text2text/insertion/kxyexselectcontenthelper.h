#pragma once
// The selection's text for other plug-ins of the host: one object, made when
// the library is loaded and gone when it is unloaded, registered with the
// host's plug-in framework as "yexSelectContentHelper". The plug-ins look it
// up by that name and call its methods by name; each answers through its
// reference argument and leaves it alone when the host has nothing to say.
#include "yexcore/kyexselectionapi.h"

#include <QLine>
#include <QObject>
#include <QString>

class KxYexSelectContentHelper : public QObject
{
    Q_OBJECT
public:
    // Registers the object under its name; the destructor takes the name
    // back while it is still this object's.
    KxYexSelectContentHelper();
    ~KxYexSelectContentHelper() override;

    static const char *instanceName();

    // The text of the current selection; empty when it is only the prompt
    // of a placeholder.
    Q_INVOKABLE void getSelectContent(QString &text);
    // The screen box of the active document's selection: left, top, right,
    // bottom.
    Q_INVOKABLE void getSelectContentPos(QLine &rect);
    // The character positions of the active window's selected text range.
    Q_INVOKABLE void getSelectRange(GCPRange &range);
};
