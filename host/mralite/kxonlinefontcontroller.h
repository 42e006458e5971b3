#pragma once
// The host's list of online fonts: the cloud fonts the application offers and
// can install itself.
#include <QObject>
#include <QString>

class KxOnlineFontController : public QObject
{
    Q_OBJECT
public:
    static KxOnlineFontController *instance();
    // The font's position in the list (exact name), -1 when it is not there.
    int indexOfFont(const QString &name) const;

private:
    KxOnlineFontController() = default;
};
