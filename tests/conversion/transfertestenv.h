#pragma once
// The text cipher of command-line transfer files with test keys, and the
// transfer folder, for tests that hand the box a transfer file.
#include "conversion/kmultiformat2pptcontroller.h"
#include "support/system/kyexcryptowrappers.h"

#include "vrx/ksettings.h"

#include <QByteArray>
#include <QDir>

namespace conversiontest {
inline void useTransferKeys()
{
    QDir().mkpath(KMultiFormat2PptController::cmdTransferFolder());
    vrx::KPluginsSettings settings;
    settings.setValue(QStringLiteral("kyexaigc/") + QLatin1String(kyexcryptokeys::aesCbcCryptTextKey()),
                      QString::fromLatin1(QByteArray(32, 'k').toBase64()));
    settings.setValue(QStringLiteral("kyexaigc/") + QLatin1String(kyexcryptokeys::aesCbcCryptTextIv()),
                      QStringLiteral("0123456789abcdef"));
    settings.sync();
}
} // namespace conversiontest
