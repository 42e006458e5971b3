#pragma once
// The factory of the host's cloud file dialog.
class KCfdInputBoxBase;

// A new dialog made by the export "CreateCfdInputBoxProxy" of the host's add-on
// "kcloudfiledialog". The library is looked up once per process in the folder
// that the plug-in configuration (else the plug-in manager) gives the add-on,
// and loaded only when the safe launch trusts it. Null when it is not found,
// not trusted, does not load or lacks the export. The caller owns the object.
KCfdInputBoxBase *cfdInputBoxProxyFactory();
