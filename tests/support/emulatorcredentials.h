#pragma once
// Points a client's signing and body-cipher settings (plug-in group
// "kyexaigc") at the service emulator's test values, for tests and the demo
// host (both link the library and the stand-in host).
#include "defaultscenario.h"

#include "core/sdk/kxaesrsaencrypt.h"
#include "intentions/templates/upload/kslideobjectstorage.h"
#include "intentions/templates/service/ktemplateservice.h"
#include "transport/http/kxrequestencrypt.h"
#include "transport/http/kxrequestsign.h"
#include "support/system/kyexcryptowrappers.h"
#include "vrx/ksettings.h"

namespace kyextest {
inline void useEmulatorCredentials()
{
    vrx::KPluginsSettings settings;
    settings.beginGroup(QStringLiteral("kyexaigc"));
    settings.setValue(QLatin1String(kxsignkeys::accessId()), emulatorAccessId());
    settings.setValue(QLatin1String(kxsignkeys::signingSecret()), emulatorSigningSecret());
    settings.setValue(QLatin1String(kxcipherkeys::bodyCipherKey()), emulatorBodyCipherKey());
    settings.setValue(QLatin1String(kxcipherkeys::bodyCipherIv()), emulatorBodyCipherIv());
    settings.setValue(QLatin1String(kxhybridkeys::hybridPayloadIv()), emulatorHybridIv());
    settings.setValue(QLatin1String(templateservice::rsaPublicKeySetting()), emulatorTemplatePublicKey());
    settings.setValue(QStringLiteral("imgStrategyAccessKeyId"), emulatorStrategyKeyId());
    settings.setValue(QStringLiteral("imgStrategyAccessSecret"), emulatorStrategySecret());
    settings.setValue(QLatin1String(aislidebeautify::tokenSigningSecretSetting()), emulatorOx5TokenSecret());
    settings.setValue(QLatin1String(aislidebeautify::headerSigningSecretSetting()), emulatorOx5HeaderSecret());
    // The outline of the slide generation request, opened by the same key pair.
    settings.setValue(QStringLiteral("outlineRsaPublicKey"), emulatorTemplatePublicKey());
    settings.setValue(QStringLiteral("paper2pptAccessId"), emulatorPaperAccessId());
    settings.setValue(QStringLiteral("paper2pptSigningSecret"), emulatorPaperSigningSecret());
    settings.setValue(QStringLiteral("paper2pptBodyKey"), emulatorPaperBodyKey());
    settings.setValue(QLatin1String(kyexcryptokeys::aes256EcbEncryptKey()), emulatorCloudFontTokenKey());
    settings.setValue(QStringLiteral("outlineAesIv"), QString::fromLatin1(emulatorHybridIv().toLatin1().toBase64()));
}
} // namespace kyextest
