#pragma once
// The assistant's folder of online templates, where slide uploads are named.
#include <QString>

namespace aislidebeautify {
// The host user folder + "zepassist/onlinetemplates/" (native separators,
// with the trailing one), created when missing; on that first creation the
// "zepassist" folder is hidden. Empty when the host gives no user folder.
QString assistantTemplateFolder();
// "<milliseconds since the epoch>.pptx" in the assistant template folder.
QString localUploadPath();
} // namespace aislidebeautify
