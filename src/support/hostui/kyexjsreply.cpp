#include "support/hostui/kyexjsreply.h"

#include "mralite/kjsapiutil.h"

namespace kyexjs {

void fail(KJSVariant &ret, const QString &message)
{
    KJSApiUtil::setRetVal(ret, false, message);
}

} // namespace kyexjs
