/*
 * Gives each test an open, active document, reset account state and an emulator loaded with the
 * default scenario, whose address goes into the settings; the box pointer stays empty until a test
 * fills it.
 */
#pragma once
// A fixture with a host document and the emulated session service behind the
// SDK stand-in, for tests of a generation box.
#include "generation/kgeneratepptcontrollerv2.h"

#include "../panels/panelstestenv.h"
#include "defaultscenario.h"
#include "serviceemulator.h"

#include "knavimosdk/knavimosdkcontrol.h"
#include "mralite/kaccountsdkcontrol.h"
#include "vrx/ksettings.h"

#include <gtest/gtest.h>

#include <memory>

class EmulatedBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        host = std::make_unique<PanelsHost>();
        doc = host->open(QStringLiteral("81"));
        host->activate(doc.get());
        kaccountsdk::control::reset();
        emu = std::make_unique<kyextest::ServiceEmulator>();
        ASSERT_TRUE(emu->isListening());
        kyextest::installDefaultScenario(*emu);
        // Not reached when the emulator is not listening, since a failed ASSERT leaves SetUp.
        vrx::KPluginsSettings().setValue(QLatin1String(knavimosdk::control::kServiceUrlKey), emu->baseUrl().toString());
    }
    void TearDown() override
    {
        box.reset();
        // Runs deletions still queued after the box's end while the host exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.reset();
    }

    std::unique_ptr<PanelsHost> host;
    KComPtr<IKDocument> doc;
    std::unique_ptr<kyextest::ServiceEmulator> emu;
    std::unique_ptr<KGeneratePptControllerV2> box;
};
