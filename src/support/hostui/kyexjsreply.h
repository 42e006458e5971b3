#pragma once
// Answers to the calls a web page makes on the script objects the boxes
// and panels give it.
#include <QString>

class KJSVariant;

namespace kyexjs {

// Sets the call's return value to a failure that carries the message.
void fail(KJSVariant &ret, const QString &message);

} // namespace kyexjs
