#pragma once
// Control API of the stand-in account service (tests and the demo host only).
//
// Its authorisation provider adds the header "X-Account-Auth" with
// "<zepSid>:<VERB>:<url path>", so that a test (or the emulator) can see that
// and how a request was signed. Before each test: the account SDK and its
// provider are there, and the account is signed out with an empty record.
#include "mralite/kaccountsdk.h"
#include "vrx/kstandinrecorder.h"

namespace kaccountsdk {
namespace control {
// False: the application gives no account SDK at all.
void setAvailable(bool available);
KAccountSDK *instance();
// False: the SDK gives no authorisation provider.
void setProviderAvailable(bool available);
// False: the SDK gives no current account.
void setAccountAvailable(bool available);
void setRecord(const KAccountRecord &record);
// False: the export GetAccountInterface answers false (as when the account
// library cannot give its interface).
void setAccountInterfaceAvailable(bool available);
KAccountRecord record();
// Emits the SDK's currentAccountChanged (as a sign-in of another account does).
void changeCurrentAccount();
void reset();
// Calls: "signRequest" (verb, url), "getAccount" (name), "fillAccountRecord",
// "GetAccountInterface", "login".
vrx::standin::Recorder &recorder();
} // namespace control
} // namespace kaccountsdk
