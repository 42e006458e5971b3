#pragma once
// Switches of the host deployment that the transport and the sessions read.
//
// isIntranetDeployment: the host runs as a private deployment (its lite UI
// library supports the feature flag 0x40000); asked at every call.
// aiSerRequestDisableEncrypt: the plug-in setting "AiSerRequestDisableEncrypt"
// of the group "kyexaigc" (default false), read once per process.
bool isIntranetDeployment();
bool aiSerRequestDisableEncrypt();
