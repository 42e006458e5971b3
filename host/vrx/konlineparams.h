#pragma once
// The host's online parameters: values that the suite's online service hands
// out by group and key. An unknown parameter gives an invalid QVariant.
#include <QString>
#include <QVariant>

namespace vrx {
namespace onlineparams {
QVariant getParam_extra(const QString &group, const QString &key);
} // namespace onlineparams
} // namespace vrx
