#pragma once
// The factory of the host's cloud file dialog.
class KCfdInputBoxBase;

// A new dialog made by the export "CreateCfdInputBoxProxy" of the host's cloud
// file dialog library (loaded from the application folder, found once per
// process); null when the library does not load or lacks the export. The
// caller owns the object.
KCfdInputBoxBase *cfdInputBoxProxyFactory();
