#pragma once
// What the Windows API stand-in recorded, for tests that cannot include its
// types beside the COM layer's.
int shellExecuteCount();
