// The direct completions route of the special edition.
#include "generation/kgeneratepptcontroller.h"

#include "core/records/knavimorequestmsg.h"

QString KGeneratePptController::sendDirectCompletionsRequest(KNavimoRequestMsg &, QObject *, const QString &)
{
    return QString();
}
